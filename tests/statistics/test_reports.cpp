#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/statistics/statsfixture.h"
#include "statistics/reportengine.h"
#include "statistics/reportsupport.h"
#include "statistics/statisticslayout.h"
#include "clients/zones.h"
#include "planning/board/boardrows.h"
#include "resources/resourcestore.h"
#include "tasks/catalogues/steps.h"
#include "tasks/catalogues/tasktypes.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QLocale>
#include <algorithm>
#include <functional>

using namespace Statistics;
using StatsFixture::march;
using StatsFixture::rowsOf;

namespace {

using Rows = QVector<QStringList>;

// Every row as one text, cells joined by " | ", so that a failure shows the whole row.
QStringList flat(const Rows &rows, int cells = -1)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << (cells < 0 ? r : r.mid(0, cells)).join(QStringLiteral(" | "));
    return out;
}

// Abandons after a number of rows; records the gauge's calls.
class Context : public RunContext {
public:
    int abortAfter = -1;
    mutable int asked = 0;
    QVector<QPair<double, double>> draws;
    QStringList statuses;
    int gaugeWidth() const override { return 200; }
    void drawGauge(double from, double to) override { draws.append({from, to}); }
    void setStatus(const QString &t) override { statuses << t; }
    bool abortRequested() const override { return abortAfter >= 0 && ++asked > abortAfter; }
};

bool openFilled(const QString &backend)
{
    return QxTest::openFreshBackend(backend) && StatsFixture::fill();
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void cleanup() { QxTest::closeSharedDatabase(); }

    void texts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("amount");
        QTest::newRow("sum of 0.7 and 0.1") << QVariant(0.7 + 0.1) << "0,80";
        QTest::newRow("three decimals cut") << QVariant(12.349) << "12,34";
        QTest::newRow("null") << QVariant() << "0,00";
        QTest::newRow("whole") << QVariant(qint64(3)) << "3,00";
        QTest::newRow("tiny") << QVariant(0.000001) << "0,00";
        QTest::newRow("negative") << QVariant(-2.999) << "-2,99";
        QTest::newRow("text from a driver") << QVariant(QStringLiteral("7.3333")) << "7,33";
    }
    void texts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, amount);
        QCOMPARE(AmountText(value), amount);
    }

    // Money adds in exact decimal, whatever the separator it is read with.
    void money()
    {
        QCOMPARE(MoneyFromText(QStringLiteral("12,34")), qint64(123400));
        QCOMPARE(MoneyFromText(QStringLiteral("-0.1")), qint64(-1000));
        QCOMPARE(MoneyFromText(QString()), qint64(0));
        qint64 sum = 0;
        for (int i = 0; i < 10; ++i)
            sum += MoneyFromText(QStringLiteral("0,10"));
        QCOMPARE(MoneyText(sum), QStringLiteral("1,00"));
        QCOMPARE(MoneyText(MoneyFromText(QStringLiteral("0,70")) + MoneyFromText(QStringLiteral("0,10"))), QStringLiteral("0,80"));
        QCOMPARE(MoneyText(-80500), QStringLiteral("-8,05"));
    }

    void names()
    {
        QCOMPARE(ClientRowLabel(0, QStringLiteral("Société Ø"), 2, QStringLiteral("X"), QStringLiteral("Y")), QStringLiteral("Société Ø"));
        QCOMPARE(ClientRowLabel(1, QStringLiteral("/"), 2, QStringLiteral("Łukasz"), QStringLiteral("/")), QStringLiteral("Mle Łukasz"));
        QCOMPARE(ClientRowLabel(1, QStringLiteral("/"), QVariant(), QStringLiteral("/"), QStringLiteral("中文")), QStringLiteral("Mr 中文"));
        QCOMPARE(ClientRowLabel(1, QStringLiteral("/"), 1, QStringLiteral("/"), QStringLiteral("/")), QStringLiteral("????"));
        QCOMPARE(TaskClientName(1, QStringLiteral("/"), QStringLiteral(" "), QStringLiteral("Ω")), QStringLiteral("Ω"));
        QCOMPARE(TaskClientName(1, QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")), QStringLiteral("?"));
        QCOMPARE(TaskClientName(0, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), QStringLiteral("A"));
    }

    void kinds()
    {
        QCOMPARE(KindOf(Entity::Resource, 2), ReportKind::CostList);
        QCOMPARE(KindOf(Entity::Resource, 8), ReportKind::CostBalance);
        QCOMPARE(KindOf(Entity::Client, 2), ReportKind::TaskTypeStats);
        QCOMPARE(KindOf(Entity::Client, 5), ReportKind::CostBalance);
        QCOMPARE(KindOf(Entity::Client, 6), ReportKind::None);
        QCOMPARE(GaugeColourAt(0, 200), QColor(255, 255, 0));
        QCOMPARE(GaugeColourAt(200, 200), QColor(255, 0, 128));
    }


    // The result list: a text shared by rows, the null text, rows of another list after these
    // (their texts moved along), and a new order.
    void resultList()
    {
        ResultList a, b;
        const ResultList::Text shared = a.add(QStringLiteral("Ødegård"));
        a.addRow(shared, QStringLiteral("Ł 1"), ResultList::Text());
        a.addRow(shared, QStringLiteral("Ω 2"), QString());
        b.addRow(QStringLiteral("中"), QStringLiteral(""), b.add(QStringLiteral("x")));
        a.append(b);
        QCOMPARE(a.count(), 3);
        QCOMPARE(a.columns(), 3);
        QCOMPARE(rowsOf(a), (QVector<QStringList>{{"Ødegård", "Ł 1", ""}, {"Ødegård", "Ω 2", ""}, {"中", "", "x"}}));
        QVERIFY(a.cell(0, 2).isNull() && a.cell(1, 2).isNull());
        QVERIFY(!a.cell(2, 1).isNull());
        a.reorder({2, 0});
        QCOMPARE(rowsOf(a), (QVector<QStringList>{{"中", "", "x"}, {"Ødegård", "Ł 1", ""}}));
        QCOMPARE(a.row(2), QStringList());
        a.clear();
        QCOMPARE(a.count(), 0);
        a.addRow(QStringLiteral("seul"));
        QCOMPARE(rowsOf(a), QVector<QStringList>{{"seul"}});
        // A text of the list and a number after it: zeros first, its lowest digits when longer;
        // the texts grow past the first one's place.
        const ResultList::Text key = a.add(QStringLiteral("2026中"));
        QStringList numbered;
        for (quint32 n : {0u, 7u, 123456u, 4294967295u})
            numbered << a.text(a.addNumbered(key, n, 6)).toString();
        numbered << a.text(a.addNumbered(ResultList::Text(), 42, 3)).toString();
        QCOMPARE(numbered, (QStringList{"2026中000000", "2026中000007", "2026中123456", "2026中967295", "042"}));
        QCOMPARE(a.text(key), QStringView(u"2026中"));
    }
    void taskList_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // One row per task, resource and slice starting in the period, sorted by start; the master
    // gives its Monday occurrences less the moved and the deleted one; the moved occurrence is
    // listed at its own date, the one moved in April not at all; a few statements in all.
    void taskList()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        ResultList rows;
        Context ctx;
        SharedDatabase->resetStatementCount();
        QVERIFY(RunReport(ReportKind::TaskList, march(), rows, ctx));
        // Seven reads, in their read state.
        QVERIFY2(SharedDatabase->statementCount() <= 7 + QxTest::readStateStatements(),
                 qPrintable(QString::number(SharedDatabase->statementCount())));
        const QStringList expected = {
            "Ωmega 中 | Visite | Société Ø | 02/03/2026 08:00 | 02/03/2026 10:00 | 1,00 | 2,00 | 202603020800",
            "Ødegård Ł | Réparation Ω | ? | 05/03/2026 09:05 | 05/03/2026 10:00 | 0,10 | 0,00 | 202603050905",
            "Ødegård Ł | Réparation Ω | Société Ø,Łukasz 中文 | 05/03/2026 09:30 | 05/03/2026 11:00 | 0,70 | 1,50 | 202603050930",
            "Ωmega 中 | Réparation Ω | Société Ø,Łukasz 中文 | 05/03/2026 09:30 | 05/03/2026 11:00 | 0,70 | 1,50 | 202603050930",
            "Ødegård Ł |   |   | 10/03/2026 08:00 | 10/03/2026 12:00 | 0,10 | 4,00 | 202603100800",
            "Ωmega 中 | Visite | Société Ø | 10/03/2026 14:00 | 10/03/2026 16:00 | 1,00 | 2,00 | 202603101400",
            "Ωmega 中 | Visite | Société Ø | 23/03/2026 08:00 | 23/03/2026 10:00 | 1,00 | 2,00 | 202603230800",
            "Ωmega 中 | Visite | Société Ø | 30/03/2026 08:00 | 30/03/2026 10:00 | 1,00 | 2,00 | 202603300800",
            "Ødegård Ł |   |   | 31/03/2026 23:59 | 01/04/2026 01:00 | 0,70 | 1,00 | 202603312359",
        };
        QCOMPARE(flat(rowsOf(rows)), expected);
        QCOMPARE(ResultList::key(8), QStringLiteral("C9"));
        QVERIFY(rec.messages().isEmpty());
        QCOMPARE(ctx.statuses, QStringList{QStringLiteral("Préparation des données")});

        // The client window: the client's label, the task's resources.
        rows.clear();
        QVERIFY(BuildTaskList(march(Entity::Client), rows, ctx));
        const QStringList clients = {
            "Société Ø | Visite | Ωmega 中 | 02/03/2026 08:00",
            "???? | Réparation Ω | Ødegård Ł | 05/03/2026 09:05",
            "Mle Łukasz 中文 | Réparation Ω | Ødegård Ł,Ωmega 中 | 05/03/2026 09:30",
            "Société Ø | Réparation Ω | Ødegård Ł,Ωmega 中 | 05/03/2026 09:30",
            "Société Ø | Visite | Ωmega 中 | 10/03/2026 14:00",
            "Société Ø | Visite | Ωmega 中 | 23/03/2026 08:00",
            "Société Ø | Visite | Ωmega 中 | 30/03/2026 08:00",
        };
        QCOMPARE(flat(rowsOf(rows), 4), clients);
    }

    void criteria_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Each criterion narrows the task list; typed texts are bound (an apostrophe matches,
    // accented capitals fold); a code list longer than the engine's bound-variable limit runs.
    void criteria()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        auto starts = [](const Criteria &c) {
            ResultList rows;
            RunContext ctx;
            if (!BuildTaskList(c, rows, ctx))
                return QStringList{QStringLiteral("failed")};
            QStringList out;
            for (const QStringList &r : rowsOf(rows))
                out << r[0] + QLatin1Char(' ') + r[3];
            return out;
        };
        Criteria c = march();
        c.commentLike = QStringLiteral("  L'ANTENNE ø ");
        QCOMPARE(starts(c), (QStringList{"Ødegård Ł 05/03/2026 09:30", "Ωmega 中 05/03/2026 09:30"}));
        c = march();
        c.commentLike = QStringLiteral(" / ");
        QCOMPARE(starts(c).size(), 9);
        c = march();
        c.taskState = 1;
        QCOMPARE(starts(c).size(), 2);
        c.taskState = 2;
        QCOMPARE(starts(c).size(), 7);
        c = march();
        c.projectCode = QStringLiteral("PRJ Ω");
        QCOMPARE(starts(c), (QStringList{"Ødegård Ł 10/03/2026 08:00", "Ødegård Ł 31/03/2026 23:59"}));
        c = march();
        c.entityChoiceIndex = 3; // resource 2
        QCOMPARE(starts(c).size(), 5);
        c = march();
        c.entityCodes.clear();
        for (int i = 1; i <= 1500; ++i)
            c.entityCodes << i;
        QCOMPARE(starts(c).size(), 9);
        c.entityCodes.clear(); // a choice list without entity restricts nothing
        QCOMPARE(starts(c).size(), 9);
        c = march(Entity::Client);
        c.company = QStringLiteral("Société Ø");
        QCOMPARE(starts(c).size(), 5);
        c.entityChoiceIndex = 4; // client 12, of no company
        QCOMPARE(starts(c).size(), 0);
        c = march();
        c.to = QDate(2026, 3, 29);
        QCOMPARE(starts(c).size(), 7); // the last occurrence and 31/03 23:59 go
        QVERIFY(rec.messages().isEmpty());
    }

    void masterWithoutRule_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // A master whose rule row is missing stays as read, but only when its own slice starts in
    // the period.
    void masterWithoutRule()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        using namespace BoardFixture;
        QVERIFY(addTask(204, 2, at(2026, 2, 10, 9, 0), at(2026, 2, 10, 10, 0), {{"noidper", 204}}) && linkResource(204, 3));
        QVERIFY(addTask(205, 2, at(2026, 3, 15, 9, 0), at(2026, 3, 15, 10, 0), {{"noidper", 205}}) && linkResource(205, 3));
        QxTest::MsgRecorder rec;
        Criteria c = march();
        c.entityChoiceIndex = 4; // resource 3
        ResultList rows;
        RunContext ctx;
        QVERIFY(BuildTaskList(c, rows, ctx));
        QCOMPARE(flat(rowsOf(rows), 5), QStringList{"Charlie | Visite |   | 15/03/2026 09:00 | 15/03/2026 10:00"});
        rows.clear();
        QVERIFY(BuildTaskDetail(c, rows, ctx));
        QCOMPARE(rows.count(), 2);
        QVERIFY(rec.messages().isEmpty());
    }

    void taskDetail_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // A header row and a dates row per client; contact texts, comment and completion; a
    // master's occurrences as blocks of their own, sorted by start then row number.
    void taskDetail()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        ResultList rows;
        Context ctx;
        QVERIFY(BuildTaskDetail(march(), rows, ctx));
        QCOMPARE(rows.count(), 22);
        for (int i = 1; i < rows.count(); ++i)
            QVERIFY(rows.cell(i - 1, 5) < rows.cell(i, 5));
        const QStringList firstBlocks = {
            "Ωmega 中 | Visite - Société Ø | O | Commentaire | Effectuée",
            "02/03/2026 08:00\r\n02/03/2026 10:00 | 1 rue Ł\r\n69000 Lyon\r\nTel : 04 00 |  |  | ",
            "Ødegård Ł | Réparation Ω - ? | O | Commentaire | Effectuée",
            "05/03/2026 09:05\r\n05/03/2026 10:00 |  |  |  | ",
            "Ødegård Ł | Réparation Ω - Société Ø | O | Commentaire | Effectuée",
            "05/03/2026 09:30\r\n05/03/2026 11:00 | 1 rue Ł\r\n69000 Lyon\r\nTel : 04 00 |  | l'antenne Ø | 06/03/2026\r\nFait 中",
            "Ødegård Ł | Réparation Ω - Łukasz 中文 | O | Commentaire | Effectuée",
            "05/03/2026 09:30\r\n05/03/2026 11:00 | Mobile : 06 11 |  | l'antenne Ø | 06/03/2026\r\nFait 中",
        };
        QCOMPARE(flat(rowsOf(rows).mid(0, 8), 5), firstBlocks);
        QCOMPARE(rows.cell(0, 5).toString(), QStringLiteral("2026030208000000000001"));
        // The task without client or type: its completion is blank (done flag null).
        QCOMPARE(flat(rowsOf(rows).mid(12, 2), 5),
                 (QStringList{"Ødegård Ł |   | O | Commentaire | Effectuée", "10/03/2026 08:00\r\n10/03/2026 12:00 |  |  |  |  "}));

        // The client window: the task's resources with their telephones.
        rows.clear();
        QVERIFY(BuildTaskDetail(march(Entity::Client), rows, ctx));
        QCOMPARE(flat(rowsOf(rows).mid(2, 2), 2),
                 (QStringList{"???? | Réparation Ω - Ødegård Ł", "05/03/2026 09:05\r\n05/03/2026 10:00 | Tel : 01 02"}));

        // The print marks the header rows bold.
        const Preview::Tableau t = PrintTable(LayoutOf(Entity::Client, 1, 1, 0).columns, rows, PrintStyle::TaskDetail);
        QCOMPARE(t.rows(), rows.count() + 1);
        QCOMPARE(t.text(1, 1), QStringLiteral("Visite - Ωmega 中|BO"));
        QCOMPARE(t.text(0, 1), QStringLiteral("Détail|B"));
        QCOMPARE(t.colWidth(1), 9000);
        QCOMPARE(t.text(2, 0), rows.cell(1, 0).toString());
        QVERIFY(rec.messages().isEmpty());
    }

    void counts_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Grouped in the database: (task, entity, slice) triples, no periodic expansion; leave
    // entries by their own type, unknown leave codes not counted.
    void counts()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        ResultList rows;
        Context ctx;
        QVERIFY(BuildTaskTypeStats(march(), rows, ctx));
        QCOMPARE(flat(rowsOf(rows)), (QStringList{"Réparation Ω | 3 | 1,50 | 3,00", "Visite | 1 | 1,00 | 2,00"}));
        rows.clear();
        Criteria one = march();
        one.entityChoiceIndex = 2;
        QVERIFY(BuildTaskTypeStats(one, rows, ctx));
        QCOMPARE(flat(rowsOf(rows)), QStringList{"Réparation Ω | 2 | 0,80 | 1,50"});
        rows.clear();
        QVERIFY(BuildTaskTypeStats(march(Entity::Client), rows, ctx));
        QCOMPARE(flat(rowsOf(rows)), (QStringList{"Réparation Ω | 3 | 1,50 | 3,00", "Visite | 1 | 1,00 | 2,00"}));

        rows.clear();
        QVERIFY(RunReport(KindOf(Entity::Resource, 5), march(), rows, ctx));
        QCOMPARE(flat(rowsOf(rows)), (QStringList{"Congés payés | 1 | 1,00 | 8,00", "Réduction 中 | 2 | 0,00 | 0,00"}));
        rows.clear();
        QVERIFY(RunReport(KindOf(Entity::Resource, 4), march(), rows, ctx));
        const QStringList leaves = {
            "Ødegård Ł | Congés payés | 12/03/2026 08:00 | 12/03/2026 18:00 | 1,00 | 8,00",
            "Ωmega 中 |   | 20/03/2026 09:00 | 20/03/2026 12:00 | 0,50 | 3,00",
            "Ødegård Ł | Réduction 中 | 31/03/2026 23:59 | 01/04/2026 08:00 | 0,00 | 0,00",
            "Ωmega 中 | Réduction 中 | 31/03/2026 23:59 | 01/04/2026 08:00 | 0,00 | 0,00",
        };
        QCOMPARE(flat(rowsOf(rows)), leaves);
        QVERIFY(rec.messages().isEmpty());
    }

    void costs_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Charges, receipts and the balance with their totals of the shown (cut) amounts; a line
    // linked to two clients is listed twice and totalled once.
    void costs()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        ResultList rows;
        Context ctx;
        const QString both = QStringLiteral("Ødegård Ł,Ωmega 中 | Réparation Ω | Société Ø,Łukasz 中文");
        QVERIFY(RunReport(KindOf(Entity::Resource, 6), march(), rows, ctx));
        QCOMPARE(flat(rowsOf(rows)), (QStringList{
                                      both + " | 05/03/2026 | Déplacement Ø | 1 | 10,00 | 10,00",
                                      "Ødegård Ł |   |   | 20/03/2026 | Déplacement Ø | 0 | 12,34 | 0,00",
                                      "Ødegård Ł | Réparation Ω | ? | 31/03/2026 | Déplacement Ø | 2 | 10,55 | 21,11",
                                      " |  |  |  |  | Total : | 32,89 | 31,11",
                                  }));
        rows.clear();
        QVERIFY(RunReport(KindOf(Entity::Resource, 7), march(), rows, ctx));
        QCOMPARE(flat(rowsOf(rows)), (QStringList{both + " | 06/03/2026 | Vente 中 | 2 | 12,50 | 25,00", " |  |  |  |  | Total : | 12,50 | 25,00"}));
        rows.clear();
        QVERIFY(RunReport(KindOf(Entity::Resource, 8), march(), rows, ctx));
        QCOMPARE(flat(rowsOf(rows), 1).size(), 5);
        QCOMPARE(rows.row(0).mid(6), (QStringList{"-10,00", "-10,00"}));
        QCOMPARE(rows.row(2).mid(6), (QStringList{"-12,34", "0,00"}));
        QCOMPARE(rows.row(4).mid(5), (QStringList{"Total :", "-20,39", "-6,11"}));

        // Client window, balance: one row per line and client; the charged resource, or every
        // resource of the task when the line names none.
        rows.clear();
        QVERIFY(RunReport(KindOf(Entity::Client, 5), march(Entity::Client), rows, ctx));
        QCOMPARE(flat(rowsOf(rows)), (QStringList{
                                      "Mle Łukasz 中文 | Réparation Ω | Charlie | 05/03/2026 | Déplacement Ø | 1 | -10,00 | -10,00",
                                      "Société Ø | Réparation Ω | Charlie | 05/03/2026 | Déplacement Ø | 1 | -10,00 | -10,00",
                                      "Mle Łukasz 中文 | Réparation Ω | Ødegård Ł,Ωmega 中 | 06/03/2026 | Vente 中 | 2 | 12,50 | 25,00",
                                      "Société Ø | Réparation Ω | Ødegård Ł,Ωmega 中 | 06/03/2026 | Vente 中 | 2 | 12,50 | 25,00",
                                      "???? | Réparation Ω | Ødegård Ł | 31/03/2026 | Déplacement Ø | 2 | -10,55 | -21,11",
                                      " |  |  |  |  | Total : | -8,05 | -6,11",
                                  }));

        // Lines per charged resource: by the line's own resource, whatever the task's.
        rows.clear();
        QVERIFY(RunReport(KindOf(Entity::Resource, 2), march(), rows, ctx));
        QCOMPARE(flat(rowsOf(rows), 1), (QStringList{"Charlie", "Ødegård Ł", "Ødegård Ł", ""}));
        QCOMPARE(rows.row(3).mid(5), (QStringList{"Total :", "32,89", "31,11"}));
        rows.clear();
        Criteria two = march();
        two.entityChoiceIndex = 3;
        QVERIFY(BuildCostList(1, two, rows, ctx));
        QCOMPARE(rows.count(), 0); // no line, no total row
        QVERIFY(rec.messages().isEmpty());
    }

    // Leave types that an older database holds under equal codes (CONGÉ, CONGE): each entry
    // counts once, under the type its code names (the same text, else the first ranked).
    void equalLeaveCodesCountEachEntryOnce_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void equalLeaveCodesCountEachEntryOnce()
    {
        QX_OPEN_BACKEND(true);
        using namespace BoardFixture;
        QVERIFY(ensureTables() && addResource(1, QStringLiteral("Alice")));
        {
            QxTest::MsgRecorder told;
            QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_conges"), {QxTest::leaveTypeInsert(QStringLiteral("CONGÉ"), QStringLiteral("Congé payé")),
                                                                            QxTest::leaveTypeInsert(QStringLiteral("CONGE"), QStringLiteral("Conge sans solde")),
                                                                            QxTest::leaveTypeInsert(QStringLiteral("rtt"), QStringLiteral("RTT"))}));
            QVERIFY(told.contains(QStringLiteral("Types de congé :")));
        }
        int day = 2;
        for (const char *code : {"CONGÉ", "CONGE", "rtt", "congé"}) {
            const qint64 task = 300 + day;
            QVERIFY(addTask(task, 0, QDateTime(), QDateTime(), {{"codeconge", QString::fromUtf8(code)}})
                    && addSlice(task, 1, at(2026, 3, day, 8, 0), at(2026, 3, day, 18, 0), 1, 8) && linkResource(task, 1));
            ++day;
        }
        QxTest::MsgRecorder rec;
        ResultList rows;
        Context ctx;
        Criteria c = march();
        c.entityCodes = {1};
        QVERIFY(BuildLeaveStats(c, rows, ctx));
        QStringList counts = flat(rowsOf(rows), 2);
        counts.sort();
        QCOMPARE(counts, (QStringList{"Conge sans solde | 1", "Congé payé | 2", "RTT | 1"}));
        rows.clear();
        QVERIFY(BuildLeaveList(c, rows, ctx));
        QStringList labels;
        for (const QStringList &r : rowsOf(rows))
            labels << r.value(1);
        QCOMPARE(labels, (QStringList{"Congé payé", "Conge sans solde", "RTT", "Congé payé"}));
        QVERIFY(rec.messages().isEmpty());
    }

    // A resource number an older build stored twice: the row stored second gets a number of its
    // own at the open, and the tasks of the number are listed under the row that keeps it.
    void aResourceNumberStoredTwice_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    void aResourceNumberStoredTwice()
    {
        QX_OPEN_BACKEND(true);
        using namespace BoardFixture;
        QVERIFY(ensureTables() && addResource(2, QStringLiteral("Gamma")) && addTaskType(1, QStringLiteral("Visite")));
        QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_ressources"), {}, false));
        QVERIFY(addResource(1, QStringLiteral("Bêta")) && addResource(1, QStringLiteral("Alpha")));
        {
            QxTest::MsgRecorder told;
            Schema::EnsureIndexes();
            QVERIFY(told.contains(QStringLiteral("\nRessource 1 «\u00a0Alpha\u00a0» : désormais 3\n")));
        }
        QVERIFY(addTask(100, 1, QDateTime(), QDateTime()) && addSlice(100, 1, at(2026, 3, 2, 8, 0), at(2026, 3, 2, 10, 0), 1, 2)
                && linkResource(100, 1));
        QVERIFY(addTask(101, 1, QDateTime(), QDateTime()) && addSlice(101, 1, at(2026, 3, 3, 8, 0), at(2026, 3, 3, 10, 0), 1, 2)
                && linkResource(101, 2));
        QxTest::MsgRecorder rec;
        ResultList rows;
        Context ctx;
        Criteria c = march();
        c.entityCodes = {1, 2, 3};
        QVERIFY(BuildTaskList(c, rows, ctx));
        QCOMPARE(flat(rowsOf(rows), 1), (QStringList{"Bêta", "Gamma"}));
        rows.clear();
        QVERIFY(BuildTaskDetail(c, rows, ctx));
        QCOMPARE(flat(rowsOf(rows), 1), (QStringList{"Bêta", "02/03/2026 08:00\r\n02/03/2026 10:00", "Gamma",
                                                    "03/03/2026 08:00\r\n03/03/2026 10:00"}));
        QVERIFY(rec.messages().isEmpty());
    }

    // Texts that compare equal ("cote", "côte", "coté", "côté"): every list ordered by a text
    // then comes by its number, on both back-ends, whatever order the rows were stored in.
    void equalTextsComeByNumber_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("list");
        for (const QString &b : QxTest::backends())
            for (const char *l : {"zones", "task types", "steps", "teams", "board clients", "board resources", "counts per task type", "task list"})
                QTest::newRow(qPrintable(b + QLatin1Char('/') + QLatin1String(l))) << b << l;
    }
    void equalTextsComeByNumber()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(QString, list);
        using namespace BoardFixture;
        QVERIFY(ensureTables());
        const QStringList texts{"côté", "cote", "coté", "côte"};
        const QList<int> numbers{3, 1, 4, 2}; // stored in this order
        QStringList got;
        auto insertAll = [&](const std::function<bool(int, const QString &)> &add) {
            for (int i = 0; i < texts.size(); ++i)
                QVERIFY(add(numbers[i], texts[i]));
        };
        if (list == QLatin1String("zones")) {
            insertAll([](int n, const QString &t) { return insert("qx_zones", {{"noidzone", n}, {"libzone", t}, {"coulfond", 0}, {"coultexte", 0}}); });
            QVector<Zones::Zone> rows;
            QVERIFY(Zones::ReadAll(*SharedDatabase, &rows));
            for (const auto &r : rows)
                got << QString::number(r.number);
        } else if (list == QLatin1String("task types")) {
            insertAll([](int n, const QString &t) { return addTaskType(n, t); });
            QVector<TaskTypes::TaskType> rows;
            QVERIFY(TaskTypes::ReadAll(*SharedDatabase, &rows));
            for (const auto &r : rows)
                got << QString::number(r.number);
        } else if (list == QLatin1String("steps")) {
            insertAll([](int n, const QString &t) { return insert("qx_etapes", {{"noetape", n}, {"libetape", t}}); });
            QVector<Steps::Step> rows;
            QVERIFY(Steps::ReadAll(*SharedDatabase, &rows));
            for (const auto &r : rows)
                got << QString::number(r.number);
        } else if (list == QLatin1String("teams")) {
            insertAll([](int n, const QString &t) { return insert("qx_equipes", {{"noequipe", n}, {"libequipe", t}}); });
            QVector<Resources::TeamRow> rows;
            QVERIFY(Resources::ListTeams(*SharedDatabase, &rows));
            for (const auto &r : rows)
                got << QString::number(r.noequipe);
        } else if (list.startsWith(QLatin1String("board"))) {
            const bool clients = list.endsWith(QLatin1String("clients"));
            insertAll([&](int n, const QString &t) { return clients ? addClient(n, t) : addResource(n, t); });
            Db::Recordset rs;
            QVERIFY(SharedDatabase->query(BoardData::BoardRowStatement(clients ? 1 : 0, 1, BoardData::BoardFilterClauses()), rs));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                got << rs.text(4);
        } else {
            // One type per text, a task of each on the same slice: the report's rows by type,
            // or by resource, in number order.
            const bool counts = list.startsWith(QLatin1String("counts"));
            insertAll([&](int n, const QString &t) {
                return addTaskType(n, counts ? t : QStringLiteral("T")) && (counts || addResource(n, t))
                       && addTask(100 + n, n, QDateTime(), QDateTime()) && addSlice(100 + n, 1, at(2026, 3, 5, 9, 0), at(2026, 3, 5, 10, 0), 1, 1)
                       && linkResource(100 + n, counts ? 1 : n);
            });
            QVERIFY(counts ? addResource(1, QStringLiteral("Alice")) : true);
            ResultList rows;
            Context ctx;
            Criteria c = march();
            c.entityCodes = {1, 2, 3, 4};
            QVERIFY(counts ? BuildTaskTypeStats(c, rows, ctx) : BuildTaskList(c, rows, ctx));
            for (const QStringList &r : rowsOf(rows))
                got << QString::number(numbers[texts.indexOf(r.value(0))]);
        }
        QCOMPARE(got.join(QLatin1Char(' ')), QStringLiteral("1 2 3 4"));
    }

    void statementOrderIsTheEngines_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // Rows read in no order, then put in order by their keys, come as the engine's order by gives
    // them: dates of every kind a column may hold, names in the engine's collation, equal names by
    // number, types first.
    void statementOrderIsTheEngines()
    {
        QX_OPEN_BACKEND(true);
        using namespace BoardFixture;
        QVERIFY(ensureTables());
        const bool file = SharedDatabase->kind() == Db::BackendKind::SqliteFile;
        const QStringList names{"côté", "Cote", "zoé", "Zoe", "émile", "Ødegård", "中文", "b"};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(addResource(10 + i, names[i], i % 3 == 0 ? 1 : 0));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("create table qx_test_order (n integer not null, d datetime null, r integer not null)")));
        // A file's column holds what was written into it: odd texts, numbers, nulls.
        const QStringList dates = file ? QStringList{"'2026-03-05 09:00:00'", "'2026-03-05 08:59:59'", "'2026-03-05 9:00:00'", "20260305",
                                                     "45000.5", "null", "'2026-03-04 23:00:00'", "'2026-03-05 09:00:00.5'"}
                                       : QStringList{"'2026-03-05 09:00:00'", "'2026-03-05 08:59:59'", "null", "'2026-03-04 23:00:00'",
                                                     "'2026-03-05 09:00:01'"};
        for (int k = 0; k < 48; ++k)
            QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("insert into qx_test_order (n, d, r) values (%1, %2, %3)")
                                                                 .arg((k * 29) % 97)
                                                                 .arg(dates[k % dates.size()])
                                                                 .arg(10 + (k / dates.size()) % names.size()))));
        const QString from = QStringLiteral(" from qx_test_order t, qx_ressources re where t.r = re.noid");
        // By type, name and number; by name alone, where names the engine takes as equal tie
        // and the next key decides.
        for (const QStringList &columns : {QStringList{"typeressource", "libelle", "noid"}, QStringList{"libelle"}}) {
            const bool byName = columns.size() == 1;
            QStringList engine, kept;
            Db::Recordset rs;
            QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select t.n") + from + QStringLiteral(" order by t.d,re.")
                                                           + columns.join(QStringLiteral(",re.")) + QStringLiteral(",t.n")),
                                          rs));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                engine << rs.text(0);

            Support::StatementOrder order(QStringLiteral("qx_ressources"), QStringLiteral("noid"), columns);
            QVector<qint64> records;
            QVERIFY(SharedDatabase->queryRows(Db::SqlStatement(QStringLiteral("select t.d,re.libelle,re.typeressource,re.noid,t.n") + from),
                                              [&](const Db::RowView &r) {
                                                  records << r.toInt(4);
                                                  const int entity = byName ? order.entity(r, {1, 3}, {1}, 3) : order.entity(r, {1, 2, 3}, {2, 1, 3}, 3);
                                                  order.add(r, 0, entity, r.toInt(4));
                                                  return true;
                                              }));
            QVERIFY(order.readPlaces(QStringLiteral("ressources"), false));
            order.apply(records);
            for (qint64 n : records)
                kept << QString::number(n);
            QCOMPARE(kept.size(), 48);
            QCOMPARE(kept, engine);
        }
    }

    void manyTasks_data()
    {
        QxTest::addBackendColumn();
        QTest::addColumn<bool>("packed");
        for (const bool packed : {false, true})
            for (const QString &b : QxTest::backends())
                QTest::newRow(qPrintable((packed ? QStringLiteral("packed/") : QStringLiteral("runs/")) + b)) << b << packed;
    }
    // Six hundred tasks in many runs of close or far numbers, or packed in one run: each row
    // names its own task's other side, and the resource choice of the cost report keeps the
    // lines of the tasks linked to a chosen resource, one without a row included.
    void manyTasks()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(bool, packed);
        QVERIFY(QxTest::openFreshBackend(backend));
        using namespace BoardFixture;
        // Task i: 40 groups of 15 numbers, close in two groups of three, far apart in the third
        // (or 1000 + i, packed);
        // resources 9 (no row) or 1 or 2, then 2 as well every third
        // task; client 10 or 11, none every seventh task; one slice and one charge of i units,
        // the slice at a minute that gives i back.
        constexpr int Tasks = 600;
        auto resourcesOf = [](int i) {
            QVector<qint64> r{i % 5 == 0 ? 9 : 1 + i % 2};
            if (i % 3 == 0 && r[0] != 2)
                r << 2;
            return r;
        };
        auto clientOf = [](int i) { return i % 7 == 0 ? 0 : 10 + i % 2; };
        auto startOf = [](int i) { return at(2026, 3, 2 + i % 28, 8 + i / 60, i % 60); };
        bool ok = ensureTables() && SharedDatabase->beginTrans() && addResource(1, QStringLiteral("Alpha")) && addResource(2, QStringLiteral("Bravo"))
                  && addClient(10, QStringLiteral("Client X")) && addClient(11, QStringLiteral("Client Y")) && addTaskType(1, QStringLiteral("Type"))
                  && insert(QStringLiteral("qx_couts"), {{"noid", 1}, {"libcout", QStringLiteral("Déplacement")}, {"typecout", 1}});
        for (int i = 0; i < Tasks && ok; ++i) {
            const int group = i / 15;
            const qint64 task = packed ? 1000 + i : 1000 + group * 100000 + (i % 15) * (group % 3 == 2 ? 50 : 1 + group % 2);
            ok = addTask(task, 1, QDateTime(), QDateTime()) && addSlice(task, 1, startOf(i), startOf(i).addSecs(1800), 1, 1)
                 && StatsFixture::addCostLine(task, 1, 1, startOf(i), i, 1, i, resourcesOf(i)[0]);
            for (qint64 r : resourcesOf(i))
                ok = ok && linkResource(task, r);
            if (clientOf(i))
                ok = ok && linkClient(task, clientOf(i));
        }
        QVERIFY(ok && SharedDatabase->commitTrans());
        const QStringList resourceLabels{"", "Alpha", "Bravo"};
        auto sortedResources = [&](int i) {
            QVector<qint64> r = resourcesOf(i);
            std::sort(r.begin(), r.end());
            return r;
        };
        auto resourceNames = [&](int i) {
            QStringList names;
            for (qint64 r : sortedResources(i))
                if (r <= 2)
                    names << resourceLabels[r];
            return names.join(QLatin1Char(','));
        };
        auto clientName = [&](int i) { return clientOf(i) ? QStringLiteral("Client %1").arg(clientOf(i) == 10 ? 'X' : 'Y') : QStringLiteral(" "); };
        auto indexOfStart = [](const QString &start) { return (start.mid(11, 2).toInt() - 8) * 60 + start.mid(14, 2).toInt(); };

        QxTest::MsgRecorder rec;
        Criteria c = march();
        c.entityCodes = {1, 2, 9};
        ResultList rows;
        Context ctx;
        QVERIFY(BuildTaskList(c, rows, ctx));
        QCOMPARE(rows.count(), 600); // a row per task and resource with a row
        for (const QStringList &r : rowsOf(rows))
            QCOMPARE(r[2], clientName(indexOfStart(r[3])));
        c = march(Entity::Client);
        c.entityCodes = {10, 11};
        rows.clear();
        QVERIFY(BuildTaskList(c, rows, ctx));
        QCOMPARE(rows.count(), 514);
        for (const QStringList &r : rowsOf(rows)) {
            const QString names = resourceNames(indexOfStart(r[3]));
            QCOMPARE(r[2], names.isEmpty() ? QStringLiteral(" ") : names);
        }

        // The cost report's choices of resources: the lines it keeps, by their quantity.
        struct Choice {
            QVector<qint64> codes;
            int index;
            std::function<bool(int)> keeps;
        };
        const QVector<Choice> choices{
            {{1, 2}, 1, [&](int i) { return resourcesOf(i).contains(1) || resourcesOf(i).contains(2); }},
            {{9}, 1, [](int i) { return i % 5 == 0; }},
            {{1, 2}, 3, [&](int i) { return resourcesOf(i).contains(2); }},
            {{}, 1, [](int) { return true; }},
            {{1, 2}, 4, [](int) { return false; }}, // an index after the list
        };
        for (const Choice &choice : choices) {
            c = march();
            c.entityCodes = choice.codes;
            c.entityChoiceIndex = choice.index;
            rows.clear();
            QVERIFY(BuildCostReport(1, c, rows, ctx));
            QStringList kept, expected;
            for (int i = 0; i < Tasks; ++i)
                if (choice.keeps(i))
                    expected << QStringLiteral("%1 | %2 | %3").arg(resourceNames(i), clientName(i)).arg(i);
            for (int k = 0; k + 1 < rows.count(); ++k) {
                const QStringList row = rows.row(k);
                kept << row[0] + " | " + row[2] + " | " + row[5];
            }
            std::sort(kept.begin(), kept.end());
            std::sort(expected.begin(), expected.end());
            QCOMPARE(kept, expected);
            QCOMPARE(rows.count(), expected.isEmpty() ? 0 : expected.size() + 1);
        }
        QVERIFY(rec.messages().isEmpty());
    }

    void runEnds_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
    }
    // An abandon keeps the rows so far (with the total row) and still succeeds; a failed main
    // statement shows the engine's description and the report's message.
    void runEnds()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(openFilled(backend));
        QxTest::MsgRecorder rec;
        ResultList rows;
        Context ctx;
        ctx.abortAfter = 1;
        QVERIFY(BuildCostReport(1, march(), rows, ctx));
        QCOMPARE(rows.count(), 3);
        QCOMPARE(rows.row(2).mid(5), (QStringList{"Total :", "22,34", "10,00"}));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Abandon du traitement")});
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Abandon"));

        // One source row draws the whole gauge at once.
        rec.clear();
        Context one;
        rows.clear();
        QVERIFY(BuildTaskTypeStats([] { Criteria c = march(); c.entityChoiceIndex = 2; return c; }(), rows, one));
        QCOMPARE(one.draws.size(), 1);
        QCOMPARE(one.draws[0], qMakePair(1.0, 201.0));

        QVERIFY(SharedDatabase->execute(Db::SqlStatement("drop table qx_taches_couts")));
        rows.clear();
        QVERIFY(!BuildCostList(1, march(), rows, ctx));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la lecture des Tâches")});
        QCOMPARE(rec.messages()[0].icon, int(Msg::Critical));
        QVERIFY(!SharedDatabase->hasError());
        QCOMPARE(rows.count(), 0);
    }
};

QX_TEST(TestReports)
#include "test_reports.moc"
