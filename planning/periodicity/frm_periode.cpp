/*
 * Shows a dialog in which a periodicity rule, held as a list of texts, is edited, checked and
 * tried out. EditRule builds the dialog, sets the shared text DialogExchange and runs it modally;
 * the first show event then fills the lists, loads the company's hours and reads the rule into the
 * controls. The controls are the working copy: validation writes them back to the caller's list,
 * while the test button expands them into a table and leaves that list alone. DialogExchange and
 * DialogResult carry the outcome back to EditRule, so the order in which they are set and cleared
 * matters.
 */
#include "planning/periodicity/frm_periode.h"

#include "core/clock.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/storedchoice.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "planning/periodicity/occurrences.h"
#include "planning/periodicity/periodicity.h"
#include "planning/periodicity/periodicity_workingtime.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace Periodicity;

namespace {

// Window geometry is specified in twips; 15 twips make one pixel at 96 dpi.
int px(int twips)
{
    // Integer division drops any remainder: px(6570) is 438 and px(-45) is -3.
    return twips / 15;
}

// The last two characters of "00" followed by the number.
QString twoDigits(int n)
{
    // Padding and cutting from the right gives exactly two characters: 7 becomes "007" and then
    // "07", 12 becomes "0012" and then "12". Above 99 the leading digits are lost, so 123 gives
    // "23".
    return (QStringLiteral("00") + QString::number(n)).right(2);
}

// Same padding for a text that may be empty or short: "5" gives "05" and an empty text gives "00".
QString twoDigits(const QString &text)
{
    return (QStringLiteral("00") + text).right(2);
}

// The number at the start of a text, minus sign included ("07" -> 7, "-1" -> -1).
int numericValue(const QString &text)
{
    return LeadingNumber(text);
}

// An entry list whose entry i stands for the number i: a whole number selects its entry; one
// the list does not reach leaves none chosen and is kept, named under field as shown gives
// it; any other item selects the first entry.
void selectEntry(QComboBox *box, const QString &item, StoredChoice::Missing &missing, const QString &field,
                 const std::function<QString(int)> &shown)
{
    // An item that is empty or not a whole number takes this way out: the first entry is chosen
    // and nothing is added to missing.
    bool ok = false;
    const int n = item.trimmed().toInt(&ok);
    if (!ok) {
        box->setCurrentIndex(0);
        return;
    }
    // The number is turned back into text before the lookup, so blanks and leading zeros don't
    // matter: " 03" is looked up as "3". The text from shown is built on each call, even when the
    // entry exists.
    StoredChoice::Select(box, StoredChoice::Positions(box->count()), QString::number(n), &missing, field, Qt::CaseSensitive, shown(n));
}

// The number an entry list stands for: the chosen entry's position, or the stored number it
// keeps while none is chosen.
int entryNumber(const QComboBox *box)
{
    return StoredChoice::Value(box, StoredChoice::Positions(box->count()), QStringLiteral("0")).toInt();
}

// The entries' own texts, carried on past the lists' ends for the numbers a rule may hold.
QString dayOffsetText(int n) { return n > 0 ? QStringLiteral("J+") + QString::number(n) : QStringLiteral("J") + (n < 0 ? QString::number(n) : QString()); }
// k counts days back from the end of the month, so the sign in the text is the reverse of the
// number's: 2 gives "Dernier jour du mois-2" and -2 gives "Dernier jour du mois+2".
QString monthEndText(int k)
{
    const QString last = QStringLiteral("Dernier jour du mois");
    return k > 0 ? last + QLatin1Char('-') + QString::number(k) : k < 0 ? last + QLatin1Char('+') + QString::number(-k) : last;
}

// TaskTerms[3] decides between "d'" and "de " in front of the term in TaskTerms[0], because French
// shortens the word before some nouns. The caller gets a message box title, not the message
// itself.
QString periodOutsideTitle()
{
    return QStringLiteral("Pas ") + (TaskTerms[3] == QLatin1String("1") ? QStringLiteral("d'") : QStringLiteral("de ")) +
           TaskTerms[0] + QStringLiteral(" à cette période");
}

// Hands back the pointer it was given, with its own type, so that a widget can be created, named
// and stored in one expression.
template <typename T> T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Builds the object name of one widget in a numbered set: "Lbl_Per" and 2 give "Lbl_Per_2".
QString indexed(const char *name, int i)
{
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i);
}

} // namespace

// The rule list is kept as a pointer and stays the caller's, so it has to outlive the dialog. Only
// the widgets and fixed defaults are set up here; lists, hours and rule wait for the first show.
// DialogExchange is emptied, so whoever opens the dialog must set it after construction and before
// showing it.
Frm_Periode::Frm_Periode(QStringList *ruleList, const QString &taskStartDate, QWidget *parent)
    : QDialog(parent), m_ruleList(ruleList), m_taskStartDate(taskStartDate)
{
    setObjectName(QStringLiteral("Frm_Periode"));
    setWindowTitle(QStringLiteral("Périodicité"));
    buildControls();

    // Load steps.
    m_initialised = false;
    // Set by LoadWorkingHours when the database can't be read, and looked at by firstActivation,
    // which then closes the window.
    m_closeRequested = false;
    DialogExchange.clear();
    FrmHebdo->setGeometry(FrmQuotidien->geometry());
    FrmMensuel->setGeometry(FrmQuotidien->geometry());
    FrmAnnuel->setGeometry(FrmQuotidien->geometry());
    FrmHebdo->setVisible(true);
    FrmQuotidien->setVisible(false);
    FrmMensuel->setVisible(false);
    FrmAnnuel->setVisible(false);
    DtDebTest->setText(FormatDisplayDate(Clock::today()));
    // The test range starts out as one year from today. From 29 February, addYears gives 28
    // February of the next year.
    DtFinTest->setText(FormatDisplayDate(Clock::today().addYears(1)));
    // 0 means that the spin buttons change hours, 1 that they change minutes.
    m_spinTarget = 0;
}

// Creates each widget once with a parent, so Qt deletes them with the dialog. Entries of the combo
// boxes are added later by firstActivation; until then the lists are empty and no rule can be read
// into them.
void Frm_Periode::buildControls()
{
    setFixedSize(px(6570), px(4230));

    // Time area: a frame whose top edge sits just above the client area.
    auto *timeArea = named(new QFrame(this), QStringLiteral("FrmHeures"));
    timeArea->setGeometry(px(15), px(-45), px(5970), px(1230));
    timeArea->setFrameShape(QFrame::StyledPanel);
    const char *timeCaptions[3] = {"Début :", "Fin :", "Jour :"};
    for (int i = 0; i < 3; ++i)
        Lbl_Per[size_t(i)] = named(new QLabel(QString::fromUtf8(timeCaptions[i]), timeArea), indexed("Lbl_Per", i));
    for (int i = 0; i < 2; ++i) {
        // Row 0 is the start time and row 1 the end time; label, box and spin buttons of a row are
        // placed from this one height.
        const int y = i == 0 ? 16 : 48;
        Lbl_Per[size_t(i)]->setGeometry(10, y + 3, 55, 18);
        auto *pic = named(new QFrame(timeArea), indexed("PicHeure", i));
        pic->setGeometry(70, y, 54, 24);
        pic->setAutoFillBackground(true);
        pic->setFrameShape(QFrame::Box);
        PicHeure[size_t(i)] = pic;
        auto *h = named(new QLineEdit(pic), indexed("TxtHeures", i));
        h->setGeometry(3, 3, 20, 18);
        h->setFrame(false);
        h->setMaxLength(3);
        TxtHeures[size_t(i)] = h;
        Lbl_Tiret[size_t(i)] = named(new QLabel(QStringLiteral(":"), pic), indexed("Lbl_Tiret", i));
        Lbl_Tiret[size_t(i)]->setGeometry(24, 3, 6, 18);
        auto *m = named(new QLineEdit(pic), indexed("TxtMinutes", i));
        m->setGeometry(30, 3, 20, 18);
        m->setFrame(false);
        m->setMaxLength(3);
        TxtMinutes[size_t(i)] = m;
        auto *sb = named(new QScrollBar(Qt::Vertical, timeArea), indexed("VscrollHeure", i));
        sb->setGeometry(126, y - 1, 16, 26);
        // The scroll bar serves as a pair of spin buttons. It rests at 1, the up arrow takes it to
        // 0 and the down arrow to 2, and spin puts it back to 1. Another range or resting value
        // would break the tests in spin.
        sb->setRange(0, 2);
        sb->setValue(1);
        // Without focus of its own, the bar leaves the cursor in the time field the user is
        // working on.
        sb->setFocusPolicy(Qt::NoFocus);
        VscrollHeure[size_t(i)] = sb;
        connect(sb, &QScrollBar::valueChanged, this, [this, i](int v) { spin(i, v); });
    }
    Lbl_Per[2]->setGeometry(170, 51, 40, 18);
    DecalJour = named(new QComboBox(timeArea), QStringLiteral("DecalJour"));
    DecalJour->setGeometry(212, 48, 70, 22);

    // Kind area.
    auto *kindArea = named(new QFrame(this), QStringLiteral("FrmType"));
    kindArea->setGeometry(px(15), px(1095), px(1905), px(1800));
    kindArea->setFrameShape(QFrame::StyledPanel);
    OptionQuotidien = named(new QRadioButton(QStringLiteral("Quotidien"), kindArea), QStringLiteral("OptionQuotidien"));
    OptionHebdo = named(new QRadioButton(QStringLiteral("Hebdomadaire"), kindArea), QStringLiteral("OptionHebdo"));
    OptionMensuel = named(new QRadioButton(QStringLiteral("Mensuel"), kindArea), QStringLiteral("OptionMensuel"));
    OptionAnnuel = named(new QRadioButton(QStringLiteral("Annuel"), kindArea), QStringLiteral("OptionAnnuel"));
    auto *kindGroup = new QButtonGroup(this);
    int ky = 8;
    for (QRadioButton *r : {OptionQuotidien, OptionHebdo, OptionMensuel, OptionAnnuel}) {
        r->setGeometry(8, ky, 115, 22);
        ky += 28;
        kindGroup->addButton(r);
        // Changing the kind toggles two buttons, the old one off and the new one on. Reacting only
        // to the one switched on refreshes the frames once per change.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ShowKindFrame();
        });
    }

    // Detail frames, one per kind, at the same place.
    const QRect detail(px(1920), px(1095), px(4065), px(1800));
    auto frame = [this, &detail](const char *name) {
        auto *f = named(new QFrame(this), QString::fromLatin1(name));
        f->setGeometry(detail);
        f->setFrameShape(QFrame::StyledPanel);
        return f;
    };
    FrmQuotidien = frame("FrmQuotidien");
    FrmHebdo = frame("FrmHebdo");
    FrmMensuel = frame("FrmMensuel");
    FrmAnnuel = frame("FrmAnnuel");

    OptionJour[0] = named(new QRadioButton(QStringLiteral("Tous les"), FrmQuotidien), indexed("OptionJour", 0));
    OptionJour[0]->setGeometry(8, 10, 75, 20);
    TousLesJours = named(new QLineEdit(QStringLiteral("1"), FrmQuotidien), QStringLiteral("TousLesJours"));
    TousLesJours->setGeometry(86, 10, 36, 20);
    TousLesJours->setMaxLength(3);
    Lbl_Jour = named(new QLabel(QStringLiteral("Jour(s)"), FrmQuotidien), QStringLiteral("Lbl_Jour"));
    Lbl_Jour->setGeometry(128, 12, 60, 18);
    OptionJour[1] = named(new QRadioButton(QStringLiteral("Toutes les journées ouvrables"), FrmQuotidien),
                          indexed("OptionJour", 1));
    OptionJour[1]->setGeometry(8, 40, 255, 20);
    auto *dayGroup = new QButtonGroup(this);
    dayGroup->addButton(OptionJour[0]);
    dayGroup->addButton(OptionJour[1]);
    OptionJour[0]->setChecked(true);
    // The two buttons exclude each other, so listening to the first one covers a change in either
    // direction. The month and end date pairs below work the same way.
    connect(OptionJour[0], &QRadioButton::toggled, this, &Frm_Periode::updateDayOption);

    Lbl_hebdo[0] = named(new QLabel(QStringLiteral("Toutes les "), FrmHebdo), indexed("Lbl_hebdo", 0));
    Lbl_hebdo[0]->setGeometry(8, 6, 70, 18);
    ToutesLesSem = named(new QLineEdit(QStringLiteral("1"), FrmHebdo), QStringLiteral("ToutesLesSem"));
    ToutesLesSem->setGeometry(80, 4, 30, 20);
    ToutesLesSem->setMaxLength(2);
    Lbl_hebdo[1] = named(new QLabel(QStringLiteral("semaine(s)"), FrmHebdo), indexed("Lbl_hebdo", 1));
    Lbl_hebdo[1]->setGeometry(114, 6, 80, 18);
    for (int i = 0; i < 7; ++i) {
        auto *c = named(new QCheckBox(WeekdayNames().at(i), FrmHebdo), indexed("ChkJour", i));
        // Four days go in the left column and three in the right: day 5 lands at x 130, y 30 + 1 *
        // 22 = 52.
        c->setGeometry(i < 4 ? 8 : 130, 30 + (i % 4) * 22, 115, 20);
        ChkJour[size_t(i)] = c;
    }

    OptionMois[0] = named(new QRadioButton(QStringLiteral("Tous les"), FrmMensuel), indexed("OptionMois", 0));
    OptionMois[0]->setGeometry(4, 4, 70, 20);
    TousLesMois = named(new QLineEdit(QStringLiteral("1"), FrmMensuel), QStringLiteral("TousLesMois"));
    TousLesMois->setGeometry(76, 4, 28, 20);
    TousLesMois->setMaxLength(2);
    LblMois = named(new QLabel(QStringLiteral("du mois"), FrmMensuel), QStringLiteral("LblMois"));
    LblMois->setGeometry(108, 6, 60, 18);
    OptionMois[1] = named(new QRadioButton(QStringLiteral("Le"), FrmMensuel), indexed("OptionMois", 1));
    OptionMois[1]->setGeometry(4, 28, 42, 20);
    JourMois = named(new QComboBox(FrmMensuel), QStringLiteral("JourMois"));
    JourMois->setGeometry(48, 27, 180, 22);
    auto *monthGroup = new QButtonGroup(this);
    monthGroup->addButton(OptionMois[0]);
    monthGroup->addButton(OptionMois[1]);
    OptionMois[0]->setChecked(true);
    connect(OptionMois[0], &QRadioButton::toggled, this, &Frm_Periode::updateMonthOption);
    for (int i = 0; i < 12; ++i) {
        auto *c = named(new QCheckBox(MonthNames().at(i), FrmMensuel), indexed("ChkMois", i));
        // Three columns of four months, filled downwards: month 5 lands at x 4 + 90 = 94, y 54 +
        // 16 = 70.
        c->setGeometry(4 + (i / 4) * 90, 54 + (i % 4) * 16, 88, 16);
        ChkMois[size_t(i)] = c;
    }

    Label1 = named(new QLabel(QStringLiteral("Tous les :"), FrmAnnuel), QStringLiteral("Label1"));
    Label1->setGeometry(8, 10, 60, 18);
    TousLesAns = named(new QLineEdit(QStringLiteral("1"), FrmAnnuel), QStringLiteral("TousLesAns"));
    TousLesAns->setGeometry(70, 8, 30, 20);
    TousLesAns->setMaxLength(2);
    MoisAn = named(new QComboBox(FrmAnnuel), QStringLiteral("MoisAn"));
    MoisAn->setGeometry(106, 8, 130, 22);

    // Validity area.
    auto *validity = named(new QFrame(this), QStringLiteral("FrmValidite"));
    validity->setGeometry(px(15), px(2805), px(5970), px(1410));
    validity->setFrameShape(QFrame::StyledPanel);
    // This frame starts at pixel 187 while the kind and detail frames above reach down to 193.
    // Sending it to the back keeps it from covering their lower edge.
    validity->lower();
    Lbl_Date0 = named(new QLabel(QStringLiteral("Date de début :"), validity), indexed("Lbl_Date", 0));
    Lbl_Date0->setGeometry(10, 16, 98, 18);
    DateDeb = named(new QLineEdit(validity), QStringLiteral("DateDeb"));
    DateDeb->setGeometry(112, 14, 84, 20);
    DateDeb->setMaxLength(10);
    OptionFin[0] = named(new QRadioButton(QStringLiteral("Pas de date de fin"), validity), indexed("OptionFin", 0));
    OptionFin[0]->setGeometry(10, 42, 180, 20);
    OptionFin[1] = named(new QRadioButton(QStringLiteral("Date de fin :"), validity), indexed("OptionFin", 1));
    OptionFin[1]->setGeometry(10, 66, 100, 20);
    DateFin = named(new QLineEdit(validity), QStringLiteral("DateFin"));
    DateFin->setGeometry(112, 66, 84, 20);
    DateFin->setMaxLength(10);
    auto *endGroup = new QButtonGroup(this);
    endGroup->addButton(OptionFin[0]);
    endGroup->addButton(OptionFin[1]);
    OptionFin[0]->setChecked(true);
    // The option was checked before its signal is connected, so updateEndOption has not run yet
    // and the field has to be disabled here.
    DateFin->setEnabled(false);
    connect(OptionFin[0], &QRadioButton::toggled, this, &Frm_Periode::updateEndOption);

    Valider = named(new QPushButton(this), QStringLiteral("Valider"));
    Valider->setGeometry(px(6000), px(3150), px(540), px(540));
    Valider->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Valider->setToolTip(QStringLiteral("Valider"));
    Quitter = named(new QPushButton(this), QStringLiteral("Quitter"));
    Quitter->setGeometry(px(6000), px(3675), px(540), px(540));
    Quitter->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Quitter->setToolTip(QStringLiteral("Quitter"));

    // Test area, below the visible client area; reached through the keyboard order only.
    Label2 = named(new QLabel(QStringLiteral("Du :"), this), QStringLiteral("Label2"));
    Label2->setGeometry(px(30), px(4425), 30, 18);
    DtDebTest = named(new QLineEdit(this), QStringLiteral("DtDebTest"));
    DtDebTest->setGeometry(px(30) + 32, px(4425), 84, 20);
    DtDebTest->setMaxLength(10);
    Label3 = named(new QLabel(QStringLiteral("Au :"), this), QStringLiteral("Label3"));
    Label3->setGeometry(px(30) + 124, px(4425), 30, 18);
    DtFinTest = named(new QLineEdit(this), QStringLiteral("DtFinTest"));
    DtFinTest->setGeometry(px(30) + 156, px(4425), 84, 20);
    DtFinTest->setMaxLength(10);
    Tester = named(new QPushButton(this), QStringLiteral("Tester"));
    Tester->setGeometry(px(4305), px(4320), px(585), px(510));
    Tester->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Tester->setToolTip(QStringLiteral("Tester"));
    Tableau = named(new QTableWidget(0, 3, this), QStringLiteral("Tableau"));
    Tableau->setGeometry(px(30), px(4920), px(5955), px(2250));
    Tableau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tableau->verticalHeader()->setVisible(false);

    // Push buttons in a QDialog are auto-default by default, so Enter in a field could press one.
    // Turning this off leaves Enter free for moving between fields.
    for (QPushButton *b : {Valider, Quitter, Tester}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Valider, &QPushButton::clicked, this, &Frm_Periode::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &Frm_Periode::Quitter_Click);
    connect(Tester, &QPushButton::clicked, this, &Frm_Periode::Tester_Click);

    // Keyboard and field behaviour: Enter and Esc move through the tab order (Esc in the
    // first field closes the window), corrections when a field is left, text selected on entry.
    QList<QWidget *> keyed = {TxtHeures[0], TxtMinutes[0], TxtHeures[1], TxtMinutes[1], OptionQuotidien, OptionHebdo,
                              OptionMensuel, OptionAnnuel, OptionJour[0], TousLesJours, OptionJour[1], ToutesLesSem,
                              OptionMois[0], TousLesMois, OptionMois[1], JourMois, TousLesAns, MoisAn, DateDeb,
                              OptionFin[0], OptionFin[1], DateFin, DtDebTest, DtFinTest};
    for (QCheckBox *c : ChkJour)
        keyed << c;
    for (QCheckBox *c : ChkMois)
        keyed << c;
    FormBehaviour::installFieldNavigation(keyed, [this] { close(); });
    for (QLineEdit *e : {TxtHeures[0], TxtMinutes[0], TxtHeures[1], TxtMinutes[1], TousLesJours, ToutesLesSem,
                         TousLesMois, TousLesAns, DateDeb, DateFin, DtDebTest, DtFinTest}) {
        // correctField repairs the text in place, so this check reports true in every case. The
        // lambda holds the field's pointer, which lives as long as the dialog.
        FormBehaviour::setLeaveCheck(e, [this, e] {
            correctField(e);
            return true;
        });
        FormBehaviour::installSelectAllOnEntry(e);
    }
    // These four fields also report to the dialog's own eventFilter, which needs their focus
    // events to know what the spin buttons should change.
    for (QLineEdit *e : {TxtHeures[0], TxtMinutes[0], TxtHeures[1], TxtMinutes[1]})
        e->installEventFilter(this);
    setTabOrderChain();
}

// Chains the widgets pairwise from first to last. Each call places a widget right after the one
// before it, so the calls must run in list order. The test fields come after the Quitter button,
// which is how the keyboard gets to them.
void Frm_Periode::setTabOrderChain()
{
    QList<QWidget *> order = {TxtHeures[0], TxtMinutes[0], TxtHeures[1], TxtMinutes[1], DecalJour, OptionQuotidien,
                              OptionHebdo, OptionMensuel, OptionAnnuel, OptionJour[0], TousLesJours, OptionJour[1],
                              ToutesLesSem};
    for (QCheckBox *c : ChkJour)
        order << c;
    order << OptionMois[0] << TousLesMois << OptionMois[1] << JourMois;
    for (QCheckBox *c : ChkMois)
        order << c;
    order << TousLesAns << MoisAn << DateDeb << OptionFin[0] << OptionFin[1] << DateFin << Valider << Quitter
          << DtDebTest << DtFinTest << Tester;
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
}

void Frm_Periode::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The window may be shown more than once. The flag keeps a later show from resetting what the
    // user has entered.
    if (!m_initialised)
        firstActivation();
}

// The order counts here: entries must exist before ReadRuleList picks among them, and the company
// hours must be loaded first because a handed-over rule then replaces them on screen. The flag is
// set at the very end, so a load that breaks off does not count as done.
void Frm_Periode::firstActivation()
{
    if (m_initialised)
        return;
    resetGrid();

    OptionHebdo->setChecked(true);
    MoisAn->clear();
    DateDeb->setText(FormatDisplayDate(Clock::today()));
    JourMois->clear();
    JourMois->addItem(QStringLiteral("Dernier jour du mois"));
    // The position of an entry is also the number stored in the rule: entry 2 is two days before
    // the last day of the month. Inserting or reordering entries would change the meaning of
    // stored rules. The day offsets below follow the same principle, with entry 1 as "J+1".
    for (int k = 1; k <= 5; ++k)
        JourMois->addItem(QStringLiteral("Dernier jour du mois-") + QString::number(k));
    JourMois->setCurrentIndex(0);
    DecalJour->clear();
    DecalJour->addItem(QStringLiteral("J"));
    for (int k = 1; k <= 7; ++k)
        DecalJour->addItem(QStringLiteral("J+") + QString::number(k));
    DecalJour->setCurrentIndex(0);
    const QStringList weekdays = MainWindowWeekdays(), months = MainWindowMonths();
    // Replaces the captions given in buildControls by the main window's day and month names. Both
    // lists must hold at least 7 and 12 names, since at() does not allow an index beyond the end.
    for (int i = 0; i < 7; ++i)
        ChkJour[size_t(i)]->setText(weekdays.at(i));
    for (int i = 0; i < 12; ++i) {
        ChkMois[size_t(i)]->setText(months.at(i));
        ChkMois[size_t(i)]->setChecked(true);
        MoisAn->addItem(months.at(i));
    }
    MoisAn->setCurrentIndex(0);
    ShowKindFrame();
    LoadWorkingHours();
    TxtHeures[0]->setFocus(Qt::OtherFocusReason);

    if (m_closeRequested) {
        // Closed from the event loop: the window is still being shown here.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // A filled DialogExchange means that EditRule handed over a rule to be shown. Otherwise the
    // defaults set above stay and only the start date is taken from the task.
    if (!DialogExchange.isEmpty()) {
        if (!ReadRuleList()) {
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
    } else {
        DateDeb->setText(m_taskStartDate);
    }
    m_initialised = true;
}

// Empties the table and restores its headings and widths. Setting the row count to 0 also deletes
// the old cells, so the next test starts from nothing.
void Frm_Periode::resetGrid()
{
    Tableau->setRowCount(0);
    Tableau->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Date Deb"), QStringLiteral("Date Fin")});
    Tableau->setColumnWidth(0, px(1000));
    Tableau->setColumnWidth(1, px(2000));
    Tableau->setColumnWidth(2, px(2000));
}

// Has three outcomes: an error, which also covers a null SharedDatabase, shows a message and asks
// for the window to close; a successful read fills hours and days from the company's record; any
// other status falls back to 09:00 to 18:00 with the first five days worked.
void Frm_Periode::LoadWorkingHours()
{
    CompanyWorkingTime time;
    const ReadStatus st = SharedDatabase ? ReadCompanyWorkingTime(*SharedDatabase, time) : ReadStatus::Error;
    if (st == ReadStatus::Error) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la base de données"), Msg::Ok | Msg::Critical,
                    QStringLiteral("Erreur"));
        m_closeRequested = true;
        return;
    }
    if (st == ReadStatus::Ok) {
        // Hours are the first two characters and minutes the fourth and fifth: "08:30" gives "08"
        // and "30". The third character is skipped without being looked at.
        TxtHeures[0]->setText(time.hordeb.mid(0, 2));
        TxtMinutes[0]->setText(time.hordeb.mid(3, 2));
        TxtHeures[1]->setText(time.horfin.mid(0, 2));
        TxtMinutes[1]->setText(time.horfin.mid(3, 2));
        for (int i = 0; i < 7; ++i) {
            // A day text shorter than seven gives a null character here, which matches neither
            // digit, so that box and its tag stay as they are. With "11111", days 5 and 6 are left
            // alone.
            const QChar c = i < time.jourstrav.size() ? time.jourstrav.at(i) : QChar();
            if (c == QLatin1Char('1') || c == QLatin1Char('0')) {
                ChkJour[size_t(i)]->setChecked(c == QLatin1Char('1'));
                // The tag remembers whether the company works on that day. It is kept apart from
                // the tick, which belongs to the rule and changes with ReadRuleList and the user;
                // Tester_Click reads the tag.
                ChkJour[size_t(i)]->setProperty("tag", QString(c));
            }
        }
        return;
    }
    TxtHeures[0]->setText(QStringLiteral("09"));
    TxtMinutes[0]->setText(QStringLiteral("00"));
    TxtHeures[1]->setText(QStringLiteral("18"));
    TxtMinutes[1]->setText(QStringLiteral("00"));
    for (int i = 0; i < 7; ++i) {
        ChkJour[size_t(i)]->setChecked(i < 5);
        ChkJour[size_t(i)]->setProperty("tag", i < 5 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void Frm_Periode::ShowKindFrame()
{
    FrmQuotidien->setVisible(OptionQuotidien->isChecked());
    FrmHebdo->setVisible(OptionHebdo->isChecked());
    FrmMensuel->setVisible(OptionMensuel->isChecked());
    FrmAnnuel->setVisible(OptionAnnuel->isChecked());
}

void Frm_Periode::updateDayOption()
{
    TousLesJours->setEnabled(OptionJour[0]->isChecked());
}

void Frm_Periode::updateMonthOption()
{
    TousLesMois->setEnabled(OptionMois[0]->isChecked());
    JourMois->setEnabled(!OptionMois[0]->isChecked());
}

void Frm_Periode::updateEndOption()
{
    // Disabling keeps the typed date in the field, so it comes back if the user switches again.
    // WriteRuleList and Tester_Click therefore look at the option, not just at the text.
    DateFin->setEnabled(!OptionFin[0]->isChecked());
}

// Falls back to Weekly when no button is checked. WriteRuleList stores the result as a number, so
// the values of these constants must agree with the texts "0", "2" and "3" that ReadRuleList
// compares with.
int Frm_Periode::selectedKind() const
{
    if (OptionQuotidien->isChecked())
        return Daily;
    if (OptionHebdo->isChecked())
        return Weekly;
    if (OptionMensuel->isChecked())
        return Monthly;
    if (OptionAnnuel->isChecked())
        return Yearly;
    return Weekly;
}

// --- Field corrections -------------------------------------------------------------------

void Frm_Periode::correctField(QWidget *w)
{
    // Callers may pass any widget; one that is not a line edit, or a null pointer, is left alone.
    auto *edit = qobject_cast<QLineEdit *>(w);
    if (!edit)
        return;
    if (edit == TousLesJours || edit == ToutesLesSem || edit == TousLesAns || edit == TousLesMois) {
        // A step must be at least 1: a field with no digits, or with "000", becomes "1".
        QString t = General::KeepDigits(edit->text());
        if (t.isEmpty() || numericValue(t) == 0)
            t = QStringLiteral("1");
        // Only the day of the month has an upper limit here: "45" becomes "31". The other three
        // are bounded by the length of their fields alone.
        if (edit == TousLesMois && numericValue(t) >= 32)
            t = QStringLiteral("31");
        edit->setText(t);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (edit == TxtHeures[size_t(i)] || edit == TxtMinutes[size_t(i)]) {
            edit->setText(General::BoundTimeText(edit->text(), edit == TxtHeures[size_t(i)]));
            return;
        }
    }
    if (edit == DateDeb) {
        // The start date must not stay blank, so an empty result becomes today. The end date and
        // the two test dates below may remain empty.
        QString t = General::CompleteDateText(edit->text(), 1);
        if (t.isEmpty())
            t = FormatDisplayDate(Clock::today());
        edit->setText(t);
        return;
    }
    if (edit == DateFin || edit == DtDebTest || edit == DtFinTest)
        edit->setText(General::CompleteDateText(edit->text(), 1));
}

void Frm_Periode::correctFocusedField()
{
    FormBehaviour::validateFocusedField(this);
}

void Frm_Periode::spin(int row, int value)
{
    // Value 1 is the resting position. Putting the bar back at the end of this method calls spin
    // again through valueChanged, and this test ends that second call.
    if (value == 1)
        return;
    // The row picks start or end, m_spinTarget picks hours or minutes. With row 1, target 1 and
    // value 2, the end minutes are stepped with the last argument false, the direction of the down
    // arrow.
    QLineEdit *field = m_spinTarget == 0 ? TxtHeures[size_t(row)] : TxtMinutes[size_t(row)];
    field->setText(General::StepTimeText(field->text(), m_spinTarget == 0, value == 0));
    VscrollHeure[size_t(row)]->setValue(1);
}

bool Frm_Periode::eventFilter(QObject *o, QEvent *e)
{
    // The spin buttons change the hours or the minutes, after the kind of time field that
    // last had the focus.
    if (e->type() == QEvent::FocusIn) {
        if (o == TxtHeures[0] || o == TxtHeures[1])
            m_spinTarget = 0;
        else if (o == TxtMinutes[0] || o == TxtMinutes[1])
            m_spinTarget = 1;
    }
    // The filter only watches the focus; the event goes on to the base class, so the field still
    // reacts to it.
    return QDialog::eventFilter(o, e);
}

void Frm_Periode::keyPressEvent(QKeyEvent *e)
{
    // The window has no cancel or default button: Esc and Enter do nothing by themselves.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// --- Rule list transfer ----------------------------------------------------------------------

bool Frm_Periode::ReadRuleList()
{
    // Fills the controls from the caller's list without changing it. All kinds are loaded, not
    // only the chosen one, so switching the kind shows the settings stored for it.
    const QStringList &l = *m_ruleList;
    // A list that is too short gives an empty text for each missing item, which the code below
    // treats like a blank entry: steps become "1", masks leave their boxes unticked and lists show
    // their first entry.
    auto it = [&l](int i) { return i < l.size() ? l.at(i) : QString(); };

    TxtHeures[0]->setText(it(ItemHordeb).mid(0, 2));
    TxtMinutes[0]->setText(it(ItemHordeb).mid(3, 2));
    TxtHeures[1]->setText(it(ItemHorfin).mid(0, 2));
    TxtMinutes[1]->setText(it(ItemHorfin).mid(3, 2));
    // A number beyond a list's entries is named when the rule is shown and written back as
    // it was unless another entry is chosen.
    StoredChoice::Missing missing;
    selectEntry(DecalJour, it(ItemJourfin), missing, StoredChoice::FieldName(Lbl_Per[2]->text()), dayOffsetText);

    const QString kind = it(ItemPeriodicite);
    if (kind == QLatin1String("0"))
        OptionQuotidien->setChecked(true);
    else if (kind == QLatin1String("2"))
        OptionMensuel->setChecked(true);
    else if (kind == QLatin1String("3"))
        OptionAnnuel->setChecked(true);
    else
        OptionHebdo->setChecked(true);

    // Any number other than zero selects the second button, so "1" and "-1" do the same. Zero, an
    // empty text and a text that is not a number select the first.
    auto optionPair = [](const QString &item, std::array<QRadioButton *, 2> &pair) {
        bool ok = false;
        const double v = item.trimmed().toDouble(&ok);
        pair[(ok && v != 0) ? 1 : 0]->setChecked(true);
    };
    optionPair(it(ItemTypequot), OptionJour);
    TousLesJours->setText(it(ItemJourquot));
    // Setting a text from code does not trigger the correction made on leaving a field, so it is
    // called here; a stored "0" is shown as "1".
    correctField(TousLesJours);
    ToutesLesSem->setText(it(ItemJourhebdo));
    correctField(ToutesLesSem);
    // Reading past the end of the mask gives an empty text, so days the mask does not reach are
    // unticked. This replaces the ticks that came from the company's days but leaves their tags in
    // place.
    for (int i = 0; i < 7; ++i)
        ChkJour[size_t(i)]->setChecked(it(ItemJour).mid(i, 1) == QLatin1String("1"));
    optionPair(it(ItemTypemois), OptionMois);
    TousLesMois->setText(it(ItemJourmois));
    correctField(TousLesMois);
    selectEntry(JourMois, it(ItemJourfinmois), missing, QStringLiteral("Jour du mois"), monthEndText);
    for (int i = 0; i < 12; ++i)
        ChkMois[size_t(i)]->setChecked(it(ItemMois).mid(i, 1) == QLatin1String("1"));
    TousLesAns->setText(it(ItemJourmoisan));
    correctField(TousLesAns);
    // Positions start at 0 while months are shown from 1, hence the 1 added for display: a stored
    // 12 has no entry in the list and is named as 13.
    selectEntry(MoisAn, it(ItemMoisan), missing, QStringLiteral("Mois"), [](int m) { return StoredChoice::NumberText(m + 1); });

    // A date item that is not a date is shown as it is.
    const QDate start = ParseDisplayDate(it(ItemDatedeb));
    DateDeb->setText(start.isValid() ? FormatDisplayDate(start) : it(ItemDatedeb));
    const QDate end = ParseDisplayDate(it(ItemDatefin));
    QString endText = end.isValid() ? FormatDisplayDate(end) : it(ItemDatefin);
    // EmptyDate is the stored form of "no end date". It is shown as a blank field, and the blank
    // then selects the first end option below.
    if (endText == EmptyDate)
        endText.clear();
    DateFin->setText(endText);
    OptionFin[endText.isEmpty() ? 0 : 1]->setChecked(true);
    // Comes after the last of the three selectEntry calls, so that numbers missing from any of the
    // lists have been collected by then.
    missing.tell();
    return true;
}

// Builds the whole rule in a local list and replaces the caller's in one step. The texts are added
// by position, so their order must match the Item constants that ReadRuleList uses; a new item in
// the middle would shift those behind it.
bool Frm_Periode::WriteRuleList()
{
    QString dayMask, monthMask;
    for (QCheckBox *c : ChkJour)
        dayMask += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    for (QCheckBox *c : ChkMois)
        monthMask += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    auto number = [](QLineEdit *e) { return QString::number(LeadingNumber(General::KeepDigits(e->text()))); };

    QStringList l;
    // Position 0 is left empty, so the start time lands at position 1.
    l << QString();
    l << TxtHeures[0]->text() + QLatin1Char(':') + TxtMinutes[0]->text();
    l << TxtHeures[1]->text() + QLatin1Char(':') + TxtMinutes[1]->text();
    l << QString::number(entryNumber(DecalJour));
    l << QString::number(selectedKind());
    l << (OptionJour[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    // Steps and masks are written for all kinds, whichever is selected, so the settings of the
    // other kinds survive an edit.
    l << number(TousLesJours) << number(ToutesLesSem) << dayMask;
    l << (OptionMois[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    l << number(TousLesMois) << QString::number(entryNumber(JourMois)) << monthMask;
    l << number(TousLesAns) << QString::number(entryNumber(MoisAn));
    const QDate start = ParseDisplayDate(DateDeb->text());
    l << (start.isValid() ? FormatDisplayDate(start) : DateDeb->text());
    const QDate end = ParseDisplayDate(DateFin->text());
    // The end date is stored only when its option is chosen and the text is a real date. Otherwise
    // EmptyDate is written, even if a date is still standing in the disabled field.
    l << ((OptionFin[1]->isChecked() && end.isValid()) ? FormatDisplayDate(end) : EmptyDate);
    *m_ruleList = l;
    return true;
}

// --- Buttons ---------------------------------------------------------------------------------

void Frm_Periode::Valider_Click()
{
    // Runs before the checks, so that they and WriteRuleList see the focused field after its
    // correction. Each refusal below returns with the dialog open and the caller's list unchanged.
    correctFocusedField();
    auto refuse = [](const QString &text) {
        Msg::MsgBox(text, Msg::Ok | Msg::Information, QStringLiteral("Erreur"));
    };
    // Start and end can only be compared when both fall on the same day. With "J+1", a rule from
    // 22:00 to 06:00 is valid and skips this check; with "J" it is refused, as is 09:00 to 09:00.
    if (entryNumber(DecalJour) == 0) {
        // A start or end that is not a time cannot be compared: refused like inconsistent hours.
        bool ok[4];
        const QTime start(TxtHeures[0]->text().toInt(&ok[0]), TxtMinutes[0]->text().toInt(&ok[1]));
        const QTime end(TxtHeures[1]->text().toInt(&ok[2]), TxtMinutes[1]->text().toInt(&ok[3]));
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || !start.isValid() || !end.isValid() || end <= start) {
            refuse(QStringLiteral("Incohérence sur les horaires"));
            return;
        }
    }
    // Only the chosen kind is checked, so an empty day mask does not stop a monthly rule. A daily
    // rule needs no check of its own here.
    switch (selectedKind()) {
    case Weekly:
        if (std::none_of(ChkJour.begin(), ChkJour.end(), [](QCheckBox *c) { return c->isChecked(); })) {
            refuse(QStringLiteral("Vous devez au moins définir un jour !"));
            return;
        }
        break;
    case Monthly:
        if (std::none_of(ChkMois.begin(), ChkMois.end(), [](QCheckBox *c) { return c->isChecked(); })) {
            refuse(QStringLiteral("Vous devez au moins définir un mois !"));
            return;
        }
        break;
    case Yearly: {
        // For a yearly rule, TousLesAns holds the day of the month, not a number of years. The day
        // and the chosen month are tried as a date in 2000, a leap year, so 29 February passes,
        // while 31 with the fourth month gives "31/04/2000" and is refused. Both parts need two
        // digits to fit the format.
        const QString text = twoDigits(TousLesAns->text()) + QLatin1Char('/') + twoDigits(entryNumber(MoisAn) + 1) +
                             QStringLiteral("/2000");
        if (!QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid()) {
            refuse(QStringLiteral("Incohérence sur la périodicité"));
            return;
        }
        break;
    }
    default:
        break;
    }
    // A rule without a first day could never be expanded: it is not handed back.
    if (!ParseDisplayDate(DateDeb->text()).isValid()) {
        refuse(QStringLiteral("Date de début incorrecte"));
        DateDeb->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (WriteRuleList()) {
        // These marks are set only after the list has been written. EditRule asks for m_validated
        // when creating, since DialogExchange may already have been filled before the dialog
        // opened.
        DialogExchange = QStringLiteral("OK");
        m_validated = true;
        done(QDialog::Accepted);
    }
}

void Frm_Periode::Quitter_Click()
{
    correctFocusedField();
    // An empty DialogResult makes EditRule return false when creating. DialogExchange is left as
    // it is, and the caller's rule list has not been touched.
    DialogResult.clear();
    close();
}

void Frm_Periode::Tester_Click()
{
    correctFocusedField();
    const QDate testStart = ParseDisplayDate(DtDebTest->text());
    if (!testStart.isValid()) {
        Msg::MsgBox(QStringLiteral("Date de début incorrecte"), Msg::Ok | Msg::Information, QStringLiteral("Erreur"));
        return;
    }
    const QDate testEnd = ParseDisplayDate(DtFinTest->text());
    if (!testEnd.isValid()) {
        Msg::MsgBox(QStringLiteral("Date de fin incorrecte"), Msg::Ok | Msg::Information, QStringLiteral("Erreur"));
        return;
    }
    // Old results go before the remaining checks, so a refusal from here on leaves an empty table.
    // A wrong test date, caught above, still leaves the previous results standing.
    resetGrid();

    PeriodicityRule rule;
    rule.datedeb = ParseDisplayDate(DateDeb->text());
    if (!rule.datedeb.isValid())
        return;
    // A test range that ends before the rule starts can contain no occurrence. Equal dates pass,
    // because that one day may hold one. The test against the end date below is the mirror image.
    if (testEnd < rule.datedeb) {
        Msg::MsgBox(QStringLiteral("Période en dehors"), Msg::Ok | Msg::Information, periodOutsideTitle());
        return;
    }
    if (OptionFin[1]->isChecked()) {
        rule.datefin = ParseDisplayDate(DateFin->text());
        if (!rule.datefin.isValid()) {
            Msg::MsgBox(QStringLiteral("Date de fin non renseignée"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
            return;
        }
        if (testStart > rule.datefin) {
            Msg::MsgBox(QStringLiteral("Période en dehors"), Msg::Ok | Msg::Information, periodOutsideTitle());
            return;
        }
    }
    // The rule as the controls show it; the day numbers are used only when they are numbers.
    auto dayNumber = [](QLineEdit *e) {
        // Stricter than LeadingNumber: "15" gives 15, but "1a" and an empty field give 0.
        const QString t = e->text().trimmed();
        return (!t.isEmpty() && General::KeepDigits(t) == t) ? t.toInt() : 0;
    };
    rule.hordeb = TxtHeures[0]->text() + QLatin1Char(':') + TxtMinutes[0]->text();
    rule.horfin = TxtHeures[1]->text() + QLatin1Char(':') + TxtMinutes[1]->text();
    rule.jourfin = entryNumber(DecalJour);
    rule.periodicite = OptionQuotidien->isChecked() ? Daily
                       : OptionHebdo->isChecked()   ? Weekly
                       : OptionMensuel->isChecked() ? Monthly
                       : OptionAnnuel->isChecked()  ? Yearly
                                                    : -1;
    rule.typequot = OptionJour[0]->isChecked() ? 0 : 1;
    rule.jourquot = LeadingNumber(TousLesJours->text());
    rule.jourhebdo = LeadingNumber(ToutesLesSem->text());
    rule.jour.clear();
    for (QCheckBox *c : ChkJour)
        rule.jour += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    rule.typemois = OptionMois[0]->isChecked() ? 0 : 1;
    rule.jourmois = dayNumber(TousLesMois);
    rule.jourfinmois = entryNumber(JourMois);
    rule.mois.clear();
    for (QCheckBox *c : ChkMois)
        rule.mois += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    rule.jourmoisan = dayNumber(TousLesAns);
    rule.moisan = entryNumber(MoisAn);

    WorkingDays working{};
    // Working days come from the tags, not from the ticks, because the ticks are the days of a
    // weekly rule. A box without a tag counts as not worked.
    for (int i = 0; i < 7; ++i)
        working[size_t(i)] = ChkJour[size_t(i)]->property("tag").toString() == QLatin1String("1");

    // A step below 1 (a box not yet corrected) lists nothing rather than looping.
    const Expansion ex = ExpandOccurrences(rule, testStart, testEnd, working, ExpansionMode::Tester);
    Tableau->setRowCount(ex.occurrences.size());
    for (int r = 0; r < ex.occurrences.size(); ++r) {
        const Occurrence &o = ex.occurrences.at(r);
        // Rows are numbered from 1 for the reader. The table takes ownership of each item, so
        // nothing has to be deleted here.
        Tableau->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        Tableau->setItem(r, 1, new QTableWidgetItem(o.startText()));
        Tableau->setItem(r, 2, new QTableWidgetItem(o.endText()));
    }
}

// --- Opener ----------------------------------------------------------------------------------

bool Frm_Periode::EditRule(QStringList &ruleList, bool handOver, bool create, const QString &taskStartDate,
                           QWidget *owner)
{
    // Opens the editor on ruleList, which changes only if the rule is validated. handOver decides
    // whether the list is shown for editing or the dialog starts with defaults and taskStartDate.
    Frm_Periode editor(&ruleList, taskStartDate, owner); // its load clears DialogExchange
    // Has to stand between construction, which clears it, and exec, whose first show event reads
    // it to decide whether to load the rule.
    DialogExchange = handOver ? QStringLiteral("OK") : QString();
    // DialogResult starts as "OK" only when creating. Quitter_Click empties it, which is how a
    // cancelled creation is recognised below.
    if (create)
        DialogResult = QStringLiteral("OK");
    Modal::exec(&editor);
    // Create accepts only a validated rule: closing the editor that opened on a cancelled
    // rule must not bring that rule back.
    if (create)
        return DialogResult == QLatin1String("OK") && !DialogExchange.isEmpty() && editor.Validated();
    // When not creating, the result only tells whether DialogExchange is filled. With handOver
    // set, closing the editor without validating therefore also returns true, and ruleList is as
    // it was; without handOver, true needs a validated rule.
    return !DialogExchange.isEmpty();
}
