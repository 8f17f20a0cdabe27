/*
 * Builds the memo page of a client window and carries memos between its list, its editor fields
 * and the database. The hidden RgMemo label ties the steps together: ReadRow puts the memo's rank
 * in it, SaveMemo and Supp_Memo_Click work from it, and empty text stands for a memo not yet
 * stored. A save passes ReadyToSave first, which also saves the client, then SaveMemo, and
 * RefreshOrClose runs only when both succeed. The overrides give the base page its list rows, one
 * row's fields and the stored order. Printing takes its lines from the list widget, without a new
 * read.
 */
#include "clients/memotab.h"

#include "clients/clienteditor.h"
#include "clients/clientprints.h"
#include "clients/clientrecord.h"
#include "clients/clientsubrecords.h"
#include "core/widgets/clientwidgets.h"
#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "output/apercu.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kReadError = QStringLiteral("Erreur lors de la lecture des mémos");
const QString kWriteError = QStringLiteral("Erreur lors de la mise à jour des mémos");
// The order is shared by three places: the titles given to ReportList, the cells FillList passes
// to AddListRow, and the cells ImprMemo_Click picks out. ColRank is also handed to the base class
// as its row-number column, so a column inserted here shifts all of them.
enum Column { ColDate, ColLabel, ColTitle, ColRank, ColComment };
} // namespace

MemoTab::MemoTab(ClientEditor *window) : ClientSubRecordTab(window, Tab, QStringLiteral("Frm_Memo_1"), ColRank)
{
    const bool person = !window->IsCompany;
    // Sets hints in a person's window only; a company's window leaves these widgets without them.
    // The text is decoded as UTF-8, which the accented literals need.
    auto tip = [person](QWidget *w, const char *text) {
        if (person)
            w->setToolTip(QString::fromUtf8(text));
    };

    List = ClientWidgets::ReportList(ListFrame, QStringLiteral("ListViewMemo"),
                                     {QStringLiteral("Date"), QStringLiteral("Libellé"), QStringLiteral("Titre"),
                                      QStringLiteral("RgMemo"), QStringLiteral("Commentaire")});
    // The date with the row's icon, whatever the font.
    List->setColumnWidth(ColDate, List->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 36);
    List->setColumnWidth(ColLabel, 167);
    List->setColumnWidth(ColTitle, 200);
    List->setColumnHidden(ColRank, true);
    List->setColumnWidth(ColComment, person ? 167 : 96);
    tip(List, "Liste des mémos - Double-cliquez pour modifier");
    VERSHAUTMEMO = PictureButton(ListFrame, QStringLiteral("VERSHAUTMEMO"), QStyle::SP_ArrowUp, QString());
    VERSBASMEMO = PictureButton(ListFrame, QStringLiteral("VERSBASMEMO"), QStyle::SP_ArrowDown, QString());
    auto *lh = new QHBoxLayout(ListFrame);
    lh->addWidget(List, 1);
    auto *moves = new QVBoxLayout;
    moves->addWidget(VERSHAUTMEMO);
    moves->addWidget(VERSBASMEMO);
    moves->addStretch();
    lh->addLayout(moves);

    QWidget *ed = EditorFrame;
    LibMemo = new QComboBox(ed);
    LibMemo->setObjectName(QStringLiteral("LibMemo"));
    // Gives the combo a first entry before FillMemoTypeCombo has run, so index 0 exists when
    // ClearEditor selects it.
    LibMemo->addItem(QStringLiteral("/"), QStringLiteral("/"));
    tip(LibMemo, "Sélectionnez le type de mémo");
    DetMemo = ListButton(ed, QStringLiteral("DetMemo"), QStringLiteral("Cliquez ici pour créer/modifier les types de mémos"));
    DateMemo = new QLineEdit(ed);
    DateMemo->setObjectName(QStringLiteral("DateMemo"));
    tip(DateMemo, "Saisissez la date du mémo");
    TitreMemo = new QLineEdit(ed);
    TitreMemo->setObjectName(QStringLiteral("TitreMemo"));
    // The limit applies to setText in ReadRow as well as to typing.
    TitreMemo->setMaxLength(120);
    tip(TitreMemo, "Saisissez un titre pour le mémo");
    CommentMemo = new QPlainTextEdit(ed);
    CommentMemo->setObjectName(QStringLiteral("CommentMemo"));
    // Without this the Tab key would insert a tab character in the comment instead of moving on to
    // the next control.
    CommentMemo->setTabChangesFocus(true);
    CommentMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tip(CommentMemo, "Saisissez un commentaire pour le mémo");
    RgMemo = new QLabel(ed);
    RgMemo->setObjectName(QStringLiteral("RgMemo"));
    // Never placed in the grid and hidden at once: the label serves only as storage for the rank.
    RgMemo->hide();
    Valid_Memo = PictureButton(ed, QStringLiteral("Valid_Memo"), QStyle::SP_DialogApplyButton, QString());
    Aba_Memo = PictureButton(ed, QStringLiteral("Aba_Memo"), QStyle::SP_DialogCancelButton, QString());
    ImprMemo = PictureButton(ed, QStringLiteral("ImprMemo"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Imprimer"));
    Supp_Memo = PictureButton(ed, QStringLiteral("Supp_Memo"), QStyle::SP_TrashIcon, QString());
    tip(Valid_Memo, "Cliquez ici pour valider le mémo");
    tip(Aba_Memo, "Cliquez ici pour abandonner la saisie");
    tip(Supp_Memo, "Cliquez ici pour supprimer le mémo");
    // The cancel button opts out of field validation, so a half-typed date does not stand in the
    // way of giving up the entry.
    FormBehaviour::setCausesValidation(Aba_Memo, false);

    auto *g = new QGridLayout(ed);
    auto label = [ed](int i, const QString &text) {
        return ClientWidgets::Label(ed, QStringLiteral("Lbl_Memo_%1").arg(i), text);
    };
    g->addWidget(label(0, QStringLiteral("Type Mémo :")), 0, 0);
    g->addLayout(WithButton(LibMemo, DetMemo), 0, 1);
    g->addWidget(label(1, QStringLiteral("Date Mémo :")), 0, 2);
    g->addWidget(DateMemo, 0, 3);
    g->addWidget(label(2, QStringLiteral("Titre Mémo :")), 1, 0);
    g->addWidget(TitreMemo, 1, 1, 1, 3);
    g->addWidget(label(3, QStringLiteral("Commentaire Mémo :")), 2, 0, Qt::AlignTop);
    g->addWidget(CommentMemo, 2, 1, 1, 3);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {Valid_Memo, Aba_Memo, ImprMemo, Supp_Memo})
        buttons->addWidget(b);
    buttons->addStretch();
    // The button column spans the three field rows, and row 2 takes the spare height, so a taller
    // page enlarges the comment box.
    g->addLayout(buttons, 0, 4, 3, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(2, 1);
    FitDateBox(DateMemo);

    InstallDateBox(DateMemo, true);
    FormBehaviour::installSelectAllOnEntry(TitreMemo);
    FormBehaviour::installSelectAllOnEntry(CommentMemo);
    // The first list holds the editor's eight controls in entry order, the second the four whose
    // content SaveMemo stores. DetMemo is in neither.
    chainEditor({LibMemo, DateMemo, TitreMemo, CommentMemo, Valid_Memo, Aba_Memo, ImprMemo, Supp_Memo},
                {LibMemo, DateMemo, TitreMemo, CommentMemo});
    watchList();

    connect(Valid_Memo, &QPushButton::clicked, this, &MemoTab::Valid_Memo_Click);
    connect(Aba_Memo, &QPushButton::clicked, this, &MemoTab::RefreshOrClose);
    connect(Supp_Memo, &QPushButton::clicked, this, &MemoTab::Supp_Memo_Click);
    connect(ImprMemo, &QPushButton::clicked, this, &MemoTab::ImprMemo_Click);
    connect(DetMemo, &QToolButton::clicked, this, &MemoTab::DetMemo_Click);
    // The argument is a step in the list: -1 moves the selected memo one row up, 1 one row down.
    connect(VERSHAUTMEMO, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(VERSBASMEMO, &QPushButton::clicked, this, [this] { MoveSelected(1); });

    // The window reaches the page through its slot 5: the combo filling first, an empty second
    // callback, then the list refresh. The lambdas capture this, so they must not be called once
    // the page is destroyed.
    window->SubTabs[Tab] = {[this] { return FillMemoTypeCombo(); }, {}, [this] { return Refresh(); }};
}

QAbstractButton *MemoTab::DeleteButton() const { return Supp_Memo; }

QWidget *MemoTab::FirstField() const { return LibMemo; }

bool MemoTab::FillMemoTypeCombo() { return Window->RefillCodes(LibMemo, QStringLiteral("qx_typememo"), kReadError); }

// Works on the same table as FillMemoTypeCombo. The false means that a failed refill closes the
// window through CloseClientWindow, not through CloseAfterFailure.
void MemoTab::DetMemo_Click() { EditCodes(LibMemo, QStringLiteral("qx_typememo"), kReadError, false, QStringLiteral("Type Mémo")); }

// Emptying RgMemo is what turns the editor into a new memo: SaveMemo then reads rank 0 and creates
// a row. Leaving the old rank there would make the next save overwrite that memo.
void MemoTab::ClearEditor()
{
    LibMemo->setCurrentIndex(0);
    TitreMemo->clear();
    DateMemo->clear();
    CommentMemo->clear();
    RgMemo->clear();
}

// Reads all the memos before touching the list, so a failed read adds no row, tells its message
// and returns false. Rows are appended; the list is not emptied here.
bool MemoTab::FillList()
{
    QVector<Clients::MemoRow> rows;
    if (!Clients::ListMemos(*SharedDatabase, Client(), &rows)) {
        Msg::MsgBox(kReadError, Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    const QString space = QStringLiteral(" ");
    // An empty label or title becomes one blank, and the ColRank cell is left empty because rank
    // and display order go to AddListRow separately. A memo of 5 March 2024 without a title gives
    // "05/03/2024", its label, " ", "" and its comment.
    for (const Clients::MemoRow &m : rows) {
        const QString title = Clients::ShownText(m.title);
        // A memo without a date (stored as EmptyDate) shows none, in the list and its print.
        AddListRow({m.date.isValid() ? m.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                    m.label.isEmpty() ? space : m.label, title.isEmpty() ? space : title, QString(),
                    Clients::ShownText(m.comment)},
                   m.rgmemo, m.hierar);
    }
    RenumberListed();
    return true;
}

// Passes the new and the stored order on unchanged; the client kind goes along as 0 for a company
// and 1 for a person.
bool MemoTab::WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
{
    return Clients::WriteOrder(*SharedDatabase, Clients::OrderedRows::Memos, Client(), Window->IsCompany ? 0 : 1, ranks, stored);
}

// Fills the editor only after the row was found. When the read fails or the memo has gone,
// ReadReported shows the message and the fields keep their content.
bool MemoTab::ReadRow(qint64 rank)
{
    Clients::MemoRow m;
    if (!ReadReported(int(Clients::LoadMemo(*SharedDatabase, Client(), rank, &m)), QStringLiteral("Erreur lors de la lecture des Mémos"),
                      QStringLiteral("Ce mémo a été supprimé !!"), QStringLiteral("Disparu"), Msg::Exclamation))
        return false;
    RgMemo->setText(QString::number(m.rgmemo));
    DateMemo->setText(DateText(m.date));
    TitreMemo->setText(m.title);
    CommentMemo->setPlainText(m.comment);
    // A type no longer in the list is named and leaves none chosen: an unchanged save writes it back.
    ShowStoredCode(LibMemo, m.code, QStringLiteral("Type Mémo"));
    return true;
}

// The && keeps the order: nothing is written until the checks and the client's save have passed.
// If either side is false the editor is not refreshed, so the typed text stays.
void MemoTab::Valid_Memo_Click()
{
    if (ReadyToSave(LibMemo, QStringLiteral("Vous devez renseigner au moins le type de mémo !"), DateMemo) && SaveMemo())
        RefreshOrClose();
}

bool MemoTab::SaveMemo()
{
    Clients::MemoRow m;
    // Text without digits converts to 0, which means a new memo; "12" gives 12 and updates that
    // memo. The rank is kept from going below 0.
    m.rgmemo = qMax<qint64>(0, General::KeepDigits(RgMemo->text()).toLongLong());
    m.code = ClientEditor::ChosenCode(LibMemo);
    m.date = BoxDate(DateMemo);
    m.title = TitreMemo->text();
    m.comment = CommentMemo->toPlainText();
    // Fixed before the call because m is passed by address. It only selects the message: a failed
    // read reports kReadError for a new memo and kWriteError for an existing one.
    const bool creating = m.rgmemo == 0;
    return WriteReported(int(Clients::SaveMemo(*SharedDatabase, Client(), &m, General::GetComputerName(), Clock::today())), creating,
                         kReadError, kWriteError, QStringLiteral("Nombre maximal de mémos atteint pour ce "));
}

// The shared DeleteRow gets the rank label, the question, the deletion and its messages. Client()
// is evaluated when the lambda runs, so it uses the window's client number at that moment.
void MemoTab::Supp_Memo_Click()
{
    DeleteRow(RgMemo, QStringLiteral("Voulez-vous supprimer ce Mémo ?"),
              [this](qint64 rank) { return Clients::DeleteMemo(*SharedDatabase, Client(), rank); },
              QStringLiteral("Erreur lors de la suppression du mémo"), QStringLiteral("Mémo effacé"));
}

// Prints the memos as listed, in display order; text typed in the editor but not yet saved is not
// included.
void MemoTab::ImprMemo_Click()
{
    // An empty list ends here with a message, so no preview opens without lines.
    if (List->topLevelItemCount() == 0) {
        Msg::MsgBox(QStringLiteral("Rien à imprimer"), Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return;
    }
    QVector<ClientPrints::MemoLine> lines;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        // Cells are copied as shown, without the rank column, so a memo without a title prints the
        // blank that FillList put there.
        const QTreeWidgetItem *it = List->topLevelItem(i);
        lines.append({it->text(ColDate), it->text(ColLabel), it->text(ColTitle), it->text(ColComment)});
    }
    apercu::ShowTable(Window, Window->MemoPrintTitle(), ClientPrints::MemoTable(lines), true, true);
}
