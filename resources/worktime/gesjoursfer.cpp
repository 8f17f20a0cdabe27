/*
 * Lists the public holidays kept in the shared database and lets the user add, change or delete
 * one through a small entry form. The hidden label RgFerie carries the state: empty means a new
 * holiday, otherwise it holds the number of the one being edited. Opening a row reads the holiday
 * afresh into the form, and a successful save or delete goes through ResetForm, which empties the
 * form and reloads the list. The date lives in three places that must stay in step: the field,
 * KeptDate with the fullest text known, and ShownDate with the text the window last wrote itself.
 */
#include "resources/worktime/gesjoursfer.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "shell/rights.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
const QString kReadError = QStringLiteral("Erreur lors de la lecture des jours fériés");
} // namespace

GesJoursFer::GesJoursFer(QWidget *parent) : QDialog(parent), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("GesJoursFer"));
    setWindowTitle(QStringLiteral("Gestion des Jours Fériés"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Item));

    QGroupBox *listFrame = buildFramedList(
        QStringLiteral("Liste des jours fériés - Double-cliquez pour modifier"),
        {QStringLiteral("Date"), QStringLiteral("Libellé"), QStringLiteral("Annuel"), QStringLiteral("NoFerie")},
        [this] { OpenSelectedRow(); });
    ListView1->setColumnWidth(0, 100);
    ListView1->setColumnWidth(1, 180);
    ListView1->setColumnWidth(2, 60);
    // The hidden column carries the holiday's number. ReadHoliday and the reselection after a
    // refused save both find the row through column 3, so the column order matters.
    ListView1->setColumnHidden(3, true);
    ListView1->setMinimumWidth(380);

    Annuel = new QRadioButton(QStringLiteral("Annuel"), this);
    Annuel->setObjectName(QStringLiteral("Annuel"));
    Annuel->setToolTip(QStringLiteral("Cliquez ici si le jour férié a lieu tous les ans"));
    Annuel->setChecked(true);
    UneFois = new QRadioButton(QStringLiteral("A lieu une fois"), this);
    UneFois->setObjectName(QStringLiteral("UneFois"));
    UneFois->setToolTip(QStringLiteral("Cliquez ici si le jour férié ne se reproduit qu'une fois"));
    DateFerie = new QLineEdit(this);
    DateFerie->setObjectName(QStringLiteral("DateFerie"));
    DateFerie->setToolTip(QStringLiteral("Saisissez la date du jour férié"));
    LibFerie = new QLineEdit(this);
    LibFerie->setObjectName(QStringLiteral("LibFerie"));
    LibFerie->setToolTip(QStringLiteral("Saisissez un libellé pour le jour férié"));
    LibFerie->setMaxLength(60); // the column's width
    RgFerie = new QLabel(this);
    RgFerie->setObjectName(QStringLiteral("RgFerie"));
    RgFerie->hide();
    for (QLineEdit *e : {DateFerie, LibFerie})
        FormBehaviour::installSelectAllOnEntry(e);
    buildButtons({QStringLiteral("Cliquez ici pour valider le jour férié"), QStringLiteral("Cliquez ici pour abandonner la saisie"),
                  QStringLiteral("Cliquez ici pour supprimer le jour férié"), QStringLiteral("Cliquez ici pour quitter")});
    FormBehaviour::setCausesValidation(Quitter, false);

    auto *g = new QGridLayout;
    auto *options = new QHBoxLayout;
    options->addWidget(Annuel);
    options->addWidget(UneFois);
    options->addStretch();
    g->addLayout(options, 0, 0, 1, 2);
    g->addWidget(Label(this, QStringLiteral("Lbl_Date"), QStringLiteral("Date :")), 1, 0);
    g->addWidget(DateFerie, 1, 1);
    g->addWidget(Label(this, QStringLiteral("Lbl_Libelle"), QStringLiteral("Libellé :")), 2, 0);
    g->addWidget(LibFerie, 2, 1);
    layOut(listFrame, 1, {g}, QSize(460, 440), {ListView1, Annuel, UneFois, DateFerie, LibFerie, Valider, Abandonner, Supprimer, Quitter});
    for (QWidget *w : {static_cast<QWidget *>(ListView1), static_cast<QWidget *>(Annuel), static_cast<QWidget *>(UneFois),
                       static_cast<QWidget *>(DateFerie), static_cast<QWidget *>(LibFerie)})
        w->installEventFilter(this);
    // The date is completed on leaving the field, not while typing, and the check returns true
    // whatever the date.
    FormBehaviour::setLeaveCheck(DateFerie, [this] {
        DateFerie_Validate();
        return true;
    });
    // clicked fires for the user's action but not for setChecked, so ReadHoliday has to call
    // Option_Click itself after choosing the button.
    connect(Annuel, &QRadioButton::clicked, this, &GesJoursFer::Option_Click);
    connect(UneFois, &QRadioButton::clicked, this, &GesJoursFer::Option_Click);
    connect(LibFerie, &QLineEdit::textChanged, this, &GesJoursFer::UpdateValidateButton);
}

void GesJoursFer::Open(QWidget *owner)
{
    OpenModal<GesJoursFer>(GesJoursFerInstance, owner, [](GesJoursFer *) { HolidaysFormOpen = true; });
}

void GesJoursFer::closeEvent(QCloseEvent *e)
{
    HolidaysFormOpen = false;
    QDialog::closeEvent(e);
}

// The setup runs on the first show alone. The rights must be known before ResetForm, because the
// state of Valider depends on them; without user management all three are granted.
void GesJoursFer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    ModAPI::LockListViewHeader(ListView1);
    FormRights = UserManagementOn ? lecturesbase::RightsFor(QStringLiteral("JFER")) : WorkTime::Rights{true, true, true};
    Activated = true;
    ResetForm();
}

// The mode handed to CompleteDateText: 2 for an annual day, 1 for a single date.
int GesJoursFer::dateMode() const { return Annuel->isChecked() ? 2 : 1; }

// Returns the window to a new entry. KeptDate and ShownDate are emptied with the field, or a later
// click on an option would bring back the previous holiday's date.
void GesJoursFer::ResetForm()
{
    DateFerie->clear();
    KeptDate.clear();
    ShownDate.clear();
    LibFerie->clear();
    RgFerie->clear();
    Loading = true;
    Annuel->setChecked(true);
    Loading = false;
    Supprimer->setEnabled(false);
    // Needed even after the clears: emptying RgFerie signals nothing here, yet it decides whether
    // the create or the modify right applies.
    UpdateValidateButton();
    listRefilled(LoadHolidayList(), DateFerie);
}

void GesJoursFer::UpdateValidateButton()
{
    const bool complete = !LibFerie->text().trimmed().isEmpty() && !General::CompleteDateText(DateFerie->text(), 2).isEmpty();
    // A holiday opened from the list was opened with the modify right; a new one needs the create right.
    Valider->setEnabled(complete && FormRights[RgFerie->text().isEmpty() ? 0 : 1]);
}

// On a failed read the list stays empty, since it is cleared before the query.
bool GesJoursFer::LoadHolidayList()
{
    ListView1->clear();
    QVector<WorkTime::Holiday> rows;
    if (!SharedDatabase || !WorkTime::ListHolidays(*SharedDatabase, &rows)) {
        error(kReadError);
        return false;
    }
    for (const WorkTime::Holiday &h : rows) {
        // An annual 14 July shows as 14/07, a single one in 2025 as 14/07/2025.
        const QString date = h.date.toString(h.annual ? QStringLiteral("dd/MM") : QStringLiteral("dd/MM/yyyy"));
        QTreeWidgetItem *it = AddRow(ListView1, {date, h.label, h.annual ? QStringLiteral("Oui") : QStringLiteral("Non"), QString::number(h.number)});
        it->setIcon(0, Pictures::icon(Pictures::Kind::Item));
    }
    return true;
}

void GesJoursFer::DateFerie_Validate()
{
    // A date the window wrote itself keeps the year it was completed from, so that a switch
    // to annual and back shows that year again.
    if (ShownDate.isEmpty() || DateFerie->text() != ShownDate) {
        DateFerie->setText(General::CompleteDateText(DateFerie->text(), dateMode()));
        KeptDate = DateFerie->text();
    }
    UpdateValidateButton();
}

void GesJoursFer::Option_Click()
{
    if (Loading)
        return;
    // The kept text holds the year typed before, so a switch to annual and back keeps it.
    const QString kept = KeptDate; // completed as a copy: the kept text holds its year
    DateFerie->setText(General::CompleteDateText(kept, dateMode()));
    ShownDate = DateFerie->text();
    UpdateValidateButton();
}

// Needs a current row in the list; both callers make sure of one first. Returns false, after
// reporting, when the read fails or the holiday is gone.
bool GesJoursFer::ReadHoliday()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    WorkTime::Holiday h;
    const WorkTime::Read r = SharedDatabase ? WorkTime::LoadHoliday(*SharedDatabase, it->text(3).toLongLong(), &h) : WorkTime::Read::Failed;
    if (!readReported(r != WorkTime::Read::Failed, r != WorkTime::Read::Missing, kReadError,
                      QStringLiteral("Quelqu'un a supprimé ce jour férié")))
        return false;
    KeptDate = h.date.toString(QStringLiteral("dd/MM/yyyy"));
    DateFerie->setText(KeptDate);
    Loading = true;
    (h.annual ? Annuel : UneFois)->setChecked(true);
    Loading = false;
    // Set before the label, whose textChanged runs UpdateValidateButton, which reads this number
    // to pick the right to test.
    RgFerie->setText(QString::number(h.number));
    LibFerie->setText(h.label);
    // The rows as read are kept for SaveHoliday, which passes them along when it updates an
    // existing holiday.
    ReadEntry = WorkTime::HolidayRows(h);
    Supprimer->setEnabled(FormRights[2]);
    // Rewrites the full date in the form the chosen option calls for and records it in ShownDate,
    // while KeptDate keeps the year.
    Option_Click();
    return true;
}

void GesJoursFer::OpenSelectedRow()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // A current item may exist without being selected, so both are tested.
    if (!FormRights[1] || !it || !it->isSelected())
        return;
    if (ReadHoliday())
        DateFerie->setFocus();
    else
        ResetForm();
}

bool GesJoursFer::SaveHoliday()
{
    WorkTime::Holiday h;
    // An empty RgFerie converts to 0, which marks a new holiday below.
    h.number = RgFerie->text().toLongLong();
    h.annual = Annuel->isChecked();
    h.label = LibFerie->text();
    if (h.annual) {
        const QString dm = General::CompleteDateText(DateFerie->text(), 2);
        // An annual day is stored under the year 2000: 14/07 gives QDate(2000, 7, 14). As 2000 is
        // a leap year, 29/02 is accepted too.
        h.date = QDate(2000, dm.mid(3, 2).toInt(), dm.mid(0, 2).toInt());
    } else {
        h.date = General::ParseDayFirstDate(DateFerie->text());
    }
    const ListWrite::Rows none;
    QStringList conflicts;
    const Tx::Outcome saved =
        SharedDatabase ? WorkTime::SaveHoliday(*SharedDatabase, &h, FormRights, h.number < 1 ? &none : &ReadEntry, &conflicts) : Tx::Outcome::ReadFailed;
    if (saved == Tx::Outcome::Refused && !conflicts.isEmpty()) {
        // The label comes from ReadEntry, as it was when read, not from the field the user may
        // have changed. The callback reselects the row and reads it again, which also renews
        // ReadEntry.
        entryRefused(QStringLiteral("le jour férié"), ReadEntry.value(QStringLiteral("libelle")).value(0), conflicts,
                     [&] { return selectListRow(3, QString::number(h.number)) && ReadHoliday(); });
        return false;
    }
    return saveReported(saved, kReadError,
                        QStringLiteral("Erreur lors de la mis à jour des jours fériés"));
}

void GesJoursFer::Valider_Click()
{
    // Completes the date first, as the field may not have been left yet; this also refreshes the
    // button state tested next.
    DateFerie_Validate();
    if (!Valider->isEnabled() || DateFerie->text().isEmpty() || LibFerie->text().trimmed().isEmpty())
        return;
    if (SaveHoliday())
        ResetForm();
}

void GesJoursFer::Supprimer_Click()
{
    if (RgFerie->text().isEmpty())
        return;
    if (!confirmed(QStringLiteral("Supprimer ce jour férié ?")))
        return;
    // On failure the form keeps its contents, as ResetForm is reached after a successful delete
    // only.
    if (!SharedDatabase || WorkTime::DeleteHoliday(*SharedDatabase, RgFerie->text().toLongLong(), FormRights) != Tx::Outcome::Done) {
        error(QStringLiteral("Erreur lors de la suppression du jour férié"));
        return;
    }
    ResetForm();
}

bool GesJoursFer::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    if (listKey(o, k))
        return true;
    // Esc on an option button empties the form; passed on, it could reach QDialog, where Esc
    // dismisses the window.
    if ((o == Annuel || o == UneFois) && k == Key::Esc) {
        ResetForm();
        return true;
    }
    if ((o == Annuel || o == UneFois || o == DateFerie || o == LibFerie) && stepKey(k))
        return true;
    return QDialog::eventFilter(o, e);
}
