/*
 * Creates, changes or deletes one leave entry of a resource. The callers put either an entry
 * number or a preset resource and period into the fields before the window is shown, and the first
 * show event then reads the lists, the company hours and the stored entry, in that order. Leaving
 * a date or time box that changed recomputes the counts of days and hours, which can also be typed
 * by hand. A successful save or delete sets PlanningNeedsRedraw, which the opening call returns.
 * The combo boxes are paired by position with lists of codes, and SelectedResourceIndex counts
 * from 1, with 0 for no resource.
 */
#include "resources/worktime/gesindispo.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/storedchoice.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "resources/resourcepictures.h"
#include "resources/worktime/gesconges.h"
#include "resources/worktime/leaveentry.h"
#include "tasks/data/taskrecord.h"
#include "shell/entityterms.h"
#include "shell/rights.h"
#include "core/helpers/coderows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kCaption = QStringLiteral("Gestion des Congés/Indisponibilités");

// An invalid date gives an empty box, which the save then reports as a missing date.
QString displayDate(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
} // namespace

// Lays out the fields and connects their checks; no data is read here. The connections are made
// before the callers fill the boxes, so those first texts already raise the changed flags.
GesIndispo::GesIndispo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesIndispo"));
    setWindowTitle(kCaption);
    // Hidden fields carry the window's input and state. An empty NoConge means a new entry;
    // FirstActivation, the save and the delete all go by it.
    NoConge = new QLabel(this);
    NoConge->setObjectName(QStringLiteral("NoConge"));
    NoConge->hide();
    MemoRessource = new QLabel(this);
    MemoRessource->setObjectName(QStringLiteral("MemoRessource"));
    MemoRessource->hide();
    // Keeps the entry's blocked flag between the load and the save, which writes it back
    // unchanged.
    BlocTache = new QCheckBox(this);
    BlocTache->setObjectName(QStringLiteral("BlocTache"));
    BlocTache->hide();

    for (int i = 0; i < 3; ++i) {
        Frm_Conge[size_t(i)] = new QGroupBox(this);
        General::NameArrayElement(Frm_Conge[size_t(i)], QStringLiteral("Frm_Conge"), i);
    }
    // Type of leave.
    LibConge = new QComboBox(Frm_Conge[0]);
    LibConge->setObjectName(QStringLiteral("LibConge"));
    LibConge->setToolTip(QStringLiteral("Sélectionnez le type de congé"));
    DetConge = Button(Frm_Conge[0], QStringLiteral("DetConge"), QStringLiteral("..."), QStringLiteral("Gestion des types de congés"));
    Lbl_Conge[0] = Label(Frm_Conge[0], QString(), QStringLiteral("Libellé :"));
    General::NameArrayElement(Lbl_Conge[0], QStringLiteral("Lbl_Conge"), 0);
    {
        auto *g = new QGridLayout(Frm_Conge[0]);
        g->addWidget(Lbl_Conge[0], 0, 0);
        g->addWidget(LibConge, 0, 1);
        g->addWidget(DetConge, 0, 2);
        g->setColumnStretch(1, 1);
    }
    // Resource, period and counts.
    LibRessource = new QComboBox(Frm_Conge[1]);
    LibRessource->setObjectName(QStringLiteral("LibRessource"));
    Lbl_Conge[1] = Label(Frm_Conge[1], QString(), QString());
    General::NameArrayElement(Lbl_Conge[1], QStringLiteral("Lbl_Conge"), 1);
    auto dateBox = [this](const char *name) {
        auto *e = new QLineEdit(Frm_Conge[1]);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        FormBehaviour::installSelectAllOnEntry(e);
        return e;
    };
    DtDebut = dateBox("DtDebut");
    DtFin = dateBox("DtFin");
    for (int i = 0; i < 2; ++i) {
        Times[size_t(i)] = WorkTime::MakeTimeField(Frm_Conge[1], i);
        TxtHeures[size_t(i)] = Times[size_t(i)].hours;
        TxtMinutes[size_t(i)] = Times[size_t(i)].minutes;
    }
    auto countBox = [this](const QString &array) {
        auto *e = new QLineEdit(Frm_Conge[1]);
        General::NameArrayElement(e, array, 0);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000,00")) + 12);
        e->setAlignment(Qt::AlignRight);
        FormBehaviour::installSelectAllOnEntry(e);
        return e;
    };
    NbJours = countBox(QStringLiteral("NbJours"));
    NbHeures = countBox(QStringLiteral("NbHeures"));
    ChkHorPredef = new QCheckBox(QStringLiteral("Horaire Prédéfini"), Frm_Conge[1]);
    ChkHorPredef->setObjectName(QStringLiteral("ChkHorPredef"));
    LibHorPredef = new QComboBox(Frm_Conge[1]);
    LibHorPredef->setObjectName(QStringLiteral("LibHorPredef"));
    LibHorPredef->hide();
    {
        auto *g = new QGridLayout(Frm_Conge[1]);
        g->addWidget(Lbl_Conge[1], 0, 0);
        g->addWidget(LibRessource, 0, 1, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("Début :"), Frm_Conge[1]), 1, 0);
        g->addWidget(DtDebut, 1, 1);
        g->addWidget(Times[0].frame, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Nb Jours :"), Frm_Conge[1]), 1, 3, Qt::AlignRight);
        g->addWidget(NbJours, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("Fin :"), Frm_Conge[1]), 2, 0);
        g->addWidget(DtFin, 2, 1);
        g->addWidget(Times[1].frame, 2, 2);
        g->addWidget(new QLabel(QStringLiteral("Nb Heures :"), Frm_Conge[1]), 2, 3, Qt::AlignRight);
        g->addWidget(NbHeures, 2, 4);
        g->addWidget(ChkHorPredef, 3, 0, 1, 2);
        g->addWidget(LibHorPredef, 3, 2, 1, 3);
        g->setColumnStretch(2, 1);
    }
    // Comment.
    Frm_Conge[2]->setTitle(QStringLiteral("Commentaire"));
    Commentaire = new QLineEdit(Frm_Conge[2]);
    Commentaire->setObjectName(QStringLiteral("Commentaire"));
    (new QVBoxLayout(Frm_Conge[2]))->addWidget(Commentaire);

    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("Valider"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    FormBehaviour::setCausesValidation(Quitter, false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {Valider, Supprimer, Quitter})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    for (QGroupBox *f : Frm_Conge)
        main->addWidget(f);
    main->addLayout(buttons);
    resize(560, 330);

    const QList<QWidget *> order = {LibConge, DetConge, LibRessource, DtDebut, TxtHeures[0], TxtMinutes[0], DtFin, TxtHeures[1],
                                    TxtMinutes[1], NbJours, NbHeures, ChkHorPredef, LibHorPredef, Commentaire, Valider, Supprimer, Quitter};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Enter moves on and Esc back; Esc in the leave type, the first field, leaves the window.
    FormBehaviour::installFieldNavigation({LibConge, LibRessource, DtDebut, TxtHeures[0], TxtMinutes[0], DtFin, TxtHeures[1],
                                           TxtMinutes[1], NbJours, NbHeures},
                                          [this] { reject(); });

    // Leave checks and changed flags.
    for (int i = 0; i < 2; ++i) {
        QLineEdit *date = i == 0 ? DtDebut : DtFin;
        // The check completes the date and lets the focus go, even when the text is no valid date;
        // the save is what refuses it.
        FormBehaviour::setLeaveCheck(date, [this, i] {
            validateDate(i);
            return true;
        });
        // Marks a date as changed, whether typed or set by code. Without the flag, merely passing
        // through the box would recompute the counts and overwrite those typed by hand.
        connect(date, &QLineEdit::textChanged, this, [this, i] { DateChanged[i] = true; });
        for (int m = 0; m < 2; ++m) {
            QLineEdit *box = m == 0 ? TxtHeures[size_t(i)] : TxtMinutes[size_t(i)];
            FormBehaviour::setLeaveCheck(box, [this, i, m] {
                validateTime(i, m == 1);
                return true;
            });
            connect(box, &QLineEdit::textChanged, this, [this, i, m] { TimeChanged[i][m] = true; });
            box->installEventFilter(this);
        }
        connect(Times[size_t(i)].spin, &QScrollBar::valueChanged, this, [this, i](int v) { VscrollHeure_Change(i, v); });
    }
    // The counts are put into a two-decimal form and nothing else: they change neither the dates
    // nor the times.
    for (QLineEdit *count : {NbJours, NbHeures})
        FormBehaviour::setLeaveCheck(count, [count] {
            count->setText(General::FormatDecimalText(2, count->text()));
            return true;
        });
    LibRessource->installEventFilter(this);
    // This signal comes from the user's choice and not from setCurrentIndex, so code that moves
    // the box has to set SelectedResourceIndex itself.
    connect(LibRessource, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            SelectedResourceIndex = i + 1;
    });
    connect(ChkHorPredef, &QCheckBox::toggled, LibHorPredef, &QWidget::setVisible);
    connect(LibHorPredef, QOverload<int>::of(&QComboBox::activated), this, [this] { LibHorPredef_Click(); });
    connect(DetConge, &QPushButton::clicked, this, &GesIndispo::DetConge_Click);
    connect(Valider, &QPushButton::clicked, this, &GesIndispo::Valider_Click);
    connect(Supprimer, &QPushButton::clicked, this, &GesIndispo::Supprimer_Click);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load.
    PlanningNeedsRedraw = false;
    Lbl_Conge[1]->setText(EntityTerms::Singular(ResourceTerms) + QStringLiteral(" :"));
    LibRessource->setToolTip(QStringLiteral("Sélectionnez un") + EntityTerms::Agreement(ResourceTerms) + QLatin1Char(' ')
                             + EntityTerms::Singular(ResourceTerms) + QStringLiteral(" pour ") + EntityTerms::TheSingular(TaskTerms));
}

// Runs the window from its creation to its release and returns whether the board has to be drawn
// again. The fill has to come before the display, because FirstActivation reads the fields it
// sets.
bool GesIndispo::openModal(QWidget *owner, const std::function<void(GesIndispo *)> &fill)
{
    GesIndispo *w = GesIndispoInstance.fresh(owner);
    fill(w);
    Modal::exec(w);
    GesIndispoInstance.release();
    // Read after the window has been released, so the flag must not be kept in the window itself.
    return PlanningNeedsRedraw;
}

bool GesIndispo::Open(QWidget *owner, qint64 taskNumber)
{
    return openModal(owner, [taskNumber](GesIndispo *w) { w->NoConge->setText(QString::number(taskNumber)); });
}

// Opens the window for a new entry with a resource and a period already filled in. NoConge stays
// empty, which is what makes it a creation.
bool GesIndispo::OpenNew(QWidget *owner, qint64 resource, const QDate &startDay, const QString &startTime, const QDate &endDay,
                         const QString &endTime)
{
    return openModal(owner, [=](GesIndispo *w) {
        w->MemoRessource->setText(QString::number(resource));
        w->DtDebut->setText(displayDate(startDay));
        w->Times[0].setText(startTime);
        // A day ending at 24:00 has no such time in the boxes, so it becomes 00:00 of the next
        // day: 24:00 on the 14th is shown as 00:00 on the 15th.
        if (endTime == QLatin1String("24:00")) {
            w->DtFin->setText(displayDate(endDay.addDays(1)));
            w->Times[1].setText(QStringLiteral("00:00"));
        } else {
            w->DtFin->setText(displayDate(endDay));
            w->Times[1].setText(endTime);
        }
    });
}

void GesIndispo::closeLater()
{
    QTimer::singleShot(0, this, [this] { reject(); });
}

void GesIndispo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!Activated) {
        // Set before the loading starts, so that a further show event does not start it a second
        // time.
        Activated = true;
        FirstActivation();
    }
}

void GesIndispo::closeEvent(QCloseEvent *e)
{
    lecturesbase::ReleaseLocks(0);
    e->accept();
    QDialog::closeEvent(e);
}

// Loads all that the fields need, in an order that matters: the lists before the entry, whose
// codes are looked up in them, and the company hours before the counts that are worked out from
// them. The first failure stops the chain and closes the window.
void GesIndispo::FirstActivation()
{
    if (!LoadResourceList() || !LoadLeaveTypeList() || !FillPredefinedHours() || !ReadCompanyHours()) {
        closeLater();
        return;
    }
    // Selects the resource preset by OpenNew. For an existing entry MemoRessource is empty,
    // nothing matches, and LoadLeaveEntry makes the choice.
    for (int i = 0; i < CodeRessource.size(); ++i)
        if (CodeRessource.at(i) == MemoRessource->text()) {
            LibRessource->setCurrentIndex(i);
            SelectedResourceIndex = i + 1;
            break;
        }
    if (!NoConge->text().isEmpty()) {
        OpenedForExistingEntry = true;
        if (!LoadLeaveEntry()) {
            closeLater();
            return;
        }
    } else {
        OpenedForExistingEntry = false;
        // The preset period has no counts yet, whereas an existing entry shows its stored ones.
        RecomputeCounts();
    }
    // Tested again, because LoadLeaveEntry empties NoConge when the entry has disappeared. The
    // window then carries the title of a creation and offers no delete.
    const bool existing = !NoConge->text().isEmpty();
    setWindowTitle(kCaption + (existing ? QStringLiteral(" - MODIFICATION") : QStringLiteral(" - CREATION")));
    FormRights = lecturesbase::RightsFor(QStringLiteral("CONGES"));
    Supprimer->setEnabled(existing && FormRights[2]);
    // With user management on, a blocked entry can be looked at but not changed, except by an
    // administrator. Quitter lies outside the disabled frames and still works.
    if (UserManagementOn && BlocTache->isChecked() && !CurrentUserIsAdmin) {
        Valider->setEnabled(false);
        Supprimer->setEnabled(false);
        for (QGroupBox *f : Frm_Conge)
            f->setEnabled(false);
    }
}

// Fills the resource box and its codes and selects the first one. An empty table counts as a
// failure, since no entry can be saved without a resource; at the opening this closes the window.
bool GesIndispo::LoadResourceList()
{
    LibRessource->clear();
    CodeRessource.clear();
    Db::Recordset rs;
    Db::SqlStatement st("select noid,libelle,typeressource,civilite,nomressource,prenomressource from qx_ressources  order by typeressource,libelle,noid");
    if (!SharedDatabase || !SharedDatabase->query(st, rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des ") + EntityTerms::Plural(ResourceTerms), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    if (rs.recordCount() == 0) {
        const QString e = EntityTerms::Agreement(ResourceTerms);
        Msg::MsgBox(QStringLiteral("Aucun") + e + QLatin1Char(' ') + EntityTerms::Singular(ResourceTerms) + QStringLiteral(" défini") + e
                        + QStringLiteral(" !"),
                    Msg::Ok | Msg::Critical, QStringLiteral("Incomplet"));
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // Name and code are added in the same pass, so row i of the box belongs to
        // CodeRessource.at(i). Sorting or filtering one without the other would store the entry
        // under a wrong resource.
        LibRessource->addItem(Resources::KindIcon(rs.toInt(2)), rs.text(1));
        CodeRessource << QString::number(rs.toInt(0));
    }
    LibRessource->setCurrentIndex(0);
    // One more than the position in the box: the first row is 1.
    SelectedResourceIndex = 1;
    return true;
}

// Fills the leave types and keeps the current choice across a refill. It serves the opening, the
// return from the leave type window and a save refused because the type was deleted.
bool GesIndispo::LoadLeaveTypeList()
{
    const int at = LibConge->currentIndex();
    // Position 0 is the "/" row, which means no choice, and a row without a code of its own in
    // CodeConge is not kept either.
    const QString kept = at >= 1 && at < CodeConge.size() ? StoredChoice::EntryValue(LibConge, CodeConge, at) : QString();
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(CodeRows::ListStatement(QStringLiteral("qx_conges"))), rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des congés"), Msg::Ok | Msg::Critical, QStringLiteral("ERreur"));
        return false;
    }
    // Emptied only now that the query has succeeded. The box and the codes are cleared and
    // refilled together to keep their positions equal.
    LibConge->clear();
    CodeConge.clear();
    // The row for no choice, with a code of its own so that the stored types start at position 1
    // in both lists.
    LibConge->addItem(QStringLiteral("/"));
    CodeConge << QStringLiteral("0");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        LibConge->addItem(rs.text(1));
        StoredChoice::SetRank(LibConge, LibConge->count() - 1, int(rs.toInt(2)));
        CodeConge << rs.text(0);
    }
    LibConge->setCurrentIndex(0);
    if (!kept.isEmpty())
        StoredChoice::Choose(LibConge, CodeConge, kept);
    return true;
}

// Copies the stored entry into the fields. A false result means that the read failed and the
// caller closes the window; an entry that no longer exists still returns true.
bool GesIndispo::LoadLeaveEntry()
{
    Leave::LeaveEntry e;
    switch (Leave::LoadLeaveEntry(Tasks::ParseTaskNumber(NoConge->text()), &e)) {
    case Leave::LoadResult::Failed:
        return false;
    case Leave::LoadResult::NotFound:
        // Gone since the board drew it: the window goes on as for a new entry.
        NoConge->clear();
        return true;
    case Leave::LoadResult::Loaded:
        break;
    }
    // A leave type or resource that no longer exists is named and not replaced by another
    // one: an unchanged save writes the type back, and asks for a resource.
    StoredChoice::Missing missing;
    // Remembered apart from the box for DetConge_Click, which has to restore this type even when
    // the list no longer offers it.
    StoredLeaveType = e.code;
    StoredChoice::Select(LibConge, CodeConge, e.code, &missing, QStringLiteral("Type de congé"), Qt::CaseInsensitive);
    Commentaire->setText(e.comment);
    BlocTache->setChecked(e.blocked);
    // One is added to pass from a position to the count from 1 used by SelectedResourceIndex,
    // where the save takes 0 as no resource chosen.
    SelectedResourceIndex = StoredChoice::Select(LibRessource, CodeRessource, QString::number(e.resource), &missing,
                                                 EntityTerms::Singular(ResourceTerms), Qt::CaseSensitive,
                                                 StoredChoice::NumberText(e.resource)) + 1;
    // Told after both lookups, so that a missing type and a missing resource are reported
    // together.
    missing.tell();
    if (e.start.isValid()) {
        DtDebut->setText(displayDate(e.start.date()));
        Times[0].setText(e.start.toString(QStringLiteral("HH:mm")));
        DtFin->setText(displayDate(e.end.date()));
        Times[1].setText(e.end.toString(QStringLiteral("HH:mm")));
        // The stored counts are shown as they are, because they may have been typed by hand and
        // differ from what the period gives.
        NbJours->setText(General::FormatDecimalText(2, QString::number(e.days, 'f', 2)));
        NbHeures->setText(General::FormatDecimalText(2, QString::number(e.hours, 'f', 2)));
    } else {
        DtDebut->clear();
        DtFin->clear();
        Times[0].setText(QStringLiteral("00:00"));
        Times[1].setText(QStringLiteral("00:00"));
        NbJours->clear();
        NbHeures->clear();
    }
    // Filling the dates has just raised these flags. Lowering them keeps the stored counts when
    // the user goes through a date without changing it.
    DateChanged[0] = DateChanged[1] = false;
    return true;
}

// Checks the fields, builds the entry and has it written. The first failed check shows its message
// and returns false with the window open and the fields untouched, apart from the times that were
// bounded.
bool GesIndispo::SaveLeaveEntry()
{
    const QString incomplete = QStringLiteral("Incomplet"), incoherent = QStringLiteral("Incohérence");
    // The boxes are cleaned as leaving them would, so that a save never reads raw text.
    for (WorkTime::TimeField &t : Times)
        t.boundBoth();
    const QDate from = General::ParseDayFirstDate(DtDebut->text());
    const QDate to = General::ParseDayFirstDate(DtFin->text());
    if (!from.isValid() || !to.isValid()) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner les dates de début et de fin !!"), Msg::Ok | Msg::Exclamation, incomplete);
        return false;
    }
    const QTime startTime(TxtHeures[0]->text().toInt(), TxtMinutes[0]->text().toInt());
    const QTime endTime(TxtHeures[1]->text().toInt(), TxtMinutes[1]->text().toInt());
    // The times are compared only within one day, where the end must be strictly later. Over two
    // days 18:00 to 08:00 is a valid period, while on one day 09:00 to 09:00 is refused.
    if (from == to && startTime >= endTime) {
        Msg::MsgBox(QStringLiteral("L'heure de de début est supérieure ou égale à l'heure de fin !!"), Msg::Ok | Msg::Exclamation, incoherent);
        return false;
    }
    if (to < from) {
        Msg::MsgBox(QStringLiteral("La date de début est supérieure à la date de fin !!"), Msg::Ok | Msg::Exclamation, incoherent);
        return false;
    }
    if (!StoredChoice::HasValue(LibConge)) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner le type de congé"), Msg::Ok | Msg::Exclamation, incomplete);
        return false;
    }
    // Also covers a stored resource that was not found in the list, which leaves the index at 0.
    if (SelectedResourceIndex < 1 || SelectedResourceIndex > CodeRessource.size()) {
        Msg::MsgBox(QStringLiteral("Vous devez renseigner ") + EntityTerms::TheSingular(ResourceTerms), Msg::Ok | Msg::Exclamation, incomplete);
        return false;
    }
    Leave::LeaveEntry e;
    e.number = Tasks::ParseTaskNumber(NoConge->text());
    // Back from the count from 1 to the position in the list; the range was checked just above.
    e.resource = CodeRessource.at(SelectedResourceIndex - 1).toLongLong();
    e.code = StoredChoice::Value(LibConge, CodeConge, QStringLiteral("/"));
    e.comment = Commentaire->text();
    e.start = ClockTime::at(from, startTime);
    e.end = ClockTime::at(to, endTime);
    // Taken from the boxes and not worked out again, so counts typed by hand are what is stored.
    e.days = General::FormatDecimalForSql(2, NbJours->text()).toDouble();
    e.hours = General::FormatDecimalForSql(2, NbHeures->text()).toDouble();
    e.blocked = BlocTache->isChecked();
    e.resourceName = LibRessource->itemText(SelectedResourceIndex - 1);
    e.typeName = LibConge->currentText();
    // The entry goes in by address: after a success it holds the number to show, and after a
    // failure it names the reference that was refused.
    switch (Leave::SaveLeaveEntry(&e, FormRights)) {
    case Leave::Fault::None:
        // The window now stands for a stored entry, so a further save from it would change that
        // entry and not create another.
        NoConge->setText(QString::number(e.number));
        StoredLeaveType = e.code;
        return true;
    case Leave::Fault::NoRight:
    case Leave::Fault::ReadOnly:
        // The number tells the two cases apart: above 0 the entry existed and was being changed,
        // otherwise it was being created.
        Msg::MsgBox(e.number > 0 ? QStringLiteral("Vous n'avez pas le droit de modifier les congés")
                                 : QStringLiteral("Vous n'avez pas le droit de créer des congés"),
                    Msg::Ok | Msg::Information, QStringLiteral("Désolée"));
        return false;
    case Leave::Fault::Failed:
        // The task writer has shown its message. A leave type or resource another workstation
        // deleted meanwhile: its list is read again as stored, chosen as a fresh fill chooses,
        // the other fields as typed.
        if (e.refused == Tasks::Reference::LeaveType)
            LoadLeaveTypeList();
        else if (e.refused == Tasks::Reference::Resource)
            LoadResourceList();
        return false;
    }
    return false;
}

void GesIndispo::Valider_Click()
{
    // The box being typed in may not have been left yet. Its check comes first because it can
    // complete a date and recompute the counts that the save reads.
    FormBehaviour::validateFocusedField(this);
    if (!SaveLeaveEntry())
        return;
    // Set after a successful save only, so that a refused one followed by Quitter does not cause a
    // redraw.
    PlanningNeedsRedraw = true;
    accept();
}

void GesIndispo::Supprimer_Click()
{
    const qint64 number = Tasks::ParseTaskNumber(NoConge->text());
    // An entry that was never stored has nothing to delete.
    if (number <= 0)
        return;
    if (Msg::MsgBox(QStringLiteral("Supprimer le congé ?"), Msg::YesNo | Msg::Question | Msg::Default1, QStringLiteral("Suppression"))
        != Msg::ResYes)
        return;
    switch (Leave::DeleteLeaveEntry(number, FormRights)) {
    case Leave::Fault::None:
        PlanningNeedsRedraw = true;
        accept();
        return;
    case Leave::Fault::NoRight:
    case Leave::Fault::ReadOnly:
        Msg::MsgBox(QStringLiteral("Vous n'avez pas le droit de supprimer les congés"), Msg::Ok | Msg::Information, QStringLiteral("Désolée"));
        return;
    case Leave::Fault::Failed:
        // The entry may still be there, so the window stays open and the board is not marked for a
        // redraw.
        return;
    }
}

// --- Fields -----------------------------------------------------------------------------------

bool GesIndispo::FillPredefinedHours()
{
    // While this is set, LibHorPredef_Click ignores the box. It stays set when the read fails, and
    // both callers then close the window.
    FillingSlots = true;
    LibHorPredef->clear();
    CodeHorPredef.clear();
    LibHorPredef->addItem(QStringLiteral("/"));
    CodeHorPredef << QStringLiteral("0");
    QVector<Tasks::PredefinedSlot> entries;
    if (!Tasks::ReadPredefinedSlots(entries)) // its own message
        return false;
    for (const Tasks::PredefinedSlot &s : entries) {
        // "/" is the text of the row for no choice, so a slot with that label is shown blank to
        // keep the two apart.
        LibHorPredef->addItem(s.label == QLatin1String("/") ? QString() : s.label);
        CodeHorPredef << QString::number(s.number);
    }
    FillingSlots = false;
    LibHorPredef->setCurrentIndex(0);
    return true;
}

// Must have succeeded before RecomputeCounts is called, as both counts are worked out from
// WorkHours.
bool GesIndispo::ReadCompanyHours() { return Tasks::LoadPlanningHours(WorkHours); }

// Works out both counts from the period as it stands in the boxes and overwrites them, typed
// values included. The callers therefore run it when the period has changed, not at every move of
// the focus.
void GesIndispo::RecomputeCounts()
{
    NbJours->setText(Tasks::PeriodDays(WorkHours, DtDebut->text(), Times[0].text(), DtFin->text(), Times[1].text()));
    NbHeures->setText(Tasks::PeriodHours(WorkHours, DtDebut->text(), Times[0].text(), DtFin->text(), Times[1].text()));
}

void GesIndispo::validateDate(int index)
{
    QLineEdit *box = index == 0 ? DtDebut : DtFin;
    // A completed text that differs is written back, which raises the changed flag through
    // textChanged; the counts are then recomputed in this same call.
    const QString completed = General::CompleteDateText(box->text(), 1);
    if (completed != box->text())
        box->setText(completed);
    if (DateChanged[index])
        RecomputeCounts();
    // Lowered last, because the write above may have raised it again.
    DateChanged[index] = false;
}

// The same pattern as for the dates: the box is bounded first, then the counts follow if its text
// changed. The flags are kept per box, with 0 for the hours and 1 for the minutes.
void GesIndispo::validateTime(int index, bool minutes)
{
    WorkTime::TimeField::bound(minutes ? TxtMinutes[size_t(index)] : TxtHeures[size_t(index)], !minutes);
    if (TimeChanged[index][minutes ? 1 : 0])
        RecomputeCounts();
    TimeChanged[index][minutes ? 1 : 0] = false;
}

void GesIndispo::VscrollHeure_Change(int index, int value)
{
    if (value == 1)
        return;
    WorkTime::TimeField &t = Times[size_t(index)];
    // Steps whichever box of this time kind last had the focus: hours when SpinTarget is 0,
    // minutes when it is 1. The value tells the direction.
    WorkTime::TimeField::step(SpinTarget == 0 ? t.hours : t.minutes, SpinTarget == 0, value);
    {
        QSignalBlocker block(t.spin);
        t.spin->setValue(1);
    }
    // Called directly, because a click on the spinner does not wait for a box to be left.
    RecomputeCounts();
}

// Applies a predefined slot to the period: its times replace both times, and the end date follows
// from the start date. The counts are worked out once, at the end, when the four fields agree.
void GesIndispo::LibHorPredef_Click()
{
    const int at = LibHorPredef->currentIndex();
    if (at <= 0 || FillingSlots || at >= CodeHorPredef.size())
        return;
    Tasks::SlotTimes slot;
    switch (Tasks::ReadPredefinedSlot(CodeHorPredef.at(at).toLongLong(), slot)) {
    case Tasks::SlotRead::Failed:
        return; // its own message
    case Tasks::SlotRead::Missing:
        Msg::MsgBox(QStringLiteral("Cet horaire n'est plus défini"), Msg::Ok | Msg::Critical, kErr);
        // The slot was deleted since the list was read, so the list is read again without it; the
        // period stays as it was.
        if (!FillPredefinedHours())
            closeLater();
        return;
    case Tasks::SlotRead::Found:
        break;
    }
    Times[0].setText(slot.hordeb);
    const Tasks::SlotEnd end = Tasks::SlotEndOf(slot);
    Times[1].setText(end.time);
    // A slot that runs past midnight moves the end date: 22:00 to 06:00 with one day, starting on
    // the 14th, ends on the 15th.
    if (end.days > 0) {
        // Completed first, since a shortened date being typed might not be readable as a date. If
        // it is still invalid, the end date is left alone.
        DtDebut->setText(General::CompleteDateText(DtDebut->text(), 1));
        const QDate from = General::ParseDayFirstDate(DtDebut->text());
        if (from.isValid())
            DtFin->setText(displayDate(from.addDays(end.days)));
    } else {
        DtFin->setText(DtDebut->text());
    }
    for (WorkTime::TimeField &t : Times)
        t.boundBoth();
    // The texts set above raised all these flags. The counts are renewed just below, so leaving
    // the boxes later must not recompute them over values typed in the meantime.
    DateChanged[0] = DateChanged[1] = false;
    for (auto &f : TimeChanged)
        f[0] = f[1] = false;
    RecomputeCounts();
}

void GesIndispo::DetConge_Click()
{
    // Taken before the list is read again, since the refill clears the box from which the held
    // type comes.
    const StoredChoice::Held held(LibConge, CodeConge, StoredLeaveType);
    GesConges::Open(this); // raises ModalDepth around its display
    // The list is read again; when it cannot be, the previous one stays and the entry can
    // still be saved. The type held (a stored one kept while no longer offered included) is
    // chosen again.
    if (LoadLeaveTypeList())
        held.restore(LibConge, CodeConge, QStringLiteral("Type de congé"), Qt::CaseInsensitive);
}

// Moves to the next resource whose name starts with the typed character, going round at the end of
// the list. Positions count from 1: with five resources and the second one remembered, it looks at
// 3 to 5, then at 1 and 2.
void GesIndispo::ResourceKey(QChar typed)
{
    const int n = LibRessource->count();
    const QChar c = typed.toUpper();
    int p = SelectedResourceIndex < 1 ? 0 : SelectedResourceIndex;
    // When the last resource is remembered there is nothing after it, so the search covers the
    // whole list from the start.
    if (p + 1 > n)
        p = 0;
    auto search = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            if (LibRessource->itemText(i - 1).startsWith(c, Qt::CaseInsensitive))
                return i;
        return 0;
    };
    int found = search(p + 1, n);
    // The second pass includes the remembered row itself, so a lone match stays selected. With p
    // at 0 the first pass has already seen every row.
    if (!found && p >= 1)
        found = search(1, p);
    if (!found)
        return;
    LibRessource->setCurrentIndex(found - 1);
    // Set by hand, as moving the box from code does not send the signal that would do it.
    SelectedResourceIndex = found;
}

// Puts the box back on the remembered resource when it loses the focus. That resource is the one
// the save stores, so what is shown and what is written agree. With no resource remembered the box
// is left as it is.
void GesIndispo::ReselectResource()
{
    if (SelectedResourceIndex >= 1 && SelectedResourceIndex <= LibRessource->count())
        LibRessource->setCurrentIndex(SelectedResourceIndex - 1);
}

bool GesIndispo::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < 2; ++i) {
            if (o == TxtHeures[size_t(i)])
                SpinTarget = 0;
            else if (o == TxtMinutes[size_t(i)])
                SpinTarget = 1;
        }
    } else if (o == LibRessource && e->type() == QEvent::FocusOut) {
        ReselectResource();
    } else if (o == LibRessource && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Single printable characters only: the arrows, Enter, Tab and the space keep their usual
        // effect in the box.
        if (t.size() == 1 && t.at(0).isPrint() && !t.at(0).isSpace()) {
            // Its own first-letter search, from the remembered item on.
            ResourceKey(t.at(0));
            // Consumed, so that the box does not run its own keyboard search on the same key and
            // move the choice again.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
