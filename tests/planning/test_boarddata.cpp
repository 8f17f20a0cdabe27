// Loading the board: bars of the period in each presentation, filters, colours, texts,
// periodic occurrences, lock rules, rows and holidays, on the SQLite file and on MariaDB.
#include "boardfixture.h"
#include "planning/board/boarddata.h"
#include "planning/board/boardrows.h"
#include "planning/board/prospects.h"
#include "core/clock.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

using namespace BoardData;
using namespace BoardFixture;

namespace {

// The quote would end an SQL literal early and MariaDB by default reads a backslash as an escape,
// so a name pasted unescaped into a statement breaks or matches nothing. The company filter tests
// search by this very text on each backend.
const QString OBrien = QStringLiteral("O'Brien \\ Co");
// Ends in a backslash, so pasted as it stands into a MariaDB literal it would swallow the closing
// quote. Client 12 carries it, and the sector filter must find task 101 through it.
const QString SectorQuoted = QStringLiteral("S'1\\");

// The small board: the week of Monday 02/03/2026.
//  resources 1 Alice (person), 2 Bob (equipment), 3 Zed (to define)
//  task types 1 Entretien, 2 Réparation; clients 10 Acme (zone 5), 11 Mme Durand, 12 O'Brien \ Co
//  100 Entretien 03/03 08:00-10:30 on Alice and Bob, client Acme, urgency U1, project P1, done
//  101 Réparation 04/03 14:00 - 05/03 00:00 on Alice, clients Durand and O'Brien, locked
//  102 leave CP on Bob 05/03
//  103 outside the period
//  104 weekly master (Mon, Wed, Fri 08:00-10:00) on Zed; Wednesday moved (105), Friday deleted (106)
bool buildSmallBoard()
{
    // Each step runs only if the ones before it succeeded, so the first failure skips the
    // remaining inserts and comes back as false. Callers wrap the call in QVERIFY, which ends the
    // test before anything is loaded from a half-built board.
    bool ok = ensureTables();
    // Colours differ per row so that a test can tell where a bar's colour came from: Bob's 102
    // against Alice's 101, task type 1's 200, zone 5's 555, urgency U1's 777 and leave CP's 888.
    ok = ok && addResource(1, "Alice", 0, 101, 11) && addResource(2, "Bob", 1, 102, 12) && addResource(3, "Zed", 2, 103, 13);
    ok = ok && addTaskType(1, "Entretien", 200, 20) && addTaskType(2, "Réparation", 201, 21);
    ok = ok && insert("qx_zones", {{"noidzone", 5}, {"libzone", "Nord"}, {"coulfond", 555}, {"coultexte", 55}});
    ok = ok && insert("qx_urgences", {{"code", "U1"}, {"libelle", "Urgent"}, {"coulfond", 777}, {"coultexte", 77}});
    ok = ok && insert("qx_projets", {{"code", "P1"}, {"libelle", "Projet Un"}});
    ok = ok && insert("qx_conges", {{"code", "CP"}, {"libelle", "Congés"}, {"coulfond", 888}, {"coultexte", 88}});
    // Acme is the one client given a zone. The zone tests rely on that: the zone filter must leave
    // task 100 alone, and task 101 must keep the default colour in the zone mode.
    ok = ok && addClient(10, "Acme", 0, {{"noidzone", 5}, {"secteursoc", "S2"}, {"adrsoc", "1 rue A"}, {"villesoc", "Lyon"}});
    // A private person: the company name is the "/" that stands for no value, and the shown name
    // is made from the contact's columns, giving "Mme Durand" in linkedNames.
    ok = ok && addClient(11, "/", 1, {{"nomcont", "Durand"}, {"prenomcont", "Marc"}, {"sexecont", 1}, {"villesoc", "Nice"}});
    ok = ok && addClient(12, OBrien, 0, {{"secteursoc", SectorQuoted}, {"adrsoc", "2 rue B"}});
    ok = ok && addTask(100, 1, at(2026, 3, 3, 8), at(2026, 3, 3, 10, 30),
                       {{"urgence", "U1"}, {"codeprojet", "P1"}, {"commentaire", "Portail"}, {"effect", 1}});
    ok = ok && linkResource(100, 1) && linkResource(100, 2) && linkClient(100, 10);
    // The end at 05/03 00:00 is stored as midnight but belongs to the evening before:
    // baseColumnsAndTexts expects it as 04/03 at 24:00.
    ok = ok && addTask(101, 2, at(2026, 3, 4, 14), at(2026, 3, 5, 0), {{"blocage", 1}});
    ok = ok && linkResource(101, 1) && linkClient(101, 11) && linkClient(101, 12);
    // A leave has task type 0 and a leave code instead, so in the task type presentation it lands
    // on row key 0 ("102/0"). Its slice is added separately below, because the 1.0 has to be given
    // with it.
    ok = ok && addTask(102, 0, QDateTime(), QDateTime(), {{"codeconge", "CP"}, {"origine", QVariant()}});
    ok = ok && addSlice(102, 1, at(2026, 3, 5, 8), at(2026, 3, 5, 17), 1.0, 0.0) && linkResource(102, 2);
    // Outside the week of 02/03 but used all the same: readsNothingItDoesNotNeed moves the period
    // to Friday 10/04/2026, where this task and the Friday occurrence of 104 are the only bars.
    ok = ok && addTask(103, 1, at(2026, 4, 10, 8), at(2026, 4, 10, 9)) && linkResource(103, 1);
    // A task whose noidper is its own number is the master of a series. Its stored slice of 02/02
    // lies outside the week, so it can reach the board only through the rule that gives it
    // occurrences.
    ok = ok && addTask(104, 1, at(2026, 2, 2, 8), at(2026, 2, 2, 10), {{"noidper", 104}}) && linkResource(104, 3);
    // The mask starts on Monday: "1010100" ticks Monday, Wednesday and Friday. In the week of
    // 02/03 that makes 02/03, 04/03 and 06/03, and since 105 and 106 take the last two, a single
    // computed bar is left, "104/3#1".
    ok = ok && addWeeklyRule(104, QDate(2026, 2, 1), QDate(2026, 12, 31), "1010100");
    // origine 0 marks a stored occurrence with a slice of its own at 11:00. dtdebper and dtfinper
    // name the computed occurrence it replaces, 08:00 to 10:00 that day; they must match the
    // rule's hours or Wednesday would show twice.
    ok = ok && addTask(105, 1, at(2026, 3, 4, 11), at(2026, 3, 4, 12),
                       {{"noidper", 104}, {"origine", 0}, {"dtdebper", at(2026, 3, 4, 8)}, {"dtfinper", at(2026, 3, 4, 10)}});
    ok = ok && linkResource(105, 3);
    // origine -1 marks an occurrence taken out of the series. It names the Friday it removes and
    // gets no slice, so it never shows as a bar itself.
    ok = ok && addTask(106, 1, QDateTime(), QDateTime(),
                       {{"noidper", 104}, {"origine", -1}, {"dtdebper", at(2026, 3, 6, 8)}, {"dtfinper", at(2026, 3, 6, 10)}});
    return ok;
}

// The state common to the tests, for one presentation: 0 gives a row per resource, 1 per client, 2
// per task type. Seven days from 02/03 make a period that ends at 09/03 00:00, and filters are
// left for each test to set.
BoardState weekState(int presentation)
{
    BoardState st;
    st.TextDate = QDate(2026, 3, 2);
    st.DisplayedDayCount = 7;
    st.BoardPresentation = presentation;
    // Index 0 would produce a ClosureClause, as filterSummary shows. partsStatement adds no such
    // clause, so its comparison with the board's own read holds as long as the index chosen here
    // restricts no bar.
    st.filters.closure.index = 2;
    return st;
}

bool load(BoardState &st, TabPlanning &grid)
{
    BoardRowList rows;
    return LoadBoardRows(st, rows) && LoadBoardBars(st, grid);
}

// "task/rowKey" per grid row, with "#occurrence" on periodic series.
QString keys(const TabPlanning &g)
{
    // Grid order is kept, so comparing this text checks the sorting as well as the content.
    // Occurrence 0 means a stored bar and gets no mark: the moved 105 reads "105/3", while the
    // computed Monday of 104 reads "104/3#1".
    QStringList out;
    for (const BoardBar &b : g.bars())
        out << QString::number(b.task) + QLatin1Char('/') + QString::number(b.rowKey)
                   + (b.occurrence ? QStringLiteral("#") + QString::number(b.occurrence) : QString());
    return out.join(QLatin1Char(' '));
}

// One entry per task however many rows it has: 100 shows on both Alice and Bob but counts once. A
// QSet has no fixed order, so callers sort the values before comparing them with a list.
QSet<qint64> tasks(const TabPlanning &g)
{
    QSet<qint64> s;
    for (const BoardBar &b : g.bars())
        s.insert(b.task);
    return s;
}

// Gives the first matching row, or -1. The occurrences of one master on one row key share both
// values and follow each other in the grid, so callers reach the k-th of a series by adding k to
// the result.
int rowOf(const TabPlanning &g, qint64 task, qint64 rowKey)
{
    for (int i = 0; i < g.rowCount(); ++i)
        if (g.bar(i).task == task && g.bar(i).rowKey == rowKey)
            return i;
    return -1;
}

// The Parts' form of the bar statement (three-way period test, DISTINCT, ORDER BY, the filters
// as conditions on joined tables), with the port's one change: periodic rows of any date are
// the masters only.
Db::SqlStatement partsStatement(int pres, const QDate &from, const QDate &to, const BoardFilterClauses &c = BoardFilterClauses())
{
    // The three heads keep the same column positions, so the reader of the result needs no case
    // per presentation: 0 task, 1 row key, 2 label, 3 start, 4 end, then from the common part 5
    // task type, 6 slice, 7 master, 8 origin.
    static const char *const heads[] = {
        "select distinct d.noid as nntache,r.noid,r.libelle,t.datedeb,t.datefin,",
        "select distinct d.noid as nntache,c.noidsoc,'//',t.datedeb,t.datefin,",
        "select distinct d.noid as nntache,d.noidtache as lid,'//',t.datedeb,t.datefin,"};
    // Client tables are joined when the rows are clients or when a clause names a client column.
    // Joining them for nothing would change the result, not only the cost: an inner join drops
    // tasks with no client, such as the leave 102.
    const bool clients = pres == 1 || !c.ClientTypeClause.isEmpty() || !c.SectorClause.isEmpty() || !c.ZoneClause.isEmpty()
                         || !c.CompanyClause.isEmpty() || (pres != 1 && !c.StepClientList.isEmpty());
    const bool resources = pres == 0 || !c.ResourceTypeClause.isEmpty() || !c.ResourceClause.isEmpty();
    // A join used only for a filter repeats a task per linked row. Task 101 has two clients, so
    // under a client filter it can come out twice for Alice; "distinct" folds the copies because
    // no selected column tells them apart.
    Db::SqlStatement st(heads[pres]);
    st.sql(" d.noidtache,t.noiddate,d.noidper,d.origine from qx_taches_desc d,qx_taches_dates t");
    if (resources)
        st.sql(",qx_taches_ressources e,qx_ressources r");
    if (clients)
        st.sql(",qx_taches_clients c,qx_societes s");
    st.sql(" where d.noid = t.noid ");
    if (resources)
        st.sql(" and d.noid = e.noid and e.noidressource = r.noid ");
    if (clients)
        st.sql(" and d.noid = c.noid and c.noidsoc = s.noidsoc ");
    // The clauses carry their bound values with them, so append keeps text and parameters in step.
    // An empty clause must be skipped, otherwise the statement would hold an "and" with nothing
    // after it.
    for (const Db::SqlStatement *f : {&c.ResourceTypeClause, &c.TaskTypeClause, &c.ResourceClause, &c.ProjectClause,
                                      &c.ClientTypeClause, &c.SectorClause, &c.ZoneClause, &c.DoneStateClause,
                                      &c.UrgencyClause, &c.CompanyClause})
        if (!f->isEmpty())
            st.sql(" and ").append(*f);
    // The step's clients restrict the bars only when the rows are not clients; in the client
    // presentation this statement leaves that restriction out.
    if (pres != 1 && !c.StepClientList.isEmpty())
        st.sql(" and ").append(c.StepClientCondition);
    // A slice belongs to the period if it starts in it, ends in it or covers it, with both bounds
    // included. With 02/03 and 09/03, a slice of 20/02 to 20/03 fails the first two tests and
    // passes the third.
    st.sql(" and ((t.datedeb >= ").date(from).sql(" and t.datedeb <= ").date(to);
    st.sql(") or (t.datefin >= ").date(from).sql(" and t.datefin <= ").date(to);
    st.sql(") or (t.datedeb <= ").date(from).sql(" and t.datefin >= ").date(to);
    // Masters are let in whatever their date, since the rule and not the stored slice decides
    // where they show: 104 is stored on 02/02 and still needed in March. A moved occurrence has
    // origin 0 and must pass the date test like an ordinary task.
    st.sql(") or (d.noidper > 0 and (d.origine is null or d.origine = 1)))");
    // The order is part of what is compared: rewrittenStatementGivesThePartsRows checks the two
    // lists element by element, so the board's read has to follow the same row key, task and start
    // order.
    static const char *const orders[] = {" order by r.noid,d.noid,t.datedeb", " order by c.noidsoc,d.noid,t.datedeb",
                                         " order by d.noidtache,d.noid,t.datedeb"};
    return st.sql(QLatin1String(orders[pres]));
}

// The prospects' table, named as the board's prospect table.
bool createProspectTable()
{
    // Registers the name before creating the table itself. The loaders use the global
    // ProspectTableName, so a test must call lecturesbase::ReadProspectTableName afterwards for
    // the table to be taken into account.
    return insert("qx_tableprospect", {{"nomtable", "qx_prospects"}})
           && SharedDatabase->execute(Db::SqlStatement(
               "create table qx_prospects (noid integer,nom varchar(50),prenom varchar(50),sexe integer,adresse varchar(50),"
               "codepost varchar(10),ville varchar(50),telephone varchar(20),mobile varchar(20),fax varchar(20),mail varchar(50),"
               "nomsoc varchar(50),siren varchar(20),typedem integer,noidzone integer,noidregion integer,datedemande datetime,"
               "datecreation datetime,objdem varchar(50),commentaire varchar(50))"));
}

// These are globals of the program, shared by all the tests of this executable. A user or a lock
// rule left behind by one test would change the lock and ownership of bars in the next.
void resetUser()
{
    CurrentUserCode.clear();
    CurrentUserResource.clear();
    CurrentUserIsAdmin = false;
    UserManagementOn = false;
    AutoLockPastTasks = false;
    ProspectTableName.clear();
}

} // namespace

// Each test opens a database of its own, fills it and loads the board from it, so the tests do not
// depend on the order they run in. The *_data methods give the rows for the test of the same name,
// usually once per backend.
class TestBoardData : public QObject {
    Q_OBJECT
private slots:
    void init() { resetUser(); }
    // QtTest runs this even when a QVERIFY has left the test early, which is why the database is
    // closed here and not at the end of each test.
    void cleanup() { QxTest::closeSharedDatabase(); resetUser(); }

    void presentations_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("presentation");
        QTest::addColumn<QString>("expected");
        for (const QString &b : QxTest::backends()) {
            // Sorted by row key, then task, then start. Task 100 has two resources and so two
            // bars, while 103 is out of the period and the deleted 106 never appears.
            QTest::newRow(qPrintable("resources/" + b)) << b << 0 << "100/1 101/1 100/2 102/2 104/3#1 105/3";
            // A bar needs a client to have a row here, so the leave 102 and the series 104 and 105
            // drop out, and 101 shows once for each of its two clients.
            QTest::newRow(qPrintable("clients/" + b)) << b << 1 << "100/10 101/11 101/12";
            QTest::newRow(qPrintable("task types/" + b)) << b << 2 << "102/0 100/1 104/1#1 105/1 101/2";
        }
    }
    void presentations()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildSmallBoard());
        QFETCH(int, presentation);
        QFETCH(QString, expected);
        BoardState st = weekState(presentation);
        TabPlanning grid;
        // Messages are recorded from here on, so the recorder has to exist before the load. The
        // count of 0 below then proves that a normal load tells the user nothing.
        QxTest::MsgRecorder rec;
        QVERIFY(load(st, grid));
        QCOMPARE(keys(grid), expected);
        QCOMPARE(rec.count(), 0);
        // The rows of one key are consecutive, and the grid reads back through the column contract.
        QCOMPARE(grid.cellText(0, ColTask), QString::number(grid.bar(0).task));
        QCOMPARE(grid.columnCount(), 36);
    }

    // A day where no bar has a client, the working days given as the board gives them: no
    // client and no working hours are read, in any presentation.
    void readsNothingItDoesNotNeed_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("presentation");
        QTest::addColumn<QString>("expected");
        for (const QString &b : QxTest::backends()) {
            QTest::newRow(qPrintable("resources/" + b)) << b << 0 << "103/1 104/3#1";
            // Neither 103 nor 104 is linked to a client, so the client presentation is empty. That
            // is a successful load with no bars, not a failure.
            QTest::newRow(qPrintable("clients/" + b)) << b << 1 << "";
            QTest::newRow(qPrintable("task types/" + b)) << b << 2 << "103/1 104/1#1";
        }
    }
    void readsNothingItDoesNotNeed()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildSmallBoard());
        QFETCH(int, presentation);
        BoardState st = weekState(presentation);
        // One day from 10/04 gives the bounds 10/04 00:00 and 11/04 00:00. The occurrence is
        // numbered within the period, so this Friday is #1 although the series began in February.
        st.TextDate = QDate(2026, 4, 10); // 103 and the Friday of the weekly series 104
        st.DisplayedDayCount = 1;
        // With the days already given there is no reason to read the planning settings, and the
        // qx_paramplan check below proves it. They run from Monday, so the last two are the
        // weekend.
        st.WorkingDays = std::array<bool, 7>{true, true, true, true, true, false, false};
        TabPlanning grid;
        // Started after the board is built, so the log holds the statements of the load and none
        // of the inserts.
        QxTest::StatementLog log;
        QVERIFY(load(st, grid));
        QTEST(keys(grid), "expected");
        // The pattern is a regular expression, hence the escaped brackets. It finds a statement
        // run with "(null)" as its list, which would mean a lookup was sent although there was
        // nothing to look up.
        QCOMPARE(log.matching(QStringLiteral("\\(null\\)")), QStringList());
        QCOMPARE(log.matching(QStringLiteral("qx_paramplan")), QStringList());
    }

    void periodBounds_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void periodBounds()
    {
        // Bounds included: midnight after the last day and midnight of the first day.
        QX_OPEN_BACKEND(true);
        QVERIFY(ensureTables() && addResource(1, "Anne") && addTaskType(1, "Entretien"));
        const QList<QPair<QDateTime, QDateTime>> slices = {
            {at(2026, 3, 9, 0), at(2026, 3, 9, 1)},   // 1 starts at midnight after the last day
            {at(2026, 3, 1, 22), at(2026, 3, 2, 0)},  // 2 ends at midnight of the first day
            {at(2026, 2, 20, 8), at(2026, 3, 20, 8)}, // 3 spans the period
            {at(2026, 3, 9, 0, 1), at(2026, 3, 9, 2)}, // 4 after
            {at(2026, 3, 1, 8), at(2026, 3, 1, 23, 59)}, // 5 before
        };
        // Tasks are numbered i + 1 to agree with the numbers in the comments of the list. Slices 1
        // and 2 touch the period at a single instant each and still count; 4 and 5 miss it by one
        // minute.
        for (int i = 0; i < slices.size(); ++i)
            QVERIFY(addTask(i + 1, 1, slices[i].first, slices[i].second) && linkResource(i + 1, 1));
        BoardState st = weekState(0);
        TabPlanning g;
        QVERIFY(load(st, g));
        QList<qint64> got = tasks(g).values();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, QList<qint64>({1, 2, 3}));
    }

    void baseColumnsAndTexts()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        BoardState st = weekState(0);
        TabPlanning g;
        QVERIFY(load(st, g));
        // The row must be looked up by task and resource: 100 has a second bar on Bob's row with
        // the same task data but another label.
        const int r100 = rowOf(g, 100, 1);
        QCOMPARE(g.cellText(r100, ColRowLabel), QStringLiteral("Alice"));
        QCOMPARE(g.cellText(r100, ColStartDate), QStringLiteral("03/03/2026"));
        QCOMPARE(g.cellText(r100, ColStartTime), QStringLiteral("08:00"));
        QCOMPARE(g.cellText(r100, ColEndTime), QStringLiteral("10:30"));
        QCOMPARE(g.cellText(r100, ColUrgency), QStringLiteral("U1"));
        QCOMPARE(g.cellText(r100, ColProject), QStringLiteral("P1"));
        QCOMPARE(g.cellText(r100, ColComment), QStringLiteral("Portail"));
        QCOMPARE(g.cellText(r100, ColBackColour), QStringLiteral("200"));
        QCOMPARE(g.cellText(r100, ColTextColour), QStringLiteral("20"));
        QCOMPARE(g.cellText(r100, ColLabel), QStringLiteral("Entretien"));
        QCOMPARE(g.cellText(r100, ColBubble),
                 QStringLiteral("Début : 03/03/2026 08:00\r\nFin : 03/03/2026 10:30\r\nEntretien\r\nPortail"));
        QCOMPARE(g.cellText(r100, ColLock), QStringLiteral("0"));
        QCOMPARE(g.cellText(r100, ColLeaveCode), QStringLiteral("/"));
        QCOMPARE(g.cellText(r100, ColSlice), QStringLiteral("1"));
        // Three values are told apart in the periodic column: empty for an ordinary task as here,
        // "0" for a stored occurrence of a series such as 105, and "1" for a computed one.
        QCOMPARE(g.cellText(r100, ColMaster), QString());
        QCOMPARE(g.cellText(r100, ColPeriodic), QString());
        QCOMPARE(g.cellText(r100, ColOwnBar), QStringLiteral("1"));
        QCOMPARE(g.cellText(r100, ColLeft), QStringLiteral("0"));
        // A slice ending at midnight ends at 24:00 of the day before; blocage 1 locks.
        const int r101 = rowOf(g, 101, 1);
        QCOMPARE(g.cellText(r101, ColEndDate), QStringLiteral("04/03/2026"));
        QCOMPARE(g.cellText(r101, ColEndTime), QStringLiteral("24:00"));
        QCOMPARE(g.cellText(r101, ColLock), QStringLiteral("1"));
        // The leave entry: its type's colours and label.
        const int r102 = rowOf(g, 102, 2);
        QCOMPARE(g.cellText(r102, ColLeaveCode), QStringLiteral("CP"));
        QCOMPARE(g.cellText(r102, ColBackColour), QStringLiteral("888"));
        QCOMPARE(g.cellText(r102, ColLabel), QStringLiteral("Congés"));
        QCOMPARE(g.cellText(r102, ColUrgency), QStringLiteral("/"));
        QCOMPARE(g.cellText(r102, ColProject), QStringLiteral("/"));

        // Every letter of the phrases on the same bar.
        st.PhrAffTache = QStringLiteral("DCGCHCJCKCL");
        // Loading again into the same grid replaces its content, so row numbers taken earlier must
        // not be reused; rowOf is called afresh below.
        QVERIFY(load(st, g));
        // The phrase is read letter by letter: C breaks the line, G gives the client, H the
        // address, J the town, K the urgency and L the project. D gives nothing for this task, so
        // the text opens with a line break.
        QCOMPARE(g.label(rowOf(g, 100, 1)), QStringLiteral("\r\nAcme\r\n1 rue A\r\nLyon\r\nUrgent\r\nProjet Un"));
        // Here D gives "1 jour", from the 1.0 stored with the leave's slice. The five C still
        // break the line although G, H, J, K and L are empty, hence the five line breaks at the
        // end.
        QCOMPARE(g.label(rowOf(g, 102, 2)), QStringLiteral("1 jour\r\n\r\n\r\n\r\n\r\n"));
    }

    // Leave types and urgencies that an older database holds under equal codes (CONGÉ and CONGE,
    // HAUTE and haute): each bar takes the colours and label of the one its code names (the
    // same text, else the first ranked).
    void equalCodesGiveEachBarItsOwnType_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void equalCodesGiveEachBarItsOwnType()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildSmallBoard());
        // The first arg call takes two strings and fills %1 and %2 together; the next one then
        // fills %3, the lowest mark left.
        const QString leave = "insert into qx_conges (code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte) values ('%1','%2',"
                              "'1900-01-01 00:00:00','1900-12-31 00:00:00',0,%3,1)";
        QxTest::MsgRecorder told;
        QVERIFY(QxTest::storeAsOlderBuild("qx_conges", {leave.arg("CONGÉ", "Congé payé").arg(111), leave.arg("CONGE", "Conge sans solde").arg(222)}));
        const QString urgency = "insert into qx_urgences (code,libelle,coulfond,coultexte) values ('%1','%2',%3,1)";
        QVERIFY(QxTest::storeAsOlderBuild("qx_urgences", {urgency.arg("HAUTE", "Haute").arg(333), urgency.arg("haute", "Très haute").arg(444)}));
        // One message per table, since each holds one group of equal codes. These are told while
        // the entries are stored; the later recorder checks that loading the board adds none.
        QCOMPARE(told.count(), 2);
        QVERIFY(told.contains("Types de congé :\n«\u00a0CONGE\u00a0», «\u00a0CONGÉ\u00a0»"));
        QVERIFY(told.contains("Urgences :\n«\u00a0HAUTE\u00a0», «\u00a0haute\u00a0»"));
        struct Entry { qint64 task; const char *leave, *urgency; };
        // The codes cover both cases. CONGÉ, CONGE and haute match an entry letter for letter;
        // conge and HAUTÉ match none exactly but equal both under the database's comparison. A
        // leave gets task type 0, as 102 does.
        for (const Entry &e : {Entry{110, "CONGÉ", "/"}, Entry{111, "CONGE", "/"}, Entry{112, "conge", "/"}, Entry{113, "/", "haute"},
                               Entry{114, "/", "HAUTÉ"}})
            QVERIFY(addTask(e.task, QString(e.leave) == "/" ? 1 : 0, QDateTime(), QDateTime(), {{"codeconge", e.leave}, {"urgence", e.urgency}})
                    && addSlice(e.task, 1, at(2026, 3, 6, 8), at(2026, 3, 6, 17), 1.0, 0.0) && linkResource(e.task, 2));
        BoardState st = weekState(0);
        TabPlanning g;
        QxTest::MsgRecorder rec;
        QVERIFY(load(st, g));
        QStringList got;
        for (qint64 task : {110, 111, 112})
            got << g.cellText(rowOf(g, task, 2), ColLabel) + '/' + g.cellText(rowOf(g, task, 2), ColBackColour);
        st.BarColourMode = 2; // the urgencies' colours
        QVERIFY(load(st, g));
        for (qint64 task : {113, 114})
            got << g.cellText(rowOf(g, task, 2), ColBackColour);
        QCOMPARE(rec.count(), 0);
        // The exact codes take their own entry: 111, 222 and 444. The inexact ones fall to the
        // first ranked, which here is the entry stored first: "conge" gives CONGÉ's 111 and
        // "HAUTÉ" gives HAUTE's 333.
        QCOMPARE(got, (QStringList{"Congé payé/111", "Conge sans solde/222", "Congé payé/111", "444", "333"}));
    }

    void colourModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("presentation");
        QTest::addColumn<qint64>("rowKey");
        QTest::addColumn<qint64>("back");
        QTest::newRow("type/resources") << 0 << 0 << qint64(1) << qint64(200);
        // Mode 1 colours a bar by what is linked to it on the other side: the client when the rows
        // are resources, the resource otherwise. buildSmallBoard gives client 10 no colour, so the
        // 310 depends on what addClient stores for it.
        QTest::newRow("client/resources") << 1 << 0 << qint64(1) << qint64(310);
        // Task 100 is linked to Alice (101) and Bob (102), and a bar has one colour: the expected
        // one is that of the second resource.
        QTest::newRow("resource/clients") << 1 << 1 << qint64(10) << qint64(102);
        QTest::newRow("resource/task types") << 1 << 2 << qint64(1) << qint64(102);
        QTest::newRow("urgency") << 2 << 0 << qint64(2) << qint64(777);
        QTest::newRow("zone/resources") << 3 << 0 << qint64(1) << qint64(555);
        QTest::newRow("zone/clients") << 3 << 1 << qint64(10) << qint64(555);
        QTest::newRow("zone/task types") << 3 << 2 << qint64(1) << qint64(555);
    }
    void colourModes()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        QFETCH(int, mode);
        QFETCH(int, presentation);
        QFETCH(qint64, rowKey);
        QFETCH(qint64, back);
        BoardState st = weekState(presentation);
        st.BarColourMode = mode;
        TabPlanning g;
        QVERIFY(load(st, g));
        const int r = rowOf(g, 100, rowKey);
        // Checked first because rowOf gives -1 when the bar is not there, and the grid must not be
        // asked for that row.
        QVERIFY(r >= 0);
        QCOMPARE(g.bar(r).backColour, back);
        // Task 101's clients have no zone row: the default colours stay in the zone mode.
        if (mode == 3 && presentation == 0)
            QCOMPARE(g.bar(rowOf(g, 101, 1)).backColour, DefaultBarBackColour);
    }

    void linkedNames_data()
    {
        QTest::addColumn<int>("presentation");
        QTest::addColumn<qint64>("task");
        QTest::addColumn<qint64>("rowKey");
        QTest::addColumn<QString>("names");
        // G names the side that the row does not show: clients on a resource row, resources on a
        // client row. Several names are joined by a comma, in the order of their numbers.
        QTest::newRow("resources: clients") << 0 << qint64(101) << qint64(1) << QString("Mme Durand, " + OBrien);
        QTest::newRow("clients: resources") << 1 << qint64(100) << qint64(10) << QString("Alice, Bob");
        // A task type row shows neither side, so G gives both: clients first, then resources on a
        // new line. The next case shows that the line break goes away when there is no client.
        QTest::newRow("task types: both") << 2 << qint64(101) << qint64(2) << QString("Mme Durand, " + OBrien + "\r\nAlice");
        QTest::newRow("task types: no client") << 2 << qint64(102) << qint64(0) << QString("Bob");
    }
    void linkedNames()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        QFETCH(int, presentation);
        QFETCH(qint64, task);
        QFETCH(qint64, rowKey);
        QFETCH(QString, names);
        BoardState st = weekState(presentation);
        st.PhrAffTache = QStringLiteral("G");
        TabPlanning g;
        QVERIFY(load(st, g));
        QCOMPARE(g.label(rowOf(g, task, rowKey)), names);
    }

    // A bar's text is built of the pieces its phrase names alone: the same text as of every
    // piece, for each letter alone and for all of them, in each presentation.
    void textsOfTheNamedPiecesAlone()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        QVERIFY(createProspectTable());
        QVERIFY(insert("qx_prospects", {{"noid", 7}, {"nom", "Łukasz"}, {"prenom", "Ωmega"}, {"ville", "中山"}, {"objdem", "Devis"}}));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_taches_desc set noidprospect = 7 where noid = 100")));
        // init has cleared the table's name, so it must be read after the table is registered and
        // before the source is, or the prospect's letters would have nothing to show.
        lecturesbase::ReadProspectTableName();
        // One phrase holds all the letters, the other repeats the line break between pieces; the
        // loop then adds each letter alone. A piece that a single letter needs but that is not
        // fetched for it shows up there.
        QStringList phrases = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"), QStringLiteral("ACBCECF")};
        for (char letter = 'A'; letter <= 'W'; ++letter)
            phrases << QString(QLatin1Char(letter));
        for (int pres = 0; pres < 3; ++pres) {
            const BoardState st = weekState(pres);
            // The grid shares ownership of the source because texts are built when asked for:
            // setPhrases below changes the phrase and the labels follow without another read of
            // the database.
            auto src = std::make_shared<BoardSource>();
            QVERIFY(ReadBoardSource(st, st.TextDate, st.TextDate.addDays(st.DisplayedDayCount), *src));
            TabPlanning g;
            BuildBoardGrid(src, st, g);
            // Guards against a comparison that passes on nothing. The smallest case is the client
            // presentation, with three bars.
            QVERIFY(g.rowCount() > 2);
            for (const QString &phrase : phrases) {
                g.setPhrases(phrase, phrase);
                for (int row = 0; row < g.rowCount(); ++row) {
                    BarTextPieces every;
                    src->pieces(g.bar(row).textRecord, every);
                    // The dates are set from the bar and not from the record, because all the
                    // occurrences of a master share one record while each has its own day. Without
                    // this step they would not carry their own dates.
                    SetBarDateTexts(g.bar(row), every);
                    QCOMPARE(g.label(row), BuildPhraseText(phrase, every));
                    QCOMPARE(g.bubble(row), g.label(row));
                }
            }
            g.setPhrases(QStringLiteral("N V"), QString());
            // N gives the prospect's name and V the object of the request; the space between them
            // is copied as it is. The row key depends on the presentation: Alice 1, Acme 10, task
            // type 1.
            QCOMPARE(g.label(rowOf(g, 100, pres == 0 ? 1 : pres == 1 ? 10 : 1)), QStringLiteral("Łukasz Ωmega Devis"));
        }
    }

    void filters_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("presentation");
        QTest::addColumn<QList<qint64>>("expected");
        for (const QString &b : QxTest::backends()) {
            auto row = [&](const char *name, int pres, QList<qint64> ids) {
                // The backend goes into the row's name but not into the filter column, so
                // filters() can take the filter's name from what precedes the first "/": "zone"
                // and "zone/clients" set up the same choice.
                QTest::newRow(qPrintable(QString(name) + "/" + b)) << b << QString(name) << pres << ids;
            };
            row("company", 0, {101});
            row("company/task types", 2, {101});
            row("sector", 0, {101});
            row("project", 0, {100});
            row("urgency", 0, {100});
            row("zone", 0, {100});
            row("zone/clients", 1, {100});
            row("task type", 0, {101});
            row("resource type", 0, {100, 102});
            row("resource type/clients", 1, {100});
            row("team", 0, {100, 102});
            row("done", 0, {100});
            // Task 103 is not done either but lies outside the week, and 106 has no slice, so
            // neither is expected.
            row("not done", 0, {101, 102, 104, 105});
            row("persons", 0, {101});
            row("step", 0, {101});
            // Step 4 asks for task types 1 and 2 together. Acme has had type 1 alone, and Durand
            // and O'Brien type 2 alone, so no client qualifies.
            row("step none", 2, {});
        }
    }
    void filters()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildSmallBoard());
        QFETCH(QString, filter);
        QFETCH(int, presentation);
        QFETCH(QList<qint64>, expected);
        QVERIFY(insert("qx_equipes_ress", {{"noequipe", 7}, {"noressource", 2}}));
        QVERIFY(insert("qx_etapes_taches", {{"noetape", 3}, {"notache", 2}, {"typecrit", 1}}));
        QVERIFY(insert("qx_etapes_taches", {{"noetape", 4}, {"notache", 2}, {"typecrit", 1}}));
        QVERIFY(insert("qx_etapes_taches", {{"noetape", 4}, {"notache", 1}, {"typecrit", 1}}));
        BoardState st = weekState(presentation);
        BoardFilterChoices &f = st.filters;
        // Selected rows count from 1 and the first entry stands for no restriction. Row 2 is
        // therefore the second entry, zone 5, and the urgency list works the same way.
        f.TableauZone = {{"0", "Défaut", DefaultBarBackColour}, {"5", "Nord", 555}};
        f.TabUrgence = {{"0", "Toutes", DefaultBarBackColour}, {"U1", "Urgent", 777}};
        const QString name = filter.section('/', 0, 0);
        // The fields are shown, index, text and key. This choice is applied although it is marked
        // as not shown, unlike the hidden list of resource types in filterSummary, which gives no
        // clause.
        if (name == "company") f.company = {false, 2, OBrien, OBrien}; // applies while hidden
        if (name == "sector") f.sector = {true, 1, "Secteur", SectorQuoted};
        if (name == "project") f.project = {true, 1, "Projet Un", "P1"};
        if (name == "urgency") f.SelectedUrgencyRow = 2;
        if (name == "zone") f.SelectedZoneRow = 2;
        if (name == "task type") f.taskTypes = {true, false, {{"Réparation", "2"}}};
        if (name == "resource type") f.resourceTypes = {true, false, {{"Matériel", "1"}}};
        if (name == "team") f.team = {true, 1, "Equipe", "7"};
        if (name == "done") f.doneState = {true, 1, "Effectuées", ""};
        if (name == "not done") f.doneState = {true, 2, "Non Effectuées", ""};
        if (name == "persons") f.clientType = {true, 2, "Particuliers", ""};
        if (name == "step") f.step = {true, 1, "Etape 3", "3"};
        if (name == "step none") f.step = {true, 1, "Etape 4", "4"};
        TabPlanning g;
        QxTest::MsgRecorder rec;
        QVERIFY(load(st, g));
        QCOMPARE(rec.count(), 0);
        QList<qint64> got = tasks(g).values();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
        if (name == "step none")
            QCOMPARE(st.clauses.StepClientList, QStringLiteral("-1"));
        if (name == "step")
            QCOMPARE(st.clauses.StepClientList, QStringLiteral("11,12"));
    }

    void filterSummary()
    {
        BoardState st = weekState(0);
        BoardFilterChoices &f = st.filters;
        f.team = {true, 1, "Equipe A", "7"};
        f.project = {true, 1, "Projet Un", "P1"};
        f.taskTypes = {true, false, {{"Entretien", "1"}, {"Réparation", "2"}}};
        f.closure = {true, 0, "Non clôturés", ""};
        // No database is needed: the members of the team are passed in, and they, not the team's
        // key, make up the clause. 3 and 7 are resource numbers here, so the 7 has nothing to do
        // with the team key "7".
        BuildFilterClauses(st, {3, 7});
        // The summary follows a fixed order of team, project and task types, with the ticked types
        // joined by commas. The closure choice gives a clause but no text in it.
        QCOMPARE(st.clauses.FilterSummary, QStringLiteral("Equipe A - Projet Un - Entretien, Réparation"));
        // Values are bound, one mark per member, so two members give two marks.
        QCOMPARE(st.clauses.ResourceClause.textSql(), QStringLiteral(" r.noid in (?,?)"));
        QCOMPARE(st.clauses.ClosureClause.params(), QVariantList({0}));
        // Entry 0 ticked, or the box hidden, gives no fragment.
        f.taskTypes.allTicked = true;
        f.resourceTypes = {false, false, {{"Humaines", "0"}}};
        BuildFilterClauses(st, {});
        QVERIFY(st.clauses.TaskTypeClause.isEmpty());
        QVERIFY(st.clauses.ResourceTypeClause.isEmpty());
        QVERIFY(st.clauses.ResourceClause.isEmpty()); // a team without members restricts nothing
    }

    void periodicOccurrences()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        // A locked daily master with an alert, three days in the period, on Zed.
        QVERIFY(addTask(107, 2, at(2026, 3, 3, 8), at(2026, 3, 3, 10), {{"noidper", 107}, {"blocage", 1}, {"noalerte", 9}}));
        QVERIFY(linkResource(107, 3));
        QVERIFY(addDailyRule(107, QDate(2026, 3, 3), QDate(2026, 3, 5), "09:00", "00:00"));
        // A master whose rule has no occurrence in the period shows no bar.
        QVERIFY(addTask(108, 1, at(2026, 3, 3, 8), at(2026, 3, 3, 9), {{"noidper", 108}}));
        QVERIFY(linkResource(108, 3));
        QVERIFY(addDailyRule(108, QDate(2026, 6, 1), QDate(2026, 6, 5)));
        // A master without a rule keeps its stored bar.
        QVERIFY(addTask(109, 1, at(2026, 3, 6, 8), at(2026, 3, 6, 9), {{"noidper", 109}}));
        QVERIFY(linkResource(109, 3));
        BoardState st = weekState(0);
        TabPlanning g;
        QVERIFY(load(st, g));
        // Task 108 is gone, since its rule starts in June, while 109 has no rule and keeps its
        // stored bar without a "#". The three days of 107 follow each other in date order.
        QCOMPARE(keys(g), QStringLiteral("100/1 101/1 100/2 102/2 104/3#1 105/3 107/3#1 107/3#2 107/3#3 109/3"));
        // Weekly master: Wednesday moved (105, a stored occurrence), Friday deleted.
        const BoardBar &m = g.bar(rowOf(g, 104, 3));
        QCOMPARE(m.start, at(2026, 3, 2, 8));
        QCOMPARE(m.periodic, 1);
        QCOMPARE(m.master, qint64(104));
        const BoardBar &moved = g.bar(rowOf(g, 105, 3));
        QCOMPARE(g.cellText(rowOf(g, 105, 3), ColPeriodic), QStringLiteral("0"));
        QCOMPARE(moved.master, qint64(104));
        QCOMPARE(moved.occurrence, 0);
        // The daily master: three rows, own dates and texts, copied lock and alert, ends at 24:00.
        const int first = rowOf(g, 107, 3);
        for (int k = 0; k < 3; ++k) {
            const int r = first + k;
            QCOMPARE(g.cellText(r, ColOccurrence), QString::number(k + 1));
            QCOMPARE(g.cellText(r, ColPeriodic), QStringLiteral("1"));
            QCOMPARE(g.cellText(r, ColSlice), QStringLiteral("1"));
            QCOMPARE(g.cellText(r, ColLock), QStringLiteral("1"));
            QCOMPARE(g.cellText(r, ColAlert), QStringLiteral("9"));
            const QString day = QDate(2026, 3, 3 + k).toString("dd/MM/yyyy");
            QCOMPARE(g.cellText(r, ColStartDate), day);
            QCOMPARE(g.cellText(r, ColStartTime), QStringLiteral("09:00"));
            QCOMPARE(g.cellText(r, ColEndDate), QDate(2026, 3, 2 + k).toString("dd/MM/yyyy"));
            QCOMPARE(g.cellText(r, ColEndTime), QStringLiteral("24:00"));
            QVERIFY(g.bubble(r).startsWith("Début : " + day + " 09:00\r\nFin : "));
        }
        QCOMPARE(g.bar(rowOf(g, 109, 3)).start, at(2026, 3, 6, 8));
        // A master on two resources shows its occurrences on each row.
        QVERIFY(linkResource(107, 1));
        QVERIFY(load(st, g));
        QCOMPARE(keys(g).count("107/1#"), 3);
    }

    void lockRules_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("presentation");
        QTest::addColumn<qint64>("task");
        QTest::addColumn<qint64>("rowKey");
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("own");
        for (const QString &b : QxTest::backends()) {
            auto row = [&](const char *n, int pres, qint64 task, qint64 key, int lock, bool own) {
                QTest::newRow(qPrintable(QString(n) + "/" + b)) << b << QString(n) << pres << task << key << lock << own;
            };
            // The user is resource 1, Alice, and may not change the tasks of others. On a resource
            // row the row decides: the bar of 100 on Alice's row is free, and the bar of the same
            // task on Bob's row is locked.
            row("others: own row", 0, 100, 1, 0, true);
            row("others: other row", 0, 100, 2, 1, false);
            // A client row belongs to no resource, so the task's links decide: Alice is linked to
            // 100, which makes the bar hers. In the next case the user is Zed, who is not linked
            // to it.
            row("others: clients, task of mine", 1, 100, 10, 0, true);
            row("others: clients, not mine", 1, 100, 10, 1, false);
            // Leave has rights of its own. Task 102 is Bob's leave and the user is Alice, so
            // LeaveRights alone is enough to lock it.
            row("leave right", 0, 102, 2, 1, false);
            // The lock column has three values: 0 free, 1 locked, 2 locked by the administration.
            // The last does not change whose bar it is, and it does not hold for an administrator.
            row("admin lock", 0, 100, 1, 2, true);
            row("admin lock, administrator", 0, 100, 1, 0, true);
            // A user tied to no resource has no "others" to be kept from, so even Bob's row counts
            // as own and stays free under the same rights.
            row("no linked resource", 0, 100, 2, 0, true);
        }
    }
    void lockRules()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(buildSmallBoard());
        // Set for every rule, not just the administrative ones. The cases that expect 0 thereby
        // also check that blocadm has no effect while AutoLockPastTasks is off.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("update qx_taches_desc set blocadm = 1 where noid = 100")));
        QFETCH(QString, rule);
        QFETCH(int, presentation);
        QFETCH(qint64, task);
        QFETCH(qint64, rowKey);
        QFETCH(int, lock);
        QFETCH(bool, own);
        BoardState st = weekState(presentation);
        UserManagementOn = true;
        CurrentUserResource = QStringLiteral("1");
        if (rule.startsWith("others"))
            st.OtherTasksRights = {true, false, true};
        if (rule == "others: clients, not mine")
            CurrentUserResource = QStringLiteral("3");
        if (rule == "leave right")
            st.LeaveRights = {true, false, true};
        if (rule.startsWith("admin lock"))
            AutoLockPastTasks = true;
        if (rule == "admin lock, administrator")
            CurrentUserIsAdmin = true;
        if (rule == "no linked resource") {
            CurrentUserResource.clear();
            st.OtherTasksRights = {true, false, true};
        }
        TabPlanning g;
        QVERIFY(load(st, g));
        const int r = rowOf(g, task, rowKey);
        QVERIFY(r >= 0);
        QCOMPARE(g.bar(r).lock, lock);
        QCOMPARE(g.bar(r).ownBar, own);
    }

    void adminLockOfPeriodicSeries()
    {
        // The administrative lock of a master covers its past occurrences only.
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        QVERIFY(addTask(110, 1, at(2026, 3, 2, 8), at(2026, 3, 2, 9), {{"noidper", 110}, {"blocadm", 1}}));
        QVERIFY(linkResource(110, 3));
        QVERIFY(addDailyRule(110, QDate(2026, 3, 2), QDate(2026, 3, 5), "08:00", "09:00"));
        // The lock is worked out during the load, so the time has to be fixed before it. At 04/03
        // 10:00, yesterday begins at 03/03 00:00, and that is the limit the occurrences are held
        // against.
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
        UserManagementOn = true;
        AutoLockPastTasks = true;
        BoardState st = weekState(0);
        TabPlanning g;
        QVERIFY(load(st, g));
        // resetUser does not touch the clock, so the test gives the fixed time back itself, before
        // the comparison, which may leave the test early.
        Clock::setFixed(QDateTime());
        const int first = rowOf(g, 110, 3);
        QList<int> locks;
        for (int k = 0; k < 4; ++k)
            locks << g.bar(first + k).lock;
        QCOMPARE(locks, QList<int>({2, 0, 0, 0})); // 02/03 is past; 03/03 08:00 started after yesterday 00:00
    }

    void statementsDoNotGrowWithBars_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void statementsDoNotGrowWithBars()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(ensureTables());
        QVERIFY(createProspectTable());
        lecturesbase::ReadProspectTableName();
        QCOMPARE(ProspectTableName, QStringLiteral("qx_prospects"));
        QVERIFY(addTaskType(1, "Entretien") && insert("qx_zones", {{"noidzone", 1}, {"libzone", "Z"}, {"coulfond", 5}, {"coultexte", 0}}));
        // Captured by reference in grow, so numbering goes on from one call to the next: grow(6)
        // makes tasks 1 to 6 and grow(54) makes 7 to 60.
        qint64 next = 1;
        auto grow = [&](int n) {
            bool ok = true;
            SharedDatabase->beginTrans();
            for (int i = 0; i < n && ok; ++i, ++next) {
                const QDateTime s = at(2026, 3, 2 + int(next % 5), 8);
                ok = addResource(next, "R" + QString::number(next)) && addClient(next, "C" + QString::number(next), 0, {{"noidzone", 1}})
                     && addTask(next, 1, s, s.addSecs(3600), {{"noidprospect", next}, {"urgence", "U"}, {"codeprojet", "P"}})
                     && linkResource(next, next) && linkClient(next, next)
                     && insert("qx_prospects", {{"noid", next}, {"nom", "N"}, {"prenom", "/"}});
                // Masters are a third of the tasks in both sizes, 2 of 6 and then 20 of 60, so the
                // bars grow tenfold like the tasks. The 100000 added below keeps the exceptions'
                // numbers clear of the tasks'.
                if (ok && next % 3 == 0) // some periodic masters, with a moved occurrence
                    ok = SharedDatabase->execute(Db::SqlStatement(
                             "update qx_taches_desc set noidper = noid where noid = " + QString::number(next)))
                         && addWeeklyRule(next, QDate(2026, 1, 1), QDate(2026, 12, 31), "1111100")
                         && insert("qx_taches_desc", {{"noid", next + 100000}, {"noidper", next}, {"origine", -1},
                                                      {"dtdebper", at(2026, 3, 3, 8)}, {"dtfinper", at(2026, 3, 3, 10)}});
            }
            SharedDatabase->commitTrans();
            return ok;
        };
        auto count = [](int pres, int mode) {
            BoardState st = weekState(pres);
            st.BarColourMode = mode;
            st.filters.TableauZone = {{"0", "Défaut", 0}, {"1", "Z", 5}};
            // Every client is in zone 1, so the filter removes nothing but does make the load go
            // through the zone clause and the client links.
            st.filters.SelectedZoneRow = 2;
            BoardRowList rows;
            HolidayList holidays;
            TabPlanning g;
            // Reset right before the loads, so the inserts made by grow are not counted.
            SharedDatabase->resetStatementCount();
            if (!LoadBoardRows(st, rows) || !LoadPublicHolidays(holidays) || !LoadBoardBars(st, g))
                return qint64(-1);
            // Two results in one number: 15 statements and 12 bars give 15000012, taken apart
            // below with / and %. It holds as long as there are fewer than a million bars; a
            // failed load gives -1, which the check for more than 0 catches.
            return SharedDatabase->statementCount() * 1000000 + g.rowCount();
        };
        QVERIFY(grow(6));
        QVector<qint64> small;
        for (int pres = 0; pres < 3; ++pres)
            small << count(pres, pres == 0 ? 3 : 1);
        QVERIFY(grow(54));
        for (int pres = 0; pres < 3; ++pres) {
            const qint64 large = count(pres, pres == 0 ? 3 : 1);
            QVERIFY(small[pres] > 0 && large > 0);
            QCOMPARE(large / 1000000, small[pres] / 1000000); // statements
            // Ten times the tasks should give about ten times the bars. Without this check an
            // equal statement count would prove nothing, as the second load might have shown no
            // more than the first.
            QVERIFY(large % 1000000 >= 10 * (small[pres] % 1000000) - 30); // many more bars
            QVERIFY(large / 1000000 < 20 + 2 * QxTest::readStateStatements()); // the rows and the bars in a read state each
        }
    }

    void rewrittenStatementGivesThePartsRows_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("filter");
        for (const QString &b : QxTest::backends())
            for (const char *f : {"none", "zone", "resource type", "task type", "company", "step", "team", "done"})
                QTest::newRow(qPrintable(QString(f) + "/" + b)) << b << QString(f);
    }
    void rewrittenStatementGivesThePartsRows()
    {
        // Slices at the edges of the week 02/03 - 09/03 00:00, with the small board's overlapping,
        // periodic, moved, deleted, leave, midnight and multi-day bars, under each kind of filter.
        QX_OPEN_BACKEND(true);
        QFETCH(QString, filter);
        QVERIFY(buildSmallBoard());
        const QList<QPair<QDateTime, QDateTime>> edges = {
            {at(2026, 3, 9, 0), at(2026, 3, 9, 1)},        // starts at the last instant
            {at(2026, 3, 1, 22), at(2026, 3, 2, 0)},       // ends at the first instant
            {at(2026, 2, 20, 8), at(2026, 3, 20, 8)},      // over the whole period
            {at(2026, 3, 2, 0), at(2026, 3, 9, 0)},        // exactly the period
            {at(2026, 3, 8, 14), at(2026, 3, 9, 0)},       // ends at midnight after the last day
            {at(2026, 3, 9, 0, 1), at(2026, 3, 9, 2)},     // just after
            {at(2026, 3, 1, 8), at(2026, 3, 1, 23, 59)},   // just before
            {at(2026, 3, 3, 9), at(2026, 3, 3, 9)},        // no length
        };
        // The remainders spread the slices over both task types, three resources and three
        // clients, so each filter keeps some and drops others. Slice 0 gets type 1, resource 1 and
        // client 10; slice 4 gets type 1, resource 2 and client 11.
        for (int i = 0; i < edges.size(); ++i)
            QVERIFY(addTask(200 + i, 1 + i % 2, edges[i].first, edges[i].second, {{"effect", i % 2}})
                    && linkResource(200 + i, 1 + i % 3) && linkClient(200 + i, 10 + i % 3));
        // A run of task numbers, which the reads take as one range beside the single numbers.
        for (int i = 0; i < 12; ++i)
            QVERIFY(addTask(300 + i, 1 + i % 2, at(2026, 3, 3 + i % 5, 8 + i % 3), at(2026, 3, 3 + i % 5, 12), {{"effect", i % 2}})
                    && linkResource(300 + i, 1 + i % 3) && linkClient(300 + i, 10 + i % 3));
        QVERIFY(addSlice(200, 2, at(2026, 3, 4, 8), at(2026, 3, 4, 9))); // a second slice of a task
        // The reference statement removes the copy with "distinct", so the board's read has to
        // fold it too, or 101 would come out twice for Alice.
        QVERIFY(linkResource(101, 1));                                   // a repeated link row
        // Task 201 was linked to client 11 in the loop (10 + 1 % 3), so this gives it a second
        // client and repeats the first link at once.
        QVERIFY(linkClient(201, 10) && linkClient(201, 11));             // a task of several clients
        QVERIFY(linkResource(104, 1));                                   // a master on two resources
        QVERIFY(insert("qx_equipes_ress", {{"noequipe", 7}, {"noressource", 2}}));
        QVERIFY(insert("qx_etapes_taches", {{"noetape", 3}, {"notache", 2}, {"typecrit", 1}}));
        for (int pres = 0; pres < 3; ++pres) {
            BoardState st = weekState(pres);
            BoardFilterChoices &f = st.filters;
            f.TableauZone = {{"0", "Défaut", DefaultBarBackColour}, {"5", "Nord", 555}};
            if (filter == "zone") f.SelectedZoneRow = 2;
            if (filter == "resource type") f.resourceTypes = {true, false, {{"Matériel", "1"}, {"A définir", "2"}}};
            if (filter == "task type") f.taskTypes = {true, false, {{"Entretien", "1"}}};
            if (filter == "company") f.company = {false, 2, OBrien, OBrien};
            if (filter == "step") f.step = {true, 1, "Etape 3", "3"};
            if (filter == "team") f.team = {true, 1, "Equipe", "7"};
            // The case named "done" picks entry 2, the tasks not done. The mix of done and not
            // done tasks added above gives it something to remove.
            if (filter == "done") f.doneState = {true, 2, "Non Effectuées", ""};
            BoardRowList rows;
            // Has to come first: ReadBoardSource takes the state as const and so cannot fill
            // st.clauses itself. Both reads compared below then work from the same clauses.
            QVERIFY(LoadBoardRows(st, rows));
            BoardSource src;
            QVERIFY(ReadBoardSource(st, st.TextDate, st.TextDate.addDays(7), src));
            QStringList got, want;
            auto keyText = [](qint64 key) { // a slice's date and time key: day number and seconds
                // The key is the Julian day times 86400 plus the seconds of the day. For
                // 02/03/2026 08:00 that is day 2461102 and 28800 seconds; division and remainder
                // give the two parts back.
                return QDateTime(QDate::fromJulianDay(key / 86400), QTime(0, 0).addSecs(int(key % 86400))).toString("dd/MM/yyyy hh:mm");
            };
            for (int i = 0; i < src.records.size(); ++i) {
                // slice, task and link all take the index of the same record, so one number i
                // gives the three parts of a row. A master counts once per stored slice here,
                // since the series is not yet spread into occurrences.
                const SliceRow &s = src.slice(i);
                const TaskRow &d = src.task(i);
                // A null origin is written "-" so that it cannot be mistaken for 0, which marks a
                // moved occurrence.
                got << QStringLiteral("%1/%2/%3 %4-%5 %6:%7").arg(d.task).arg(src.link(i).rowKey).arg(s.slice)
                           .arg(keyText(s.startKey), keyText(s.endKey))
                           .arg(d.master).arg(d.originNull ? QStringLiteral("-") : QString::number(d.origin));
            }
            Db::Recordset rs;
            QVERIFY(SharedDatabase->query(partsStatement(pres, st.TextDate, st.TextDate.addDays(7), st.clauses), rs));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                want << QStringLiteral("%1/%2/%3 %4-%5 %6:%7").arg(rs.toInt(0)).arg(rs.toInt(1)).arg(rs.toInt(6))
                            .arg(rs.toDateTime(3).toString("dd/MM/yyyy hh:mm"), rs.toDateTime(4).toString("dd/MM/yyyy hh:mm"))
                            .arg(rs.toInt(7)).arg(rs.isNull(8) ? QStringLiteral("-") : QString::number(rs.toInt(8)));
            QVERIFY2(!want.isEmpty() || filter == "step", qPrintable(filter));
            // Lists are compared in order and with repeats, so a row too many, a lost one or a
            // different sorting all fail.
            QCOMPARE(got, want);
        }
    }

    void nullLookupColumnsNeverStopTheLoad()
    {
        // Databases written before the columns were not null may hold nulls in the codes.
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        QVERIFY(buildSmallBoard());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(
            "update qx_taches_desc set urgence = null, codeprojet = null, codeconge = null, commentaire = null, "
            "blocage = null, noalerte = null, blocadm = null where noid = 100")));
        BoardState st = weekState(0);
        // K and L name the urgency and the project, whose codes are now null. They must add
        // nothing to the text, which leaves the task type's label alone.
        st.PhrAffTache = QStringLiteral("EKLF");
        TabPlanning g;
        QxTest::MsgRecorder rec;
        QVERIFY(load(st, g));
        QCOMPARE(rec.count(), 0);
        const int r = rowOf(g, 100, 1);
        // A null code reads as "/", the same mark as a code that was never chosen, so the rest of
        // the program has one form of "none" to deal with. A null lock reads as 0 and a null alert
        // as empty text.
        QCOMPARE(g.cellText(r, ColUrgency), QStringLiteral("/"));
        QCOMPARE(g.cellText(r, ColProject), QStringLiteral("/"));
        QCOMPARE(g.cellText(r, ColLeaveCode), QStringLiteral("/"));
        QCOMPARE(g.cellText(r, ColLock), QStringLiteral("0"));
        QCOMPARE(g.cellText(r, ColAlert), QString());
        QCOMPARE(g.label(r), QStringLiteral("Entretien"));
    }

    void failedMainStatement()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_taches_dates")));
        BoardState st = weekState(0);
        TabPlanning g;
        QxTest::MsgRecorder rec;
        // Called directly and not through load(), so that the failure and its message can come
        // from the bars alone.
        QVERIFY(!LoadBoardBars(st, g));
        // A failed load must leave an empty grid, not a part of one.
        QCOMPARE(g.rowCount(), 0);
        // The program's message alone: the engine's words go to the log.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des Tâches")});
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("Erreur"));
    }

    void failedLookupsKeepDefaults()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(buildSmallBoard());
        // Urgencies and task types only add colours and labels to bars already found, so losing
        // their tables must cost the decoration and not the bars, unlike the loss of the slices in
        // the test above.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_urgences")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_taches")));
        BoardState st = weekState(0);
        st.BarColourMode = 2;
        TabPlanning g;
        QxTest::MsgRecorder rec;
        BoardRowList rows;
        QVERIFY(LoadBoardBars(st, g));
        // The load succeeds without a message: the bar of 100 is there with the default colour,
        // and its text is empty because the label came from the task type.
        QCOMPARE(rec.count(), 0);
        const BoardBar &b = g.bar(rowOf(g, 100, 1));
        QCOMPARE(b.backColour, DefaultBarBackColour);
        QCOMPARE(g.label(rowOf(g, 100, 1)), QString());
    }
};

// The class is declared in a .cpp file, so moc's output has to be included after it; without that
// the members declared by Q_OBJECT would have no definition and the program would not link.
QX_TEST(TestBoardData)
#include "test_boarddata.moc"
