// A reader of several statements while another workstation, a process of its own, deletes
// every task: each report of both statistics windows, the board's bars and the planning print's
// bars are read once undisturbed, then again with the deletion made and committed just before
// their second statement, then before their third, and so on. Each such read lists exactly what
// the undisturbed one did: one state of the database, in which every task is whole (never a task
// listed without its clients, resources, contact lines or periodic rule).
#include "tests/statistics/statsfixture.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "output/planningprint/printdata.h"
#include "planning/board/boarddata.h"
#include "statistics/reportengine.h"
#include "core/sharedstate.h"

#include <QLocale>

using namespace Statistics;

namespace {

// The tasks of the fixture that stand alone (a master's occurrences go with it).
const QStringList kTasks{"100", "101", "102", "103", "200", "300", "301", "302", "303"};

// Empties what the fixture fills, then fills it again: a reader starts from the whole fixture.
bool refill()
{
    bool ok = SharedDatabase->beginTrans();
    for (const char *t : {"qx_taches_desc", "qx_taches_dates", "qx_taches_ressources", "qx_taches_clients", "qx_taches_couts",
                          "qx_periode", "qx_ressources", "qx_societes", "qx_taches", "qx_conges", "qx_couts"})
        ok = ok && SharedDatabase->execute(Db::SqlStatement(QStringLiteral("delete from ") + QLatin1String(t)));
    ok = ok && StatsFixture::fill();
    return SharedDatabase->commitTrans() && ok;
}

// One reader: what it read, a line per row or bar. It calls watch() when the reads begin that
// another workstation may come between.
using Watch = std::function<void()>;
using Reader = std::function<QStringList(const Watch &watch)>;

QStringList report(Entity entity, int kind, const Watch &watch)
{
    watch();
    ResultList rows;
    RunContext ctx;
    QStringList out{RunReport(KindOf(entity, kind), StatsFixture::march(entity), rows, ctx) ? "ok" : "failed"};
    for (int r = 0; r < rows.count(); ++r)
        out << rows.row(r).join(QLatin1Char('|'));
    return out;
}

BoardData::BoardState march(int presentation)
{
    BoardData::BoardState st;
    st.TextDate = QDate(2026, 3, 1);
    st.DisplayedDayCount = 31;
    st.BoardPresentation = presentation;
    st.filters.closure.index = 2;
    return st;
}

QStringList cells(const BoardData::TabPlanning &g)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.columnCount(); ++c)
            row << g.cellText(r, c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// The bars, once the rows have made the filters' fragments.
QStringList board(int presentation, const Watch &watch)
{
    BoardData::BoardState st = march(presentation);
    BoardData::BoardRowList rows;
    BoardData::TabPlanning grid;
    const bool rowsRead = BoardData::LoadBoardRows(st, rows);
    watch();
    const QStringList out{rowsRead && BoardData::LoadBoardBars(st, grid) ? "ok" : "failed"};
    return out + cells(grid);
}

// The print's bars, once the working hours are read.
QStringList print(int view, const Watch &watch)
{
    PlanningPrint::PrintInputs in;
    in.DateDeb = QDate(2026, 3, 1);
    in.DateFin = QDate(2026, 4, 1);
    in.TypeAff = view;
    PlanningPrint::PrintDisplay display;
    display.BarPhrase = QStringLiteral("ABCDEFG");
    Board::BoardWorkingHours hours;
    PlanningPrint::PrintGrid grid;
    const bool hoursRead = PlanningPrint::LoadWorkingHours(hours);
    watch();
    QStringList out{hoursRead && PlanningPrint::LoadBoardBars(in, display, hours, grid) ? "ok" : "failed"};
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.clientLines(r) + QLatin1Char('|') + grid.resourceLines(r);
    return out + cells(grid.bars());
}

} // namespace

class TestReadState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void cleanup()
    {
        Db::setStatementObserver({});
        QxTest::closeSharedDatabase();
    }

    void tasksDeletedWhileRead_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void tasksDeletedWhileRead()
    {
        QFETCH(QString, backend);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        QString where;
        QVERIFY(backend == QLatin1String("sqlite") ? QxTest::openFreshSqlite(&where) : QxTest::openFreshMariaDb(&where));
        const QString writerDb = backend == QLatin1String("sqlite") ? where : QxTest::mariaDbConnectText(where);

        QList<QPair<QString, Reader>> readers;
        for (int kind = 0; kind < 9; ++kind)
            readers.append({QStringLiteral("resource report %1").arg(kind), [kind](const Watch &w) { return report(Entity::Resource, kind, w); }});
        for (int kind = 0; kind < 6; ++kind)
            readers.append({QStringLiteral("client report %1").arg(kind), [kind](const Watch &w) { return report(Entity::Client, kind, w); }});
        for (int p = 0; p < 3; ++p) {
            readers.append({QStringLiteral("board %1").arg(p), [p](const Watch &w) { return board(p, w); }});
            readers.append({QStringLiteral("print %1").arg(p), [p](const Watch &w) { return print(p, w); }});
        }

        QxTest::MsgRecorder messages;
        QStringList differing;
        for (const auto &[name, read] : readers) {
            // The reads counted undisturbed; then the other workstation deletes the tasks before
            // the second of them, and so on up to the last.
            int selects = 0, deleteAt = 0;
            QStringList writer;
            const Watch watch = [&] {
                selects = 0;
                Db::setStatementObserver([&](const QString &sql, bool answered) {
                    if (answered || !sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || ++selects != deleteAt)
                        return false;
                    QxTest::ActionWorkstation w(writerDb, QStringList{QStringLiteral("POSTE-B"), QStringLiteral("delete-tasks")} + kTasks);
                    writer = w.end();
                    return false;
                });
            };
            QVERIFY2(refill(), qPrintable(name));
            const QStringList whole = read(watch);
            const int reads = selects;
            QVERIFY2(whole.value(0) == QLatin1String("ok") && whole.size() > 1, qPrintable(name));
            for (deleteAt = 2; deleteAt <= reads; ++deleteAt) {
                QVERIFY2(refill(), qPrintable(name));
                writer.clear();
                const QStringList meanwhile = read(watch);
                Db::setStatementObserver({});
                QVERIFY2(writer.endsWith(QStringLiteral("U")), qPrintable(name + QStringLiteral(": ") + writer.join(QLatin1Char(' '))));
                for (qsizetype i = 0; i < qMax(whole.size(), meanwhile.size()); ++i)
                    if (meanwhile.value(i) != whole.value(i)) {
                        differing << QStringLiteral("%1, deleted before read %2: «%3» in place of «%4»")
                                         .arg(name).arg(deleteAt).arg(meanwhile.value(i).left(60), whole.value(i).left(60));
                        break;
                    }
            }
            Db::setStatementObserver({});
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));
        QCOMPARE(messages.count(), 0);
    }
};

QX_TEST(TestReadState)
#include "test_readstate.moc"
