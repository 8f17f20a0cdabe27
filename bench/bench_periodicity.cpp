// Occurrence expansion on a SQLite file: a daily rule over a year with a few hundred
// exception rows, expanded as a window does it (one master) and as the board does it (bulk
// reads for many masters). Prints the statements issued and the time per occurrence.
// Run by hand: ./build/bench_periodicity [masters]

#include "benchoptions.h"
#include "core/database.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "planning/periodicity/occurrences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace Periodicity;

namespace {

bool exec(const Db::SqlStatement &st)
{
    if (SharedDatabase->execute(st))
        return true;
    std::fprintf(stderr, "statement failed: %s\n", qPrintable(SharedDatabase->lastError().description));
    return false;
}

bool addTaskRow(qint64 noid, qint64 master, const QDateTime &start, const QDateTime &end, int origine)
{
    Db::SqlStatement st("insert into qx_taches_desc (noid, noidtache, urgence, codeprojet, blocage, nbjours, nbheures, "
                        "codeconge, commentaire, noidper, dtdebper, dtfinper, origine) values (");
    st.integer(noid).sql(", 0, '/', '/', 0, 0, 0, '/', ").text(origine == -1 ? QStringLiteral("DELETED") : QString());
    st.sql(", ").integer(master).sql(", ").date(start).sql(", ").date(end).sql(", ").integer(origine).sql(")");
    return exec(st);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the expansion of periodic tasks, one master and many."), QStringLiteral("masters"),
                            QStringLiteral("periodic masters the board expands (default 200)"));
    cl.numericPositional();
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    const int masters = std::max(1, cl.positionalNumber(200));
    const int exceptionsPerMaster = 300;

    QTemporaryDir dir;
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(dir.path() + QStringLiteral("/bench.db"), QString(), true, &err);
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(err.description));
        return 1;
    }
    IsAccessDatabase = true;
    DatabaseKind = Db::BackendKind::SqliteFile;
    if (!Connection::CreateOrUpgradeSchema())
        return 1;
    Db::Database &db = *SharedDatabase;

    // Masters 1..masters: a daily rule from 01/01/2024 without end, each with its own row,
    // 300 exception rows (one in three deleted), and unrelated task rows around them.
    db.beginTrans();
    qint64 noid = 1;
    for (int m = 1; m <= masters; ++m) {
        Db::SqlStatement rule("insert into qx_periode (noid, hordeb, horfin, jourfin, periodicite, typequot, jourquot, "
                              "jourhebdo, jour, typemois, jourmois, jourfinmois, mois, jourmoisan, moisan, datedeb, "
                              "datefin) values (");
        rule.integer(m).sql(", '09:00', '18:00', 0, 0, 0, 1, 1, '1111100', 0, 1, 0, '111111111111', 1, 0, ");
        rule.date(QDate(2024, 1, 1)).sql(", ").date(QDate(1900, 1, 1)).sql(")");
        if (!exec(rule) || !addTaskRow(m, m, QDateTime(QDate(1900, 1, 1), QTime()), QDateTime(QDate(1900, 1, 1), QTime()), 1))
            return 1;
    }
    noid = masters + 1;
    for (int m = 1; m <= masters; ++m) {
        for (int k = 0; k < exceptionsPerMaster; ++k) {
            const QDate d = QDate(2024, 1, 1).addDays(k);
            if (!addTaskRow(noid++, m, QDateTime(d, QTime(9, 0)), QDateTime(d, QTime(18, 0)), k % 3 == 0 ? -1 : 0))
                return 1;
        }
    }
    db.commitTrans();

    const QDate from(2024, 1, 1), to(2024, 12, 31);
    const WorkingDays days = DefaultWorkingDays();

    // One master, as a statistics or print window expands it.
    QVector<Occurrence> occ;
    const int runs = 50;
    db.resetStatementCount();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        ExpandPeriodicTask(db, 1, from, to, days, occ);
    const double oneMs = double(t.nsecsElapsed()) / 1e6 / runs;
    const int listed = occ.size();
    const int walked = listed + exceptionsPerMaster;
    std::printf("one master, a year of daily occurrences, %d exception rows:\n", exceptionsPerMaster);
    std::printf("  %d occurrences walked, %d listed; %lld statements per expansion; %.3f ms per expansion, "
                "%.2f us per occurrence\n",
                walked, listed, db.statementCount() / runs, oneMs, oneMs * 1000.0 / walked);

    // The board: every master's rule and exception rows read in bulk, then expanded.
    QVector<qint64> ids;
    for (int m = 1; m <= masters; ++m)
        ids << m;
    db.resetStatementCount();
    t.restart();
    QHash<qint64, PeriodicityRule> rules;
    QHash<qint64, ExceptionSet> exceptions;
    ReadRules(db, ids, rules);
    ReadExceptions(db, ids, exceptions, from.addDays(-7), to);
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    qint64 total = 0;
    for (qint64 id : ids) {
        ExpandPeriodicTask(rules, exceptions, id, from, to, days, occ);
        total += occ.size();
    }
    const double allMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("board, %d masters read in bulk:\n", masters);
    std::printf("  %lld statements; reads %.1f ms; %lld occurrences listed in %.1f ms, %.2f us per occurrence walked\n",
                db.statementCount(), readMs, total, allMs,
                allMs * 1000.0 / (double(masters) * walked));
    SharedDatabase.reset();
    return 0;
}
