/*
 * Lists the documents a client refers to and edits one reference: type, title, date and path
 * relative to the documents folder. FillList, ReadRow, ClearEditor and WriteOrder serve
 * ClientSubRecordTab, and the hidden RgDoc label carries the rank from ReadRow to the save and the
 * deletion, empty for a new reference. The path comes from detfic_Click or from the stored row,
 * and Btn_OuvreDoc_Click passes it through DocumentFiles::Resolve before opening it. Kind() goes
 * with each read and write of the documents, so that those of persons and companies stay apart.
 */
#include "clients/documenttab.h"

#include "clients/clienteditor.h"
#include "clients/clientrecord.h"
#include "clients/clientsubrecords.h"
#include "core/widgets/clientwidgets.h"
#include "clients/documentfiles.h"
#include "core/codetables/saistables.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "messaging/modulemail.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kReadError = QStringLiteral("Erreur lors de la lecture des documents");
const QString kWriteError = QStringLiteral("Erreur lors de la mise à jour des documents");
// Follows the header texts below and the texts FillList passes. The path column is shown, though
// it comes after the hidden rank.
enum Column { ColDate, ColType, ColComment, ColRank, ColPath };
} // namespace

DocumentTab::DocumentTab(ClientEditor *window) : ClientSubRecordTab(window, Tab, QStringLiteral("Frm_Doc_1"), ColRank)
{
    List = ClientWidgets::ReportList(ListFrame, QStringLiteral("ListViewDoc"),
                                     {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Commentaire"),
                                      QStringLiteral("Rg"), QStringLiteral("Chemin")});
    // The date with the row's icon, whatever the font.
    List->setColumnWidth(ColDate, List->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 36);
    List->setColumnWidth(ColType, 100);
    List->setColumnWidth(ColComment, 133);
    List->setColumnHidden(ColRank, true);
    List->setColumnWidth(ColPath, 167);
    VERSHAUTDOC = PictureButton(ListFrame, QStringLiteral("VERSHAUTDOC"), QStyle::SP_ArrowUp, QString());
    VERSBASDOC = PictureButton(ListFrame, QStringLiteral("VERSBASDOC"), QStyle::SP_ArrowDown, QString());
    auto *lh = new QHBoxLayout(ListFrame);
    lh->addWidget(List, 1);
    auto *moves = new QVBoxLayout;
    moves->addWidget(VERSHAUTDOC);
    moves->addWidget(VERSBASDOC);
    moves->addStretch();
    lh->addLayout(moves);

    QWidget *ed = EditorFrame;
    LibTypeDoc = new QComboBox(ed);
    LibTypeDoc->setObjectName(QStringLiteral("LibTypeDoc"));
    LibTypeDoc->addItem(QStringLiteral("/"), QStringLiteral("/"));
    LibTypeDoc->setToolTip(QStringLiteral("Type de document"));
    DeroutTypeDoc = ListButton(ed, QStringLiteral("DeroutTypeDoc"), QStringLiteral("Cliquez ici pour ajouter/modifier des types de document"));
    CommentDoc = new QLineEdit(ed);
    CommentDoc->setObjectName(QStringLiteral("CommentDoc"));
    CommentDoc->setMaxLength(120);
    CommentDoc->setToolTip(QStringLiteral("Résumé du document"));
    DateDoc = new QLineEdit(ed);
    DateDoc->setObjectName(QStringLiteral("DateDoc"));
    DateDoc->setToolTip(QStringLiteral("Date du document"));
    ChemDoc = new QLineEdit(ed);
    ChemDoc->setObjectName(QStringLiteral("ChemDoc"));
    // Only detfic_Click, ReadRow and ClearEditor write to this box: a typed path would escape the
    // check that the chosen file lies in the folder.
    ChemDoc->setReadOnly(true);
    ChemDoc->setMaxLength(255);
    ChemDoc->setToolTip(QStringLiteral("Chemin du document"));
    detfic = ListButton(ed, QStringLiteral("detfic"), QStringLiteral("Cliquez ici pour sélectionner le chemin du document"));
    Btn_OuvreDoc = PictureButton(ed, QStringLiteral("Btn_OuvreDoc"), QStyle::SP_DialogOpenButton, QStringLiteral("Ouvrir le document"));
    RgDoc = new QLabel(ed);
    RgDoc->setObjectName(QStringLiteral("RgDoc"));
    RgDoc->hide();
    Valid_Doc = PictureButton(ed, QStringLiteral("Valid_Doc"), QStyle::SP_DialogApplyButton, QStringLiteral("Valider le document"));
    Aba_Doc = PictureButton(ed, QStringLiteral("Aba_Doc"), QStyle::SP_DialogCancelButton, QStringLiteral("Abandonner la saisie"));
    Supp_Doc = PictureButton(ed, QStringLiteral("Supp_Doc"), QStyle::SP_TrashIcon, QStringLiteral("Supprimer la référence"));
    FormBehaviour::setCausesValidation(Aba_Doc, false);

    auto *g = new QGridLayout(ed);
    auto label = [ed](int i, const QString &text) { return ClientWidgets::Label(ed, QStringLiteral("Lbl_Doc_%1").arg(i), text); };
    g->addWidget(label(0, QStringLiteral("Type de Document :")), 0, 0);
    g->addLayout(WithButton(LibTypeDoc, DeroutTypeDoc), 0, 1);
    g->addWidget(label(1, QStringLiteral("Titre :")), 1, 0);
    g->addWidget(CommentDoc, 1, 1);
    g->addWidget(label(2, QStringLiteral("Date :")), 2, 0);
    FitDateBox(DateDoc);
    g->addWidget(DateDoc, 2, 1, Qt::AlignLeft);
    g->addWidget(label(3, QStringLiteral("Chemin :")), 3, 0);
    auto *path = WithButton(ChemDoc, detfic);
    path->addWidget(Btn_OuvreDoc);
    g->addLayout(path, 3, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {Valid_Doc, Aba_Doc, Supp_Doc})
        buttons->addWidget(b);
    buttons->addStretch();
    g->addLayout(buttons, 0, 2, 5, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(4, 1);

    InstallDateBox(DateDoc, true);
    FormBehaviour::installSelectAllOnEntry(CommentDoc);
    FormBehaviour::installSelectAllOnEntry(ChemDoc);
    chainEditor({LibTypeDoc, DeroutTypeDoc, CommentDoc, DateDoc, ChemDoc, detfic, Valid_Doc, Aba_Doc}, {LibTypeDoc, CommentDoc, DateDoc, ChemDoc});
    watchList();

    connect(Valid_Doc, &QPushButton::clicked, this, &DocumentTab::Valid_Doc_Click);
    connect(Aba_Doc, &QPushButton::clicked, this, &DocumentTab::RefreshOrClose);
    connect(Supp_Doc, &QPushButton::clicked, this, &DocumentTab::Supp_Doc_Click);
    connect(DeroutTypeDoc, &QToolButton::clicked, this, &DocumentTab::DeroutTypeDoc_Click);
    connect(detfic, &QToolButton::clicked, this, &DocumentTab::detfic_Click);
    connect(Btn_OuvreDoc, &QPushButton::clicked, this, &DocumentTab::Btn_OuvreDoc_Click);
    connect(VERSHAUTDOC, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(VERSBASDOC, &QPushButton::clicked, this, [this] { MoveSelected(1); });

    // The first callback loads the types, the last one refreshes the tab. Both hold this and are
    // valid only while the tab lives.
    window->SubTabs[Tab] = {[this] { return FillDocTypeCombo(); }, {}, [this] { return Refresh(); }};
}

// Person and company windows share this tab. A rank names a row only together with the client and
// this kind, which is why the list, load, save, delete and order calls all pass it.
int DocumentTab::Kind() const { return Window->IsCompany ? Clients::CompanyKind : Clients::PersonKind; }

QAbstractButton *DocumentTab::DeleteButton() const { return Supp_Doc; }

QWidget *DocumentTab::FirstField() const { return LibTypeDoc; }

bool DocumentTab::FillDocTypeCombo()
{
    return Window->RefillCodes(LibTypeDoc, QStringLiteral("qx_typedoc"), QStringLiteral("Erreur lors de la lecture des types de document"));
}

void DocumentTab::DeroutTypeDoc_Click()
{
    EditCodes(LibTypeDoc, QStringLiteral("qx_typedoc"), QStringLiteral("Erreur lors de la lecture des types de document"), false,
              QStringLiteral("Type de Document"));
}

void DocumentTab::ClearEditor()
{
    LibTypeDoc->setCurrentIndex(0);
    DateDoc->clear();
    // Leaves SaveDocument with rank 0, so the next save adds a reference.
    RgDoc->clear();
    CommentDoc->clear();
    ChemDoc->clear();
}

bool DocumentTab::FillList()
{
    QVector<Clients::DocumentRow> rows;
    // A failed read returns before any row is added, and RenumberListed is skipped too.
    if (!Clients::ListDocuments(*SharedDatabase, Client(), Kind(), &rows)) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    const QString space = QStringLiteral(" ");
    for (const Clients::DocumentRow &d : rows) {
        // The list gets the comment through ShownText, whereas ReadRow puts the stored text itself
        // in the editor. An empty label or comment is shown as a space, while a missing date
        // leaves its text empty. The rank and the order number (hierar) follow the texts as
        // numbers.
        const QString comment = Clients::ShownText(d.comment);
        // A document without a date (stored as EmptyDate) shows none.
        AddListRow({d.date.isValid() ? d.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(), d.label.isEmpty() ? space : d.label,
                    comment.isEmpty() ? space : comment, QString(), d.path},
                   d.rgdoc, d.hierar);
    }
    RenumberListed();
    return true;
}

bool DocumentTab::WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
{
    // Adds what the arguments don't hold: which kind of rows is ordered, the client and the person
    // or company kind. Both lists go on unchanged, in the order received.
    return Clients::WriteOrder(*SharedDatabase, Clients::OrderedRows::Documents, Client(), Kind(), ranks, stored);
}

bool DocumentTab::ReadRow(qint64 rank)
{
    Clients::DocumentRow d;
    // Reads by rank from the database, so changes made since the list was filled show up. A
    // reference deleted meanwhile gets its own message, and the editor is left alone.
    if (!ReadReported(int(Clients::LoadDocument(*SharedDatabase, Client(), Kind(), rank, &d)),
                      QStringLiteral("Erreur lors de la lecture du document"), QStringLiteral("Cette référence de document a été supprimée !!"),
                      QStringLiteral("Disparu"), Msg::Exclamation))
        return false;
    RgDoc->setText(QString::number(d.rgdoc));
    DateDoc->setText(DateText(d.date));
    CommentDoc->setText(d.comment);
    ChemDoc->setText(d.path);
    // A type no longer in the list is named and leaves none chosen: an unchanged save writes it back.
    ShowStoredCode(LibTypeDoc, d.code, QStringLiteral("Type de Document"));
    return true;
}

// The conditions run left to right and stop at the first failure: nothing is written until
// ReadyToSave has accepted the entry, and the editor is refreshed or closed only after a
// successful write. Otherwise what was typed stays.
void DocumentTab::Valid_Doc_Click()
{
    // As for memos, the client's name is checked: a document never creates a nameless client.
    if (ReadyToSave(LibTypeDoc, QStringLiteral("Vous devez renseigner au moins le type de document !"), DateDoc) && SaveDocument())
        RefreshOrClose();
}

bool DocumentTab::SaveDocument()
{
    Clients::DocumentRow d;
    // "12" in the label gives 12 and updates that row; an empty label gives 0, which counts as
    // new.
    d.rgdoc = qMax<qint64>(0, General::KeepDigits(RgDoc->text()).toLongLong());
    d.date = BoxDate(DateDoc);
    d.code = ClientEditor::ChosenCode(LibTypeDoc);
    d.path = ChemDoc->text();
    d.comment = CommentDoc->text();
    // Settled before the call, because SaveDocument gets d by pointer and may change its number.
    // WriteReported needs to know whether the row was new when the save began.
    const bool creating = d.rgdoc == 0;
    return WriteReported(int(Clients::SaveDocument(*SharedDatabase, Client(), Kind(), &d)), creating, kReadError, kWriteError,
                         QStringLiteral("Nombre maximal de documents atteint pour ce "));
}

void DocumentTab::Supp_Doc_Click()
{
    // The callback receives the rank and adds the client and the kind, without which the rank
    // would not name one row.
    DeleteRow(RgDoc, QStringLiteral("Voulez-vous supprimer cette référence au document ?"),
              [this](qint64 rank) { return Clients::DeleteDocument(*SharedDatabase, Client(), Kind(), rank); },
              QStringLiteral("Erreur lors de la suppression de la référence au document"), QStringLiteral("Document effacé"));
}

void DocumentTab::detfic_Click()
{
    const QString folder = DocumentFiles::Folder();
    if (folder.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous n'avez pas défini de répertoire pour les fichiers documents"), Msg::Ok | Msg::Information, kErr);
        return;
    }
    // Only the dialog needs the "/" form here: Resolve and RelativePath get the folder as set and
    // convert it themselves.
    QString dir = folder;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString preset;
    QString current;
    // The current file is preselected only when it resolves to Ok; with a missing file, a program
    // or a path leading out, the dialog opens on the folder without a preset.
    if (!ChemDoc->text().isEmpty() && DocumentFiles::Resolve(folder, ChemDoc->text(), &current) == DocumentFiles::Target::Ok)
        preset = current;
    const QString chosen = DocumentFiles::FileChooser()(Window, dir, preset);
    if (chosen.isEmpty())
        return;
    // Empty for a file outside the folder, also one reached through a link inside it, since the
    // comparison uses resolved paths. The path in the editor then stays as it was.
    const QString rel = DocumentFiles::RelativePath(folder, chosen);
    if (rel.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Vous devez choisir un document dans le répertoire ou sous répertoire\r\ndéfini pour les documents"),
                    Msg::Ok | Msg::Information, QStringLiteral("Désolé"));
        return;
    }
    ChemDoc->setText(rel);
}

void DocumentTab::Btn_OuvreDoc_Click()
{
    const QString folder = DocumentFiles::Folder();
    if (folder.isEmpty()) {
        Msg::MsgBox(QStringLiteral("Chemin des documents non défini"), Msg::Ok | Msg::Information, QStringLiteral("Incorrect"));
        return;
    }
    // Resolve calls an empty path Outside, which would bring up a message out of place for a
    // reference without a file.
    if (ChemDoc->text().isEmpty())
        return;
    QString full;
    // The path in the box is used, even if it has not been saved yet. All four results are handled
    // and there is no default, so a value added to Target needs its own case or the click does
    // nothing.
    switch (DocumentFiles::Resolve(folder, ChemDoc->text(), &full)) {
    case DocumentFiles::Target::Ok:
        ModuleMail::OpenDocumentRef(full);
        return;
    case DocumentFiles::Target::Outside:
        Msg::MsgBox(QStringLiteral("Ce document n'est pas dans le répertoire des documents : il n'est pas ouvert"),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return;
    case DocumentFiles::Target::Program:
        Msg::MsgBox(QStringLiteral("Ce document est un programme : il n'est pas ouvert"), Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return;
    case DocumentFiles::Target::Missing:
        // full is still empty here, as Resolve sets it only on Ok, so the message shows the
        // relative path from the box.
        Msg::MsgBox(QStringLiteral("Document introuvable : ") + ChemDoc->text(), Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return;
    }
}
