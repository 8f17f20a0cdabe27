// The client list on 10,000 clients (a third of them private persons) with two contracts each:
// run by run in one process, the cheapest read of the list's client rows (the list's own
// statement, each cell only tested for null) and their bare read (every row fetched into a
// record set), each timed just before the window's fill of the same run (statement,
// contracts, rows, sort, the list view's items and their paint), without and with the
// contract criterion "active today", which also reads the clients' contracts; beside them the
// cheapest read of every statement a fill reads (recorded from a fill of its own: the clients,
// and with the criterion their contracts too). It prints the reads' medians, the fill's ratios
// to them (median and highest of the runs), the rows and the statements of a fill.
//
//   ./build/bench_clientlist [--clients N] [--runs N] [--dsn TEXT] [file.db]
//
// --dsn: an ODBC connect text (its database is filled once) instead of a SQLite file (default:
// a new file in the temporary folder, or file.db, reused when it holds as many clients).

#include "benchoptions.h"
#include "boardbenchdata.h"
#include "clients/clientlist.h"
#include "clients/listclients.h"
#include "core/database.h"
#include "core/memory.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {

using BoardBench::largest;
using BoardBench::median;

bool generate(int clients)
{
    using BoardBench::Inserter;
    SharedDatabase->beginTrans();
    bool ok = true;
    {
        Inserter soc(QStringLiteral("qx_societes")), con(QStringLiteral("qx_contratsoc"));
        const QDateTime entered(QDate(2026, 1, 1), QTime(0, 0));
        for (int i = 1; i <= clients && ok; ++i) {
            const bool person = i % 3 == 0;
            ok = soc({{"noidsoc", i}, {"typesoc", person ? 1 : 0},
                      {"libsoc", person ? QStringLiteral("/") : QStringLiteral("Société %1 Élan").arg(i % 997)},
                      {"sexecont", i % 3}, {"prenomcont", "Anne"}, {"nomcont", QStringLiteral("Nom%1").arg(i % 1500)},
                      {"adrsoc", "12 rue des Lilas"}, {"cpsoc", "75001"}, {"villesoc", "Paris"}, {"payssoc", "France"},
                      {"telsoc", "0102030405"}, {"mailsoc", "a@b.fr"}, {"dtsaisie", entered}, {"ordisaisie", "P"},
                      {"dtmodif", entered}, {"ordimodif", "P"}});
            // One maintenance contract still open, one rental ended.
            ok = ok
                 && con({{"noidsoc", i}, {"rgpcont", 1}, {"codecontrat", "MAINT"}, {"dtdeb", QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                         {"dtsaisie", entered}, {"ordisaisie", "P"}, {"dtmodif", entered}, {"ordimodif", "P"}})
                 && con({{"noidsoc", i}, {"rgpcont", 2}, {"codecontrat", "LOC"}, {"dtdeb", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                         {"dtfin", QDateTime(QDate(2025, 6, 30), QTime(0, 0))}, {"dtsaisie", entered}, {"ordisaisie", "P"},
                         {"dtmodif", entered}, {"ordimodif", "P"}});
        }
        ok = ok && soc.flush() && con.flush();
    }
    // The list timed on tables as a server in use knows them.
    return BoardBench::endGeneration(ok, "qx_societes,qx_contratsoc");
}

int storedClients()
{
    Db::Recordset rs;
    return SharedDatabase->query(Db::SqlStatement("select count(*) from qx_societes"), rs) && rs.recordCount() > 0
               ? int(rs.rows().first().value(0).toLongLong())
               : -1;
}

double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// The bare read of the client rows: every row fetched into a record set.
double bareRead(const Db::SqlStatement &st, int *rows)
{
    QElapsedTimer t;
    t.start();
    Db::Recordset rs;
    SharedDatabase->query(st, rs);
    *rows = rs.recordCount();
    return msSince(t);
}

struct Measure {
    QVector<double> cheapest, bare, fill, all; // all: the cheapest reads of every row the fill reads
    int rows = 0;
    qint64 statements = 0;
    QVector<double> ratios(const QVector<double> &base) const { return BoardBench::ratios(fill, base); }
    void print(const char *name) const
    {
        const QVector<double> toBare = ratios(bare), toCheapest = ratios(cheapest), toAll = ratios(all);
        std::printf("%-30s %8.1f %7.1f %7.1f %6.2f %5.2f %6.2f %5.2f %6.2f %5.2f %6d %5lld\n", name, median(cheapest), median(bare),
                    median(fill), median(toBare), largest(toBare), median(toCheapest), largest(toCheapest), median(toAll), largest(toAll),
                    rows, (long long)statements);
    }
};

// Runs of the window's fill, each just after the cheapest and the bare read of the list's rows
// and the cheapest read of every statement a fill reads (the contracts too, when it reads them),
// recorded from a fill of its own.
Measure measure(ListClients &w, const Db::SqlStatement &rowsStatement, int runs)
{
    const BoardBench::RecordedReads reads([&w] {
        w.FillClientList();
        QApplication::processEvents();
    });
    Measure m;
    for (int i = 0; i < runs; ++i) {
        int bareRows = 0;
        const double c = BoardBench::cheapestRead(rowsStatement), b = bareRead(rowsStatement, &bareRows);
        const double a = reads.cheapest();
        SharedDatabase->resetStatementCount();
        QElapsedTimer t;
        t.start();
        if (!w.FillClientList()) {
            std::fprintf(stderr, "the fill failed\n");
            std::exit(1);
        }
        QApplication::processEvents(); // the list painted
        m.fill << msSince(t);
        m.cheapest << c;
        m.bare << b;
        m.all << a;
        m.statements = SharedDatabase->statementCount();
        m.rows = w.ListView1->topLevelItemCount();
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    Memory::KeepFreedMemory(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", tmp.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", tmp.path().toLocal8Bit());
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the client list's fill against the cheapest and the bare read of its rows."),
                            QStringLiteral("file"),
                            QStringLiteral("the SQLite file to use, filled when it holds no clients (default: a temporary one)"));
    cl.value(QStringLiteral("clients"), QStringLiteral("n"), QStringLiteral("clients to generate, 100 to 1000000"), QStringLiteral("10000"));
    cl.range(QStringLiteral("clients"), 100, 1000000);
    cl.value(QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("runs of each measure"), QStringLiteral("5"));
    cl.value(QStringLiteral("dsn"), QStringLiteral("text"), QStringLiteral("an ODBC connect text to use instead of a file"), {}, false);
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    const int clients = cl.number(QStringLiteral("clients")), runs = qMax(1, cl.number(QStringLiteral("runs")));
    const QString dsn = cl.text(QStringLiteral("dsn"));
    if (!BoardBench::openDatabase(dsn, cl.positional(), tmp.path(), QStringLiteral("bench_clientlist.db")))
        return 1;
    const int stored = storedClients();
    if (stored == 0) {
        QElapsedTimer t;
        t.start();
        if (!generate(clients))
            return 1;
        std::printf("generated %d clients and %d contracts in %.0f ms\n", clients, clients * 2, msSince(t));
    } else if (stored != clients) {
        std::fprintf(stderr, "the database holds %d clients, not %d\n", stored, clients);
        return 1;
    }

    const Db::SqlStatement rowsStatement = ClientList::Statement(ClientList::Criteria());
    auto *w = new ListClients;
    w->show();
    QApplication::processEvents();
    const Measure plain = measure(*w, rowsStatement, runs);
    w->CheckContrat->setChecked(true);
    w->ArrangeContractCriterion();
    const Measure contracts = measure(*w, rowsStatement, runs);
    delete w;

    std::printf("%s, %d clients, %d contracts, runs of %d, median and highest ratio of the runs\n",
                dsn.isEmpty() ? "SQLite file" : "ODBC data source", clients, clients * 2, runs);
    std::printf("%-30s %8s %7s %7s %6s %5s %6s %5s %6s %5s %6s %5s\n", "list fill", "cheap ms", "bare ms", "fill ms", "/bare", "max",
                "/cheap", "max", "/all", "max", "rows", "stmts");
    plain.print("no contract criterion");
    contracts.print("contract active today");
    SharedDatabase.reset();
    return 0;
}
