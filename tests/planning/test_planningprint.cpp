// The data of the planning drawing, loaded through the board's loaders: rows, bars with their
// texts, HTML columns, colours and periodic occurrences in each view and period, statements
// that do not grow with the bars, and working days of no length. On both back-ends.
#include "boardfixture.h"
#include "output/planningprint/printdata.h"
#include "planning/board/boardrows.h"
#include "planning/view/boardlayout.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include <cmath>

using namespace BoardFixture;
using namespace PlanningPrint;

namespace {

// Week of Monday 02/03/2026: resources 1 Alice, 2 Bob; clients 10 Acme (a company), 11 Mme
// Dupré (a person); task types 1 Pose, 2 Visite.
//  300 Pose 03/03 08:00-10:00 on Alice and Bob, clients Acme and Dupré, comment "Portail"
//  301 Visite 04/03 14:00 - 05/03 00:00 on Bob, no client
//  302 weekly master on Alice, Monday and Thursday 09:00-10:00, Thursday 05/03 moved (303)
//  304 in April
bool buildPrintBoard()
{
    // Each step runs only if the ones before it succeeded, so the first failing insert skips the
    // rest and the function returns false.
    bool ok = ensureTables();
    ok = ok && addResource(1, "Alice", 0, 101, 11) && addResource(2, "Bob", 1, 102, 12);
    ok = ok && addTaskType(1, "Pose", 200, 20) && addTaskType(2, "Visite", 201, 21);
    // Client 11 carries "/" as its name and first name. The tests expect the plain label "Mme
    // Dupré", so neither slash may reach the output.
    ok = ok && addClient(10, "Acme", 0, {{"villesoc", "Lyon"}, {"coulfond", 310}})
         && addClient(11, "/", 1, {{"nomcont", "Dupré"}, {"prenomcont", "/"}, {"sexecont", 1}, {"coulfond", 311}});
    ok = ok && addTask(300, 1, at(2026, 3, 3, 8), at(2026, 3, 3, 10), {{"commentaire", "Portail"}})
         && linkResource(300, 1) && linkResource(300, 2) && linkClient(300, 10) && linkClient(300, 11);
    ok = ok && addTask(301, 2, at(2026, 3, 4, 14), at(2026, 3, 5, 0)) && linkResource(301, 2);
    // The master points to itself through noidper. Its own date is in January, so what it shows in
    // March comes from the rule.
    ok = ok && addTask(302, 1, at(2026, 1, 5, 9), at(2026, 1, 5, 10), {{"noidper", 302}}) && linkResource(302, 1)
         && addWeeklyRule(302, QDate(2026, 1, 1), QDate(2026, 12, 31), "1001000", "09:00", "10:00");
    // dtdebper and dtfinper hold the slot that the rule gives for Thursday 05/03, 09:00-10:00.
    // They tie 303 to the occurrence it replaces, which must then no longer appear under 302.
    ok = ok && addTask(303, 1, at(2026, 3, 5, 15), at(2026, 3, 5, 16),
                       {{"noidper", 302}, {"origine", 0}, {"dtdebper", at(2026, 3, 5, 9)}, {"dtfinper", at(2026, 3, 5, 10)}})
         && linkResource(303, 1);
    ok = ok && addTask(304, 1, at(2026, 4, 6, 8), at(2026, 4, 6, 9)) && linkResource(304, 1);
    return ok;
}

PrintInputs inputs(int view, int days)
{
    PrintInputs in;
    in.DateDeb = QDate(2026, 3, 2);
    // DateFin is the first day not shown. Seven days give Monday 09/03, and the week cases expect
    // no second 302 bar for that Monday.
    in.DateFin = in.DateDeb.addDays(days);
    // 0 shows resources, 1 clients and 2 task types as rows.
    in.TypeAff = view;
    return in;
}

PrintDisplay display(const QString &phrase, int mode)
{
    PrintDisplay d;
    d.BarPhrase = phrase;
    d.CoulAffTache = QString::number(mode);
    return d;
}

// The working hours as the drawing reads them before its bars.
Board::BoardWorkingHours hours()
{
    Board::BoardWorkingHours h;
    (void)PlanningPrint::LoadWorkingHours(h);
    return h;
}

// "task/rowKey" per grid row, "#n" on occurrence rows.
QString keys(const PrintGrid &g)
{
    // "302/1#2" is the second occurrence of task 302 on row key 1. Since the parts are joined in
    // grid order, comparing the string also checks the order of the bars and reveals duplicates.
    QStringList out;
    for (int i = 0; i < g.rowCount(); ++i)
        out << g.cellText(i, BoardData::ColTask) + QLatin1Char('/') + g.cellText(i, BoardData::ColRowKey)
                   + (g.cellText(i, BoardData::ColOccurrence).isEmpty() ? QString() : QLatin1Char('#') + g.cellText(i, BoardData::ColOccurrence));
    return out.join(QLatin1Char(' '));
}

// Returns the first matching grid row, so for a periodic task the first occurrence, or -1 when
// there is none. It relies on bar i describing grid row i.
int rowOf(const PrintGrid &g, qint64 task, qint64 key)
{
    for (int i = 0; i < g.rowCount(); ++i)
        if (g.bars().bar(i).task == task && g.bars().bar(i).rowKey == key)
            return i;
    return -1;
}

} // namespace

class TestPlanningPrint : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every data row, failed ones included. The HTML converter is static,
    // so without the reset the one set by a test would carry over into the next.
    void cleanup() { QxTest::closeSharedDatabase(); PrintGrid::setHtmlConverter({}); }

    void viewsAndPeriods_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("bars");
        for (const QString &b : QxTest::backends()) {
            auto row = [&](const char *name, int view, int days, const char *rows, const char *bars) {
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(name), b))) << b << view << days << rows << bars;
            };
            // Both rows are expected although Bob has no bar that day: rows do not depend on bars.
            row("resources, day", 0, 1, "Alice Bob", "302/1#1");
            // Within a row the bars follow the task number, not the start: 300 on 03/03 comes
            // before 302 on 02/03. Task 300 appears once for each linked resource.
            row("resources, week", 0, 7, "Alice Bob", "300/1 302/1#1 303/1 300/2 301/2");
            // The period runs from 02/03 up to, but not including, 02/04. It holds five Mondays
            // and four Thursdays; less the moved 05/03, that makes eight occurrences, numbered
            // from the start of the period without a gap.
            row("resources, month", 0, 31, "Alice Bob",
                "300/1 302/1#1 302/1#2 302/1#3 302/1#4 302/1#5 302/1#6 302/1#7 302/1#8 303/1 300/2 301/2");
            row("clients, week", 1, 7, "Acme Mme Dupré", "300/10 300/11");
            // Here 300 gives a single bar, keyed by its type, although it has two resources.
            row("task types, week", 2, 7, "Pose Visite", "300/1 302/1#1 303/1 301/2");
        }
    }
    void viewsAndPeriods()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildPrintBoard());
        QFETCH(int, view);
        QFETCH(int, days);
        const PrintInputs in = inputs(view, days);
        // Created before the first load, so that the count checked at the end covers the loading
        // of both rows and bars.
        QxTest::MsgRecorder rec;
        BoardData::BoardRowList rows;
        QString longest;
        QVERIFY(LoadBoardRows(in, rows, &longest, QFont()));
        QStringList labels;
        for (const BoardData::BoardRow &r : rows.rows)
            labels << r.text;
        QTEST(labels.join(QLatin1Char(' ')), "rows");
        QCOMPARE(longest, QStringLiteral("RESSOURCE")); // no label is wider
        PrintGrid g;
        // The hours must be read before the statement log starts, or their own query would show up
        // in the qx_paramplan check.
        const Board::BoardWorkingHours h = hours();
        QxTest::StatementLog log;
        QVERIFY(LoadBoardBars(in, display(QStringLiteral("E"), 0), h, g));
        QTEST(keys(g), "bars");
        QCOMPARE(rec.count(), 0);
        // The hours read are not read again; a period without clients reads none.
        QCOMPARE(log.matching(QStringLiteral("qx_paramplan")), QStringList());
        QCOMPARE(log.matching(QStringLiteral("\\(null\\)")), QStringList());
    }

    void textsHtmlColumnsAndColours_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void textsHtmlColumnsAndColours()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildPrintBoard());
        PrintGrid::setHtmlConverter([](const QString &t) { return QString(t).replace(QStringLiteral("é"), QStringLiteral("&eacute;")); });
        // Task types: names of the clients, a line break, then the resources; one line break for
        // "CC"; letters past L add nothing.
        PrintGrid g;
        // Traced on task 300: A gives the start, CC one break, B the end, C a break, G the names.
        QVERIFY(LoadBoardBars(inputs(2, 7), display(QStringLiteral("ACCBCGMNW"), 1), hours(), g));
        const int r300 = rowOf(g, 300, 1);
        // Stops here on -1, before a negative row is used to read cells.
        QVERIFY(r300 >= 0);
        QCOMPARE(g.cellText(r300, BoardData::ColLabel),
                 QStringLiteral("Début : 03/03/2026 08:00\r\nFin : 03/03/2026 10:00\r\nAcme, Mme Dupré\r\nAlice, Bob"));
        // Only the HTML column passes through the converter; the label above keeps its "é". The
        // client column separates names with a line break, the resource column with <BR>.
        QCOMPARE(g.cellText(r300, 28), QStringLiteral("Acme\r\nMme Dupr&eacute;"));
        QCOMPARE(g.cellText(r300, 29), QStringLiteral("Alice<BR>Bob"));
        QCOMPARE(g.cellText(r300, BoardData::ColComment), QStringLiteral("Portail"));
        QCOMPARE(g.cellText(r300, BoardData::ColBackColour), QStringLiteral("102")); // mode 1: the last resource
        QCOMPARE(g.cellText(r300, BoardData::ColOwnBar), QString());                 // no ownership state
        // A slice ending at midnight, its end text at 24:00; a bar without clients.
        const int r301 = rowOf(g, 301, 2);
        QCOMPARE(g.cellText(r301, BoardData::ColEndTime), QStringLiteral("24:00"));
        // The end stored as 05/03 00:00 is written as 24:00 of the day before. With no clients
        // their line disappears entirely, leaving no blank line before "Bob".
        QCOMPARE(g.cellText(r301, BoardData::ColLabel), QStringLiteral("Début : 04/03/2026 14:00\r\nFin : 04/03/2026 24:00\r\nBob"));
        QCOMPARE(g.cellText(r301, 28), QString());
        // Resources: no resource column; mode 0 the task type's colour, mode 5 the defaults.
        QVERIFY(LoadBoardBars(inputs(0, 7), display(QStringLiteral("E"), 0), hours(), g));
        QCOMPARE(g.cellText(rowOf(g, 300, 2), 29), QString());
        QCOMPARE(g.cellText(rowOf(g, 300, 2), BoardData::ColBackColour), QStringLiteral("200"));
        // The grid is reused, so this also needs the load to replace the old rows: rowOf would
        // otherwise find the mode 0 bar first and read 200.
        QVERIFY(LoadBoardBars(inputs(0, 7), display(QStringLiteral("E"), 5), hours(), g));
        QCOMPARE(g.cellText(rowOf(g, 300, 2), BoardData::ColBackColour), QString::number(BoardData::DefaultBarBackColour));
    }

    void statementsDoNotGrowWithBars_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void statementsDoNotGrowWithBars()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(ensureTables() && addTaskType(1, "Pose"));
        // Shared by both calls of grow, so the numbers continue: 1 to 8, then 9 to 80.
        qint64 next = 1;
        auto grow = [&](int n) {
            bool ok = SharedDatabase->beginTrans();
            for (int i = 0; i < n && ok; ++i, ++next) {
                // The remainder spreads the tasks over Monday 02/03 to Friday 06/03.
                const QDateTime s = at(2026, 3, 2 + int(next % 5), 8);
                // One number serves as resource, client and task, linked to each other. Every
                // fourth task is also a weekly master, so periodic loading is measured too.
                ok = addResource(next, "R" + QString::number(next)) && addClient(next, "C" + QString::number(next))
                     && addTask(next, 1, s, s.addSecs(3600), next % 4 == 0 ? QVariantMap{{"noidper", next}} : QVariantMap{})
                     && linkResource(next, next) && linkClient(next, next)
                     && (next % 4 != 0 || addWeeklyRule(next, QDate(2026, 1, 1), QDate(2026, 12, 31), "1111100"));
            }
            // The commit comes first in the expression so that the transaction is closed even when
            // an insert failed.
            return SharedDatabase->commitTrans() && ok;
        };
        // The hours are read before the counter is reset and so are not counted. A failed load
        // gives -1, which the checks below reject.
        auto count = [](int view) {
            PrintGrid g;
            const Board::BoardWorkingHours h = hours();
            SharedDatabase->resetStatementCount();
            if (!LoadBoardBars(inputs(view, 7), display(QStringLiteral("EG"), 1), h, g))
                return qMakePair(qint64(-1), 0);
            return qMakePair(SharedDatabase->statementCount(), g.rowCount());
        };
        QVERIFY(grow(8));
        QVector<QPair<qint64, int>> small;
        for (int view = 0; view < 3; ++view)
            small << count(view);
        QVERIFY(grow(72));
        for (int view = 0; view < 3; ++view) {
            const auto large = count(view);
            QVERIFY(small[view].first > 0);
            QCOMPARE(large.first, small[view].first);
            // Tasks go from 8 to 80 and masters from 2 to 20, so about ten times the bars are
            // expected. Without this check, equal statement counts could simply mean that the
            // added bars were not loaded.
            QVERIFY(large.second >= 9 * small[view].second);
        }
    }

    void workingDayWithoutLength_data()
    {
        QTest::addColumn<QString>("hordeb");
        QTest::addColumn<QString>("horfin");
        QTest::newRow("no length") << "09:00" << "09:00";
        QTest::newRow("after midnight") << "09:00" << "00:30";
        QTest::newRow("start after end") << "18:00" << "08:00";
    }
    void workingDayWithoutLength()
    {
        // The drawing's hours place bars without dividing by a day of no length.
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(ensureTables());
        QFETCH(QString, hordeb);
        QFETCH(QString, horfin);
        // Leaves the row inserted next as the only one, so the loader cannot pick up other hours.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan")));
        QVERIFY(insert("qx_paramplan", {{"hordeb", hordeb}, {"horfin", horfin}, {"jourstrav", "1111100"}}));
        // This local hides the hours() helper, so the loader is called directly and its result is
        // checked.
        Board::BoardWorkingHours hours;
        QVERIFY(PlanningPrint::LoadWorkingHours(hours));
        QVERIFY(hours.scaleHours() > 0);
        const auto p = Board::placeBars({Board::BarTimes(1, QDate(2026, 3, 2), QStringLiteral("10:00"), QDate(2026, 3, 2),
                                                         QStringLiteral("12:00"))},
                                        QDate(2026, 3, 2), 7, hours);
        // A division by zero would give infinity or NaN, which isfinite rejects. The range 0 to 7
        // matches the seven days passed to placeBars.
        QVERIFY(p[0].placed && std::isfinite(p[0].x1) && std::isfinite(p[0].x2) && p[0].x1 >= 0 && p[0].x2 <= 7);
    }
};

QX_TEST(TestPlanningPrint)
#include "test_planningprint.moc"
