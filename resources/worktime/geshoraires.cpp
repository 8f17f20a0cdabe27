/*
 * Edits one stored row of company times and weekdays and, on the third tab, a separate list of
 * time slots. The first show event reads the row and then fills the slot list. Valider writes the
 * row back and closes, while the slot buttons write at once and return to an empty editor. Both
 * saves hand over the rows kept from the last read, so that a conflicting change is refused and
 * the stored values are read again. The eleven time fields share one array: 0 to 8 belong to the
 * row, 9 and 10 to the slot editor.
 */
#include "resources/worktime/geshoraires.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "resources/worktime/worktimestore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ClientWidgets;

namespace {
const QString kErr = QStringLiteral("Erreur");
const QString kSlotsReadError = QStringLiteral("Erreur lors de la lecture des horaires prédéfinis");

// A time as a decimal number of hours and minutes as hundredths: 09:30 is 9.30.
double clockValue(const QString &hours, const QString &minutes)
{
    // Fit for ordering two times, not for subtracting them: 9.30 comes after 9.05 as it should,
    // but 10.15 minus 9.45 gives 0.70 and not half an hour. The order relies on two-digit minutes,
    // since a bare "5" would read as 9.5 and rank after 9.30.
    return General::FormatDecimalForSql(2, hours + QLatin1Char('.') + minutes).toDouble();
}
} // namespace

// Builds the three tabs and connects them without touching the database. The frames come first
// because the time fields are created inside them, and the fields come before the layouts that
// place their frames. What the boxes show at the end are defaults, which showEvent replaces with
// the stored row.
GesHoraires::GesHoraires(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesHoraires"));
    setWindowTitle(QStringLiteral("Paramétrages des Horaires de l'Entreprise"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    QWidget *pages[3];
    const char *captions[] = {"&Général", "&Subdivisions", "&Prédéfinis"};
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget(SSTab1);
        SSTab1->addTab(pages[i], QString::fromUtf8(captions[i]));
    }
    const char *frames[] = {"", "Planning Mensuel/BiMensuel", "Planning Tri/Se-Mestriel et Annuel",
                            "Liste des horaires prédéfinis", "Horaire prédéfini"};
    // The tab each frame sits on. ApplyTabRule holds the same table and the two must change
    // together, or a frame would be disabled on its own tab.
    const int frameTab[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        Frm[size_t(i)] = new QGroupBox(QString::fromUtf8(frames[i]), pages[frameTab[i]]);
        General::NameArrayElement(Frm[size_t(i)], QStringLiteral("Frm"), i);
    }
    // The frame that holds each time: 0 to 2 the working day, 3 to 6 the two halves, 7 and 8 the
    // whole day, 9 and 10 the slot editor. The layouts below and the load and save methods use
    // these same numbers.
    const int timeFrame[TimeCount] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 4, 4};
    for (int i = 0; i < TimeCount; ++i) {
        Times[size_t(i)] = WorkTime::MakeTimeField(Frm[size_t(timeFrame[i])], i);
        TxtHeures[size_t(i)] = Times[size_t(i)].hours;
        TxtMinutes[size_t(i)] = Times[size_t(i)].minutes;
    }

    // Général.
    {
        auto *g = new QGridLayout(Frm[0]);
        const char *rows[] = {"Heure de début de travail dans l'entreprise :", "Heure de fin de travail dans l'entreprise :",
                              "Durée d'une journée de travail :"};
        for (int i = 0; i < 3; ++i) {
            g->addWidget(new QLabel(QString::fromUtf8(rows[i]), Frm[0]), i, 0);
            g->addWidget(Times[size_t(i)].frame, i, 1);
        }
        g->addWidget(new QLabel(QStringLiteral("Journées Travaillées"), Frm[0]), 3, 0, 1, 2);
        auto *days = new QHBoxLayout;
        // Monday first: box i stands for character i of the stored day string, so a new order here
        // would change the meaning of rows already stored.
        const char *names[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
        for (int i = 0; i < 7; ++i) {
            JourTrav[size_t(i)] = new QCheckBox(QString::fromUtf8(names[i]), Frm[0]);
            General::NameArrayElement(JourTrav[size_t(i)], QStringLiteral("JourTrav"), i);
            days->addWidget(JourTrav[size_t(i)]);
        }
        g->addLayout(days, 4, 0, 1, 2);
        g->setColumnStretch(1, 1);
        (new QVBoxLayout(pages[0]))->addWidget(Frm[0]);
    }
    // Subdivisions.
    {
        auto *g1 = new QGridLayout(Frm[1]);
        g1->addWidget(new QLabel(QStringLiteral("De"), Frm[1]), 0, 1);
        g1->addWidget(new QLabel(QStringLiteral("A"), Frm[1]), 0, 2);
        g1->addWidget(new QLabel(QStringLiteral("Horaires première moitié :"), Frm[1]), 1, 0);
        g1->addWidget(Times[3].frame, 1, 1);
        g1->addWidget(Times[4].frame, 1, 2);
        g1->addWidget(new QLabel(QStringLiteral("Horaires deuxième moitié :"), Frm[1]), 2, 0);
        g1->addWidget(Times[5].frame, 2, 1);
        g1->addWidget(Times[6].frame, 2, 2);
        auto *g2 = new QGridLayout(Frm[2]);
        g2->addWidget(new QLabel(QStringLiteral("De"), Frm[2]), 0, 1);
        g2->addWidget(new QLabel(QStringLiteral("A"), Frm[2]), 0, 2);
        g2->addWidget(new QLabel(QStringLiteral("Horaires journée :"), Frm[2]), 1, 0);
        g2->addWidget(Times[7].frame, 1, 1);
        g2->addWidget(Times[8].frame, 1, 2);
        auto *v = new QVBoxLayout(pages[1]);
        v->addWidget(Frm[1]);
        v->addWidget(Frm[2]);
        v->addStretch();
    }
    // Prédéfinis.
    {
        ListView1 = ReportList(Frm[3], QStringLiteral("ListView1"),
                               {QStringLiteral("Libellé"), QStringLiteral("De"), QStringLiteral("A"), QStringLiteral("Jour"), QStringLiteral("RgPredef")});
        ListView1->setColumnWidth(0, 170);
        for (int c = 1; c <= 3; ++c)
            ListView1->setColumnWidth(c, 56);
        // The hidden column carries the slot's number, which OpenSelectedSlot reads back to know
        // which slot to load.
        ListView1->setColumnHidden(4, true);
        (new QVBoxLayout(Frm[3]))->addWidget(ListView1);
        LibPredef = new QLineEdit(Frm[4]);
        LibPredef->setObjectName(QStringLiteral("LibPredef"));
        LibPredef->setMaxLength(60); // the column's width
        FormBehaviour::installSelectAllOnEntry(LibPredef);
        JDE = new QComboBox(Frm[4]);
        JDE->setObjectName(QStringLiteral("JDE"));
        JA = new QComboBox(Frm[4]);
        JA->setObjectName(QStringLiteral("JA"));
        // A hidden label that holds the number of the slot being edited. Empty means a new slot,
        // and the save and the delete both decide by it.
        RgPredef = new QLabel(Frm[4]);
        RgPredef->setObjectName(QStringLiteral("RgPredef"));
        RgPredef->hide();
        Valid_HorPredef = Button(Frm[4], QStringLiteral("Valid_HorPredef"), QStringLiteral("Valider"), QStringLiteral("Valider l'horaire"));
        Supp_HorPredef = Button(Frm[4], QStringLiteral("Supp_HorPredef"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer l'horaire"));
        Aba_HorPredef = Button(Frm[4], QStringLiteral("Aba_HorPredef"), QStringLiteral("Abandonner"), QStringLiteral("Abandonner la saisie"));
        auto *g = new QGridLayout(Frm[4]);
        g->addWidget(new QLabel(QStringLiteral("Libellé :"), Frm[4]), 0, 0);
        g->addWidget(LibPredef, 0, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("De :"), Frm[4]), 1, 0);
        g->addWidget(JDE, 1, 1);
        g->addWidget(Times[9].frame, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("A :"), Frm[4]), 2, 0);
        g->addWidget(JA, 2, 1);
        g->addWidget(Times[10].frame, 2, 2);
        auto *b = new QHBoxLayout;
        b->addStretch();
        for (QPushButton *p : {Valid_HorPredef, Supp_HorPredef, Aba_HorPredef})
            b->addWidget(p);
        g->addLayout(b, 3, 0, 1, 3);
        g->setColumnStretch(2, 1);
        auto *v = new QVBoxLayout(pages[2]);
        v->addWidget(Frm[3], 1);
        v->addWidget(Frm[4]);
    }

    Valider = Button(this, QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("Valider"));
    Abandonner = Button(this, QStringLiteral("Abandonner"), QStringLiteral("Abandonner"), QStringLiteral("Abandonner"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    FormBehaviour::setCausesValidation(Quitter, false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *p : {Valider, Abandonner, Quitter})
        buttons->addWidget(p);
    auto *main = new QVBoxLayout(this);
    main->addWidget(SSTab1, 1);
    main->addLayout(buttons);
    resize(560, 420);

    // The time boxes: their leave rules, the unit of the spinners, Enter and Esc.
    QList<QWidget *> fields;
    for (int i = 0; i < TimeCount; ++i) {
        for (QLineEdit *box : {TxtHeures[size_t(i)], TxtMinutes[size_t(i)]}) {
            const bool isHours = box == TxtHeures[size_t(i)];
            // The check corrects the box and returns true, so a wrong time is bounded on leaving
            // and does not hold the focus.
            FormBehaviour::setLeaveCheck(box, [box, isHours] {
                WorkTime::TimeField::bound(box, isHours);
                return true;
            });
            box->installEventFilter(this);
            fields << box;
        }
        connect(Times[size_t(i)].spin, &QScrollBar::valueChanged, this, [this, i](int v) { VscrollHeure_Change(i, v); });
    }
    for (QCheckBox *c : JourTrav)
        fields << c;
    fields << LibPredef << JDE << JA;
    // Esc in the start of the day leaves the window without saving.
    fields.removeOne(TxtHeures[0]);
    fields.prepend(TxtHeures[0]);
    FormBehaviour::installFieldNavigation(fields, [this] { reject(); });
    ListView1->installEventFilter(this);

    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { ApplyTabRule(); });
    connect(Valider, &QPushButton::clicked, this, &GesHoraires::Valider_Click);
    connect(Abandonner, &QPushButton::clicked, this, &GesHoraires::ResetTabs);
    connect(Quitter, &QPushButton::clicked, this, &QDialog::reject);
    // Changes made by code fire this as well: loading a slot with a label enables its Valider, and
    // clearing the label disables it.
    connect(LibPredef, &QLineEdit::textChanged, this, &GesHoraires::UpdateSlotSaveButton);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &GesHoraires::OpenSelectedSlot);
    connect(Valid_HorPredef, &QPushButton::clicked, this, &GesHoraires::Valid_HorPredef_Click);
    connect(Supp_HorPredef, &QPushButton::clicked, this, &GesHoraires::Supp_HorPredef_Click);
    connect(Aba_HorPredef, &QPushButton::clicked, this, &GesHoraires::ResetSlotEditor);

    // Before the row is read the boxes hold the defaults and no day is ticked.
    const WorkTime::CompanyHours d = WorkTime::DefaultCompanyHours();
    // Stops at the row's own times; the two of the slot editor get their values in
    // ResetSlotEditor.
    for (int k = 0; k < WorkTime::CompanyTimeCount; ++k)
        Times[size_t(k)].setText(d.times[size_t(k)]);
}

void GesHoraires::closeLater()
{
    // The zero timer lets the running handler finish before the window is rejected, which matters
    // in showEvent, where the dialog is still being shown. With the window as context, the call is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { reject(); });
}

// Loads the data at the first show. Activated is set after ResetTabs on purpose: while it is
// false, a slot list that cannot be read sets CloseRequested, and the close is then asked for
// once, at the end.
void GesHoraires::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Activated)
        return;
    SpinMinutes = false;
    ModAPI::LockListViewHeader(ListView1);
    if (!LoadCompanyHours()) {
        // Set on the failing path too, so that another show event before the close does not read
        // and complain again.
        Activated = true;
        closeLater();
        return;
    }
    ResetTabs();
    Activated = true;
    if (CloseRequested)
        closeLater();
}

void GesHoraires::closeEvent(QCloseEvent *e)
{
    e->accept();
    QDialog::closeEvent(e);
}

// Fills the fields of the first two tabs from the stored row and keeps that row for the save to
// compare with. On failure it shows the message and returns false with the boxes as they were; the
// callers then close the window.
bool GesHoraires::LoadCompanyHours()
{
    WorkTime::CompanyHours h;
    const WorkTime::Read r = SharedDatabase ? WorkTime::LoadCompanyHours(*SharedDatabase, &h) : WorkTime::Read::Failed;
    if (r == WorkTime::Read::Failed) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la base de données"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    for (int k = 0; k < WorkTime::CompanyTimeCount; ++k) {
        Times[size_t(k)].setText(h.times[size_t(k)]);
        Times[size_t(k)].boundBoth();
    }
    // The day string must hold at least seven characters, Monday first: "1111100" ticks Monday to
    // Friday.
    for (int i = 0; i < 7; ++i)
        JourTrav[size_t(i)]->setChecked(h.jourstrav.at(i) == QLatin1Char('1'));
    // Taken from the row as read and not from the boxes, because the save has to compare with what
    // was stored.
    ReadRows = WorkTime::CompanyHoursRows(h);
    return true;
}

float GesHoraires::HoursBetween(const QString &start, const QString &end)
{
    return General::HoursBetween(start, end);
}

// Gathers the boxes into a row and writes it against ReadRows. True is returned for a completed
// write alone; the other outcomes show their message and keep the window open, except when the
// reading after a refusal fails.
bool GesHoraires::SaveCompanyHours()
{
    WorkTime::CompanyHours h;
    for (int k = 0; k < WorkTime::CompanyTimeCount; ++k)
        h.times[size_t(k)] = Times[size_t(k)].text();
    h.jourstrav.clear();
    // The string is rebuilt in box order, the inverse of the reading: Monday and Tuesday alone
    // give "1100000".
    for (QCheckBox *c : JourTrav)
        h.jourstrav += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    QStringList conflicts;
    switch (SharedDatabase ? WorkTime::SaveCompanyHours(*SharedDatabase, h, &ReadRows, &conflicts) : Tx::Outcome::ReadFailed) {
    case Tx::Outcome::Done:
        return true;
    case Tx::Outcome::Refused: {
        QStringList names;
        // Two names are enough for the user: the key "jours" is the day string, and any other key
        // is one of the times.
        for (const QString &key : conflicts)
            names << (key == QLatin1String("jours") ? QStringLiteral("Jours travaillés") : QStringLiteral("Horaires"));
        ListWrite::TellConflict(QStringLiteral("les horaires de l'entreprise"), names);
        // Replaces what was typed with the stored values and renews ReadRows, so that the next
        // Valider compares with the current row. Without this it would be refused again for the
        // same difference.
        if (!LoadCompanyHours())
            closeLater();
        return false;
    }
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la base de données"), Msg::Ok | Msg::Critical, kErr);
        return false;
    default:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour du planning"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
}

void GesHoraires::Valider_Click()
{
    // A save reached without leaving the box being typed in still stores bounded times.
    for (WorkTime::TimeField &t : Times)
        t.boundBoth();
    bool anyDay = false;
    for (QCheckBox *c : JourTrav)
        anyDay = anyDay || c->isChecked();
    if (!anyDay) {
        Msg::MsgBox(QStringLiteral("Vous devez au moins définir une journée de travail !!!"), Msg::Ok | Msg::Exclamation,
                    QStringLiteral("Attention"));
        return;
    }
    // An end of 00:00 stands for midnight at the close of the day. It is left out of the
    // comparison, where 09:00 to 00:00 would look like an end before the start.
    const bool endsAtMidnight = TxtHeures[1]->text() == QLatin1String("00") && TxtMinutes[1]->text() == QLatin1String("00");
    // Zero is refused as well, so a day from 09:00 to 09:00 does not pass. The comparison concerns
    // the start and end of the working day, not the duration or the half-day bounds.
    if (!endsAtMidnight && HoursBetween(Times[0].text(), Times[1].text()) <= 0) {
        Msg::MsgBox(QStringLiteral("Vous ne pouvez pas définir un horaire de fin\r\ninférieur à l'horaire de début"),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Impossible"));
        return;
    }
    if (SaveCompanyHours())
        accept();
}

// Turns a click on a spinner into a step of the hours or the minutes. The scroll bar rests at 1,
// and any other value gives the direction of the step.
void GesHoraires::VscrollHeure_Change(int index, int value)
{
    if (value == 1)
        return;
    WorkTime::TimeField &t = Times[size_t(index)];
    WorkTime::TimeField::step(SpinMinutes ? t.minutes : t.hours, !SpinMinutes, value);
    // Back to the resting value, so that the next click is again seen as a move away from 1. The
    // signals are blocked to keep this move from calling the method a second time.
    QSignalBlocker block(t.spin);
    t.spin->setValue(1);
}

// Goes back to the first tab with an empty slot editor, at the opening and for Abandonner. It does
// not read the company row, so the times and days of the first two tabs stay as they are in the
// boxes.
void GesHoraires::ResetTabs()
{
    {
        // Blocked so that ApplyTabRule runs once, by the call below. That call is needed in any
        // case, as the tab widget signals nothing when the first tab is already the current one.
        QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    ApplyTabRule();
    ResetSlotEditor();
}

// Enables the frames of the current tab, disables the others and puts the focus on a starting
// field. The frames must be enabled first, since a disabled widget cannot take the focus.
void GesHoraires::ApplyTabRule()
{
    const int tab = SSTab1->currentIndex();
    const int frameTab[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i)
        Frm[size_t(i)]->setEnabled(frameTab[i] == tab);
    if (tab == 0)
        TxtHeures[0]->setFocus();
    else if (tab == 1)
        TxtHeures[4]->setFocus(); // the end of the first half, as the window always did
    else if (ListView1->topLevelItemCount() > 0)
        ListView1->setFocus();
    else
        LibPredef->setFocus();
}

// --- Time slots -------------------------------------------------------------------------------

void GesHoraires::ResetSlotEditor()
{
    LibPredef->clear();
    // From here on the editor describes a new slot, until OpenSelectedSlot or a refused save puts
    // a number back.
    RgPredef->clear();
    JDE->clear();
    JDE->addItem(QStringLiteral("J"));
    JDE->setCurrentIndex(0);
    JA->clear();
    // The position in this list is the number of days added to the end: 0 for "J", 1 for "J+1".
    // The load and the save both rely on it.
    JA->addItems({QStringLiteral("J"), QStringLiteral("J+1")});
    JA->setCurrentIndex(0);
    Times[9].setText(QStringLiteral("09:00"));
    Times[10].setText(QStringLiteral("18:00"));
    if (!ListTimeSlots()) {
        // During the first show the close is left to showEvent, which tests CloseRequested once it
        // has finished; later calls close by themselves.
        if (Activated)
            closeLater();
        else
            CloseRequested = true;
        return;
    }
    // Both wait for a reason to act: a label enables the save, and a slot loaded from the list
    // enables the delete.
    Valid_HorPredef->setEnabled(false);
    Supp_HorPredef->setEnabled(false);
    // The list has just been refilled, so the focus is chosen again: the list when it has rows,
    // the label when it is empty.
    if (SSTab1->currentIndex() == 2)
        ApplyTabRule();
}

bool GesHoraires::ListTimeSlots()
{
    // Cleared before the query, so a failed read leaves no outdated slots to open.
    ListView1->clear();
    QVector<WorkTime::TimeSlot> rows;
    if (!SharedDatabase || !WorkTime::ListTimeSlots(*SharedDatabase, &rows)) {
        Msg::MsgBox(kSlotsReadError, Msg::Ok | Msg::Critical, kErr);
        return false;
    }
    for (const WorkTime::TimeSlot &s : rows) {
        // An end on the same day shows as blank and an end one day later as "J+1".
        const QString day = s.endDay == 0 ? QString() : QStringLiteral("J+") + QString::number(s.endDay);
        QTreeWidgetItem *it = AddRow(ListView1, {s.label, s.start, s.end, day, QString::number(s.number)});
        it->setIcon(0, Pictures::icon(Pictures::Kind::Item));
    }
    return true;
}

void GesHoraires::UpdateSlotSaveButton()
{
    Valid_HorPredef->setEnabled(!LibPredef->text().trimmed().isEmpty());
}

// Loads the slot whose number is in RgPredef, which the caller must set first. When it returns
// false the message has been shown but the number is still in place, so the callers follow with
// ResetSlotEditor.
bool GesHoraires::LoadTimeSlot()
{
    WorkTime::TimeSlot s;
    switch (SharedDatabase ? WorkTime::LoadTimeSlot(*SharedDatabase, RgPredef->text().toLongLong(), &s) : WorkTime::Read::Failed) {
    case WorkTime::Read::Failed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la définition des horaires prédéfinis"), Msg::Ok | Msg::Critical, kErr);
        return false;
    case WorkTime::Read::Missing:
        Msg::MsgBox(QStringLiteral("Cette tranche horaire n'existe plus !!"), Msg::Ok | Msg::Exclamation, QStringLiteral("Disparition"));
        return false;
    case WorkTime::Read::Found:
        break;
    }
    LibPredef->setText(s.label);
    Times[9].setText(s.start);
    Times[10].setText(s.end);
    JA->setCurrentIndex(s.endDay == 1 ? 1 : 0);
    // What SaveTimeSlot compares with. ResetSlotEditor does not empty it, so it counts only while
    // RgPredef holds a number.
    ReadSlot = WorkTime::TimeSlotRows(s);
    Supp_HorPredef->setEnabled(true);
    return true;
}

void GesHoraires::OpenSelectedSlot()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // A tree can have a current item that is not selected, and such a row must not be opened.
    if (!it || !it->isSelected())
        return;
    RgPredef->setText(it->text(4));
    if (LoadTimeSlot())
        LibPredef->setFocus();
    else
        ResetSlotEditor();
}

bool GesHoraires::SaveTimeSlot()
{
    WorkTime::TimeSlot s;
    // The empty text of a new slot converts to 0, and a number below 1 is what marks a new slot
    // further down.
    s.number = RgPredef->text().toLongLong();
    s.label = LibPredef->text();
    s.start = Times[9].text();
    s.end = Times[10].text();
    s.endDay = JA->currentIndex() == 1 ? 1 : 0;
    const ListWrite::Rows none;
    QStringList conflicts;
    const qint64 number = s.number;
    // A new slot is compared with empty rows, because ReadSlot may still describe a slot edited
    // earlier.
    switch (SharedDatabase ? WorkTime::SaveTimeSlot(*SharedDatabase, &s, number < 1 ? &none : &ReadSlot, &conflicts) : Tx::Outcome::ReadFailed) {
    case Tx::Outcome::Done:
        return true;
    case Tx::Outcome::Refused: {
        const bool stored = ListWrite::TellEntryRefused(QStringLiteral("la tranche horaire"), ReadSlot.value(QStringLiteral("libpredef")).value(0),
                                                        conflicts);
        // The reset clears RgPredef and renews the list. If the slot still exists, the number set
        // aside above is put back and the stored version is loaded into the editor.
        ResetSlotEditor();
        if (stored) {
            RgPredef->setText(QString::number(number));
            if (!LoadTimeSlot())
                ResetSlotEditor();
        }
        return false;
    }
    case Tx::Outcome::ReadFailed:
        Msg::MsgBox(kSlotsReadError, Msg::Ok | Msg::Critical, kErr);
        return false;
    default:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour"), Msg::Ok | Msg::Critical, kErr);
        return false;
    }
}

void GesHoraires::Valid_HorPredef_Click()
{
    if (LibPredef->text().trimmed().isEmpty())
        return;
    Times[9].boundBoth();
    Times[10].boundBoth();
    // The order matters for an end on the same day only: 22:00 to 06:00 is refused with "J" and
    // accepted with "J+1". Equal times pass, since the test is strictly greater.
    if (JA->currentIndex() == 0
        && clockValue(TxtHeures[9]->text(), TxtMinutes[9]->text()) > clockValue(TxtHeures[10]->text(), TxtMinutes[10]->text())) {
        Msg::MsgBox(QStringLiteral("L'heure de fin est antérieur à l'heure de début"), Msg::Ok | Msg::Critical, QStringLiteral("Incorrect"));
        return;
    }
    if (SaveTimeSlot())
        ResetSlotEditor();
}

void GesHoraires::Supp_HorPredef_Click()
{
    if (RgPredef->text().isEmpty())
        return;
    // The second button, No, is the default, so a stray Enter deletes nothing.
    if (Msg::MsgBox(QStringLiteral("Voulez-vous supprimer cet horaire ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    if (!SharedDatabase || WorkTime::DeleteTimeSlot(*SharedDatabase, RgPredef->text().toLongLong()) != Tx::Outcome::Done) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression"), Msg::Ok | Msg::Critical, kErr);
        return;
    }
    ResetSlotEditor();
}

bool GesHoraires::eventFilter(QObject *o, QEvent *e)
{
    // Only notes which kind of box has the focus, for the spinners; the event then continues to
    // its box as usual.
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < TimeCount; ++i) {
            if (o == TxtHeures[size_t(i)])
                SpinMinutes = false;
            else if (o == TxtMinutes[size_t(i)])
                SpinMinutes = true;
        }
    } else if (o == ListView1 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OpenSelectedSlot();
            // Consumed here, since an Enter that reached the dialog could press one of its
            // buttons.
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Esc steps back to the previous field; left to the dialog, it would close the window.
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
