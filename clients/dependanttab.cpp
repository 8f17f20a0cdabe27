/*
 * Shows a client's dependants in a list and edits one of them at a time. ClientSubRecordTab is
 * served by the overrides for the list (FillList), for one row (ReadRow) and for an empty editor
 * (ClearEditor), while the window reaches the tab through the callbacks stored in SubTabs. The
 * hidden RgAyant label ties them together: ReadRow puts the rank there, and saving and deleting
 * use it, empty meaning a new dependant. The client is saved before the dependant, because the
 * dependant is stored under that client.
 */
#include "clients/dependanttab.h"

#include "clients/clienteditor.h"
#include "clients/clientsubrecords.h"
#include "core/widgets/clientwidgets.h"
#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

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
const QString kIncomplete = QStringLiteral("Incomplet");
// Indexes of the list's columns, in the order of the header texts given to ReportList and of the
// texts FillList passes; the three must change together.
enum Column { ColKin, ColName, ColBirth, ColRank };
} // namespace

DependantTab::DependantTab(ClientEditor *window) : ClientSubRecordTab(window, Tab, QStringLiteral("Frm_Perso_1"), ColRank)
{
    List = ClientWidgets::ReportList(ListFrame, QStringLiteral("ListViewAyant"),
                                     {QStringLiteral("Parenté"), QStringLiteral("Nom Prénom"), QStringLiteral("Dt Naiss"), QStringLiteral("RgAyant")});
    List->setColumnWidth(ColKin, 118);
    List->setColumnWidth(ColName, 235);
    List->setColumnWidth(ColBirth, 169);
    List->setColumnHidden(ColRank, true);
    List->setToolTip(QStringLiteral("Liste des parents - Double-cliquez pour modifier"));
    auto *lv = new QVBoxLayout(ListFrame);
    lv->addWidget(List);

    QWidget *ed = EditorFrame;
    CivAyant = new QComboBox(ed);
    CivAyant->setObjectName(QStringLiteral("CivAyant"));
    CivAyant->setToolTip(QStringLiteral("Sélectionnez le sexe du parent"));
    NomAyant = new QLineEdit(ed);
    NomAyant->setObjectName(QStringLiteral("NomAyant"));
    NomAyant->setMaxLength(60);
    NomAyant->setToolTip(QStringLiteral("Saisissez le nom du parent"));
    PrenomAyant = new QLineEdit(ed);
    PrenomAyant->setObjectName(QStringLiteral("PrenomAyant"));
    PrenomAyant->setMaxLength(60);
    PrenomAyant->setToolTip(QStringLiteral("Saisissez le prénom du parent"));
    LibParente = new QComboBox(ed);
    LibParente->setObjectName(QStringLiteral("LibParente"));
    LibParente->addItem(QStringLiteral("/"), QStringLiteral("/"));
    LibParente->setToolTip(QStringLiteral("Sélectionnez le lien de parenté du parent"));
    DetParente = ListButton(ed, QStringLiteral("DetParente"), QStringLiteral("Cliquez ici pour créer/modifier des liens de parenté"));
    DtNaissAyant = new QLineEdit(ed);
    DtNaissAyant->setObjectName(QStringLiteral("DtNaissAyant"));
    DtNaissAyant->setToolTip(QStringLiteral("Saisissez la date d'anniversaire du parent"));
    RgAyant = new QLabel(ed);
    RgAyant->setObjectName(QStringLiteral("RgAyant"));
    RgAyant->hide();
    Valid_Ayant = PictureButton(ed, QStringLiteral("Valid_Ayant"), QStyle::SP_DialogApplyButton, QStringLiteral("Cliquez ici pour valider le parent"));
    Aba_Ayant = PictureButton(ed, QStringLiteral("Aba_Ayant"), QStyle::SP_DialogCancelButton, QStringLiteral("Cliquez ici pour abandonner la saisie"));
    Supp_Ayant = PictureButton(ed, QStringLiteral("Supp_Ayant"), QStyle::SP_TrashIcon,
                               QStringLiteral("Cliquez ici pour supprimer le parent sélectionné"));
    // Abandoning must work while a field holds something invalid, such as a half-typed date, so
    // this button is exempt from the validation.
    FormBehaviour::setCausesValidation(Aba_Ayant, false);

    auto *g = new QGridLayout(ed);
    auto label = [ed](int i, const QString &text) { return ClientWidgets::Label(ed, QStringLiteral("Lbl_Ayant_%1").arg(i), text); };
    g->addWidget(label(0, QStringLiteral("Sexe :")), 0, 0);
    g->addWidget(CivAyant, 0, 1, Qt::AlignLeft);
    g->addWidget(label(1, QStringLiteral("Nom :")), 1, 0);
    g->addWidget(NomAyant, 1, 1);
    g->addWidget(label(2, QStringLiteral("Prénom :")), 2, 0);
    g->addWidget(PrenomAyant, 2, 1);
    g->addWidget(label(3, QStringLiteral("Parenté :")), 3, 0);
    g->addLayout(WithButton(LibParente, DetParente), 3, 1);
    g->addWidget(label(4, QStringLiteral("Anniversaire :")), 4, 0);
    FitDateBox(DtNaissAyant);
    g->addWidget(DtNaissAyant, 4, 1, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Valid_Ayant, Aba_Ayant, Supp_Ayant})
        buttons->addWidget(b);
    buttons->addStretch();
    g->addLayout(buttons, 5, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(6, 1);

    InstallDateBox(DtNaissAyant, false);
    FormBehaviour::installSelectAllOnEntry(NomAyant);
    FormBehaviour::installSelectAllOnEntry(PrenomAyant);
    chainEditor({CivAyant, NomAyant, PrenomAyant, LibParente, DetParente, DtNaissAyant, Valid_Ayant, Aba_Ayant, Supp_Ayant},
                {CivAyant, NomAyant, PrenomAyant, LibParente, DtNaissAyant});
    watchList();

    connect(Valid_Ayant, &QPushButton::clicked, this, &DependantTab::Valid_Ayant_Click);
    connect(Aba_Ayant, &QPushButton::clicked, this, &DependantTab::RefreshOrClose);
    connect(Supp_Ayant, &QPushButton::clicked, this, &DependantTab::Supp_Ayant_Click);
    connect(DetParente, &QToolButton::clicked, this, &DependantTab::DetParente_Click);

    // The first callback fills the two combo boxes and returns false when the kinships can't be
    // read; the last one refreshes the tab. They hold this, so the tab must live as long as the
    // window may call them.
    window->SubTabs[Tab] = {[this] {
                                // Cleared first so that running the callback again doesn't double
                                // the entries. The three added here must stay in step with
                                // StoredChoice::Positions(3), which ReadRow and SaveDependant use
                                // to turn the stored number into an entry and back.
                                CivAyant->clear();
                                for (int i = 0; i < 3; ++i)
                                    CivAyant->addItem(Civilities[0][i]);
                                CivAyant->setCurrentIndex(0);
                                return FillRelationshipCombo();
                            },
                            {}, [this] { return Refresh(); }};
}

QAbstractButton *DependantTab::DeleteButton() const { return Supp_Ayant; }

QWidget *DependantTab::FirstField() const { return CivAyant; }

bool DependantTab::FillRelationshipCombo()
{
    return Window->RefillCodes(LibParente, QStringLiteral("qx_parentes"), QStringLiteral("Erreur lors de la lecture des parentés"));
}

void DependantTab::DetParente_Click()
{
    EditCodes(LibParente, QStringLiteral("qx_parentes"), QStringLiteral("Erreur lors de la lecture des parentés"), false,
              QStringLiteral("Parenté"));
}

void DependantTab::ClearEditor()
{
    CivAyant->setCurrentIndex(0);
    NomAyant->clear();
    PrenomAyant->clear();
    DtNaissAyant->clear();
    LibParente->setCurrentIndex(0);
    // With the rank gone, SaveDependant works out 0 and the next save is for a new dependant.
    RgAyant->clear();
}

bool DependantTab::FillList()
{
    QVector<Clients::DependantRow> rows;
    if (!Clients::ListDependants(*SharedDatabase, Client(), &rows)) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des Ayants"), Msg::Ok | Msg::Information, kErr);
        return false;
    }
    for (const Clients::DependantRow &d : rows) {
        // A birth on 5 March 1960 shows as "05/03/1960", an unknown one as a space. The rank's own
        // text stays empty, since the rank goes to AddListRow as a number after the texts. The
        // last argument, where DocumentTab passes its hierar, is a constant 0 here.
        QTreeWidgetItem *it = AddListRow({d.label, Clients::DependantName(d),
                                          d.birth.isValid() ? d.birth.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(" "), QString()},
                                         d.rgayant, 0);
        it->setIcon(0, Pictures::icon(Pictures::civilityPortrait(d.sexe)));
    }
    return true;
}

bool DependantTab::ReadRow(qint64 rank)
{
    Clients::DependantRow d;
    // The row is read again by its rank rather than copied from the list, as another workstation
    // may have changed or deleted it since. On failure the editor keeps its contents.
    if (!ReadReported(int(Clients::LoadDependant(*SharedDatabase, Client(), rank, &d)), QStringLiteral("Erreur lors de la lecture de l'ayant"),
                      QStringLiteral("Cet ayant a disparu"), kErr, Msg::Critical))
        return false;
    RgAyant->setText(QString::number(d.rgayant));
    NomAyant->setText(d.nom);
    PrenomAyant->setText(d.prenom);
    DtNaissAyant->setText(DateText(d.birth));
    // Collects the stored civility and kinship that match no entry. tell() comes after both, once
    // the fields are filled, so that the user hears of them together.
    StoredChoice::Missing missing;
    StoredChoice::Select(CivAyant, StoredChoice::Positions(3), QString::number(d.sexe), &missing,
                         QStringLiteral("Civilité"));
    ClientEditor::ShowStoredCode(LibParente, d.code, missing, QStringLiteral("Parenté"));
    missing.tell();
    return true;
}

void DependantTab::Valid_Ayant_Click()
{
    // The field with the focus is checked first, so that nothing invalid in it reaches the saves
    // below.
    if (!FormBehaviour::validateFocusedField(Window))
        return;
    if (!Window->CheckClientName())
        return;
    // One of the two is enough: a name without a first name passes, and the message comes only
    // when both normalise to "/".
    if (General::NormalizeSqlText(NomAyant->text()) == QLatin1String("/") && General::NormalizeSqlText(PrenomAyant->text()) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez saisir au moins le nom ou le prénom"), Msg::Ok | Msg::Exclamation, kIncomplete);
        return;
    }
    // A failed client save has told its message: the window and the dependant stay as typed.
    if (!Window->SaveClient(true))
        return;
    // Reached only after the client has been saved, because the row is written under Client(). The
    // editor is refreshed or closed on success alone; otherwise the entry stays for another try.
    if (SaveDependant())
        RefreshOrClose();
}

// Builds the row from the editor and writes it. WriteReported gets a constant true where
// DocumentTab passes whether the row is new, so adding and changing are reported alike.
bool DependantTab::SaveDependant()
{
    Clients::DependantRow d;
    // An empty label gives 0, a new dependant; "12" gives 12, the row to update.
    d.rgayant = qMax<qint64>(0, General::KeepDigits(RgAyant->text()).toLongLong());
    d.nom = NomAyant->text();
    d.prenom = PrenomAyant->text();
    d.sexe = StoredChoice::Value(CivAyant, StoredChoice::Positions(3), QStringLiteral("0")).toInt();
    d.code = ClientEditor::ChosenCode(LibParente);
    d.birth = BoxDate(DtNaissAyant);
    // The highest number and the existence test share one message here.
    return WriteReported(int(Clients::SaveDependant(*SharedDatabase, Client(), &d, General::GetComputerName(), Clock::today())), true,
                         QStringLiteral("Erreur lors de la lecture des ayants"), QStringLiteral("Erreur lors de la mise à jour des ayants"),
                         QStringLiteral("Nombre maximal d'ayants atteint pour ce "));
}

void DependantTab::Supp_Ayant_Click()
{
    // DeleteRow is given the label that holds the rank, and the callback deletes that rank under
    // the current client.
    DeleteRow(RgAyant, QStringLiteral("Voulez-vous supprimer cet ayant ?"),
              [this](qint64 rank) { return Clients::DeleteDependant(*SharedDatabase, Client(), rank); },
              QStringLiteral("Erreur lors de la suppression de l'ayant"), QStringLiteral("Ayant effacé"));
}
