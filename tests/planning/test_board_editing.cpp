// The board's mouse editing: its arithmetic as tables of cases, then the real window on a
// fixture database of both back-ends, driven by mouse events (hover, press, move, release,
// double click, right click on each menu item), with the rows written read back; what one
// refresh of that window reads; and its edits of bars that another workstation (a process of
// its own) changed since the board drew them.
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/workstation.h"
#include "tests/planning/boardfixture.h"
#include "planning/view/boardediting.h"
#include "planning/view/frmmenu.h"
#include "planning/view/planning.h"
#include "resources/worktime/gesindispo.h"
#include "tasks/gestaches.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/helpers/locks.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

using namespace BoardEdit;
using namespace BoardFixture;

namespace {

Geometry week(double dayWidth = 100)
{
    Geometry g;
    g.dayWidth = dayWidth;
    g.slotsPerDay = 18;
    g.snapMinutes = 30;
    g.periodKind = 2; // Semaine
    g.firstDay = QDate(2027, 3, 1);
    return g; // 09:00-18:00 by default
}

QVariantList row(const QString &sql, const QVariantList &params = {})
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql, params), rs) || rs.recordCount() == 0)
        return {};
    return rs.rows().first();
}

qint64 count(const QString &sql, const QVariantList &params = {})
{
    const QVariantList r = row(sql, params);
    return r.isEmpty() ? -1 : r.first().toLongLong();
}

// The slice's dates, and with hours its hour count.
QString slice(qint64 task, int noiddate = 1, bool hours = false)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select datedeb, datefin, nbheures from qx_taches_dates where noid = ? and noiddate = ?"),
                                                {task, noiddate}),
                               rs)
        || rs.recordCount() == 0)
        return QStringLiteral("none");
    rs.moveFirst();
    return rs.toDateTime(0).toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral(" - ")
           + rs.toDateTime(1).toString(QStringLiteral("dd/MM/yyyy hh:mm"))
           + (hours ? QStringLiteral(" ") + QString::number(rs.toDouble(2)) : QString());
}

qint64 snapshots() { return count(QStringLiteral("select count(*) from histo_taches_desc")); }

// What the board shows of a task: its slices and its resources.
QString stored(qint64 task)
{
    QStringList out;
    for (int k = 1; k <= 3; ++k)
        out << slice(task, k);
    Db::Recordset rs;
    if (SharedDatabase->query(Db::SqlStatement(QStringLiteral("select noidressource from qx_taches_ressources where noid = ? order by noidressource"), {task}), rs))
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << QStringLiteral("R") + rs.text(0);
    return out.join(QStringLiteral(" | "));
}

// Another workstation's one action on the board's database (tests/programs/workstation.cpp),
// to its end: true when it was done.
bool otherDoes(const QString &db, const QString &action)
{
    const QStringList said = QxTest::runAction(db, QStringList{QStringLiteral("POSTE-B")} + action.split(QLatin1Char(' ')));
    if (said.endsWith(QStringLiteral("M")))
        return true;
    qWarning("the other workstation's %s: %s", qPrintable(action), qPrintable(said.join(QStringLiteral(" | "))));
    return false;
}

const QString kChangedElsewhere = QStringLiteral("La Tâche a été modifiée sur un autre poste : le planning est relu.");

bool populate(const QString &dayEnd = QStringLiteral("18:00"))
{
    bool ok = ensureTables();
    ok = ok && SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan"))
         && insert("qx_paramplan", {{"hordeb", "09:00"}, {"horfin", dayEnd}, {"hordmatmens", "09:00"}, {"horfmatmens", "13:00"},
                                    {"hordapmens", "14:00"}, {"horfapmens", "18:00"}, {"hordmatann", "09:00"},
                                    {"horfapann", "18:00"}, {"jourstrav", "1111100"}});
    ok = ok && addTaskType(1, QStringLiteral("Pose"), 65280, 0);
    for (int r = 1; r <= 5 && ok; ++r)
        ok = addResource(r, QStringLiteral("Technicien %1").arg(r), 0, 16777215, 0);
    // 100: one resource, one slice. 101: two resources. 102: three slices. 200: a weekly
    // series (Monday, Wednesday, Friday 09:00-11:00) with an occurrence moved alone (201).
    ok = ok && addTask(100, 1, at(2027, 3, 2, 10), at(2027, 3, 2, 11), {{"commentaire", QStringLiteral("Ø Ł Ω 中")}})
         && linkResource(100, 1);
    ok = ok && addTask(101, 1, at(2027, 3, 4, 10), at(2027, 3, 4, 12)) && linkResource(101, 2) && linkResource(101, 3);
    ok = ok && addTask(102, 1, at(2027, 3, 2, 14), at(2027, 3, 2, 15)) && addSlice(102, 2, at(2027, 3, 3, 14), at(2027, 3, 3, 15))
         && addSlice(102, 3, at(2027, 3, 4, 14), at(2027, 3, 4, 15)) && linkResource(102, 5);
    ok = ok && addTask(200, 1, at(2027, 1, 4, 9), at(2027, 1, 4, 11), {{"noidper", 200}, {"commentaire", QStringLiteral("Série Ω")}})
         && linkResource(200, 4) && addWeeklyRule(200, QDate(2027, 1, 4), QDate(2027, 12, 31), "1010100", "09:00", "11:00");
    ok = ok && addTask(201, 1, at(2027, 3, 5, 14), at(2027, 3, 5, 16),
                       {{"noidper", 200}, {"origine", 0}, {"dtdebper", at(2027, 3, 5, 9)}, {"dtfinper", at(2027, 3, 5, 11)}})
         && linkResource(201, 4);
    ok = ok && insert("qx_alertes", {{"noid", 100}, {"ecart", 10}, {"typealerte", "TACHE"}, {"noidtype", 100}, {"codeutil", "x"}});
    return ok;
}

} // namespace

class TestBoardEditing : public QObject {
    Q_OBJECT
    Planning *w = nullptr;
    QStringList menuSeen;     // "name:enabled" of the items of the last pop-up
    QString menuChoice;       // the item the pop-up service picks
    std::unique_ptr<QxTest::ModalDriver> anyWindow; // a window nobody expects is closed, not waited for
    QString separator;        // the counts set the regional decimal separator: given back after

    QPoint px(double x, double y) const
    {
        return QPoint(int(std::lround(x / w->PicDetail->twipsPerPixelX())), int(std::lround(y / w->PicDetail->twipsPerPixelY())));
    }
    // The grid row of a bar by task and start day.
    int bar(qint64 task, const QDate &day) const
    {
        for (int i = 0; i < w->TabPlanning.rowCount(); ++i) {
            const BoardData::BoardBar &b = w->TabPlanning.bar(i);
            if (b.task == task && b.start.date() == day && b.bottom > b.top)
                return i;
        }
        return -1;
    }
    QPoint centre(int row) const
    {
        const BoardData::BoardBar &b = w->TabPlanning.bar(row);
        return px((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    // A move without a button, to the widget itself (QTest would move the screen's cursor,
    // whose events go to any window under it, a bubble included).
    void hover(QWidget *on, const QPoint &p)
    {
        QMouseEvent me(QEvent::MouseMove, p, on->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(on, &me);
    }
    void press(const QPoint &p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        hover(w->PicDetail, p);
        QTest::mousePress(w->PicDetail, b, m, p);
    }
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(from, Qt::LeftButton, m);
        QTest::mouseMove(w->PicDetail, (from + to) / 2);
        QTest::mouseMove(w->PicDetail, to);
        QTest::mouseRelease(w->PicDetail, Qt::LeftButton, m, to);
    }
    QPoint dayOffset(double days, double rows = 0) const { return px(days * w->DayWidth, rows * w->RowHeight); }

    // A fresh database that another workstation opens by *db, with a second task type,
    // Dépannage Ω (no task has it), and no user management.
    static bool openShared(const QString &backend, QString *db)
    {
        QString same;
        return QxTest::openForTwoWorkstations(backend, db, &same) && ensureTables() && addTaskType(2, QStringLiteral("Dépannage Ω"))
               && QxTest::withoutUserManagement();
    }

    // presentation: the board's rows, "0" resources, "2" task types.
    void openBoard(const QString &dayEnd = QStringLiteral("18:00"), const QString &presentation = QStringLiteral("0"))
    {
        QVERIFY(populate(dayEnd));
        showWeek(QDate(2027, 3, 1), presentation);
        QVERIFY(w->TabPlanning.rowCount() > 0);
    }
    // The board on the week from firstDay.
    void showWeek(const QDate &firstDay, const QString &presentation = QStringLiteral("0"))
    {
        BoardWindows::setLoadersForTests({});
        Module1::WriteRegistryValue("Planning", "Periode", "Semaine");
        Module1::WriteRegistryValue("Planning", "Presentation", presentation);
        Module1::WriteRegistryValue("Planning", "NbHisto", "100");
        w = new Planning;
        w->resize(1400, 800);
        w->show();
        PlanningOpen = true;
        w->Form_Activate();
        w->TextDate->setText(firstDay.toString(QStringLiteral("dd/MM/yyyy")));
        w->RefreshBoard();
        // The stretch is driven tick by tick here, never by the cursor.
        w->Timer2->setInterval(24 * 3600 * 1000);
    }

private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
        ComputerName = QStringLiteral("POSTE-A");
        separator = DecimalSeparator;
        anyWindow = std::make_unique<QxTest::ModalDriver>([](QWidget *win) { qWarning("unexpected window %s", qPrintable(win->objectName())); });
        FrmMenu::setPopupService([this](QMenu *m, const QPoint &) -> QAction * {
            menuSeen.clear();
            QAction *chosen = nullptr;
            for (QAction *a : m->actions()) {
                menuSeen << a->objectName() + (a->isEnabled() ? QStringLiteral(":on") : QStringLiteral(":off"));
                if (FrmMenu::code(a) == menuChoice)
                    chosen = a;
            }
            return chosen;
        });
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
        anyWindow.reset();
        PlanningOpen = false;
        FrmMenu::setPopupService({});
        CurrentUserResource.clear();
        CurrentUserCode.clear();
        UserManagementOn = false;
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
        DecimalSeparator = separator;
    }

    // --- Arithmetic -----------------------------------------------------------------------------

    void xToTime_data()
    {
        QTest::addColumn<QString>("dayStart");
        QTest::addColumn<QString>("dayEnd");
        QTest::addColumn<int>("kind");
        QTest::addColumn<float>("perDay");
        QTest::addColumn<int>("snap");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("week, day border") << "08:00" << "18:00" << 2 << 20.f << 30 << 0.0 << "08:00" << "18:00";
        QTest::newRow("week, 2.5 hours") << "08:00" << "18:00" << 2 << 20.f << 30 << 25.0 << "10:30" << "10:30";
        QTest::newRow("week, 42 minutes cut to one step") << "08:00" << "18:00" << 2 << 20.f << 30 << 27.0 << "10:30" << "10:30";
        QTest::newRow("week, end of the column") << "08:00" << "18:00" << 2 << 20.f << 30 << 99.9 << "08:00" << "18:00";
        QTest::newRow("base snapped to 5 minutes") << "08:07" << "18:00" << 0 << 120.f << 5 << 0.0 << "08:05" << "08:05";
        QTest::newRow("month, border") << "09:00" << "18:00" << 4 << 2.f << 30 << 200.0 << "09:00" << "18:00";
        QTest::newRow("month, middle") << "09:00" << "18:00" << 4 << 2.f << 30 << 250.0 << "14:00" << "13:00";
        QTest::newRow("year") << "09:00" << "18:00" << 8 << 1.f << 30 << 300.0 << "09:00" << "18:00";
        QTest::newRow("30 days as a month") << "09:00" << "18:00" << 1 << 2.f << 30 << 150.0 << "14:00" << "13:00";
        QTest::newRow("90 days as a year") << "09:00" << "18:00" << 1 << 1.f << 30 << 100.0 << "09:00" << "18:00";
    }
    void xToTime()
    {
        QFETCH(QString, dayStart);
        QFETCH(QString, dayEnd);
        QFETCH(int, kind);
        QFETCH(float, perDay);
        QFETCH(int, snap);
        QFETCH(double, x);
        Geometry g = week();
        g.hours.HorDeb = dayStart;
        g.hours.HorFin = dayEnd;
        g.hours.DayHours = Board::HoursBetween(dayStart, dayEnd);
        g.periodKind = kind;
        g.slotsPerDay = perDay;
        g.snapMinutes = snap;
        QTEST(XToTime(x, StartTime, g), "start");
        QTEST(XToTime(x, EndTime, g), "end");
    }

    void moveShift_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");   // "d hh:mm-d hh:mm", days of March 2027
        QTest::addColumn<double>("dayShift");
        QTest::addColumn<QString>("to");
        QTest::newRow("0.9 hour right") << 2 << "2 10:00-2 11:00" << 0.1 << "2 10:30-2 11:30";
        QTest::newRow("0.9 hour left stays at the day start") << 2 << "2 10:00-2 11:00" << -0.1 << "2 09:00-2 10:00";
        QTest::newRow("2.1 hours right into the next day") << 2 << "2 16:00-2 17:00" << 2.1 / 9 << "3 09:00-3 10:00";
        QTest::newRow("14:00 by 0.52 of a day") << 2 << "2 14:00-2 15:00" << 0.52 << "3 09:30-3 10:30";
        QTest::newRow("month: 2.6 days keeps the times") << 4 << "2 10:00-2 11:00" << 2.6 << "4 10:00-4 11:00";
        QTest::newRow("month: -0.4 day keeps the day") << 4 << "2 10:00-2 11:00" << -0.4 << "2 10:00-2 11:00";
    }
    void moveShift()
    {
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(double, dayShift);
        Geometry g = week();
        g.periodKind = kind;
        auto parse = [](const QString &t) {
            const QStringList p = t.split(QLatin1Char(' '));
            return DayTime{QDate(2027, 3, p[0].toInt()), minutesOf(p[1])};
        };
        const QStringList sides = from.split(QLatin1Char('-'));
        const Shift s = BoardEdit::moveShift(dayShift * g.dayWidth, 0, parse(sides[0]), parse(sides[1]), g);
        auto text = [](const DayTime &t) { return QString::number(t.date.day()) + QLatin1Char(' ') + t.timeText(); };
        QTEST(text(s.start) + QLatin1Char('-') + text(s.end), "to");
    }

    void stretchEdges()
    {
        // A day board, 5-minute steps: the start guide 0.3 day right gives 12:40.
        Geometry g = week(1000);
        g.periodKind = 0;
        g.slotsPerDay = 108;
        g.snapMinutes = 5;
        const DayTime start{QDate(2027, 3, 2), 600}, end{QDate(2027, 3, 2), 1020};
        const double sx = 1000.0 / 9, ex = 8 * 1000.0 / 9;
        Edge e = stretchEdge(0, sx + 300, sx, ex, start, end, true, g);
        QVERIFY(e.valid);
        QCOMPARE(e.at.timeText(), QStringLiteral("12:40"));
        QCOMPARE(e.at.date, start.date);
        QVERIFY(qAbs(e.left - (sx + 1000.0 * 32 / 108)) < 0.01);
        // Onto the other edge: not valid, nothing to write.
        QVERIFY(!stretchEdge(0, ex + 50, sx, ex, start, end, false, g).valid);
        // A long period: 2.3 days from a start at the day start draws three days and writes two.
        g = week();
        g.periodKind = 4;
        g.slotsPerDay = 2;
        const DayTime s9{QDate(2027, 3, 2), 540}, e9{QDate(2027, 3, 9), 600};
        e = stretchEdge(0, 100 + 230, 100, 800, s9, e9, true, g);
        QCOMPARE(e.left, 100 + 300.0);
        QCOMPARE(e.at.date, QDate(2027, 3, 4));
        QCOMPARE(e.at.timeText(), QStringLiteral("09:00"));
        // An end on the day start is the day before's end; an end at midnight is stored as
        // the next day at 00:00.
        g = week();
        const double endGuide = 100 + 100 * 2.0 / 9; // 11:00
        e = stretchEdge(1, endGuide + 100 * 14.5 / 18, 100, endGuide, s9, {QDate(2027, 3, 2), 660}, true, g);
        QCOMPARE(e.at.timeText(), QStringLiteral("18:00"));
        QCOMPARE(e.at.date, QDate(2027, 3, 2));
        e = stretchEdge(1, endGuide + 100 * 2.5 / 18, 100, endGuide, s9, {QDate(2027, 3, 2), 660}, true, g);
        QCOMPARE(e.at.timeText(), QStringLiteral("12:00"));
        QCOMPARE((DayTime{QDate(2027, 3, 2), 1440}).toDateTime(), ClockTime::at(QDate(2027, 3, 3), QTime(0, 0)));
    }

    void creationRanges()
    {
        // One-hour slots: right from 10:00 to 12:30 gives 10:00-13:00.
        Geometry g = week(900);
        g.slotsPerDay = 9;
        Range r = creationRange(100, 350, g);
        QCOMPARE(r.startTime + QLatin1Char('-') + r.endTime, QStringLiteral("10:00-13:00"));
        QCOMPARE(r.startDate, QDate(2027, 3, 1));
        // To the left: from the start of the slot under the mouse to the start of the pressed one.
        r = creationRange(200, 50, g);
        QCOMPARE(r.startTime + QLatin1Char('-') + r.endTime, QStringLiteral("09:00-11:00"));
        // To the end of the day: the end of the working day on the same date.
        r = creationRange(800, 899, g);
        QCOMPARE(r.endTime, QStringLiteral("18:00"));
        QCOMPARE(r.endDate, QDate(2027, 3, 1));
    }

    void menuItems()
    {
        const std::array<bool, 3> all{true, true, true}, none{false, false, false}, noDelete{true, true, false};
        auto text = [](const MenuItems &m) { return QString("%1%2%3").arg(m.modify).arg(m.lock).arg(m.remove); };
        QCOMPARE(text(barMenuItems(false, true, none, none, false)), QStringLiteral("111"));
        QCOMPARE(text(barMenuItems(false, false, all, none, false)), QStringLiteral("000"));
        QCOMPARE(text(barMenuItems(true, true, noDelete, all, false)), QStringLiteral("110"));
        QCOMPARE(text(barMenuItems(true, true, none, all, false)), QStringLiteral("000"));
        QCOMPARE(text(barMenuItems(false, true, all, all, true)), QStringLiteral("100"));
    }

    // --- The window on both back-ends ----------------------------------------------------------------

    // A refresh (F5) reads the working hours once and expands the series on their working days;
    // no bar has a client, so no client is read.
    void refreshReadsEachThingOnce_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void refreshReadsEachThingOnce()
    {
        QX_OPEN_BACKEND(true);
        openBoard();
        // A daily series "every working day" on Technicien 1, the company working on Saturdays.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_paramplan set jourstrav = '1111110'")));
        QVERIFY(addTask(300, 1, at(2027, 3, 1, 7), at(2027, 3, 1, 8), {{"noidper", 300}}) && linkResource(300, 1));
        QVERIFY(insert("qx_periode", {{"noid", 300}, {"hordeb", "07:00"}, {"horfin", "08:00"}, {"jourfin", 0}, {"periodicite", 0},
                                      {"typequot", 1}, {"jourquot", 1}, {"jourhebdo", 1}, {"jour", "1111111"}, {"typemois", 0},
                                      {"jourmois", 1}, {"jourfinmois", 0}, {"mois", "111111111111"}, {"jourmoisan", 1},
                                      {"moisan", 0}, {"datedeb", at(2027, 3, 1)}, {"datefin", at(2027, 3, 7)}}));
        QxTest::StatementLog log;
        w->RefreshBoard();
        QList<int> days;
        for (const BoardData::BoardBar &b : w->TabPlanning.bars())
            if (b.task == 300)
                days << b.start.date().dayOfWeek();
        std::sort(days.begin(), days.end());
        QCOMPARE(days, QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(log.matching(QStringLiteral("from qx_paramplan")).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("\\(null\\)")), QStringList());
    }

    void moves_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void moves()
    {
        QX_OPEN_BACKEND(true);
        openBoard();
        QxTest::MsgRecorder msgs;
        // One day right and one row down: the slice and the resource link move, with a snapshot.
        int k = bar(100, QDate(2027, 3, 2));
        QVERIFY(k >= 0);
        const int reloads = w->refreshCount();
        QPoint from = centre(k);
        press(from);
        QVERIFY(w->BarDragging);
        // The feedback moves the drag box alone: no reload, no statement.
        SharedDatabase->resetStatementCount();
        QTest::mouseMove(w->PicDetail, from + dayOffset(1.02, 1));
        QCOMPARE(SharedDatabase->statementCount(), 0);
        QCOMPARE(w->refreshCount(), reloads);
        QVERIFY(w->Carre->isVisible());
        QCOMPARE(w->StatusPanels[2]->text(), QStringLiteral("03/03/2027 10:00"));
        QCOMPARE(w->StatusPanels[1]->text(), QStringLiteral("Technicien 2"));
        QxTest::saveWindowPicture(w, QStringLiteral("board_drag_feedback"));
        const qint64 before = snapshots();
        QTest::mouseRelease(w->PicDetail, Qt::LeftButton, {}, from + dayOffset(1.02, 1));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(slice(100, 1, true), QStringLiteral("03/03/2027 10:00 - 03/03/2027 11:00 1"));
        QCOMPARE(count("select noidressource from qx_taches_ressources where noid = 100"), 2);
        QCOMPARE(snapshots(), before + 1);
        QVERIFY(!w->Carre->isVisible() && !w->BarDragging);

        // A bar dropped on a row the task already has: refused, nothing written.
        k = bar(101, QDate(2027, 3, 4));
        QVERIFY(k >= 0);
        QCOMPARE(w->TabPlanning.bar(k).rowKey, 2);
        drag(centre(k), centre(k) + dayOffset(1.02, 1));
        QVERIFY(msgs.contains(QStringLiteral("Vous ne pouvez pas déplacer la Tâche ici")));
        QCOMPARE(slice(101), QStringLiteral("04/03/2027 10:00 - 04/03/2027 12:00"));

        // A release within a tenth of a slot, or straight down, moves nothing.
        msgs.clear();
        k = bar(100, QDate(2027, 3, 3));
        drag(centre(k), centre(k) + dayOffset(0, 2));
        QCOMPARE(slice(100), QStringLiteral("03/03/2027 10:00 - 03/03/2027 11:00"));
        QCOMPARE(msgs.count(), 0);

        // Another workstation has the task open: the drag is refused with the lock's message.
        auto other = QxTest::openSecondConnection();
        QVERIFY(other);
        QCOMPARE(lecturesbase::tryTakeLock(*other, QStringLiteral("POSTE-B"), 0, 100), lecturesbase::LockOutcome::Taken);
        k = bar(100, QDate(2027, 3, 3));
        drag(centre(k), centre(k) + dayOffset(1.02));
        QVERIFY2(msgs.contains(QStringLiteral("en cours de consultation")), qPrintable(msgs.texts().join(" | ") + " " + slice(100)));
        QCOMPARE(slice(100), QStringLiteral("03/03/2027 10:00 - 03/03/2027 11:00"));
        QVERIFY(lecturesbase::tryReleaseLocks(*other, QStringLiteral("POSTE-B"), 0));

        // Changed elsewhere since the load: refused, and the board reads it again.
        msgs.clear();
        k = bar(100, QDate(2027, 3, 3));
        QVERIFY(other->execute(Db::SqlStatement(QStringLiteral("update qx_taches_dates set datedeb = ? where noid = 100"),
                                                {Db::DateCodec::encode(at(2027, 3, 3, 9))})));
        drag(centre(k), centre(k) + dayOffset(1.02));
        QVERIFY(msgs.contains(QStringLiteral("modifiée sur un autre poste")));
        QCOMPARE(slice(100), QStringLiteral("03/03/2027 09:00 - 03/03/2027 11:00"));
        QVERIFY(bar(100, QDate(2027, 3, 3)) >= 0);
    }

    // On the nights the clock changes, a bar at a time the clock skips, or in the hour it
    // repeats, is placed, moved and taken out of its series as the same time any other night.
    void clockChangeMoves_data() { QxTest::addClockChangeRows(); }
    void clockChangeMoves()
    {
        QxTest::LocalZone paris;
        QX_OPEN_BACKEND(true);
        QFETCH(QDate, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QTime from = QTime::fromString(start, QStringLiteral("hh:mm")), to = QTime::fromString(end, QStringLiteral("hh:mm"));
        auto on = [&](const QDate &d, const QTime &t) { return ClockTime::at(d, t); };
        // A working day round the clock; 300 the day before, 400 a daily series over the week shown.
        bool ok = ensureTables() && SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan"))
                  && insert("qx_paramplan", {{"hordeb", "00:00"}, {"horfin", "24:00"}, {"hordmatmens", "00:00"}, {"horfmatmens", "12:00"},
                                             {"hordapmens", "12:00"}, {"horfapmens", "24:00"}, {"hordmatann", "00:00"},
                                             {"horfapann", "24:00"}, {"jourstrav", "1111111"}})
                  && addTaskType(1, QStringLiteral("Pose"), 65280, 0) && addResource(1, QStringLiteral("Technicien 1"), 0, 16777215, 0)
                  && addResource(2, QStringLiteral("Technicien 2"), 0, 16777215, 0);
        ok = ok && addTask(300, 1, on(day.addDays(-1), from), on(day.addDays(-1), to)) && linkResource(300, 1);
        ok = ok && addTask(400, 1, on(day.addDays(-3), from), on(day.addDays(-3), to), {{"noidper", 400}}) && linkResource(400, 2)
             && addDailyRule(400, day.addDays(-3), day.addDays(3), start, end);
        QVERIFY(ok);
        showWeek(day.addDays(-3));
        QCOMPARE(w->BoardWorkingHours.HorFin, QStringLiteral("24:00"));
        QxTest::MsgRecorder msgs;

        // Placed at its time of day on the day shown fourth.
        auto placedAsTyped = [&](int k) {
            const BoardData::BoardBar &b = w->TabPlanning.bar(k);
            const double l = b.left / w->DayWidth - 3, r = b.right / w->DayWidth - 3;
            return qAbs(l - from.msecsSinceStartOfDay() / 86400000.0) < 1e-4 && qAbs(r - to.msecsSinceStartOfDay() / 86400000.0) < 1e-4;
        };
        int k = bar(400, day);
        QVERIFY(k >= 0);
        QVERIFY(placedAsTyped(k));

        // The bar of the day before, one day right.
        k = bar(300, day.addDays(-1));
        QVERIFY(k >= 0);
        drag(centre(k), centre(k) + dayOffset(1.01));
        QCOMPARE(msgs.texts(), QStringList());
        const QString typed = day.toString(QStringLiteral("dd/MM/yyyy ")) + start + QStringLiteral(" - ") + day.toString(QStringLiteral("dd/MM/yyyy ")) + end;
        QCOMPARE(slice(300), typed);
        k = bar(300, day);
        QVERIFY(k >= 0);
        QVERIFY(placedAsTyped(k));

        // The series' occurrence of that night taken out to the next day: it leaves that night.
        k = bar(400, day);
        msgs.answer(Msg::ResYes);
        drag(centre(k), centre(k) + dayOffset(1.01));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Sortir la date de la périodicité ?")});
        const qint64 out = count("select max(noid) from qx_taches_desc");
        QCOMPARE(count("select count(*) from qx_taches_desc where noid = ? and noidper = 400 and dtdebper = ? and dtfinper = ?",
                       {out, Db::DateCodec::encode(on(day, from)), Db::DateCodec::encode(on(day, to))}),
                 1);
        QCOMPARE(bar(400, day), -1);
        QVERIFY(bar(out, day.addDays(1)) >= 0);

        // The occurrence of the day before moved onto that night.
        msgs.clear();
        k = bar(400, day.addDays(-1));
        QVERIFY(k >= 0);
        msgs.answer(Msg::ResYes);
        drag(centre(k), centre(k) + dayOffset(1.01));
        QCOMPARE(msgs.count(), 1);
        const qint64 onto = count("select max(noid) from qx_taches_desc");
        QCOMPARE(slice(onto), typed);
        k = bar(onto, day);
        QVERIFY(k >= 0);
        QVERIFY(placedAsTyped(k));

        // Changed elsewhere by a minute since the board read it: refused, never written over.
        msgs.clear();
        auto other = QxTest::openSecondConnection();
        QVERIFY(other);
        QVERIFY(other->execute(Db::SqlStatement(QStringLiteral("update qx_taches_dates set datedeb = ? where noid = 300"),
                                                {Db::DateCodec::encode(on(day, from.addSecs(60)))})));
        k = bar(300, day);
        drag(centre(k), centre(k) + dayOffset(1.01));
        QVERIFY2(msgs.contains(QStringLiteral("modifiée sur un autre poste")), qPrintable(msgs.texts().join(" | ")));
        QCOMPARE(slice(300).left(16), day.toString(QStringLiteral("dd/MM/yyyy ")) + from.addSecs(60).toString(QStringLiteral("hh:mm")));
    }

    void occurrences_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void occurrences()
    {
        QX_OPEN_BACKEND(true);
        openBoard();
        QxTest::MsgRecorder msgs;
        const QString master = slice(200);
        // Wednesday's occurrence one day right, taken out of its rule.
        int k = bar(200, QDate(2027, 3, 3));
        QVERIFY(k >= 0);
        msgs.answer(Msg::ResYes);
        drag(centre(k), centre(k) + dayOffset(1.02));
        QVERIFY(msgs.contains(QStringLiteral("Sortir la date de la périodicité ?")));
        const qint64 copy = count("select max(noid) from qx_taches_desc");
        QVERIFY(copy > 201);
        QCOMPARE(row("select noidper, origine, commentaire from qx_taches_desc where noid = ?", {copy}).value(2).toString(),
                 QStringLiteral("Série Ω"));
        QCOMPARE(count("select count(*) from qx_taches_desc where noid = ? and noidper = 200 and origine = 0 and dtdebper = ?",
                       {copy, Db::DateCodec::encode(at(2027, 3, 3, 9))}),
                 1);
        QCOMPARE(slice(copy, 1, true), QStringLiteral("04/03/2027 09:00 - 04/03/2027 11:00 2"));
        QCOMPARE(count("select noidressource from qx_taches_ressources where noid = ?", {copy}), 4);
        QCOMPARE(slice(200), master);
        QCOMPARE(bar(200, QDate(2027, 3, 3)), -1);
        QVERIFY(bar(copy, QDate(2027, 3, 4)) >= 0);

        // Answered No on the same row: nothing.
        msgs.clear();
        const qint64 rows = count("select count(*) from qx_taches_desc");
        k = bar(200, QDate(2027, 3, 1));
        msgs.answer(Msg::ResNo);
        drag(centre(k), centre(k) + dayOffset(1.02));
        QCOMPARE(count("select count(*) from qx_taches_desc"), rows);

        // The end of Monday's occurrence stretched: copied out, never the master's slice.
        k = bar(200, QDate(2027, 3, 1));
        press(centre(k));
        QTest::mouseRelease(w->PicDetail, Qt::LeftButton, {}, centre(k));
        QVERIFY2(w->Trait[1]->isVisible(), qPrintable(QString("%1 %2 %3 %4").arg(w->HoveredTaskId).arg(w->GuideRow).arg(w->Guides.placed).arg(w->Guides.endShown)));
        const double endX = w->EndGuideX;
        w->EdgeTick(endX, true);
        QVERIFY(w->GuideGrabbed);
        const double hour = w->DayWidth / 9;
        w->EdgeTick(endX + hour + 1, true);
        QCOMPARE(w->StatusPanels[2]->text(), QStringLiteral("01/03/2027 12:00"));
        msgs.answer(Msg::ResYes);
        w->EdgeTick(endX + hour + 1, false);
        const qint64 stretched = count("select max(noid) from qx_taches_desc");
        QCOMPARE(slice(stretched, 1, true), QStringLiteral("01/03/2027 09:00 - 01/03/2027 12:00 3"));
        QCOMPARE(slice(200), master);

        // Friday's occurrence was moved alone (201): deleted, it stays gone.
        msgs.clear();
        k = bar(201, QDate(2027, 3, 5));
        QVERIFY(k >= 0);
        menuChoice = QStringLiteral("SUPP");
        press(centre(k), Qt::RightButton);
        QCOMPARE(menuSeen, QStringList({"menmodif:on", "MenVerrouille:on", "MenSupprimer:on"}));
        QVERIFY(!msgs.contains(QStringLiteral("occurence")));
        QCOMPARE(count("select count(*) from qx_taches_desc where noid = 201 and origine = -1 and commentaire = 'DELETED'"), 1);
        QCOMPARE(count("select count(*) from qx_taches_dates where noid = 201"), 0);
        QCOMPARE(bar(200, QDate(2027, 3, 5)), -1);

        // Next week. One occurrence deleted alone: a marker row, the master and its rule stay.
        w->TextDate->setText(QStringLiteral("08/03/2027"));
        w->RefreshBoard();
        k = bar(200, QDate(2027, 3, 8));
        QVERIFY(k >= 0);
        msgs.answer(Msg::ResYes);
        press(centre(k), Qt::RightButton);
        QCOMPARE(count("select count(*) from qx_taches_desc where noidper = 200 and origine = -1 and dtdebper = ?",
                       {Db::DateCodec::encode(at(2027, 3, 8, 9))}),
                 1);
        QCOMPARE(bar(200, QDate(2027, 3, 8)), -1);
        QCOMPARE(count("select count(*) from qx_periode where noid = 200"), 1);

        // No to the occurrence question: the whole series goes, each task with its snapshot.
        const qint64 seriesRows = count("select count(*) from qx_taches_desc where noidper = 200");
        const qint64 before = snapshots();
        k = bar(200, QDate(2027, 3, 10));
        QVERIFY(k >= 0);
        msgs.clear();
        msgs.answer(Msg::ResNo);
        msgs.answer(Msg::ResYes);
        press(centre(k), Qt::RightButton);
        QVERIFY(!msgs.contains(QStringLiteral("période en cours")));
        QCOMPARE(count("select count(*) from qx_taches_desc where noidper = 200 or noid = 200"), 0);
        QCOMPARE(count("select count(*) from qx_periode where noid = 200"), 0);
        QCOMPARE(snapshots(), before + seriesRows);
    }

    void menusAndDeletion_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void menusAndDeletion()
    {
        QX_OPEN_BACKEND(true);
        openBoard();
        QxTest::MsgRecorder msgs;
        // Lock, then unlock from the locked bar's menu.
        int k = bar(100, QDate(2027, 3, 2));
        menuChoice = QStringLiteral("VERROU");
        press(centre(k), Qt::RightButton);
        QVERIFY2(count("select blocage from qx_taches_desc where noid = 100") == 1, qPrintable(msgs.texts().join(" | ")));
        k = bar(100, QDate(2027, 3, 2));
        menuChoice = QStringLiteral("DEVERROU");
        press(centre(k), Qt::RightButton);
        QCOMPARE(menuSeen, QStringList({"menmodif2:on", "menverrouille2:on", "mensupprimer2:on"}));
        QCOMPARE(count("select blocage from qx_taches_desc where noid = 100"), 0);

        // A locked bar is grabbed but does not move.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_taches_desc set blocage = 1 where noid = 101")));
        w->RefreshBoard();
        k = bar(101, QDate(2027, 3, 4));
        press(centre(k));
        QVERIFY(!w->BarDragging && !w->Carre->isVisible());
        QTest::mouseRelease(w->PicDetail, Qt::LeftButton, {}, centre(k));

        // Two resources: Yes to the row question removes only the pressed row's link.
        k = bar(101, QDate(2027, 3, 4));
        menuChoice = QStringLiteral("SUPP");
        msgs.answer(Msg::ResYes);
        msgs.answer(Msg::ResYes);
        press(centre(k), Qt::RightButton);
        QVERIFY(msgs.contains(QStringLiteral("Supprimer uniquement la Ressource en cours ?")));
        QCOMPARE(count("select count(*) from qx_taches_ressources where noid = 101"), 1);
        QCOMPARE(count("select noidressource from qx_taches_ressources where noid = 101"), 3);

        // Three slices: Yes to the period question removes the bar's slice.
        msgs.clear();
        k = bar(102, QDate(2027, 3, 3));
        msgs.answer(Msg::ResYes);
        msgs.answer(Msg::ResYes);
        press(centre(k), Qt::RightButton);
        QVERIFY(msgs.contains(QStringLiteral("Supprimer uniquement pour la période en cours ?")));
        QCOMPARE(count("select count(*) from qx_taches_dates where noid = 102"), 2);
        QCOMPARE(slice(102, 2), QStringLiteral("none"));

        // No to the confirmation: nothing changes and no snapshot is taken.
        const qint64 before = snapshots();
        k = bar(100, QDate(2027, 3, 2));
        msgs.clear();
        msgs.answer(Msg::ResNo);
        press(centre(k), Qt::RightButton);
        QCOMPARE(count("select count(*) from qx_taches_desc where noid = 100"), 1);
        QCOMPARE(snapshots(), before);
        // Yes: the whole task goes with its reminder.
        k = bar(100, QDate(2027, 3, 2));
        msgs.answer(Msg::ResYes);
        press(centre(k), Qt::RightButton);
        for (const char *t : {"qx_taches_desc", "qx_taches_dates", "qx_taches_ressources"})
            QCOMPARE(count(QStringLiteral("select count(*) from %1 where noid = 100").arg(QLatin1String(t))), 0);
        QCOMPARE(count("select count(*) from qx_alertes where noidtype = 100"), 0);
        QCOMPARE(snapshots(), before + 1);
    }

    void creationAndEditors_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void creationAndEditors()
    {
        QX_OPEN_BACKEND(true);
        openBoard(QStringLiteral("00:00"));   // a company day that ends at midnight
        QxTest::MsgRecorder msgs;
        QStringList opened;
        QxTest::ModalDriver driver([&](QWidget *win) {
            auto *t = qobject_cast<GesTaches *>(win);
            if (t && !t->NoTache->text().isEmpty())
                opened << QStringLiteral("GesTaches ") + t->NoTache->text();
            else if (t)
                opened << QStringLiteral("GesTaches |%1|%2 %3:%4|%5 %6:%7")
                              .arg(t->MemoRessource->text(), t->DtDebut->text(), t->TxtHeures[0]->text(), t->TxtMinutes[0]->text(),
                                   t->DtFin->text(), t->TxtHeures[1]->text(), t->TxtMinutes[1]->text());
            if (auto *l = qobject_cast<GesIndispo *>(win))
                opened << QStringLiteral("GesIndispo %1|%2|%3 %4:%5|%6 %7:%8")
                              .arg(l->NoConge->text(), l->MemoRessource->text(), l->DtDebut->text(), l->TxtHeures[0]->text(),
                                   l->TxtMinutes[0]->text(), l->DtFin->text(), l->TxtHeures[1]->text(), l->TxtMinutes[1]->text());
        });
        // A range dragged on the empty end of Tuesday on row 3, to the end of the day.
        const double dw = w->DayWidth, slot = dw / w->DaySubdivisions;
        const QPoint from = px(dw + 26 * slot + slot / 2, 2.5 * w->RowHeight);
        const QPoint to = px(2 * dw - slot / 2, 2.5 * w->RowHeight);
        drag(from, to);
        QCOMPARE(opened, QStringList({"GesTaches |3|02/03/2027 22:00|03/03/2027 00:00"}));
        QVERIFY(!w->Carre->isVisible() && !w->RangeSelecting);
        // A click creates nothing.
        opened.clear();
        drag(from, from);
        QVERIFY(opened.isEmpty());

        // Shift at the release: the leave editor on the range, its end at midnight the next day.
        drag(from, to, Qt::ShiftModifier);
        QCOMPARE(opened, QStringList({"GesIndispo |3|02/03/2027 22:00|03/03/2027 00:00"}));
        // The empty-space menu: a new task of one slot at the right-clicked point.
        opened.clear();
        menuChoice = QStringLiteral("NOUVTACHE");
        press(from, Qt::RightButton);
        QCOMPARE(menuSeen, QStringList({"mennouvtache:on", "mennouvindispo:on"}));
        QCOMPARE(opened, QStringList({"GesTaches |3|02/03/2027 22:00|02/03/2027 22:30"}));

        // A double click on a bar opens its task, holding its lock meanwhile.
        opened.clear();
        const int k = bar(100, QDate(2027, 3, 2));
        hover(w->PicDetail, centre(k));
        QTest::mouseDClick(w->PicDetail, Qt::LeftButton, {}, centre(k));
        QCOMPARE(opened, QStringList({"GesTaches 100"}));

        // Rights: a user with a linked resource and no right on others' work.
        CurrentUserResource = QStringLiteral("1");
        w->OthersTasksRights = {false, false, false};
        opened.clear();
        msgs.clear();
        drag(from, to);
        QVERIFY(opened.isEmpty());
        QVERIFY(msgs.contains(QStringLiteral("Vous ne pouvez pas créer une Tâche pour quelqu'un d'autre")));
    }

    void rightsAndSelection_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void rightsAndSelection()
    {
        QX_OPEN_BACKEND(true);
        openBoard();
        QxTest::MsgRecorder msgs;
        // A user of resource 1 without rights on others' work: their bars are not moved.
        UserManagementOn = true;
        CurrentUserCode = QStringLiteral("martin");
        CurrentUserResource = QStringLiteral("1");
        CurrentUserIsAdmin = false;
        w->RefreshBoard();
        int k = bar(101, QDate(2027, 3, 4));
        press(centre(k));
        QVERIFY(!w->BarDragging);
        QTest::mouseRelease(w->PicDetail, Qt::LeftButton, {}, centre(k));
        menuChoice.clear();
        press(centre(k), Qt::RightButton);
        QCOMPARE(menuSeen, QStringList({"menmodif2:off", "menverrouille2:off", "mensupprimer2:off"}));
        // The own bar moves, but not onto a colleague's row.
        k = bar(100, QDate(2027, 3, 2));
        drag(centre(k), centre(k) + dayOffset(1.02, 1));
        QVERIFY(msgs.contains(QStringLiteral("Vous ne pouvez pas créer une Tâche pour quelqu'un d'autre")));
        QCOMPARE(slice(100), QStringLiteral("02/03/2027 10:00 - 02/03/2027 11:00"));
        QCOMPARE(count("select noidressource from qx_taches_ressources where noid = 100"), 1);
        CurrentUserCode.clear();
        UserManagementOn = false;
        CurrentUserResource.clear();

        // Selection mode: a band that touches a bar selects it; the board is not read again.
        w->item(QStringLiteral("MenSelection"))->trigger();
        QVERIFY(w->SelectionMode);
        w->Timer2->setInterval(24 * 3600 * 1000);
        k = bar(100, QDate(2027, 3, 2));
        const BoardData::BoardBar b = w->TabPlanning.bar(k);
        const int reloads = w->refreshCount();
        drag(px(b.left - 300, b.top - 100), px(b.left + 10, b.top + 10));
        QCOMPARE(w->refreshCount(), reloads);
        QVERIFY(w->TabPlanning.bar(bar(100, QDate(2027, 3, 2))).inSelection);
        QVERIFY(!w->TabPlanning.bar(bar(101, QDate(2027, 3, 4))).inSelection);
    }

    // B's board drew a bar; another workstation (a process of its own) then moved the task:
    // B's delete of that bar (the whole task, its slice or its row) is refused as a stale move
    // is, nothing is deleted, and B's board shows the task where it now stands.
    void deleteOfABarChangedElsewhere_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qint64>("task");
        QTest::addColumn<QDate>("drawn");     // the bar B deletes: its task and day
        QTest::addColumn<QString>("other");   // what the other workstation did to it before
        QTest::addColumn<QDate>("shown");     // where B's board shows it after
        const struct {
            const char *tag;
            qint64 task;
            int drawn;
            const char *other;
            int shown;
        } cases[] = {
            {"whole task, dates moved", 100, 2, "move 100 2027-03-03T10:00 2027-03-03T11:00", 3},
            {"whole task, row moved", 100, 2, "move-row 100 0 1 2", 2},
            {"slice, dates moved", 102, 3, "move 102 2027-03-05T16:00 2027-03-05T17:00 2", 5},
            {"slice, row moved", 102, 3, "move-row 102 0 5 4", 3},
            {"row link, dates moved", 101, 4, "move 101 2027-03-05T10:00 2027-03-05T12:00", 5},
            {"row link, row moved", 101, 4, "move-row 101 0 2 4", 4},
        };
        for (const QString &b : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.tag) + QLatin1Char('/') + b))
                    << b << c.task << QDate(2027, 3, c.drawn) << QString::fromLatin1(c.other) << QDate(2027, 3, c.shown);
    }
    void deleteOfABarChangedElsewhere()
    {
        QFETCH(QString, backend);
        QFETCH(qint64, task);
        QFETCH(QDate, drawn);
        QFETCH(QString, other);
        QFETCH(QDate, shown);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db, same;
        QVERIFY(QxTest::openForTwoWorkstations(backend, &db, &same));
        openBoard();
        const int k = bar(task, drawn);
        QVERIFY(k >= 0);
        QVERIFY(otherDoes(db, other));
        const QString moved = stored(task);
        const qint64 before = snapshots();
        QxTest::MsgRecorder msgs; // Yes to every question: this row, this slice, the confirmation
        menuChoice = QStringLiteral("SUPP");
        press(centre(k), Qt::RightButton);
        QVERIFY2(msgs.contains(kChangedElsewhere), qPrintable(msgs.texts().join(QStringLiteral(" | "))));
        QCOMPARE(stored(task), moved);
        QCOMPARE(snapshots(), before);
        QVERIFY(bar(task, shown) >= 0);
    }

    // A's board drew a periodic master's occurrence; another workstation (a process of its
    // own) then saved the master with another rule: A's move (taken out of the rule) or delete
    // of that occurrence alone is refused as a stale slice is, nothing is written, and A's
    // board shows what the rule now makes. A change that leaves the occurrence where it was
    // lets the edit through.
    void editOfAnOccurrenceTheRuleNoLongerMakes_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("edit");    // "move" or "delete"
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("shownThatDay"); // A's board shows an occurrence on that Wednesday after
        const struct {
            const char *tag, *other;
            bool refused, shown;
        } changes[] = {
            {"hours changed", "rule 200 14:00 17:00 1010100", true, true},
            {"weekday dropped", "rule 200 09:00 11:00 1000100", true, false},
            {"comment changed", "comment 200 Série Ω modifiée", false, false},
        };
        for (const QString &b : QxTest::backends())
            for (const char *edit : {"move", "delete"})
                for (const auto &c : changes)
                    QTest::newRow(qPrintable(QLatin1String(edit) + QStringLiteral(", ") + QLatin1String(c.tag) + QLatin1Char('/') + b))
                        << b << QString::fromLatin1(edit) << QString::fromUtf8(c.other) << c.refused << c.shown;
    }
    void editOfAnOccurrenceTheRuleNoLongerMakes()
    {
        QFETCH(QString, backend);
        QFETCH(QString, edit);
        QFETCH(QString, other);
        QFETCH(bool, refused);
        QFETCH(bool, shownThatDay);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db, same;
        QVERIFY(QxTest::openForTwoWorkstations(backend, &db, &same));
        openBoard();
        const QDate wednesday(2027, 3, 3);
        const int k = bar(200, wednesday);
        QVERIFY(k >= 0);
        QVERIFY(otherDoes(db, other));
        const qint64 rows = count("select count(*) from qx_taches_desc");
        const qint64 before = snapshots();
        QxTest::MsgRecorder msgs; // Yes: out of the rule, this occurrence alone
        if (edit == QLatin1String("move")) {
            drag(centre(k), centre(k) + dayOffset(1.02));
        } else {
            menuChoice = QStringLiteral("SUPP");
            press(centre(k), Qt::RightButton);
        }
        QCOMPARE(msgs.contains(kChangedElsewhere), refused);
        QCOMPARE(count("select count(*) from qx_taches_desc"), rows + (refused ? 0 : 1));
        QCOMPARE(snapshots(), before + (refused ? 0 : 1));
        QCOMPARE(count("select count(*) from qx_taches_desc where noidper = 200 and dtdebper = ?", {Db::DateCodec::encode(at(2027, 3, 3, 9))}),
                 refused ? 0 : 1);
        QCOMPARE(bar(200, wednesday) >= 0, shownThatDay);
        if (refused && shownThatDay)
            QCOMPARE(w->TabPlanning.bar(bar(200, wednesday)).start, at(2027, 3, 3, 14));
    }

    // B's board shows task types, resources or clients as rows; another workstation (a process
    // of its own) deletes the record of one row in its window; B drops a task on that row:
    // refused as the board's other refusals are (the row is gone, the board is read again),
    // through the task window's one check; the task keeps its link and the row goes.
    void dropOnARowDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("presentation");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("link"); // the task's link of the row's kind
        const struct {
            const char *tag, *presentation;
            QStringList other;
            QString refusal;
            const char *link;
        } cases[] = {
            {"task type", "2", {"open DefTaches", "open-row ListView1 Dépannage Ω", "click Supprimer"},
             QStringLiteral("Le Type de Tâche « Dépannage Ω » n'existe plus : le planning est relu."),
             "select noidtache from qx_taches_desc where noid = 100"},
            {"resource", "0", {"open GesRessources 2", "click Supprimer"},
             QStringLiteral("La Ressource « Technicien 2 » n'existe plus : le planning est relu."),
             "select noidressource from qx_taches_ressources where noid = 100"},
            {"client", "1", {"open GesSocietes 2", "click Supprimer"},
             QStringLiteral("Le Client « Dupont 中 » n'existe plus : le planning est relu."),
             "select noidsoc from qx_taches_clients where noid = 100"},
        };
        for (const QString &b : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.tag) + QLatin1Char('/') + b))
                    << b << QString::fromLatin1(c.presentation) << c.other << c.refusal << QString::fromLatin1(c.link);
    }
    void dropOnARowDeletedElsewhere()
    {
        QFETCH(QString, backend);
        QFETCH(QString, presentation);
        QFETCH(QStringList, other);
        QFETCH(QString, link);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        QVERIFY(openShared(backend, &db));
        QVERIFY(populate() && addClient(1, QStringLiteral("Martin SARL")) && addClient(2, QStringLiteral("Dupont 中")) && linkClient(100, 1));
        showWeek(QDate(2027, 3, 1), presentation);
        QCOMPARE(w->state.BoardPresentation, presentation.toInt());
        const int k = bar(100, QDate(2027, 3, 2));
        QVERIFY(k >= 0);
        // Rows of record 2 (the one deleted) and of the bar's own.
        auto rowOf = [&](qint64 record) {
            const auto &rows = w->ListViewRessource.rows;
            for (int i = 0; i < rows.size(); ++i)
                if (rows.at(i).recordNo == record)
                    return i;
            return -1;
        };
        const int target = rowOf(2), from = rowOf(w->TabPlanning.bar(k).rowKey);
        QVERIFY(target >= 0 && from >= 0 && target != from);
        const qsizetype rowsBefore = w->ListViewRessource.rows.size();
        QxTest::Workstation b(QStringLiteral("POSTE-B"), db);
        QVERIFY2(b.ready() && b.run(other), qPrintable(b.failure()));
        QxTest::MsgRecorder msgs;
        const qint64 before = snapshots();
        drag(centre(k), centre(k) + dayOffset(0.02, target - from));
        QFETCH(QString, refusal);
        QCOMPARE(msgs.texts(), QStringList{refusal});
        QCOMPARE(msgs.messages().at(0).title, QStringLiteral("Désolé"));
        QCOMPARE(count(link), 1);
        QCOMPARE(snapshots(), before);
        QCOMPARE(w->ListViewRessource.rows.size(), rowsBefore - 1);
        QCOMPARE(rowOf(2), -1);
    }

    // A changed a task on its board; another workstation (a process of its own, in its task
    // window) then changed or deleted it: A's "Annuler" is refused with a box saying so, and
    // nothing is written over B's change. A's own change made after B's is undone, and so is a
    // slice deleted on the board.
    void undoOverAnotherWorkstationsChange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qint64>("task");
        QTest::addColumn<QStringList>("before"); // B's task window, before A's change
        QTest::addColumn<QStringList>("after");  // B's task window, after it
        QTest::addColumn<QString>("told");       // A's box ("" when undone)
        const QString changed = QStringLiteral("La Tâche a été modifiée depuis ce changement : il ne peut plus être annulé.");
        const QStringList comment{QStringLiteral("open GesTaches %1"), QStringLiteral("set Commentaire Commentaire de B Ω"), QStringLiteral("click Valider")};
        const struct {
            const char *tag;
            qint64 task;
            QStringList before, after;
            QString told;
        } cases[] = {
            {"comment changed after", 100, {}, comment, changed},
            {"type changed after", 100, {}, {QStringLiteral("open GesTaches %1"), QStringLiteral("set LibTache 1"), QStringLiteral("click Valider")}, changed},
            {"deleted after", 100, {}, {QStringLiteral("open GesTaches %1"), QStringLiteral("click Supprimer")},
             QStringLiteral("La Tâche a été supprimée depuis ce changement : il ne peut plus être annulé.")},
            {"comment changed before", 100, comment, {}, QString()},
            {"slice deleted", 102, {}, {}, QString()},
        };
        for (const QString &b : QxTest::backends())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.tag) + QLatin1Char('/') + b)) << b << c.task << c.before << c.after << c.told;
    }
    void undoOverAnotherWorkstationsChange()
    {
        QFETCH(QString, backend);
        QFETCH(qint64, task);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, told);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString db;
        QVERIFY(openShared(backend, &db));
        openBoard();
        QxTest::Workstation b(QStringLiteral("POSTE-B"), db);
        QVERIFY2(b.ready(), qPrintable(b.failure()));
        auto bDoes = [&](const QStringList &commands) {
            QStringList filled;
            for (const QString &c : commands)
                filled << (c.contains(QLatin1String("%1")) ? c.arg(task) : c);
            return b.run(filled);
        };
        const QString desc = QStringLiteral("select noidtache, commentaire from qx_taches_desc where noid = %1").arg(task);
        QVERIFY2(bDoes(before), qPrintable(b.failure()));
        w->RefreshBoard();
        const QStringList unchanged = QxTest::storedRowList(desc);
        const QString drawn = stored(task);
        QxTest::MsgRecorder msgs;
        if (task == 100) {
            const int k = bar(100, QDate(2027, 3, 2));
            QVERIFY(k >= 0);
            drag(centre(k), centre(k) + dayOffset(1.02));
            QCOMPARE(slice(100), QStringLiteral("03/03/2027 10:00 - 03/03/2027 11:00"));
        } else {
            menuChoice = QStringLiteral("SUPP");
            press(centre(bar(task, QDate(2027, 3, 3))), Qt::RightButton);
            QCOMPARE(slice(task, 2), QStringLiteral("none"));
        }
        QVERIFY2(bDoes(after), qPrintable(b.failure()));
        QCOMPARE(b.messages(), QStringList());
        const QStringList byB = QxTest::storedRowList(desc);
        const QString storedByB = stored(task);
        const qint64 mine = count("select count(*) from histo_taches_desc where nomordi = 'POSTE-A'");
        msgs.clear();
        w->item(QStringLiteral("MenAnnulation"))->trigger();
        QCOMPARE(msgs.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(count("select count(*) from histo_taches_desc where nomordi = 'POSTE-A'"), mine - 1);
        if (told.isEmpty()) {
            QCOMPARE(stored(task), drawn);
            QCOMPARE(QxTest::storedRowList(desc), unchanged);
        } else {
            QCOMPARE(stored(task), storedByB);
            QCOMPARE(QxTest::storedRowList(desc), byB);
            QVERIFY(byB != unchanged || after.contains(QStringLiteral("click Supprimer")));
        }
    }

    void headerAndKeys_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(QStringLiteral("x")); }
    void headerAndKeys()
    {
        QX_OPEN_BACKEND(true);
        openBoard();
        // A left press in the date header steps the period kind back, the first day unchanged.
        QTest::mousePress(w->PicDates, Qt::LeftButton, {}, px(3.5 * w->DayWidth, 100));
        QCOMPARE(w->ComboPres->currentIndex(), 1);
        QCOMPARE(w->TextDate->text(), QStringLiteral("01/03/2027"));
        // With Shift the first day moves back by the columns left of the press.
        const double dw = w->DayWidth;
        QTest::mousePress(w->PicDates, Qt::LeftButton, Qt::ShiftModifier, px(3.5 * dw, 100));
        QCOMPARE(w->TextDate->text(), QStringLiteral("26/02/2027"));
        // Ctrl and Shift with an arrow step by one day.
        w->ComboPres->setCurrentIndex(4);
        const QDate d = w->PeriodStart;
        QTest::keyClick(w->PicDetail, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
        QTRY_COMPARE(w->PeriodStart, d.addDays(1));
        QTest::keyClick(w->PicDetail, Qt::Key_Right, Qt::ShiftModifier);
        QTRY_COMPARE(w->PeriodStart, d.addDays(8));
        // The row header: the hovered row in the status bar and its tooltip; a press below the
        // last row clears the selection.
        hover(w->PicRessource, QPoint(10, int(1.5 * w->RowHeight / w->PicRessource->twipsPerPixelY())));
        QCOMPARE(w->PicRessource->toolTip(), QStringLiteral("Double cliquez pour modifier la Ressource : Technicien 2"));
        QTest::mousePress(w->PicRessource, Qt::MiddleButton, {}, QPoint(10, int(1.5 * w->RowHeight / w->PicRessource->twipsPerPixelY())));
        QCOMPARE(w->SelectedRowIndex, 2);
        QTest::mousePress(w->PicRessource, Qt::LeftButton, {}, QPoint(10, w->PicRessource->height() - 2));
        QCOMPARE(w->SelectedRowIndex, 0);
        QVERIFY(w->StatusPanels[1]->text().isEmpty());
    }
};

QX_TEST(TestBoardEditing)
#include "test_board_editing.moc"
