// The board window driven by its control names, on a SQLite fixture for the working
// hours, the change stamp and the undo history, with a fixture of rows and bars.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/planning/boardfixture.h"
#include "clients/clienteditor.h"
#include "planning/view/frm_param_filtres.h"
#include "planning/view/paramplanning.h"
#include "planning/view/phraseeditor.h"
#include "planning/view/phraseeditorwidget.h"
#include "planning/view/planning.h"
#include "planning/view/tooltipwindow.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/fonts.h"
#include "core/sharedstate.h"
#include "tasks/data/taskrecord.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QStyleOptionComboBox>
#include <QStyle>

using BoardData::BoardBar;
using BoardData::BoardRow;

namespace {

// Expected dates across the tests are worked out from this Saturday: a lone "5" typed in the date
// box becomes 05/03/2027, and a task of 19/03 counts as yesterday's. Moving it means recalculating
// those expectations.
const QDate Today(2027, 3, 20);

// Rows R1..Rn; per row a few bars placed from the first displayed day, and holidays.
struct Fixture {
    int rows = 30;
    // Counts bar loads that went through; a load refused by failBars returns before the count.
    // Tests compare it before and after an action to tell a reload from a mere redraw.
    int barsLoaded = 0;
    // Counts the times the row list was really rebuilt, not the calls that kept the existing rows.
    int rowLoads = 0;
    QString firstLabel = QStringLiteral("Ressource 1");
    // Makes the next bar load report failure; failedBarLoadClosesTheBoard sets it once the board
    // is already open.
    bool failBars = false;

    void install()
    {
        BoardWindows::Loaders l;
        // With IfChanged and a list already filled, the rows are kept and nothing is counted, so
        // rowScrollRedrawsWithoutReloading can tell kept rows from rebuilt ones. An empty list is
        // filled whatever the mode.
        l.rows = [this](BoardData::BoardState &, BoardData::BoardRowList &list, BoardData::Reload mode) {
            if (mode == BoardData::Reload::IfChanged && !list.rows.isEmpty())
                return true;
            ++rowLoads;
            list.rows.clear();
            for (int i = 1; i <= rows; ++i) {
                BoardRow r;
                r.key = QStringLiteral("C%1").arg(i);
                // Only the first row takes the configurable label, which lets a test put markup
                // there and leave the other names alone.
                r.text = i == 1 ? firstLabel : QStringLiteral("Ressource %1").arg(i);
                r.recordNo = i;
                r.smallIcon = BoardData::IconResourcePerson;
                r.backColour = 16777215;
                r.textColour = 0;
                list.rows << r;
            }
            return true;
        };
        l.holidays = [](BoardData::HolidayList &h, BoardData::Reload) {
            h.items.clear();
            // One holiday that comes back each year and one tied to a single date. The year 2000
            // of the first is only a carrier for day and month, as annual is set; the second falls
            // on the Wednesday that the colour test samples.
            BoardData::PublicHoliday xmas;
            xmas.text = QStringLiteral("25/12");
            xmas.annual = true;
            xmas.date = QDate(2000, 12, 25);
            BoardData::PublicHoliday once;
            once.text = QStringLiteral("24/03/2027");
            once.date = QDate(2027, 3, 24);
            h.items << xmas << once;
            h.loaded = true;
            return true;
        };
        // Lays three bars per row, relative to the first displayed day, so whatever period is
        // shown has bars in it. Tasks are numbered on from row to row: row 1 has 1 to 3, row 2 has
        // 4 to 6, and 30 rows give 90 bars.
        l.bars = [this](BoardData::BoardState &s, BoardData::TabPlanning &grid) {
            if (failBars)
                return false;
            ++barsLoaded;
            grid.clear();
            const QDate first = s.TextDate;
            qint64 task = 1;
            for (int r = 1; r <= rows; ++r) {
                for (int k = 0; k < 3; ++k) {
                    BoardBar b;
                    b.task = task++;
                    b.rowKey = r;
                    b.slice = b.task;
                    // The remainder keeps the start day inside the period, and qMax avoids a
                    // division by zero when no day is displayed. In a week of 7 days, row 1 gets
                    // days 1, 4 and 0, the last from (1 + 6) % 7.
                    const QDate d = first.addDays((r + k * 3) % qMax(1, s.DisplayedDayCount));
                    // Bar k starts at 9 + k o'clock and ends k days later at 13 + k: the first
                    // stays within one day, the second runs overnight and the third spans two
                    // nights. In a week, row 1's second bar goes from day 4 at 10:00 to day 5 at
                    // 14:00.
                    b.start = QDateTime(d, QTime(9 + k, 0));
                    b.end = QDateTime(d.addDays(k), QTime(13 + k, 0));
                    b.backColour = k == 0 ? 65280 : 12640511;   // the first bar of a row is green
                    // Only the third bar of a row is locked and only the second carries an alert,
                    // so each row shows a plain, an alerted and a locked bar.
                    b.lock = k == 2 ? 1 : 0;
                    b.alert = k == 1 ? 5 : 0;
                    grid.append(b);
                    // The texts are set after append because they are addressed by row number, and
                    // the bar just added is the last one. The label has two lines and the bubble
                    // contains tags, which are meant to be seen as typed.
                    grid.setCellText(grid.rowCount() - 1, BoardData::ColLabel, QStringLiteral("Tâche %1\r\nligne 2").arg(b.task));
                    grid.setCellText(grid.rowCount() - 1, BoardData::ColBubble, QStringLiteral("<b>pas du gras</b>\r\nFin"));
                }
            }
            return true;
        };
        BoardWindows::setLoadersForTests(l);
    }
};

// Runs one statement and reports the SQL text if it fails. QVERIFY2 returns from this helper only:
// the test is marked as failed, but its remaining lines still run.
void exec(const QString &sql)
{
    QVERIFY2(SharedDatabase->execute(Db::SqlStatement(sql)), qPrintable(sql));
}

// Takes the folder from the environment when the variable is set, else a screenshots folder under
// the current directory. mkpath also creates missing parents and accepts a folder that already
// exists.
QString screenshotDir()
{
    QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

// Each test runs between init() and cleanup(), with its own settings, database, fixed clock and
// loaders. Most tests store what they need first, call openBoard(), then act on the window through
// w and measure the effect with the counters in fx. What must be known at opening has to be
// written before openBoard().
class TestPlanningWindow : public QObject {
    Q_OBJECT
    Fixture fx;
    // Owned by the test and deleted in cleanup(). It stays null in tests that do not call
    // openBoard(), and must be set back to null when the board has destroyed itself.
    Planning *w = nullptr;

    // Builds the window directly and calls Form_Activate() by hand, so the first load is finished
    // on return and a test can count from there without waiting. PlanningOpen is set here because
    // OpenPlanningBoard() is not used. A window that does not become active gives a warning rather
    // than a failure, as that depends on the desktop.
    Planning *openBoard()
    {
        w = new Planning;
        w->resize(1200, 700);
        w->show();
        w->activateWindow();
        if (!QxTest::waitActive(w))
            qWarning("the board window did not become active");
        PlanningOpen = true;
        w->Form_Activate();
        return w;
    }
    // Looks the item up on the current board, so it can only be used after openBoard().
    QAction *act(const char *name) { return w->item(QString::fromLatin1(name)); }

private slots:
    // The order matters: the database must be open before its tables are ensured and filled, and
    // the loaders are installed last, on a fixture whose counters are back at zero.
    void init()
    {
        QxTest::freshSettings();
        // Time stands still at 10:00 unless a test moves it, so refresh intervals are measured
        // without real waiting.
        Clock::setFixed(QDateTime(Today, QTime(10, 0)));
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(BoardFixture::ensureTables());
        // Emptied first so that the row inserted next is the only set of working hours. It gives a
        // day from 08:00 to 18:00 with a break at noon, worked from Monday to Friday.
        exec(QStringLiteral("delete from qx_paramplan"));
        QVERIFY(BoardFixture::insert("qx_paramplan", {{"hordeb", "08:00"}, {"horfin", "18:00"}, {"hordmatmens", "08:00"},
                                                     {"horfmatmens", "12:00"}, {"hordapmens", "14:00"}, {"horfapmens", "18:00"},
                                                     {"hordmatann", "08:00"}, {"horfapann", "18:00"}, {"jourstrav", "1111100"}}));
        exec(QStringLiteral("delete from qx_refresh"));
        // The part before the slash is the computer that made the last change; the window title is
        // expected to show it. Refresh tests overwrite this row to imitate a change made
        // elsewhere.
        exec(QStringLiteral("insert into qx_refresh (utilmaj) values ('POSTE1/00036000')"));
        // Types 4 and 7 are the only ones added here: tasks are created with 4, the settings
        // dialog is expected to offer 7, and 77 serves as a type that does not exist.
        QVERIFY(BoardFixture::addTaskType(4, QStringLiteral("Maintenance")));
        QVERIFY(BoardFixture::addTaskType(7, QStringLiteral("Installation")));
        // The undo history is counted per computer under this name.
        ComputerName = QStringLiteral("POSTE1");
        UserManagementOn = false;
        // A new value puts the counters, the label and the failure switch back to their defaults
        // before the loaders are handed over.
        fx = Fixture();
        fx.install();
    }
    // Also runs after a failed check, which leaves a test in the middle; that is why ModalDepth
    // and PlanningOpen are reset here too. The board is deleted first, while its loaders and the
    // database still exist.
    void cleanup()
    {
        delete w;
        w = nullptr;
        PlanningOpen = false;
        ModalDepth = 0;
        BoardWindows::setLoadersForTests({});
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    // Stored values that cannot be used are replaced, and the replacement is written back to the
    // settings. A usable value such as presentation 2 is simply applied.
    void startUpReadsTheStoredChoices()
    {
        Module1::WriteRegistryValue("Planning", "Periode", "Weekly");   // a caption of another language
        Module1::WriteRegistryValue("Planning", "Presentation", "2");
        Module1::WriteRegistryValue("Planning", "NbJours", "12abc");
        Module1::WriteRegistryValue("Planning", "Raffraichissement", "45");
        openBoard();
        QCOMPARE(w->ComboPres->count(), 9);
        // "Weekly" matches no caption offered here, so the monthly kind is taken, and the settings
        // then hold that caption.
        QCOMPARE(w->PeriodKind, QStringLiteral("Mensuel"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "Periode"), QStringLiteral("Mensuel"));
        QCOMPARE(w->state.BoardPresentation, 2);
        QVERIFY(act("MenAffTache")->isChecked());
        // The text box keeps the stored text as it is, while the scroll bar takes the number at
        // its start: "12abc" gives 12.
        QCOMPARE(w->TxtNbJours->text(), QStringLiteral("12abc"));
        QCOMPARE(w->VScrollNbJours->value(), 12);
        // 45 seconds is not one of the offered intervals, so automatic refresh falls back to 0,
        // with the matching menu item checked.
        QCOMPARE(w->RefreshSeconds, 0);
        QVERIFY(act("Raff0")->isChecked());
        QCOMPARE(Module1::ReadRegistryValue("Planning", "Raffraichissement"), QStringLiteral("0"));
        QCOMPARE(w->PeriodStart, Today);
        QCOMPARE(w->DisplayedDays, 31);
        QVERIFY(w->Timer3->isActive());
        QVERIFY(w->windowTitle().contains(QStringLiteral("Mise à jour : POSTE1/")));
        // Showing, activating and initialising the window must add up to a single load.
        QCOMPARE(fx.barsLoaded, 1);
        QCOMPARE(w->item("MenAnnulation")->text(), QStringLiteral("Annuler"));
        // Nothing is in the history yet, so the undo item has no count in its caption and is
        // disabled.
        QVERIFY(!w->item("MenAnnulation")->isEnabled());
    }

    // Uses the real opening function instead of openBoard(). The first load then comes through the
    // event loop, hence the waiting checks. Since w stays null, cleanup() does not know these
    // windows and the test has to release the last one itself.
    void openedOnceAndReopenedWithTheSeenStamp()
    {
        Planning *first = OpenPlanningBoard();
        QVERIFY(PlanningOpen);
        QTRY_VERIFY(first->BoardInitialised && first->refreshCount() == 1);
        QCOMPARE(OpenPlanningBoard(), first);      // shown again, not reloaded
        QCOMPARE(first->refreshCount(), 1);
        first->item("MenQuitter")->trigger();
        QVERIFY(!PlanningOpen);
        // The flag drops as soon as the board is closed, but the window object goes a little
        // later, so its end has to be awaited before opening again.
        QTRY_VERIFY(!PlanningInstance.exists());
        Planning *second = OpenPlanningBoard();
        QVERIFY(second != first || !PlanningInstance.exists());
        QVERIFY(second->windowTitle().contains(QStringLiteral("Mise à jour : POSTE1/")));
        // Releasing the instance directly, without the menu, must also clear the open flag.
        PlanningInstance.release();
        QVERIFY(!PlanningOpen);
    }

    void periodKinds_data()
    {
        // Each row names a menu item, the number of days it must show and the number of
        // subdivisions per day. The 120 of the day kind belongs to the working hours stored by
        // init(); zeroLengthWorkingDay gets 24 from the same item.
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("days");
        QTest::addColumn<float>("subdivisions");
        QTest::newRow("day") << "Affjournalier" << 1 << 120.0f;
        QTest::newRow("week") << "Affsemaine" << 7 << 20.0f;
        QTest::newRow("two weeks") << "Aff2Semaines" << 14 << 10.0f;
        QTest::newRow("month") << "Affmensuel" << 31 << 2.0f;
        QTest::newRow("quarter") << "AffTrimestriel" << 92 << 1.0f;
        // Counted from 20/03/2027, three months are 92 days, and a year is 366 because it takes in
        // 29/02/2028. Check these numbers again if Today moves.
        QTest::newRow("year") << "AffAnnuel" << 366 << 1.0f;
        // No number of days is stored after init(), so this row also fixes the default of 30.
        QTest::newRow("number of days") << "AffNbJours" << 30 << 2.0f;
    }
    void periodKinds()
    {
        QFETCH(QString, item);
        QFETCH(int, days);
        QFETCH(float, subdivisions);
        openBoard();
        // Counted from after the opening, so the check below sees only the refresh caused by the
        // item. The month row picks the kind already shown and must refresh just the same.
        const int before = w->refreshCount();
        w->item(item)->trigger();
        QCOMPARE(w->refreshCount(), before + 1);
        QVERIFY(w->item(item)->isChecked());
        QCOMPARE(w->DisplayedDays, days);
        QCOMPARE(w->DaySubdivisions, subdivisions);
        // The box for the number of days is of use to one kind only and must be hidden for the
        // others. isVisibleTo asks about the box relative to the board, whatever the state of the
        // board itself.
        QCOMPARE(w->TxtNbJours->isVisibleTo(w), item == QLatin1String("AffNbJours"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "Periode"), w->ComboPres->currentText());
        // The combo applies a kind the same way; no selection gives the monthly kind.
        w->ComboPres->setCurrentIndex(2);
        QCOMPARE(w->DisplayedDays, 7);
        w->ComboPres->setCurrentIndex(-1);
        QCOMPARE(w->PeriodKind, QStringLiteral("Mensuel"));
    }

    // A step button moves by an amount that depends on the period kind. Press and release are sent
    // separately because the press starts the repeat timer and the release must stop it.
    void stepButtonsMoveTheDate()
    {
        openBoard();
        w->TextDate->setText(QStringLiteral("31/01/2027"));
        QTest::mousePress(w->DroiteToute, Qt::LeftButton);
        QTest::mouseRelease(w->DroiteToute, Qt::LeftButton);
        // In the monthly kind this button moves by seven days: 31/01 plus 7 is 07/02.
        QCOMPARE(w->TextDate->text(), QStringLiteral("07/02/2027"));
        QVERIFY(!w->Timer1->isActive());
        act("AffAnnuel")->trigger();
        w->TextDate->setText(QStringLiteral("31/01/2027"));
        QTest::mousePress(w->DroiteToute, Qt::LeftButton);
        QTest::mouseRelease(w->DroiteToute, Qt::LeftButton);
        // In the yearly kind it moves by a month, and a day the target month lacks becomes its
        // last day: 31/01 gives 28/02, and so does 31/03 going back.
        QCOMPARE(w->TextDate->text(), QStringLiteral("28/02/2027"));
        w->TextDate->setText(QStringLiteral("31/03/2027"));
        QTest::mousePress(w->GaucheToute, Qt::LeftButton);
        QTest::mouseRelease(w->GaucheToute, Qt::LeftButton);
        QCOMPARE(w->TextDate->text(), QStringLiteral("28/02/2027"));
        QTest::mousePress(w->DateMoins, Qt::LeftButton);
        QVERIFY(w->Timer1->isActive());           // held: repeats start
        QCOMPARE(w->Timer1->interval(), 500);
        QTest::mouseRelease(w->DateMoins, Qt::LeftButton);
        QVERIFY(!w->Timer1->isActive());
        // One press and release makes one step of a day, from 28/02 to 27/02; the timer had no
        // chance to add another.
        QCOMPARE(w->TextDate->text(), QStringLiteral("27/02/2027"));
    }

    // The event goes to the native window, not to the combo, so that Qt finds the widget under the
    // pointer and passes the event on to its parents as it does for a real wheel. A notch handled
    // at two levels would give 03/03 instead of 02/03.
    void oneWheelNotchOverAControlIsOneStep()
    {
        // Over a drop-down of the filter bar the notch steps the date and nothing else.
        openBoard();
        Module1::WriteRegistryValue("Planning", "WheelAction", "1");
        // The wheel setting takes effect at a refresh, so writing it is not enough.
        w->RefreshBoard();
        w->TextDate->setText(QStringLiteral("01/03/2027"));
        const int kind = w->ComboPres->currentIndex();
        const QPointF at = w->ComboPres->mapTo(w, QPointF(w->ComboPres->rect().center()));
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->windowHandle(), &e);
        QCOMPARE(w->TextDate->text(), QStringLiteral("02/03/2027"));
        QCOMPARE(w->ComboPres->currentIndex(), kind);
    }

    // Every step must show at once in the date box, while the costly bar load may run far less
    // often. The checks therefore give upper bounds on the number of loads and exact values for
    // the dates.
    void heldStepsAndWheelAreCoalesced()
    {
        openBoard();
        w->TextDate->setText(QStringLiteral("01/03/2027"));
        const int loads = fx.barsLoaded;
        // A burst of wheel turns and a held button: every step moves the date, the reloads
        // are gathered.
        Module1::WriteRegistryValue("Planning", "WheelAction", "1");
        w->RefreshBoard();
        const int afterSettings = fx.barsLoaded;
        QCOMPARE(afterSettings, loads + 1);
        QVERIFY(WheelScrollsDates);
        for (int i = 0; i < 10; ++i) {
            const QPointF at = w->PicDetail->mapTo(w, QPointF(50, 50));
            QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w->windowHandle(), &e);
        }
        // Ten notches, each a day: 01/03 becomes 11/03.
        QCOMPARE(w->TextDate->text(), QStringLiteral("11/03/2027"));
        // During the burst at most one load may run at once; the rest is left to a single pending
        // refresh, which brings the total to two at most. PeriodStart catches up with the date box
        // when that refresh has run.
        QVERIFY(fx.barsLoaded - afterSettings <= 1);
        QVERIFY(w->refreshPending());
        QTRY_VERIFY(!w->refreshPending());
        QVERIFY(fx.barsLoaded - afterSettings <= 2);
        QCOMPARE(w->PeriodStart, QDate(2027, 3, 11));

        QTest::mousePress(w->DatePlus, Qt::LeftButton);
        const int held = fx.barsLoaded;
        for (int i = 0; i < 20; ++i)
            w->Timer1_Timer();
        // One step from the press and twenty from the timer calls make 21 days: 11/03 plus 21 is
        // 01/04.
        QCOMPARE(w->TextDate->text(), QStringLiteral("01/04/2027"));
        QVERIFY(fx.barsLoaded - held <= 1);
        QTest::mouseRelease(w->DatePlus, Qt::LeftButton);
        QVERIFY(!w->Timer1->isActive());
        // A message box that takes the mouse while the button is held ends the repeat.
        QTest::mousePress(w->DatePlus, Qt::LeftButton);
        QVERIFY(w->Timer1->isActive());
        const QString shown = w->TextDate->text();
        // While a modal window is open, the tick must stop the timer without making a step, since
        // the release of the button may never reach the board. The depth is put back before the
        // checks so that a failure does not leave it raised.
        ModalDepth = 1;
        w->Timer1_Timer();
        ModalDepth = 0;
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->TextDate->text(), shown);
        QTest::mouseRelease(w->DatePlus, Qt::LeftButton);
    }

    // Both boxes validate when they lose the focus, so each case sets the focus, types, and moves
    // the focus to the bar area. The corrected text is awaited, and the load count shows that one
    // entry costs one reload.
    void dateBoxAndNumberOfDays()
    {
        openBoard();
        QxTest::MsgRecorder rec;
        w->PicDetail->setFocus();
        // Without this turn of the event loop, late focus moves from the activation could trigger
        // a validation after the count is taken and upset it.
        QTest::qWait(0);                         // the activation's own focus moves are done
        int loads = fx.barsLoaded;
        w->TextDate->setFocus();
        w->TextDate->setText(QStringLiteral("5"));
        w->PicDetail->setFocus();
        // A day on its own is completed with the month and year: "5" becomes 05/03/2027.
        QTRY_COMPARE(w->TextDate->text(), QStringLiteral("05/03/2027"));
        QCOMPARE(fx.barsLoaded, loads + 1);
        QVERIFY(w->PicDetail->hasFocus());       // the layout keeps the focus in the bar area
        QTest::qWait(0);
        QCOMPARE(fx.barsLoaded, loads + 1);      // and nothing validates the box again
        w->TextDate->setFocus();
        w->TextDate->setText(QStringLiteral("31/12/1849"));
        w->PicDetail->setFocus();
        // A date outside the limits gives one message, and the box goes back to today, not to the
        // 05/03 it held before.
        QTRY_COMPARE(w->TextDate->text(), QStringLiteral("20/03/2027"));
        QCOMPARE(rec.texts(), QStringList({"Date incorrecte 1850 -> 2100"}));
        act("AffNbJours")->trigger();
        // The three cases are below the minimum, above the maximum, and a number with a letter in
        // it, which is dropped: "1a2" gives 12. The corrected value is also what gets stored.
        for (auto c : {std::make_pair("0", "1"), std::make_pair("400", "365"), std::make_pair("1a2", "12")}) {
            w->TxtNbJours->setFocus();
            w->TxtNbJours->setText(QString::fromLatin1(c.first));
            loads = fx.barsLoaded;
            w->PicDetail->setFocus();
            QTRY_COMPARE(w->TxtNbJours->text(), QString::fromLatin1(c.second));
            QCOMPARE(Module1::ReadRegistryValue("Planning", "NbJours"), QString::fromLatin1(c.second));
            QCOMPARE(fx.barsLoaded, loads + 1);
        }
        QCOMPARE(w->DisplayedDays, 12);
        QCOMPARE(w->VScrollNbJours->value(), 12);
    }

    // Displaying a year means testing hundreds of days, so a range message raised per day would
    // flood the user. Only the start date chosen may raise one.
    void datesPastTwoThousandOneHundredDoNotFloodMessages()
    {
        openBoard();
        QxTest::MsgRecorder rec;
        act("AffAnnuel")->trigger();
        w->TextDate->setText(QStringLiteral("01/01/2099"));
        w->RefreshBoard();                       // a year with an annual holiday every day tested
        QCOMPARE(rec.count(), 0);
        w->TextDate->setText(QStringLiteral("01/01/2100"));
        w->RefreshBoard();                       // the period runs past 2100: no message per day
        QCOMPARE(rec.count(), 0);
        // 01/01/2100 is still accepted as a start; one step further is not. The refusal gives a
        // single message, and the period starts again from today.
        w->DateStep = 1;
        w->StepDisplayedDate();
        w->RefreshBoard();
        QCOMPARE(rec.count(), 1);                // the start itself is refused once
        QCOMPARE(w->PeriodStart, Today);
    }

    // The hours must be changed before the opening. A day that starts and ends at 10:00 has length
    // zero, and dividing by it would put infinities or NaN into the bar positions, which is what
    // the loop looks for. The subdivisions are then expected to be 24.
    void zeroLengthWorkingDay()
    {
        exec(QStringLiteral("update qx_paramplan set hordeb = '10:00', horfin = '10:00'"));
        openBoard();
        act("Affjournalier")->trigger();
        QCOMPARE(w->DaySubdivisions, 24.0f);
        for (const BoardBar &b : w->TabPlanning.bars()) {
            QVERIFY(std::isfinite(b.left) && std::isfinite(b.right));
            QVERIFY(std::isfinite(b.startX) && std::isfinite(b.endX));
        }
    }

    // Walks through the menu groups in turn: presentation, colouring and mouse mode. In each, the
    // chosen item must be checked and the previous one unchecked; presentation and colouring are
    // also stored.
    void presentationAndColourMode()
    {
        openBoard();
        // Scrolled down on purpose: another presentation shows other rows, so the board must
        // return to its first row.
        w->VscrollRessources->setValue(5);
        QCOMPARE(w->FirstRow, 5);
        const int loads = fx.barsLoaded;
        act("MenAffClients")->trigger();
        QCOMPARE(w->state.BoardPresentation, 1);
        QCOMPARE(w->FirstRow, 1);
        QVERIFY(act("MenAffClients")->isChecked() && !act("MenAffRessources")->isChecked());
        QCOMPARE(Module1::ReadRegistryValue("Planning", "Presentation"), QStringLiteral("1"));
        QCOMPARE(fx.barsLoaded, loads + 1);
        QVERIFY(w->ComboCloture->isHidden());      // no VCloture stored: hidden for clients
        // The filter's visibility is stored under a key starting with V and takes effect at the
        // next refresh. It counts for clients only, as the switch back to resources shows.
        Module1::WriteRegistryValue("Filtres", "VCloture", "1");
        w->RefreshBoard();
        QVERIFY(!w->ComboCloture->isHidden() && !w->Lbl_Haut[9]->isHidden());
        act("MenAffRessources")->trigger();
        QVERIFY(w->ComboCloture->isHidden());      // never shown for resources
        act("MenCoulUrg")->trigger();
        QCOMPARE(Module1::ReadRegistryValue("Planning", "CoulAffTache"), QStringLiteral("2"));
        QCOMPARE(w->state.BarColourMode, 2);
        QVERIFY(act("MenCoulUrg")->isChecked() && !act("MenCoulTache")->isChecked());
        act("MenSelection")->trigger();
        QVERIFY(w->SelectionMode && !w->Timer2->isActive());
        QVERIFY(!act("MenCreation")->isChecked());
    }

    // The modal driver acts on the dialog while the double click is still blocked in it. If no
    // client editor opened, seen would stay empty and the comparison after the click would fail.
    void rowHeaderDoubleClickOpensTheRecord()
    {
        openBoard();
        act("MenAffClients")->trigger();
        QString seen;
        QxTest::MsgRecorder rec;   // the board's rows have no client record behind them
        QxTest::ModalDriver drive([&](QWidget *d) {
            if (auto *card = qobject_cast<ClientEditor *>(d))
                seen = d->objectName() + QLatin1Char('|') + card->NumberLabel()->text();
        });
        // Taken after the change of presentation, which reloads by itself.
        const int loads = fx.barsLoaded;
        // The second row shown, by its number; the board is read again afterwards.
        const int y = int(w->RowHeight * 1.5 / w->PicRessource->twipsPerPixelY());
        QTest::mouseDClick(w->PicRessource, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
        QCOMPARE(seen, QStringLiteral("GesParticuliers|2"));
        QCOMPARE(w->SelectedRowIndex, 2);
        QVERIFY(fx.barsLoaded > loads);
    }

    // Scrolling must move the rows with the data already in memory: neither the bar count nor the
    // row count may change.
    void rowScrollRedrawsWithoutReloading()
    {
        openBoard();
        const int loads = fx.barsLoaded, rowLoads = fx.rowLoads;
        QVERIFY(w->VscrollRessources->isVisible());
        QCOMPARE(w->VscrollRessources->maximum(), 30);
        // 40 is the key code of the down arrow; two presses go from row 1 to row 3.
        w->PicDetail_KeyDown(40, 0);
        w->PicDetail_KeyDown(40, 0);
        QCOMPARE(w->FirstRow, 3);
        QCOMPARE(fx.barsLoaded, loads);
        QCOMPARE(fx.rowLoads, rowLoads);
        // After a reload only the visible rows get hit rectangles.
        w->RefreshBoard();
        QCOMPARE(w->FirstRow, 3);
        // A bar that was painted has a bottom above zero. With three bars per row, at most 20
        // visible rows give at most 60 painted bars, out of the 90 loaded.
        int painted = 0;
        for (const BoardBar &b : w->TabPlanning.bars())
            if (b.bottom > 0) ++painted;
        QVERIFY(painted > 0 && painted <= 20 * 3);
        const BoardBar &hidden = w->TabPlanning.bar(0);  // row 1 is scrolled out
        // Zero is what marks a bar as not painted, so a stale rectangle from before the scroll
        // would make an invisible bar seem to be there.
        QCOMPARE(hidden.bottom, 0.0f);
    }

    // A reload needs all of these: the interval has passed, no modal window is open, and the
    // stored stamp differs from the one seen. The test removes one condition at a time, moving the
    // fixed clock and calling the timer handler by hand.
    void automaticRefreshFollowsTheStamp()
    {
        openBoard();
        w->item("Raff5")->trigger();
        QCOMPARE(Module1::ReadRegistryValue("Planning", "Raffraichissement"), QStringLiteral("5"));
        w->item("RaffTacheFond")->trigger();       // polls whatever window is in front
        QCOMPARE(Module1::ReadRegistryValue("Planning", "RaffAuto"), QStringLiteral("1"));
        int loads = fx.barsLoaded;
        // Six seconds, one more than the chosen interval of five. This poll finds nothing new, yet
        // the interval counts from it: the tick two seconds later is still too early.
        Clock::advance(6000);
        w->Timer3_Timer();
        QCOMPARE(fx.barsLoaded, loads);            // same stamp: no reload
        exec(QStringLiteral("update qx_refresh set utilmaj = 'POSTE2/00036100'"));
        Clock::advance(2000);
        w->Timer3_Timer();
        QCOMPARE(fx.barsLoaded, loads);            // the interval has not passed
        ModalDepth = 1;
        Clock::advance(6000);
        w->Timer3_Timer();
        QCOMPARE(fx.barsLoaded, loads);            // a modal window is open
        ModalDepth = 0;
        Clock::advance(6000);
        // Set so that the check after the reload proves the selection was cleared.
        w->SelectedRowIndex = 2;
        w->Timer3_Timer();
        QCOMPARE(fx.barsLoaded, loads + 1);
        QCOMPARE(w->SelectedRowIndex, 0);
        QCOMPARE(w->SeenRefreshStamp, QStringLiteral("POSTE2/00036100"));
        QVERIFY(w->windowTitle().contains(QStringLiteral("POSTE2/")));
        // A poll across midnight still measures the interval.
        exec(QStringLiteral("update qx_refresh set utilmaj = 'POSTE3/00000001'"));
        // The last refresh is kept in seconds since midnight: 86398 is 23:59:58. At 00:00:04 the
        // next day six seconds have passed, while a plain subtraction would give a large negative
        // number and block the refresh.
        w->LastRefreshTime = 86398;
        Clock::setFixed(QDateTime(Today.addDays(1), QTime(0, 0, 4)));
        loads = fx.barsLoaded;
        w->Timer3_Timer();
        QCOMPARE(fx.barsLoaded, loads + 1);
    }

    // The fixture's bar loader is wrapped to measure how deep loads nest. The request made inside
    // the first load must be postponed: depth stays at 1, and the second load comes later from the
    // event loop.
    void aRefreshNeverRunsInsideAnother()
    {
        openBoard();
        // A message box shown during a load lets timers run; what they ask is done after.
        QxTest::MsgRecorder rec;
        BoardWindows::Loaders l = BoardWindows::loaders();
        int depth = 0, maxDepth = 0, calls = 0;
        // The loader is copied before l.bars is replaced, so the wrapper calls the fixture's
        // version and not itself.
        auto bars = l.bars;
        l.bars = [&, bars](BoardData::BoardState &s, BoardData::TabPlanning &g) {
            ++depth; ++calls;
            maxDepth = qMax(maxDepth, depth);
            // Only the first load asks for another; without this condition each postponed refresh
            // would request the next one.
            if (calls == 1)
                w->RefreshBoard();                 // as a timer firing inside a message box would
            const bool ok = bars(s, g);
            --depth;
            return ok;
        };
        BoardWindows::setLoadersForTests(l);
        w->RefreshBoard();
        QCOMPARE(maxDepth, 1);
        QTRY_COMPARE(calls, 2);
        QCOMPARE(maxDepth, 1);
    }

    // The history has three entries for this computer and one for another, so the caption must say
    // 3 and not 4.
    void undoCaptionCountsThisComputer()
    {
        QVERIFY(BoardFixture::insert("histo_taches_desc", {{"noid", 1}, {"nomordi", "POSTE1"}, {"nohisto", 1}}));
        QVERIFY(BoardFixture::insert("histo_taches_desc", {{"noid", 2}, {"nomordi", "POSTE1"}, {"nohisto", 2}}));
        QVERIFY(BoardFixture::insert("histo_taches_desc", {{"noid", 3}, {"nomordi", "POSTE1"}, {"nohisto", 3}}));
        QVERIFY(BoardFixture::insert("histo_taches_desc", {{"noid", 4}, {"nomordi", "AUTRE"}, {"nohisto", 1}}));
        openBoard();
        QCOMPARE(w->item("MenAnnulation")->text(), QStringLiteral("Annuler (3)"));
        QVERIFY(w->item("MenAnnulation")->isEnabled());
        // The item undoes this computer's last change (the task created last), then the board
        // is read again.
        Tasks::TaskRecord task;
        task.slices = {{QDateTime(Today, QTime(9, 0)), QDateTime(Today, QTime(12, 0)), 0.5, 0}};
        task.resources = {1};
        // Saving the task adds the newest change of this computer, and the task's noid is used
        // afterwards to look for it. Undoing a creation means the task row is gone, so the count
        // by that number must be zero.
        QVERIFY(Tasks::SaveTask(task));
        const int loads = fx.barsLoaded;
        w->item("MenAnnulation")->trigger();
        QVERIFY(fx.barsLoaded > loads);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select count(*) from qx_taches_desc where noid = ?"), {task.noid}), rs));
        rs.moveFirst();
        QCOMPARE(rs.toInt(0), qint64(0));
    }

    // The refresh timer must stop at once, or it would keep asking for data that cannot be read.
    // The closing itself comes later through the event loop, so it is awaited.
    void failedBarLoadClosesTheBoard()
    {
        openBoard();
        fx.failBars = true;
        // Becomes null when the board is destroyed, which w itself would not show. Here the board
        // deletes itself, and w must then be cleared so that cleanup() does not delete it a second
        // time.
        QPointer<Planning> guard(w);
        w->RefreshBoard();
        QVERIFY(!w->Timer3->isActive());
        QTRY_VERIFY(!PlanningOpen);
        QTRY_VERIFY(guard.isNull());
        w = nullptr;
    }

    // Compares pixels of the painted picture, so positions in twips are divided by the twips per
    // pixel before use.
    void paintedColoursOfABarAndANonWorkingDay()
    {
        openBoard();
        act("Affsemaine")->trigger();
        w->TextDate->setText(QStringLiteral("15/03/2027"));   // a Monday
        w->RefreshBoard();
        // The first bar of row 1 (green) starts on day 1 (Tuesday) at 09:00 and ends at 13:00.
        const BoardBar &b = w->TabPlanning.bar(0);
        QVERIFY(b.right > b.left && b.bottom > b.top);
        const QImage img = w->PicDetail->picture();
        const double tx = w->PicDetail->twipsPerPixelX(), ty = w->PicDetail->twipsPerPixelY();
        // The middle of the bar, moved two pixels down. The fixture's 65280 is pure green, which
        // gives (0, 255, 0).
        const QPoint inBar(int((b.left + b.right) / 2 / tx), int((b.top + b.bottom) / 2 / ty) + 2);
        QCOMPARE(img.pixelColor(inBar), QColor(0, 255, 0));
        // Saturday (day 5) is not a working day: the default grey, in a row where no bar
        // covers that day.
        auto freeRowPixel = [&](double day) {
            for (int row = 1; row <= 20; ++row) {
                bool covered = false;
                for (const BoardBar &o : w->TabPlanning.bars())
                    if (o.rowKey == row && o.bottom > 0 && o.right >= day * w->DayWidth - 60 && o.left <= (day + 0.1) * w->DayWidth + 60)
                        covered = true;
                if (!covered)
                    return QPoint(int(day * w->DayWidth / tx) + 2, int((row - 0.5) * w->RowHeight / ty));
            }
            return QPoint(-1, -1);
        };
        const QPoint sat = freeRowPixel(5.0);
        QVERIFY(sat.x() >= 0);
        QCOMPARE(img.pixelColor(sat), QColor(0xAB, 0xAB, 0xAB));
        const QPoint tue = freeRowPixel(1.0);
        QCOMPARE(img.pixelColor(tue), QColor(192, 255, 255));        // even weekday colour
        // Wednesday 24/03 is a holiday only in the week that holds it.
        w->TextDate->setText(QStringLiteral("22/03/2027"));
        w->RefreshBoard();
        const QImage img2 = w->PicDetail->picture();
        const QPoint wed = freeRowPixel(2.0);
        QVERIFY(wed.x() >= 0);
        QCOMPARE(img2.pixelColor(wed), QColor(255, 0, 0));
    }

    // Makes pictures for a person to look at; the test itself only checks that they could be
    // saved. The markup in the first label shows there whether names are drawn as plain text. It
    // is set before the opening because the rows are loaded then.
    void screenshotsOfWeekMonthYear()
    {
        fx.firstLabel = QStringLiteral("<b>Pas du gras</b>");
        openBoard();
        w->resize(1400, 800);
        const QString dir = screenshotDir();
        for (auto k : {std::make_pair("Affsemaine", "week"), std::make_pair("Affmensuel", "month"), std::make_pair("AffAnnuel", "year")}) {
            // Set before the item is triggered, so the refresh that the item causes already uses
            // this date.
            w->TextDate->setText(QStringLiteral("01/03/2027"));
            act(k.first)->trigger();
            const QString file = dir + QStringLiteral("/board-%1.png").arg(QString::fromLatin1(k.second));
            QVERIFY(w->grab().save(file));
        }
        qInfo("Board screenshots in %s", qPrintable(dir));
    }

    // A text set on the bubble waits until Create(), which replaces the window by a new one.
    // Labels guess the format of a text by default, so the plain format must be set explicitly or
    // the tags would be taken as markup.
    void bubbleShowsPlainText()
    {
        openBoard();
        CTooltip *t = w->BarTooltip;
        QVERIFY(t && t->TipWindow());
        QFrame *first = t->TipWindow();
        t->setText(QStringLiteral("<b>x</b>\r\nligne 2"));
        QVERIFY(t->TipWindow() == first);          // nothing changes before Create
        QVERIFY(t->Create());
        // A guarded pointer, because the last check expects this window to be destroyed once the
        // bubble has no parent control and Create() runs again.
        QPointer<QFrame> second = t->TipWindow();
        QVERIFY(second && second != first);
        auto *label = second->findChild<QLabel *>(QStringLiteral("TipText"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>x</b>\nligne 2"));
        QCOMPARE(second->findChild<QLabel *>(QStringLiteral("TipTitle"))->text(), QStringLiteral("Détail :"));
        t->setHwndParentControl(nullptr);
        QVERIFY(t->Create());
        QVERIFY(second.isNull() && !t->TipWindow());
    }

    // Opens the dialog twice: once to correct, change and save values, and once to leave without
    // saving. The stored values put in first are partly unusable, to see what the dialog makes of
    // them.
    void displaySettingsDialog()
    {
        openBoard();
        Module1::WriteRegistryValue("Planning", "MoisPair", "abc");
        Module1::WriteRegistryValue("Planning", "NbRessMax", "4a5");
        Module1::WriteRegistryValue("Planning", "WheelAction", "2");
        Module1::WriteRegistryValue("Planning", "TacheDef", "7");
        // Scrolled away from the top so that the return to the first row after saving is visible.
        w->VscrollRessources->setValue(4);
        // The checks in the driver only run if the dialog opens; without this flag a dialog that
        // never came would pass unnoticed.
        bool seen = false;
        {
            QxTest::ModalDriver drive([&](QWidget *dlgw) {
                auto *d = qobject_cast<ParamPlanning *>(dlgw);
                QVERIFY(d);
                seen = true;
                // The stored "abc" is no colour, so the swatch shows the default. Saving later
                // writes that default over the bad text.
                QCOMPARE(ParamPlanning::swatchColour(d->Couleur[0]), 12648447);
                // The letter is dropped and the digits are kept: "4a5" reads as 45, in the box and
                // on its scroll bar alike.
                QCOMPARE(d->NbRessMax->text(), QStringLiteral("45"));
                QCOMPARE(d->VScroll1->value(), 45);
                // The stored 2 selects the first option, and fast scrolling is then disabled. The
                // second option is stored as 1 and enables it. isEnabledTo is asked relative to
                // the tab page, so a page that is not in front does not matter.
                QVERIFY(d->Wheelaction[0]->isChecked() && !d->DefilRapide->isEnabledTo(d->SSTab1->widget(1)));
                QCOMPARE(d->LibTache->currentText(), QStringLiteral("Installation"));
                QCOMPARE(d->LibTache->itemText(0), QStringLiteral("/"));
                QCOMPARE(d->NbHisto->text(), QStringLiteral("10"));
                // Seven elements, one per letter of the default phrase ACBCECF; repeated line
                // breaks count each time.
                QCOMPARE(d->Frm_Lib[1]->chosen().size(), 7);
                for (int t = 0; t < d->SSTab1->count(); ++t) {
                    d->SSTab1->setCurrentIndex(t);
                    QVERIFY(!QxTest::saveWindowPicture(d, QStringLiteral("paramplanning-%1").arg(t)).isEmpty());
                }
                d->SSTab1->setCurrentIndex(0);
                // A spin box is its box and its bar side by side, of one height.
                QCOMPARE(d->VScroll1->height(), d->NbRessMax->height());
                QCOMPARE(d->VScroll1->geometry().left(), d->NbRessMax->geometry().right() + 1);
                // Validation brings a number back to the nearest limit: 3 becomes 5 and 97 becomes
                // 95. A number within range keeps its spelling, so "07" stays as typed.
                d->NbRessMax->setText(QStringLiteral("3"));
                d->validateNumberBox(d->NbRessMax);
                QCOMPARE(d->NbRessMax->text(), QStringLiteral("5"));
                d->LargMaxRess[1]->setText(QStringLiteral("97"));
                d->validateNumberBox(d->LargMaxRess[1]);
                QCOMPARE(d->LargMaxRess[1]->text(), QStringLiteral("95"));
                d->LargMaxRess[2]->setText(QStringLiteral("07"));
                d->validateNumberBox(d->LargMaxRess[2]);
                QCOMPARE(d->LargMaxRess[2]->text(), QStringLiteral("07"));
                d->Coulaff[3]->setChecked(true);
                d->Wheelaction[1]->setChecked(true);
                QVERIFY(d->DefilRapide->isEnabledTo(d->SSTab1->widget(1)));
                d->NbHisto->clear();
                // Replaces the colour dialog by a function that picks 255 and accepts, since a
                // second modal dialog would hold up the test. It is removed right after the click
                // so that later code gets the normal chooser.
                ParamPlanning::setColourChooser([](qint32 &c) { c = 255; return true; });
                d->Couleur[5]->click();
                ParamPlanning::setColourChooser({});
                QCOMPARE(ParamPlanning::swatchColour(d->Couleur[5]), 255);
                d->Valider->click();
            });
            w->item("MenAffichage")->trigger();
        }
        QVERIFY(seen);
        QCOMPARE(Module1::ReadRegistryValue("Planning", "NbRessMax"), QStringLiteral("5"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "MoisPair"), QStringLiteral("12648447"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "JoursPairs"), QStringLiteral("255"));
        // This colour was not touched: Valider stores the defaults shown as well as the changed
        // values.
        QCOMPARE(Module1::ReadRegistryValue("Planning", "JoursImpairs"), QStringLiteral("-2147483633"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "LargMaxRessC"), QStringLiteral("95"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "CoulAffTache"), QStringLiteral("3"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "WheelAction"), QStringLiteral("1"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "TacheDef"), QStringLiteral("7"));
        QCOMPARE(Module1::ReadRegistryValue("Planning", "PhrAffBulle"), QStringLiteral("ACBCECF"));
        // An emptied box is stored as empty text, and reading an empty value returns the caller's
        // default, here "absent".
        QCOMPARE(Module1::ReadRegistryValue("Planning", "NbHisto", "absent"), QStringLiteral("absent")); // stored empty
        // The board read the new values at its refresh, back on its first row.
        QCOMPARE(w->NbRessMax, 5);
        QCOMPARE(w->FirstRow, 1);
        QCOMPARE(w->state.BarColourMode, 3);
        QVERIFY(WheelScrollsDates);

        // Quitter writes nothing; Abandonner brings the stored values back.
        QxTest::ModalDriver drive([&](QWidget *dlgw) {
            auto *d = qobject_cast<ParamPlanning *>(dlgw);
            d->NbRessMax->setText(QStringLiteral("30"));
            d->Coulaff[0]->setChecked(true);
            d->Abandonner->click();
            QCOMPARE(d->NbRessMax->text(), QStringLiteral("5"));
            QVERIFY(d->Coulaff[3]->isChecked());
            QVERIFY(d->isVisible());
            d->NbRessMax->setText(QStringLiteral("30"));
            d->Quitter->click();
        });
        w->item("MenAffichage")->trigger();
        QCOMPARE(Module1::ReadRegistryValue("Planning", "NbRessMax"), QStringLiteral("5"));
    }

    void storedSettingNoLongerOffered_data()
    {
        QTest::addColumn<QString>("setting");
        // Installed fonts differ between machines, so the table uses markers that the test
        // replaces with real family names at run time.
        QTest::addColumn<QString>("stored");  // "<FIRST>": the first installed family in capitals
        QTest::addColumn<QString>("list");    // the dialog's list of it
        QTest::addColumn<bool>("pick");       // the user then picks the list's second entry
        QTest::addColumn<QString>("named");   // the line of the opening's message ("" for none)
        QTest::addColumn<QString>("written"); // "<first>", "<second>": the list's entries
        // Only types 4 and 7 exist, so 77 stands for a deleted one and must be written back
        // unchanged.
        QTest::newRow("default task type deleted") << "TacheDef" << "77" << "LibTache" << false << "Type de Tâche par défaut : n° 77" << "77";
        QTest::newRow("font not installed") << "DateFont" << "Police Absente Ø" << "ComboPolice_0" << false
                                            << "Police Dates : Police Absente Ø" << "Police Absente Ø";
        QTest::newRow("font not installed, tasks") << "DateDet" << "Police Absente Ø" << "ComboPolice_2" << false
                                                   << "Police Tâches : Police Absente Ø" << "Police Absente Ø";
        QTest::newRow("font not installed, another picked") << "DateRess" << "Police Absente Ø" << "ComboPolice_1" << true
                                                            << "Police Ressources : Police Absente Ø" << "<second>";
        // The installed name in capitals and between blanks must still be recognised; what is
        // saved is then the list's own spelling.
        QTest::newRow("font installed, other case and blanks") << "DateRess" << " <FIRST> " << "ComboPolice_1" << false << "" << "<first>";
    }
    // A stored setting the dialog's list does not offer (a default task type deleted since, a
    // font family not installed on this workstation) is named, nothing is chosen, and Valider
    // writes it back unless the user picks another; an installed family is chosen however it
    // is spelt.
    void storedSettingNoLongerOffered()
    {
        QFETCH(QString, setting);
        QFETCH(QString, stored);
        QFETCH(QString, list);
        QFETCH(bool, pick);
        QFETCH(QString, named);
        QFETCH(QString, written);
        const QStringList families = General::FontFamilies();
        // The case where the user picks another font takes the second entry, so one family would
        // not be enough.
        QVERIFY(families.size() >= 2);
        stored.replace(QStringLiteral("<FIRST>"), families.at(0).toUpper());
        Module1::WriteRegistryValue("Planning", setting, stored);
        openBoard();
        // Installed before the dialog opens, because the message comes during the opening and is
        // already recorded when the driver runs.
        QxTest::MsgRecorder rec;
        bool seen = false;
        QStringList entries;
        {
            QxTest::ModalDriver drive([&](QWidget *dlgw) {
                auto *d = qobject_cast<ParamPlanning *>(dlgw);
                QVERIFY(d);
                seen = true;
                auto *box = d->findChild<QComboBox *>(list);
                QVERIFY(box);
                // Copied while the dialog exists; the names are needed after it has closed to
                // resolve the markers.
                for (int i = 0; i < box->count(); ++i)
                    entries << box->itemText(i);
                QCOMPARE(rec.texts(), named.isEmpty() ? QStringList() : QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n- ") + named});
                if (named.isEmpty()) {
                    QCOMPARE(box->currentText(), families.at(0));
                } else {
                    QCOMPARE(box->currentIndex(), -1);
                    if (list == QLatin1String("ComboPolice_2")) {
                        // The preview keeps the missing family's name although nothing is selected
                        // in the list.
                        QCOMPARE(d->ApercuFont[2]->font().family(), stored);
                        QVERIFY(!QxTest::saveWindowPicture(d, QStringLiteral("paramplanning-font-kept")).isEmpty());
                    }
                }
                if (pick)
                    box->setCurrentIndex(1);
                d->Valider->click();
            });
            w->item("MenAffichage")->trigger();
        }
        QVERIFY(seen);
        // Still the one message of the opening: saving must not raise it again.
        QCOMPARE(rec.count(), named.isEmpty() ? 0 : 1);
        written.replace(QStringLiteral("<first>"), entries.value(0)).replace(QStringLiteral("<second>"), entries.value(1));
        QCOMPARE(Module1::ReadRegistryValue("Planning", setting), written);
    }

    // The settings and statistics items open a fresh window of their own each time.
    void menuItemsOpenTheirWindows()
    {
        openBoard();
        QxTest::MsgRecorder rec;
        // Pairs each menu item with the class name of the window it must open. The class is
        // compared through the meta object, so the test needs none of those windows' headers.
        const std::pair<const char *, const char *> items[] = {
            {"MenTaches", "DefTaches"}, {"MenHoraires", "GesHoraires"}, {"MenUrgence", "GesUrgences"}, {"MenConge", "GesConges"},
            {"AffJoursFer", "GesJoursFer"}, {"MenStatRess", "Frm_Histo"}, {"MenStatCli", "Frm_HistoClient"}};
        for (const auto &[item, window] : items) {
            QString shown;
            QPointer<QWidget> opened;
            QxTest::ModalDriver drive([&](QWidget *d) {
                shown = QString::fromLatin1(d->metaObject()->className());
                // The holidays window is open until it goes (the main window's unload reads it).
                QCOMPARE(HolidaysFormOpen, shown == QLatin1String("GesJoursFer"));
                HolidaysFormOpen = false;
                opened = d;
            });
            act(item)->trigger();
            QCOMPARE(shown, QString::fromLatin1(window));
            // Objects released with deleteLater() are only destroyed when their event is handled.
            // Sending these events now lets the guarded pointer show whether the window was really
            // released.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(opened.isNull(), item);   // released once closed: the next use gets a fresh one
        }
        QVERIFY(w->isVisible());
    }

    void itemsWhoseWindowIsMissingSaySo()
    {
        openBoard();
        // A date other than today, so an unwanted reset of the board would show in the last check.
        w->TextDate->setText(QStringLiteral("05/03/2027"));
        QxTest::MsgRecorder rec;
        for (const char *name : {"MenImage", "MenImpCrit", "TestEdit"}) {
            // Cleared for each item, so the comparison proves one message per item and not a
            // running total.
            rec.clear();
            act(name)->trigger();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cette fenêtre n'est pas encore disponible dans cette version.")});
        }
        QVERIFY(w->isVisible());
        QCOMPARE(w->TextDate->text(), QStringLiteral("05/03/2027"));
    }

    // The lock runs at the opening and applies to tasks starting no later than yesterday at 00:00,
    // that is 19/03 here. The tasks sit around that limit: 1 exactly on it, 2 eight hours after, 3
    // well before, 4 on it but periodic, 5 already locked and 6 without a value.
    void pastTasksAreLockedOncePerOpening()
    {
        using BoardFixture::at;
        QVERIFY(BoardFixture::addTask(1, 4, at(2027, 3, 19), at(2027, 3, 19, 10), {{"blocadm", 0}}));
        QVERIFY(BoardFixture::addTask(2, 4, at(2027, 3, 19, 8), at(2027, 3, 19, 10), {{"blocadm", 0}}));
        QVERIFY(BoardFixture::addTask(3, 4, at(2027, 3, 1, 9), at(2027, 3, 1, 10), {{"blocadm", 0}}));
        QVERIFY(BoardFixture::addTask(4, 4, at(2027, 3, 19), at(2027, 3, 19, 10), {{"blocadm", 0}}));
        QVERIFY(BoardFixture::addWeeklyRule(4, QDate(2027, 3, 19), QDate(2027, 12, 31), QStringLiteral("1000000")));   // a periodic master
        QVERIFY(BoardFixture::addTask(5, 4, at(2027, 3, 2, 9), at(2027, 3, 2, 10), {{"blocadm", 1}}));   // locked already
        QVERIFY(BoardFixture::addTask(6, 4, at(2027, 3, 2, 9), at(2027, 3, 2, 10)));
        // Turns the flag into null, which must count as not locked. A condition that only compared
        // the flag with 0 would skip this row. It is done before the trigger exists, so this
        // update is not recorded.
        exec(QStringLiteral("update qx_taches_desc set blocadm = null where noid = 6"));
        // Which rows the lock writes.
        exec(QStringLiteral("create table written (noid integer)"));
        // The final state cannot tell a row locked now from one that was locked before; the
        // trigger records each row actually updated, which shows that task 5 was not written
        // again.
        exec(QStringLiteral("create trigger lockwrites after update on qx_taches_desc begin insert into written values (new.noid); end"));
        // Both switches must be on before the board opens, since the lock is part of the opening.
        AutoLockPastTasks = true;
        UserManagementOn = true;
        QxTest::MsgRecorder rec;
        openBoard();
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select noid from qx_taches_desc where blocadm = 1 order by noid"), rs));
        QVector<qint64> locked;
        for (const auto &row : rs.rows()) locked << row.value(0).toLongLong();
        QCOMPARE(locked, QVector<qint64>({1, 3, 5, 6}));   // yesterday 08:00 is after yesterday 00:00
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select noid from written order by noid"), rs));
        QVector<qint64> written;
        for (const auto &row : rs.rows()) written << row.value(0).toLongLong();
        QCOMPARE(written, QVector<qint64>({1, 3, 6}));   // the locked row is left alone
        // The lock must have closed its transaction, or later writes would stay inside it.
        QCOMPARE(SharedDatabase->transactionDepth(), 0);
        // Removed before the flags are reset. With every task unlocked again, a plain refresh must
        // lock nothing, which proves that the lock belongs to the opening.
        exec(QStringLiteral("drop trigger lockwrites"));
        exec(QStringLiteral("update qx_taches_desc set blocadm = 0"));
        w->RefreshBoard();
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select count(*) from qx_taches_desc where blocadm = 1"), rs));
        QCOMPARE(rs.rows().first().first().toInt(), 0);
        QVERIFY(!rec.contains(QStringLiteral("blocages")));
        AutoLockPastTasks = false;
        UserManagementOn = false;
    }

    void calendarAndKeys()
    {
        openBoard();
        w->BtnDate->click();
        QVERIFY(w->CalendarShown && w->Calendrier->isVisible());
        const int loads = fx.barsLoaded;
        // The signal is emitted directly, which saves finding the cell of the day on screen.
        // Choosing a date must close the calendar and cause one reload.
        emit w->Calendrier->clicked(QDate(2027, 4, 2));
        QCOMPARE(w->TextDate->text(), QStringLiteral("02/04/2027"));
        QVERIFY(!w->CalendarShown && !w->Calendrier->isVisible());
        QCOMPARE(fx.barsLoaded, loads + 1);
        // A shown flag left over from the choice would make this click close the calendar instead
        // of opening it.
        w->BtnDate->click();                       // one click opens it again
        QVERIFY(w->CalendarShown);
        w->BtnDate->click();
        QVERIFY(!w->CalendarShown);
        // Enter moves on like Tab, Esc goes back like Shift+Tab.
        w->TextDate->setFocus();
        QTest::keyClick(w->TextDate, Qt::Key_Return);
        QVERIFY(!w->TextDate->hasFocus());
        // Remembered so that the last check can tell going back from going forward: after Esc the
        // focus may be neither in the date box nor here.
        QWidget *next = QApplication::focusWidget();
        QTest::keyClick(w->TextDate, Qt::Key_Escape);
        w->TextDate->setFocus();
        QTest::keyClick(w->TextDate, Qt::Key_Escape);
        QVERIFY(QApplication::focusWidget() != w->TextDate && QApplication::focusWidget() != next);
    }

    // Lists and calendar cannot rely on losing the focus to close, because a press on a label or
    // on the bare bar moves no focus. Each kind of place is pressed in turn.
    void popupsCloseAtAPressElsewhere()
    {
        openBoard();
        BoardData::FilterBar *bar = w->Frm_Haut;
        // A label takes no focus: the press alone closes what is open.
        QLabel *label = w->StatusPanels[1];
        w->BtnDate->click();
        QVERIFY(w->Calendrier->isVisible());
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!w->CalendarShown && !w->Calendrier->isVisible());

        bar->BtnCombo[0]->click();
        QListWidget *list = bar->ListCombo[0];
        QVERIFY(list->isVisible());
        // As wide as its longest entry, and every entry shown up to eight.
        for (int r = 0; r < list->count(); ++r)
            QVERIFY(list->viewport()->width() >= list->fontMetrics().horizontalAdvance(list->item(r)->text()));
        // The list needs no more height than its entries, and beyond eight it may scroll; the
        // viewport is measured because it leaves out the frame.
        QVERIFY(list->viewport()->height() >= qMin(list->count(), 8) * list->sizeHintForRow(0));
        QTest::mouseClick(bar->Lbl_Haut(0), Qt::LeftButton);
        QVERIFY(!bar->ListCombo[0]->isVisible());
        bar->BtnCombo[1]->click();
        QVERIFY(bar->ListCombo[1]->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!bar->ListCombo[1]->isVisible());
        // The box's own button still toggles its list.
        bar->BtnCombo[0]->click();
        // The press on the button is also a press outside the list. If the list closed at the
        // press and the button then opened it again, it would still be visible here.
        QTest::mouseClick(bar->BtnCombo[0], Qt::LeftButton);
        QVERIFY(!bar->ListCombo[0]->isVisible());

        // Esc in the calendar closes it.
        w->BtnDate->click();
        QVERIFY(w->CalendarShown);
        // The focus may be on the calendar or on a part inside it, so the key is sent to the
        // widget that really has it.
        QWidget *inside = QApplication::focusWidget();
        QVERIFY(inside && (inside == w->Calendrier || w->Calendrier->isAncestorOf(inside)));
        QTest::keyClick(inside, Qt::Key_Escape);
        QVERIFY(!w->CalendarShown && !w->Calendrier->isVisible());
    }

    // A phrase is a string of letters, one per element, where the letter gives the place in the
    // catalogue: A is row 0, F is row 5, L is row 11. List1 shows the catalogue and List2 the
    // chosen elements, in which an element may occur more than once.
    void phraseEditing()
    {
        QWidget host;
        PhraseEditor ed(1, &host);
        const QStringList names = Phrase::elementNames(false);
        QCOMPARE(names.size(), 12);
        QCOMPARE(names[3], QStringLiteral("Durée de la Tâche"));
        QCOMPARE(names[7], QStringLiteral("Adresse du/des Clients"));
        QCOMPARE(Phrase::elementNames(true).size(), 23);
        ed.LoadPhraseElements(names);
        ed.setPhrase(QStringLiteral("ACBCECF"));
        QCOMPARE(ed.chosen(), QStringList({"Date et heure Début", "Saut de ligne", "Date et heure Fin", "Saut de ligne",
                                           "Libellé de la Tâche", "Saut de ligne", "Commentaire"}));
        QCOMPARE(ed.phrase(), QStringLiteral("ACBCECF"));
        // Letters beyond the catalogue, lower case, digits and blanks are dropped, which leaves E.
        // An empty phrase is different: it brings in the default ACBCE.
        ed.setPhrase(QStringLiteral("EMa1 Z"));       // no prospect table: M is no element
        QCOMPARE(ed.phrase(), QStringLiteral("E"));
        ed.setPhrase(QString());
        QCOMPARE(ed.phrase(), QStringLiteral("ACBCE"));
        // Adding with nothing chosen selected in a non-empty list inserts at the top; with
        // the last selected it appends; the catalogue moves on to the next element.
        ed.setPhrase(QStringLiteral("AB"));
        // Row 5 is F. Nothing is selected in AB, so it goes in front and gives FAB, and the
        // catalogue moves to row 6, which is G. With B selected at the end, the next addition
        // gives FABG.
        ed.List1->setCurrentRow(5);
        ed.AjoutElement_Click();
        QCOMPARE(ed.phrase(), QStringLiteral("FAB"));
        QCOMPARE(ed.List1->currentRow(), 6);
        ed.List2->setCurrentRow(2);
        ed.AjoutElement_Click();
        QCOMPARE(ed.phrase(), QStringLiteral("FABG"));
        // The last row of the catalogue has no next one, so the selection stays. L lands after G
        // without a new selection in the chosen list.
        ed.List1->setCurrentRow(11);
        ed.AjoutElement_Click();
        QCOMPARE(ed.List1->currentRow(), 11);
        QCOMPARE(ed.phrase(), QStringLiteral("FABGL"));
        // Moving the first element up or the last one down changes nothing. Moving F down swaps it
        // with A, and the selection goes with it to row 1.
        ed.List2->setCurrentRow(0);
        ed.VERSHAUTLIB_Click();
        QCOMPARE(ed.phrase(), QStringLiteral("FABGL"));
        ed.VERSBASLIB_Click();
        QCOMPARE(ed.phrase(), QStringLiteral("AFBGL"));
        QCOMPARE(ed.List2->currentRow(), 1);
        ed.List2->setCurrentRow(4);
        ed.VERSBASLIB_Click();
        QCOMPARE(ed.phrase(), QStringLiteral("AFBGL"));
        ed.List2->setCurrentRow(0);
        ed.SuppElement_Click();
        QCOMPARE(ed.phrase(), QStringLiteral("FBGL"));
        // After a removal the selection stays at the same row, now on the following element, so
        // repeated removals work without selecting again.
        QCOMPARE(ed.List2->currentRow(), 0);
    }

    // No caption of the filter bar lies under a box, and every entry fits its box.
    void checkFilterBarReadable(const QString &picture)
    {
        // Qt Test runs only slots without parameters, so this one is a helper although it stands
        // among the tests. It needs an open board and checks what is visible at the moment of the
        // call.
        BoardData::FilterBar *bar = w->Frm_Haut;
        QVERIFY(!QxTest::saveWindowPicture(bar, picture).isEmpty());
        // Collects the visible controls placed directly on the bar. Captions are what they are
        // compared with, and the drop-down lists are left out because they lie over the bar by
        // design.
        QList<QWidget *> boxes;
        for (QWidget *c : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !qobject_cast<QLabel *>(c) && !qobject_cast<QListWidget *>(c))
                boxes << c;
        for (int i = 0; i < 14; ++i) {
            QLabel *l = bar->Lbl_Haut(i);
            if (!l->isVisible())
                continue;
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
            for (QWidget *b : boxes)
                QVERIFY2(!l->geometry().intersects(b->geometry()), qPrintable(l->text() + QStringLiteral(" under ") + b->objectName()));
        }
        for (QComboBox *c : bar->findChildren<QComboBox *>()) {
            if (!c->isVisible() || c == bar->LibZone || c == bar->LibUrgence)
                continue;
            // The frame and the arrow take part of a combo's width, so the style is asked for the
            // rectangle left for the text, and the longest entry must fit into that.
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            const QRect text = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            for (int k = 0; k < c->count(); ++k)
                QVERIFY2(c->fontMetrics().horizontalAdvance(c->itemText(k)) <= text.width(), qPrintable(c->itemText(k)));
        }
        for (QLabel *l : bar->LblCombo)
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
        const QString date = w->TextDate->text();
        // The right text margin of the date box is kept free for the calendar button. The date
        // must fit in what is left, and the button may cover the margin but not the text area.
        const QRect clear = w->TextDate->contentsRect().adjusted(0, 0, -w->TextDate->textMargins().right(), 0);
        QVERIFY(w->TextDate->fontMetrics().horizontalAdvance(date) <= clear.width());
        QVERIFY(!w->TextDate->geometry().adjusted(0, 0, -w->TextDate->textMargins().right(), 0).intersects(w->BtnDate->geometry()));
    }

    // Changes order, visibility and number of columns in the dialog, then checks both the stored
    // values and the layout of the bar rebuilt from them.
    void filterBarDialog()
    {
        openBoard();
        checkFilterBarReadable(QStringLiteral("filterbar"));
        {
            QxTest::ModalDriver drive([&](QWidget *dlgw) {
                auto *d = qobject_cast<Frm_Param_Filtres *>(dlgw);
                QVERIFY(d);
                QCOMPARE(d->NombreCol->currentText(), QStringLiteral("4"));
                QCOMPARE(d->List1->count(), 14);
                // List1 shows the captions and List2 holds the matching setting names in the same
                // order, so a move has to change both.
                QCOMPARE(d->List2.first(), QStringLiteral("Presentation"));
                QCOMPARE(d->List2.mid(12), QStringList({"Entreprise", "Urgence"}));
                QCOMPARE(d->List1->item(13)->checkState(), Qt::Unchecked);
                QCOMPARE(d->List1->item(4)->text(), ResourceTerms[1]);
                d->List1->setCurrentRow(0);
                d->VERSHAUTMISS_Click();               // first row up: nothing
                d->VERSBASMISS_Click();
                QCOMPARE(d->List2.mid(0, 2), QStringList({"Date", "Presentation"}));
                QCOMPARE(d->List1->currentRow(), 1);
                // After the move, row 0 is Date; unchecking it hides that filter but keeps its
                // position.
                d->List1->item(0)->setCheckState(Qt::Unchecked);
                d->NombreCol->setCurrentIndex(0);
                d->Valider->click();
            });
            // A key that belongs to no filter must be gone once Valider has written the section.
            Module1::WriteRegistryValue("Filtres", "Obsolete", "x");
            w->item("MenFiltre")->trigger();
        }
        // The plain key holds the position, counted from 1, and the same name with a V in front
        // holds the visibility. Date is thus first but hidden, and Presentation second.
        QCOMPARE(Module1::ReadRegistryValue("Filtres", "Date"), QStringLiteral("1"));
        QCOMPARE(Module1::ReadRegistryValue("Filtres", "VDate"), QStringLiteral("0"));
        QCOMPARE(Module1::ReadRegistryValue("Filtres", "Presentation"), QStringLiteral("2"));
        QCOMPARE(Module1::ReadRegistryValue("Filtres", "Urgence"), QStringLiteral("14"));
        QCOMPARE(Module1::ReadRegistryValue("Filtres", "NbCol"), QStringLiteral("3"));
        QCOMPARE(Module1::ReadRegistryValue("Filtres", "Obsolete"), QString());
        checkFilterBarReadable(QStringLiteral("filterbar-3col"));

        // Equal positions: the later filter first; a position that is no number sorts first.
        Module1::WriteRegistryValue("Filtres", "Equipe", "3");
        Module1::WriteRegistryValue("Filtres", "Zone", "3");
        Module1::WriteRegistryValue("Filtres", "Secteur", "abc");
        // 5 is not among the column counts offered, so the dialog must fall back to 4.
        Module1::WriteRegistryValue("Filtres", "NbCol", "5");
        QxTest::ModalDriver drive([&](QWidget *dlgw) {
            auto *d = qobject_cast<Frm_Param_Filtres *>(dlgw);
            QCOMPARE(d->List2.first(), QStringLiteral("Secteur"));
            QVERIFY(d->List2.indexOf("Zone") < d->List2.indexOf("Equipe"));
            QCOMPARE(d->NombreCol->currentText(), QStringLiteral("4"));
            d->Abandonner->click();
        });
        const int loads = fx.barsLoaded;
        w->item("MenFiltre")->trigger();
        // Abandonner leaves even the unusable position as it was stored.
        QCOMPARE(Module1::ReadRegistryValue("Filtres", "Secteur"), QStringLiteral("abc"));
        QCOMPARE(fx.barsLoaded, loads + 1);        // the board refreshes whatever the button
    }
};

QX_TEST(TestPlanningWindow)
#include "test_planning_window.moc"
