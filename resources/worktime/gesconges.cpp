/*
 * Shows the stored leave types and edits one at a time. A code typed or a row double-clicked goes
 * through ValidateCode to ReadLeaveType, which fills the fields and keeps in ReadEntry what was
 * read; SaveLeaveType later hands that back to the store so that a change made elsewhere can be
 * detected. The enabled state of CodeConge carries the mode: enabled while a code is awaited,
 * disabled while an entry is open. ResetForm ends an entry and reads the list again, and
 * ListFailed tells its callers when that reading failed.
 */
#include "resources/worktime/gesconges.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/boardsettings.h"
#include "shell/rights.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ClientWidgets;

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kReadError = QStringLiteral("Erreur lors de la lecture des conges");
const QString kSorry = QStringLiteral("Désolée");

// Tests the quoted result rather than the raw text, so whatever would come out as the "/"
// placeholder counts as no entry.
bool isEmptyText(const QString &text) { return General::QuoteSqlText(text, QStringLiteral("/")) == QLatin1String("/"); }

// "dd/mm" of a stored day and month.
QString dayMonth(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM")) : QString(); }

// The day and month of a completed "dd/mm" (year 2000); invalid when the text is none.
QDate yearless(const QString &text)
{
    const QString t = General::CompleteDateText(text, 2);
    // A completed day and month has exactly five characters; any other length is treated as no
    // date.
    if (t.size() != 5)
        return QDate();
    // "14/07" gives month 7 and day 14, hence 2000-07-14. The year 2000 is a leap year, so "29/02"
    // is accepted, while "31/02" gives an invalid QDate that Valider_Click refuses.
    return QDate(2000, t.mid(3, 2).toInt(), t.mid(0, 2).toInt());
}
} // namespace

// Only builds the controls and their checks; rights and rows are read by showEvent.
GesConges::GesConges(QWidget *parent) : QDialog(parent), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("GesConges"));
    setWindowTitle(QStringLiteral("Gestion des congés"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Item));

    QGroupBox *listFrame =
        buildFramedList(QStringLiteral("Liste des congés - Double-Cliquez pour modifier"),
                        {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Début"),
                         QStringLiteral("Fin"), QStringLiteral("Nombre"), QString()},
                        [this] { ChooseSelectedRow(); });
    // Five widths for six columns: the last one, without a caption, stretches and shows each
    // type's background colour.
    const int widths[] = {96, 200, 58, 58, 64};
    for (int c = 0; c < 5; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    ListView1->header()->setStretchLastSection(true);
    for (int c = 2; c <= 4; ++c)
        ListView1->headerItem()->setTextAlignment(c, Qt::AlignRight);
    ListView1->setMinimumWidth(560);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the band takes the rest of the width

    auto edit = [this](const char *name, const char *tip) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(QString::fromUtf8(tip));
        FormBehaviour::installSelectAllOnEntry(e);
        e->installEventFilter(this);
        return e;
    };
    CodeConge = edit("CodeConge", "Saisissez le code congé");
    LibConge = edit("LibConge", "Saisissez le libellé du congé");
    NbDefConge = edit("NbDefConge", "Saisissez le nombre de jour par défaut pour ce congé");
    DebutConge = edit("DebutConge", "Saisissez la date de début de prise en compte de ce congé");
    FinConge = edit("FinConge", "Saisissez la date de fin de prise en compte de ce congé");
    PicConge = new ColourBox(this, QStringLiteral("PicConge"), QStringLiteral("Cliquez pour modifier la couleur de fond du congé"));
    PicTexte = new ColourBox(this, QStringLiteral("PicTexte"), QStringLiteral("Cliquez pour modifier la couleur de texte du congé"));
    const char *captions[] = {"Code :", "Libellé :", "Nombre par défaut :", "Du :", "Au :", "Couleur de fond :", "Couleur de texte :"};
    for (int i = 0; i < 7; ++i) {
        Labels[size_t(i)] = Label(this, QString(), QString::fromUtf8(captions[i]));
        General::NameArrayElement(Labels[size_t(i)], QStringLiteral("Label"), i);
    }
    buildButtons({QStringLiteral("Cliquez ici pour valider le congé"), QStringLiteral("Cliquez ici pour abandonner la saisie"),
                  QStringLiteral("Cliquez ici pour supprimer le congé"), QStringLiteral("Cliquez ici pour quitter")});
    // Leaving a half-typed code for one of these two buttons must not run the leave checks, or
    // ValidateCode could read or refuse a code the user is giving up.
    FormBehaviour::setCausesValidation(Quitter, false);
    FormBehaviour::setCausesValidation(Abandonner, false);

    auto *g = new QGridLayout;
    g->addWidget(Labels[0], 0, 0);
    g->addWidget(CodeConge, 0, 1);
    g->addWidget(Labels[1], 0, 2);
    g->addWidget(LibConge, 0, 3, 1, 3);
    g->addWidget(Labels[2], 1, 0);
    g->addWidget(NbDefConge, 1, 1);
    g->addWidget(Labels[3], 1, 2);
    g->addWidget(DebutConge, 1, 3);
    g->addWidget(Labels[4], 1, 4);
    g->addWidget(FinConge, 1, 5);
    g->addWidget(Labels[5], 2, 0);
    g->addWidget(PicConge, 2, 1, Qt::AlignLeft);
    g->addWidget(Labels[6], 2, 2);
    g->addWidget(PicTexte, 2, 3, Qt::AlignLeft);
    g->setColumnStretch(3, 1);
    layOut(listFrame, 1, {g}, QSize(620, 460),
           {ListView1, CodeConge, LibConge, NbDefConge, DebutConge, FinConge, PicConge, PicTexte, Valider, Abandonner, Supprimer, Quitter});
    ListView1->installEventFilter(this);
    // Returns true whatever ValidateCode found: on a refusal it puts the focus back on the code by
    // itself.
    FormBehaviour::setLeaveCheck(CodeConge, [this] {
        ValidateCode();
        return true;
    });
    // The check captures d by copy, because it runs long after the loop variable has gone.
    for (QLineEdit *d : {DebutConge, FinConge})
        FormBehaviour::setLeaveCheck(d, [d] {
            d->setText(General::CompleteDateText(d->text(), 2));
            return true;
        });
    FormBehaviour::setLeaveCheck(NbDefConge, [this] {
        NbDefConge->setText(General::KeepDigits(NbDefConge->text()));
        return true;
    });
}

void GesConges::Open(QWidget *owner) { OpenModal(GesCongesInstance, owner); }

void GesConges::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A later show event keeps the entry in progress: rights and list are loaded only until one
    // load has succeeded.
    if (Activated)
        return;
    ModAPI::LockListViewHeader(ListView1);
    // Indexed below as 0 create, 1 modify, 2 delete; the same array is passed to the store's save
    // and delete.
    FormRights = lecturesbase::RightsFor(QStringLiteral("DEFCONG"));
    ResetForm();
    if (ListFailed) {
        closeLater();
        return;
    }
    Activated = true;
}

// The code and the other fields are enabled in opposition, so the key cannot change under an open
// entry. Supprimer is left out because it also depends on the delete right and on the type being
// stored; ReadLeaveType decides it.
void GesConges::SetEditMode(bool editing)
{
    CodeConge->setEnabled(!editing);
    Labels[0]->setEnabled(!editing);
    for (QWidget *w : {static_cast<QWidget *>(LibConge), static_cast<QWidget *>(NbDefConge), static_cast<QWidget *>(DebutConge),
                       static_cast<QWidget *>(FinConge), static_cast<QWidget *>(PicConge), static_cast<QWidget *>(Valider)})
        w->setEnabled(editing);
    // Starts at 1, since Labels[0] captions the code and follows it above.
    for (int i = 1; i < 7; ++i)
        Labels[size_t(i)]->setEnabled(editing);
}

void GesConges::ResetForm()
{
    for (QLineEdit *e : {CodeConge, LibConge, NbDefConge, DebutConge, FinConge})
        e->clear();
    PicConge->setValue(WorkTime::DefaultLeaveBackColour);
    PicTexte->setValue(0);
    Valider->setEnabled(false);
    Supprimer->setEnabled(false);
    SetEditMode(false);
    // Drops the rank of the previous row, which must not be applied to the next code typed.
    forgetChosenRow();
    if (!listRefilled(LoadLeaveTypeList(), CodeConge))
        ListFailed = true;
}

bool GesConges::LoadLeaveTypeList()
{
    // Rows and colours are emptied together before the read, so a failure leaves both empty and a
    // success gives one colour per row, in the order read.
    ListView1->clear();
    BackColours.clear();
    QVector<WorkTime::LeaveType> rows;
    if (!SharedDatabase || !WorkTime::ListLeaveTypes(*SharedDatabase, &rows)) {
        error(kReadError);
        return false;
    }
    for (const WorkTime::LeaveType &t : rows) {
        QTreeWidgetItem *it = AddRow(ListView1, {t.code, t.label, dayMonth(t.start), dayMonth(t.end), QString::number(t.number), QString()});
        // The rank stays with the item, so that choosing the row identifies the type by code and
        // rank together.
        setRowRank(it, t.rank);
        it->setIcon(0, Pictures::icon(Pictures::Kind::Item));
        for (int c = 2; c <= 4; ++c)
            it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // The type's background colour in the band right of the last column.
        it->setBackground(5, Board::colourFromLong(t.back));
        BackColours.append(t.back);
    }
    return true;
}

// Returns true when the entry may be edited: a stored type with the modify right, or an unknown
// code with the create right. The label and background are reset first, so that an unknown code
// does not inherit those of an earlier entry.
bool GesConges::ReadLeaveType()
{
    Supprimer->setEnabled(false);
    LibConge->clear();
    PicConge->setValue(WorkTime::DefaultLeaveBackColour);
    WorkTime::LeaveType t;
    // Without a database the result is Failed, not Missing, so it cannot be mistaken for a new
    // code.
    const WorkTime::Read r =
        SharedDatabase ? WorkTime::LoadLeaveType(*SharedDatabase, CodeConge->text().trimmed(), chosenRank(CodeConge->text()), &t) : WorkTime::Read::Failed;
    if (r == WorkTime::Read::Failed) {
        error(kReadError);
        return false;
    }
    // For a new code the snapshot is empty; for a stored one it holds the values as read, before
    // the user edits them.
    ReadEntry = r == WorkTime::Read::Found ? WorkTime::LeaveTypeRows(t) : ListWrite::Rows();
    if (r == WorkTime::Read::Missing) {
        // An unknown code is a creation, not an error. Returning here leaves Supprimer disabled,
        // as nothing is stored to delete.
        if (FormRights[0])
            return true;
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de créer des congés"), Msg::Ok | Msg::Information, kSorry);
        return false;
    }
    if (!FormRights[1]) {
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de modifier les congés"), Msg::Ok | Msg::Information, kSorry);
        return false;
    }
    // Kept under the stored code, which then replaces the typed text, so that chosenRank finds the
    // rank again at save or deletion.
    keepRank(t.code, t.rank);
    CodeConge->setText(t.code);
    LibConge->setText(t.label);
    NbDefConge->setText(QString::number(t.number));
    DebutConge->setText(dayMonth(t.start));
    FinConge->setText(dayMonth(t.end));
    PicConge->setValue(t.back);
    PicTexte->setValue(t.text);
    Supprimer->setEnabled(FormRights[2]);
    return true;
}

// Called by the leave check, the Enter key, a double-click and the reload after a conflict. The
// first test makes a repeated call harmless: once an entry is open the code is disabled and
// nothing is read again over the user's input.
void GesConges::ValidateCode()
{
    if (!CodeConge->isEnabled() || CodeConge->text().trimmed().isEmpty())
        return;
    if (ReadLeaveType()) {
        SetEditMode(true);
        LibConge->setFocus();
        return;
    }
    // Refused or unreadable: the fields are emptied and the user starts again from the code.
    for (QLineEdit *e : {CodeConge, LibConge, NbDefConge, DebutConge, FinConge})
        e->clear();
    PicConge->setValue(WorkTime::DefaultLeaveBackColour);
    CodeConge->setFocus();
}

void GesConges::ChooseSelectedRow()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // The current item of a tree can be unselected, and such a row is not a choice.
    if (!it || !it->isSelected())
        return;
    // Needed when another entry is open: ValidateCode returns at once while the code is disabled.
    CodeConge->setEnabled(true);
    for (QLineEdit *e : {LibConge, NbDefConge, DebutConge, FinConge})
        e->clear();
    CodeConge->setText(it->text(0));
    // Must precede ValidateCode, whose read asks for the chosen rank.
    chooseRow(it);
    ValidateCode();
}

bool GesConges::SaveLeaveType()
{
    const QString failed = QStringLiteral("Erreur lors de la mise à jour du code conge");
    // An empty number, or one the column cannot hold, fails as a refused write would.
    const QString digits = General::KeepDigits(NbDefConge->text());
    // The length is tested before the value because toInt gives 0 on overflow: 99999999999 would
    // otherwise pass as 0. With five digits at most, 99999 converts correctly and is refused by
    // the limit.
    if (digits.isEmpty() || digits.size() > 5 || digits.toInt() > 32767) {
        error(failed);
        return false;
    }
    WorkTime::LeaveType t;
    t.code = CodeConge->text().trimmed();
    t.label = LibConge->text();
    t.start = yearless(DebutConge->text());
    t.end = yearless(FinConge->text());
    t.number = digits.toInt();
    t.back = PicConge->value();
    t.text = PicTexte->value();
    t.rank = chosenRank(t.code);
    QStringList conflicts;
    const Tx::Outcome saved = SharedDatabase ? WorkTime::SaveLeaveType(*SharedDatabase, t, FormRights, &ReadEntry, &conflicts) : Tx::Outcome::ReadFailed;
    // Refused has two causes. A filled conflict list means the stored type changed since it was
    // read; an empty one is reported below as a missing right.
    if (saved == Tx::Outcome::Refused && !conflicts.isEmpty()) {
        // The callback reopens the same type from the database: its code and rank are restored
        // first, since ValidateCode reads with both. It is skipped when the list could not be
        // read.
        entryRefused(QStringLiteral("le type de congé"), t.code, conflicts, [&] {
            if (!ListFailed) {
                CodeConge->setText(t.code);
                keepRank(t.code, t.rank);
                ValidateCode();
            }
            return true;
        });
        // False keeps Valider_Click from calling ResetForm, which would close the entry just
        // reopened.
        return false;
    }
    if (saved == Tx::Outcome::Refused) {
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de modifier les congés"), Msg::Ok | Msg::Information, kSorry);
        return false;
    }
    return saveReported(saved, kReadError, failed);
}


void GesConges::Valider_Click()
{
    if (!Valider->isEnabled())
        return;
    // Repeats the field's leave check, so that the save does not depend on that check having run.
    NbDefConge->setText(General::KeepDigits(NbDefConge->text()));
    // Both dates are required. The number is not tested here; SaveLeaveType refuses an empty or
    // too large one.
    if (isEmptyText(CodeConge->text()) || !yearless(DebutConge->text()).isValid() || !yearless(FinConge->text()).isValid()) {
        Msg::MsgBox(QStringLiteral("Saisie incomplete"), Msg::Ok | Msg::Information, QStringLiteral("Incomplet"));
        return;
    }
    // After a failure the fields stay as typed, so that the user can correct them and try again.
    if (SaveLeaveType())
        ResetForm();
}

void GesConges::Supprimer_Click()
{
    // An enabled code means that no entry is open, so there is nothing confirmed by a read to
    // delete.
    if (CodeConge->isEnabled() || CodeConge->text().trimmed().isEmpty() || !SharedDatabase)
        return;
    if (!confirmed(QStringLiteral("Etes vous sûr(e) de vouloir supprimer ce code congé ?")))
        return;
    bool inUse = false;
    switch (WorkTime::DeleteLeaveType(*SharedDatabase, CodeConge->text().trimmed(), chosenRank(CodeConge->text()), FormRights, &inUse)) {
    case Tx::Outcome::Done:
        Msg::MsgBox(QStringLiteral("Congé supprimé"), Msg::Ok | Msg::Information, QStringLiteral("Suppression OK"));
        ResetForm();
        return;
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des congés"), Msg::Ok | Msg::Exclamation, kErr);
        return;
    case Tx::Outcome::Refused:
        // inUse distinguishes a type that is still used from a refusal for lack of the right.
        if (inUse)
            Msg::MsgBox(QStringLiteral("Impossible de supprimer ce congé car il est utilisé !"), Msg::Ok | Msg::Exclamation,
                        QStringLiteral("Impossible"));
        return;
    default:
        error(QStringLiteral("Erreur lors de la suppression"));
        return;
    }
}

bool GesConges::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    if (listKey(o, k))
        return true;
    // Esc in the label abandons the entry. ResetForm runs first because it enables the code again,
    // and a disabled field cannot take the focus.
    if (o == LibConge && k == Key::Esc) {
        ResetForm();
        if (!ListFailed)
            CodeConge->setFocus();
        return true;
    }
    if (o == CodeConge && k == Key::Enter) {
        // Its check first, which may move the focus itself.
        ValidateCode();
        // When the code was accepted the focus is already on the label, and a second step would
        // skip it. After an empty code it has not moved, so Enter goes on to the next control.
        if (CodeConge->hasFocus())
            focusNextChild();
        return true;
    }
    // Enter on the code never gets this far, as the branch above has handled it.
    if ((o == CodeConge || o == LibConge || o == NbDefConge || o == DebutConge || o == FinConge) && stepKey(k))
        return true;
    return QDialog::eventFilter(o, e);
}
