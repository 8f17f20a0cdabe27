/*
 * Keeps the catalogue of contract types: a list of them and an entry that is either waiting for a
 * code or being edited. Leaving the code box, pressing Enter in it or double-clicking a row leads
 * to codeLeft, which reads the type and opens the other fields. The chosen rank and ReadEntry, set
 * by that read, go along to the save so that it can tell whether the stored type has changed. A
 * successful save or deletion, and Esc in the label, return to the waiting state through
 * ResetForm, which also refills the list.
 */
#include "clients/gescontrats.h"

#include "core/widgets/clientwidgets.h"
#include "clients/contracttypes.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/general.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
// A text counts as filled in unless QuoteSqlText turns it into "/". The test thus follows the
// helper's own rule for an empty text instead of a plain isEmpty.
bool hasValue(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) != QLatin1String("/"); }
const QString kReadError = QStringLiteral("Erreur lors de la lecture des contrats");
}

GesContrats::GesContrats(QWidget *parent) : QWidget(parent, Qt::Window), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("GesContrats"));
    DeletedOnQuit = true;
    setWindowTitle(QStringLiteral("Gestion des contrats ") + ClientTerms[1]);

    buildList(this, {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Durée")}, [this] { ListView1_DblClick(); });
    ListView1->setColumnWidth(0, 100);
    ListView1->setColumnWidth(1, 220);
    auto *listTitle = Label(this, QStringLiteral("Lbl_Liste"), QStringLiteral("Liste des contrats - Double-cliquez pour modifier"));
    CodeContrat = new QLineEdit(this);
    CodeContrat->setObjectName(QStringLiteral("CodeContrat"));
    CodeContrat->setToolTip(QStringLiteral("Saisissez un code contrat"));
    CodeContrat->setMaxLength(ContractTypes::CodeLength);
    LibContrat = new QLineEdit(this);
    LibContrat->setObjectName(QStringLiteral("LibContrat"));
    LibContrat->setToolTip(QStringLiteral("Saisissez un libellé pour le contrat"));
    LibContrat->setMaxLength(ContractTypes::LabelLength);
    DureeContrat = new QComboBox(this);
    DureeContrat->setObjectName(QStringLiteral("DureeContrat"));
    DureeContrat->setToolTip(QStringLiteral("Saisissez une durée par défaut pour le contrat"));
    const char *captions[3] = {"Code :", "Libellé :", "Durée par défaut :"};
    for (int i = 0; i < 3; ++i)
        Lbl_Contrat[i] = Label(this, QStringLiteral("Lbl_Contrat_%1").arg(i), QString::fromUtf8(captions[i]));
    buildButtons({QStringLiteral("Cliquez ici pour valider le contrat"), QStringLiteral("Cliquez ici pour abandonner la saisie"),
                  QStringLiteral("Cliquez ici pour supprimer le contrat"), QStringLiteral("Cliquez ici pour quitter")},
                 true);

    auto *fields = new QGridLayout;
    fields->addWidget(Lbl_Contrat[0], 0, 0);
    fields->addWidget(CodeContrat, 0, 1);
    fields->addWidget(Lbl_Contrat[1], 1, 0);
    fields->addWidget(LibContrat, 1, 1);
    fields->addWidget(Lbl_Contrat[2], 2, 0);
    fields->addWidget(DureeContrat, 2, 1);
    layOut({listTitle, ListView1, fields}, QSize(520, 440),
           {ListView1, CodeContrat, LibContrat, DureeContrat, Valider, Supprimer, Abandonner, Quitter});
    FormBehaviour::installSelectAllOnEntry(CodeContrat);
    FormBehaviour::installSelectAllOnEntry(LibContrat);
    // The answer is true whatever the read gave; codeLeft itself deals with an empty code and with
    // a failed read.
    FormBehaviour::setLeaveCheck(CodeContrat, [this] {
        codeLeft();
        return true;
    });
    // These four widgets send their events through eventFilter, which handles the keys. A field
    // added to the form needs to be listed here and tested there.
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(CodeContrat),
                       static_cast<QWidget *>(LibContrat), static_cast<QWidget *>(DureeContrat)})
        w->installEventFilter(this);
}

void GesContrats::OpenModal(QWidget *owner)
{
    // Marks the window as open and empties DialogResult, so that nothing from an earlier dialog
    // remains in it.
    CatalogueWindow::OpenModal<GesContrats>(GesContratsInstance, owner, [](GesContrats *) {
        GesContratsInstance.setOpen(true);
        DialogResult.clear();
    });
}

void GesContrats::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Activated)
        return;
    // The durations are filled in before ResetForm, which selects the first of them.
    DureeContrat->clear();
    DureeContrat->addItems(ContractTypes::DurationEntries());
    ResetForm();
    // ResetForm sets LoadFailed only while Activated is false. A failed first fill therefore
    // closes the window, whereas a failed refill later on leaves it open.
    if (LoadFailed) {
        closeLater();
        return;
    }
    Activated = true;
}


// The two states exclude each other: either the code can be typed, or the label, the duration and
// Valider are usable. Supprimer is left out because it depends on whether the type is already
// stored, which ReadContract finds out.
void GesContrats::SetEditMode(bool editing)
{
    CodeContrat->setEnabled(!editing);
    Lbl_Contrat[0]->setEnabled(!editing);
    for (QWidget *w : {static_cast<QWidget *>(LibContrat), static_cast<QWidget *>(DureeContrat),
                       static_cast<QWidget *>(Lbl_Contrat[1]), static_cast<QWidget *>(Lbl_Contrat[2]),
                       static_cast<QWidget *>(Valider)})
        w->setEnabled(editing);
}

void GesContrats::ResetForm()
{
    ListView1->clear();
    CodeContrat->clear();
    LibContrat->clear();
    DureeContrat->setCurrentIndex(0);
    Supprimer->setEnabled(false);
    SetEditMode(false);
    // The rank belongs to the row chosen before and must not go along with the next code typed.
    forgetChosenRow();
    // The list is filled as the argument is evaluated, before Activated is tested, so the refill
    // takes place at every reset.
    if (!listRefilled(FillContractList(), CodeContrat) && !Activated)
        LoadFailed = true;
}

// The list is emptied before the read, so a failure leaves it empty instead of showing old rows.
bool GesContrats::FillContractList()
{
    ListView1->clear();
    QVector<ContractTypes::ContractType> rows;
    if (!SharedDatabase || !ContractTypes::ReadAll(*SharedDatabase, &rows)) {
        error(kReadError);
        return false;
    }
    const QIcon icon = Pictures::icon(Pictures::Kind::Contract);
    for (const ContractTypes::ContractType &t : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {t.code, t.label, ContractTypes::DurationText(t.duree)});
        // The rank travels with the row, since the three visible columns do not show it.
        setRowRank(it, t.rank);
        it->setIcon(0, icon);
    }
    return true;
}

// Returns false only when the read failed. An unknown code is a valid result: it starts a new
// type, with ReadEntry empty and the fields left as they are.
bool GesContrats::ReadContract()
{
    ContractTypes::ContractType t;
    bool found = false;
    if (!SharedDatabase || !ContractTypes::Read(*SharedDatabase, CodeContrat->text(), &t, &found, chosenRank(CodeContrat->text()))) {
        error(kReadError);
        return false;
    }
    // Remembers the label and duration as stored at this moment. SaveContract hands them to Save,
    // so they must be renewed with each code read.
    ReadEntry = found ? ContractTypes::EntryRows(t.label, t.duree) : ListWrite::Rows();
    if (found) {
        keepRank(t.code, t.rank);
        // The code as stored replaces the one typed, so that the save and the deletion use the
        // stored spelling.
        CodeContrat->setText(t.code);
        LibContrat->setText(t.label);
        // A duration the list does not offer is named and kept.
        StoredChoice::Missing missing;
        // The duration is matched by its position in the list, not by its caption: a duree of 3
        // looks for position 3. Reordering the entries would change the meaning of stored
        // durations.
        StoredChoice::Select(DureeContrat, StoredChoice::Positions(DureeContrat->count()), QString::number(t.duree), &missing,
                             QStringLiteral("Durée par défaut"));
        missing.tell();
        Supprimer->setEnabled(true);
    }
    return true;
}

// A disabled code box means that an entry is already being edited. Without this test, a second
// call for the same code would read the type again and overwrite the label and duration typed
// since.
void GesContrats::codeLeft()
{
    if (!CodeContrat->isEnabled() || !hasValue(CodeContrat->text()))
        return;
    if (!ReadContract()) {
        ResetForm();
        return;
    }
    // The fields are enabled before the focus moves, because a disabled label box could not take
    // it. The code box is disabled by then, so a leave check set off by the move does nothing.
    SetEditMode(true);
    LibContrat->setFocus();
}

bool GesContrats::SaveContract()
{
    if (!SharedDatabase) {
        error(kReadError);
        return false;
    }
    // The code and the rank are kept in locals: the refusal callback below puts them back even if
    // the form has been reset in between.
    const QString code = CodeContrat->text().trimmed();
    const int rank = chosenRank(code);
    QStringList conflicts;
    const Tx::Outcome saved = ContractTypes::Save(
        *SharedDatabase, code, LibContrat->text(),
        StoredChoice::Value(DureeContrat, StoredChoice::Positions(DureeContrat->count()), QStringLiteral("0")).toInt(), rank, &ReadEntry,
        &conflicts);
    if (saved == Tx::Outcome::Refused) {
        // After a refusal the callback restores the code and its rank and reads the type again.
        // ReadEntry then holds the current values, and the next Valider compares with those.
        entryRefused(QStringLiteral("le type de contrat"), code, conflicts, [&] {
            if (!LoadFailed) {
                CodeContrat->setText(code);
                keepRank(code, rank);
                codeLeft();
            }
            return true;
        });
        return false;
    }
    return saveReported(saved, kReadError, QStringLiteral("Erreur lors de la mise à jour des contrats"));
}

// The code is checked before the label, and the form is reset only after a successful save. After
// a missing value the typed text stays in place.
void GesContrats::Valider_Click()
{
    if (!hasValue(CodeContrat->text())) {
        error(QStringLiteral("Le code est obligatoire"));
        return;
    }
    if (!hasValue(LibContrat->text())) {
        error(QStringLiteral("Le libellé est obligatoire"));
        return;
    }
    if (SaveContract())
        ResetForm();
}

void GesContrats::Supprimer_Click()
{
    // Supprimer is enabled only once ReadContract has found the type, so a code that was never
    // stored goes no further than this.
    if (!Supprimer->isEnabled() || !SharedDatabase)
        return;
    if (!confirmed(QStringLiteral("Supprimer ce code contrat ?")))
        return;
    // Holds the number of uses shown when the deletion is refused: 3 gives "Ce code est utilisé 3
    // fois."
    qint64 inUse = 0;
    switch (ContractTypes::Delete(*SharedDatabase, CodeContrat->text(), &inUse, chosenRank(CodeContrat->text()))) {
    case Tx::Outcome::Done:
        ResetForm();
        return;
    case Tx::Outcome::Refused:
        // The clients' contracts keep their type: a type in use is never deleted.
        Msg::MsgBox(QStringLiteral("Ce code est utilisé ") + QString::number(inUse) + QStringLiteral(" fois.\r\n")
                        + QStringLiteral("Il ne peut pas être supprimé tant que des contrats l'utilisent."),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
        return;
    // The failures below show a message and leave the entry open, so that the user can try again.
    case Tx::Outcome::ReadFailed:
        error(QStringLiteral("Erreur lors de la suppression du code"));
        return;
    case Tx::Outcome::WriteFailed:
    case Tx::Outcome::Busy:
        error(QStringLiteral("Erreur lors de la suppression"));
        return;
    }
}

void GesContrats::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // A list can keep a current item with no row selected; a double click then has no row to open.
    if (!it || !it->isSelected())
        return;
    // codeLeft does nothing while the code box is disabled, as it is during an edit. Enabling it
    // first lets a double click switch straight from one type to another.
    CodeContrat->setEnabled(true);
    // Emptied first, so that nothing of the previous entry stays in the fields if the row's type
    // is no longer found.
    LibContrat->clear();
    DureeContrat->setCurrentIndex(0);
    CodeContrat->setText(it->text(0));
    chooseRow(it);
    codeLeft();
}

// The order matters: the list's keys come first, then the two special cases, then the general
// stepping between fields. Returning true consumes the key.
bool GesContrats::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    if (listKey(o, k))
        return true;
    if (o == CodeContrat || o == DureeContrat || o == LibContrat) {
        // Enter leaves the code box: its check runs before the focus moves.
        if (o == CodeContrat && k == Key::Enter) {
            codeLeft();
            // The code was accepted and the focus is already in the label box. Letting the key go
            // on to stepKey would move it one field too far. With an empty code the box is still
            // enabled and the normal step applies.
            if (!CodeContrat->isEnabled())
                return true;
        }
        // Esc in the label gives up the whole entry, since the code box before it is disabled
        // during an edit. In the other fields it goes to stepKey.
        if (o == LibContrat && k == Key::Esc) {
            ResetForm();
            return true;
        }
        if (stepKey(k))
            return true;
    }
    return QWidget::eventFilter(o, e);
}
