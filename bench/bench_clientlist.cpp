// The client list on a SQLite file of 10,000 clients with 20,000 contracts: the window's
// fill (statement, contracts, rows, sort and the list view's items) beside a bare read of
// the same client rows, with and without the contract criterion, and the statements a fill
// issues.
// Run by hand: ./build/bench_clientlist [clients]

#include "benchoptions.h"
#include "clients/clientlist.h"
#include "clients/listclients.h"
#include "core/database.h"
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

bool fill(int clients)
{
    Db::Database &db = *SharedDatabase;
    db.beginTrans();
    for (int i = 1; i <= clients; ++i) {
        Db::SqlStatement s("insert into qx_societes (noidsoc,typesoc,libsoc,groupesoc,secteursoc,sexecont,prenomcont,nomcont,dtnaisscont,"
                           "adrsoc,adrcompsoc,cpsoc,villesoc,payssoc,etatsoc,telsoc,mobsoc,faxsoc,mailsoc,websoc,commentsoc,"
                           "dtsaisie,ordisaisie,dtmodif,ordimodif,coulfond,coultexte,nomico,cloture,noidzone) values (");
        const bool person = i % 3 == 0;
        s.integer(i).sql(",").integer(person ? 1 : 0).sql(",").rawText(person ? QStringLiteral("/") : QStringLiteral("Société %1 Élan").arg(i % 997));
        s.sql(",'/','/',").integer(i % 3).sql(",'Anne',").rawText(QStringLiteral("Nom%1").arg(i % 1500)).sql(",'1900-01-01 00:00:00',");
        s.sql("'12 rue des Lilas','/','75001','Paris','France','/','0102030405','/','/','a@b.fr','/','/',");
        s.sql("'2026-01-01 00:00:00','P','2026-01-01 00:00:00','P',0,0,'/',0,0)");
        if (!db.execute(s))
            return false;
        for (int k = 0; k < 2; ++k) {
            Db::SqlStatement c("insert into qx_contratsoc (noidsoc,rgpcont,codecontrat,dtdeb,dtfin,refinterne,refclient,hierar,commentaire,"
                               "dtsaisie,ordisaisie,dtmodif,ordimodif) values (");
            c.integer(i).sql(",").integer(k + 1).sql(k == 0 ? ",'MAINT'," : ",'LOC',");
            c.sql(k == 0 ? "'2025-01-01 00:00:00','1900-01-01 00:00:00'" : "'2024-01-01 00:00:00','2025-06-30 00:00:00'");
            c.sql(",'/','/',0,'/','2026-01-01 00:00:00','P','2026-01-01 00:00:00','P')");
            if (!db.execute(c))
                return false;
        }
    }
    return db.commitTrans();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double timeMs(int runs, F f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(double(e.nsecsElapsed()) / 1e6);
    }
    return median(t);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the client list's fill against the bare read of its rows."), QStringLiteral("clients"),
                            QStringLiteral("clients to generate, at least 100 (default 10000)"));
    cl.numericPositional();
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    const int clients = std::max(100, cl.positionalNumber(10000));
    QTemporaryDir dir;
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(dir.path() + QStringLiteral("/clients.db"), QString(), true, &err);
    if (!SharedDatabase || !Connection::CreateOrUpgradeSchema() || !fill(clients)) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }
    const int runs = 5;
    ClientList::Criteria none;
    const Db::SqlStatement bareStatement = ClientList::Statement(none);
    int bareRows = 0;
    const double bare = timeMs(runs, [&] {
        Db::Recordset rs;
        SharedDatabase->query(bareStatement, rs);
        bareRows = rs.recordCount();
    });

    auto *w = new ListClients;
    w->show();
    QCoreApplication::processEvents();
    int shown = 0;
    SharedDatabase->resetStatementCount();
    const double plain = timeMs(runs, [&] {
        w->FillClientList();
        shown = w->ListView1->topLevelItemCount();
    });
    const qint64 plainStatements = SharedDatabase->statementCount() / runs;
    w->CheckContrat->setChecked(true);
    w->ArrangeContractCriterion();
    int withContracts = 0;
    SharedDatabase->resetStatementCount();
    const double contracts = timeMs(runs, [&] {
        w->FillClientList();
        withContracts = w->ListView1->topLevelItemCount();
    });
    const qint64 contractStatements = SharedDatabase->statementCount() / runs;

    std::printf("clients %d, contracts %d (SQLite file, medians of %d runs)\n", clients, clients * 2, runs);
    std::printf("bare read of the client rows: %.1f ms (%d rows)\n", bare, bareRows);
    std::printf("list fill, no contract criterion: %.1f ms, %.2f x the bare read, %lld statement(s), %d rows\n", plain, plain / bare,
                plainStatements, shown);
    std::printf("list fill, contract active today: %.1f ms, %.2f x the bare read, %lld statement(s), %d rows\n", contracts,
                contracts / bare, contractStatements, withContracts);
    delete w;
    SharedDatabase.reset();
    return 0;
}
