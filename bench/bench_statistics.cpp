// Statistics benchmark: a year (2026) of 200 resources (--resources, 50 to 800) and 2,000
// clients, one task slice per resource and working day (about 52,000 with 200 resources), one
// task in a hundred a weekly periodic master with a moved and a deleted occurrence, a cost line
// per task and 20 leave entries per resource. For each report of the resource window (and the
// client window's task list and balance) it prints, run by run in one process, the cheapest
// read of the report's rows (the same joins and period, each cell only tested for null), their
// bare read (every value read, nothing built), the cheapest read of every statement the build
// reads (its look-ups and orders too: "all") and the build, with the build's ratios to the three
// (median and highest of the runs), the rows and the statements of the build. Then the road a
// user waits on: the resource window (offscreen) from its Valider button to the result list
// filled and shown, for the year's task list and task detail, each run beside the three reads
// timed just before it. Then, each in a run apart begun with the heap's free memory handed back,
// the peak of resident memory that a build of the year's task detail adds, and that a window run
// of each report adds, and the resident memory at the end. Messages are answered "OK" and
// printed.
//
//   ./build/bench_statistics [--resources N] [--runs N] [--only TEXT] [--cache-mb N] [--dsn NAME] [--statements]
//                            [file.db]
//
// --dsn: an ODBC data source (its database is filled once) instead of a SQLite file (default:
// a new file in the temporary folder, or file.db, reused when it exists and holds as many
// resources). --only: the reports whose name holds TEXT. --cache-mb: the file's page cache
// instead of the program's own. --statements: under each build, every statement it reads with
// the median of its cheapest reads and its rows.

#include "benchoptions.h"
#include "boardbenchdata.h"
#include "statistics/frm_histo.h"
#include "statistics/reportengine.h"
#include "core/memory.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int Clients = 2000, Types = 12, LeavesPerResource = 20;
int Resources = 200;
const QDate YearStart(2026, 1, 1), YearEnd(2026, 12, 31);

using BoardBench::cheapestRead;
using BoardBench::largest;
using BoardBench::median;

double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

bool generate()
{
    using BoardBench::Inserter;
    QRandomGenerator rng(7);
    SharedDatabase->beginTrans();
    bool ok = true;
    {
        Inserter res(QStringLiteral("qx_ressources")), soc(QStringLiteral("qx_societes")), typ(QStringLiteral("qx_taches")),
            desc(QStringLiteral("qx_taches_desc")), dates(QStringLiteral("qx_taches_dates")),
            tres(QStringLiteral("qx_taches_ressources")), tcli(QStringLiteral("qx_taches_clients")),
            per(QStringLiteral("qx_periode")), couts(QStringLiteral("qx_couts")), lines(QStringLiteral("qx_taches_couts")),
            conges(QStringLiteral("qx_conges"));
        for (int i = 1; i <= Types && ok; ++i)
            ok = typ({{"noidtache", i}, {"libtache", QStringLiteral("Type %1").arg(i)}});
        ok = ok && couts({{"noid", 1}, {"libcout", "Déplacement"}, {"typecout", 1}}) && couts({{"noid", 2}, {"libcout", "Vente"}, {"typecout", 0}})
             && conges({{"code", "CP"}, {"libelle", "Congés payés"}}) && conges({{"code", "RTT"}, {"libelle", "RTT"}});
        for (int i = 1; i <= Resources && ok; ++i)
            ok = res({{"noid", i}, {"libelle", QStringLiteral("Ressource %1").arg(i)}, {"typeressource", i % 3}});
        for (int i = 1; i <= Clients && ok; ++i)
            ok = soc({{"noidsoc", i}, {"libsoc", QStringLiteral("Client %1").arg(i)}, {"typesoc", i % 4 == 0 ? 1 : 0},
                      {"nomcont", QStringLiteral("Nom %1").arg(i)}, {"cpsoc", "69000"}, {"villesoc", "Lyon"}});
        int task = 0;
        for (QDate day = YearStart; day <= YearEnd && ok; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            for (int r = 1; r <= Resources && ok; ++r) {
                ++task;
                const int hour = 7 + rng.bounded(9);
                const QDateTime start(day, QTime(hour, 0)), end(day, QTime(hour + 1 + rng.bounded(3), 0));
                const bool master = task % 100 == 0;
                ok = desc({{"noid", task}, {"noidtache", 1 + rng.bounded(Types)}, {"commentaire", QStringLiteral("Commentaire %1").arg(task)},
                           {"origine", 1}, {"noidper", master ? task : 0}, {"effect", task % 3 == 0 ? 1 : 0}})
                     && dates({{"noid", task}, {"noiddate", 1}, {"datedeb", start}, {"datefin", end}, {"nbjours", 0.5}, {"nbheures", 2.25}})
                     && tres({{"noid", task}, {"noidressource", r}}) && tcli({{"noid", task}, {"noidsoc", 1 + rng.bounded(Clients)}})
                     && lines({{"noidtache", task}, {"rgcout", 1}, {"noidcout", 1 + task % 2}, {"datecout", start}, {"nbunitcout", 1 + task % 3},
                               {"mtunitcout", 12.5}, {"mttotcout", 12.5 * (1 + task % 3)}, {"noidressource", r}});
                if (ok && master) {
                    // Weekly on Mondays over the year from the master's day; the next two Mondays
                    // moved and deleted.
                    ok = per({{"noid", task}, {"hordeb", "08:00"}, {"horfin", "09:00"}, {"periodicite", 1}, {"jourquot", 1},
                              {"jourhebdo", 1}, {"jour", "1000000"}, {"mois", "111111111111"}, {"jourmois", 1}, {"jourmoisan", 1},
                              {"datedeb", QDateTime(day, QTime(0, 0))}, {"datefin", QDateTime(YearEnd, QTime(0, 0))}});
                    const QDate monday = day.addDays(8 - day.dayOfWeek());
                    const int moved = 10000000 + task, deleted = 20000000 + task;
                    ok = ok && desc({{"noid", moved}, {"noidtache", 1}, {"origine", 0}, {"noidper", task},
                                     {"dtdebper", QDateTime(monday, QTime(8, 0))}, {"dtfinper", QDateTime(monday, QTime(9, 0))}})
                         && dates({{"noid", moved}, {"noiddate", 1}, {"datedeb", QDateTime(monday, QTime(10, 0))},
                                   {"datefin", QDateTime(monday, QTime(11, 0))}})
                         && tres({{"noid", moved}, {"noidressource", r}})
                         && desc({{"noid", deleted}, {"noidtache", 1}, {"origine", -1}, {"noidper", task},
                                  {"dtdebper", QDateTime(monday.addDays(7), QTime(8, 0))},
                                  {"dtfinper", QDateTime(monday.addDays(7), QTime(9, 0))}});
                }
            }
        }
        for (int i = 0; i < Resources * LeavesPerResource && ok; ++i) {
            const int noid = 30000000 + i;
            const QDate day = YearStart.addDays(rng.bounded(365));
            ok = desc({{"noid", noid}, {"codeconge", i % 2 ? "CP" : "RTT"}, {"origine", 1}})
                 && dates({{"noid", noid}, {"noiddate", 1}, {"datedeb", QDateTime(day, QTime(8, 0))}, {"datefin", QDateTime(day, QTime(18, 0))},
                           {"nbjours", 1}, {"nbheures", 8}})
                 && tres({{"noid", noid}, {"noidressource", 1 + rng.bounded(Resources)}});
        }
        for (Inserter *i : {&res, &soc, &typ, &desc, &dates, &tres, &tcli, &per, &couts, &lines, &conges})
            ok = ok && i->flush();
    }
    return BoardBench::endGeneration(ok, "qx_taches_desc,qx_taches_dates,qx_taches_ressources,qx_taches_clients,qx_taches_couts,"
                                         "qx_couts,qx_ressources,qx_societes,qx_taches,qx_conges,qx_periode");
}

struct Report {
    const char *name;
    Statistics::Entity entity;
    int typeEtat;
    const char *bare; // the report's rows, read bare: joins, period, order
};

const Report Reports[] = {
    {"task list", Statistics::Entity::Resource, 0,
     "select re.libelle,d.noid,d.noidtache,da.nbjours,da.nbheures,da.datedeb,da.datefin,d.noidper,d.origine"
     " from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,qx_ressources re where d.noid = r.noid and d.noid = da.noid"
     " and r.noidressource = re.noid and d.codeconge = '/' and da.datedeb >= ? and da.datedeb <= ? order by da.datedeb,re.typeressource,re.libelle,re.noid,d.noid"},
    {"task detail", Statistics::Entity::Resource, 1,
     "select re.libelle,d.noid,d.noidtache,da.datedeb,da.datefin,d.commentaire,d.effect,d.dteffect,d.commenteffect,d.noidper,d.origine"
     " from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,qx_ressources re where d.noid = r.noid and d.noid = da.noid"
     " and r.noidressource = re.noid and d.codeconge = '/' and da.datedeb >= ? and da.datedeb <= ? order by da.datedeb,re.typeressource,re.libelle,re.noid,d.noid"},
    {"counts per task type", Statistics::Entity::Resource, 3,
     "select t.libtache,count(t.libtache),sum(da.nbjours),sum(da.nbheures) from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,"
     "qx_taches t where d.noid = r.noid and d.noid = da.noid and d.codeconge = '/' and t.noidtache = d.noidtache"
     " and da.datedeb >= ? and da.datedeb <= ? group by d.noidtache,t.libtache order by t.libtache,d.noidtache"},
    {"charges per resource", Statistics::Entity::Resource, 6,
     "select d.noid,d.noidtache,tc.datecout,tc.nbunitcout,tc.mtunitcout,tc.mttotcout,c.libcout,c.typecout"
     " from qx_taches_desc d,qx_taches_couts tc,qx_couts c where d.noid = tc.noidtache and tc.noidcout = c.noid and c.typecout = 1"
     " and tc.datecout >= ? and tc.datecout <= ? order by tc.datecout"},
    {"charge lines per resource", Statistics::Entity::Resource, 2,
     "select re.libelle,d.noid,d.noidtache,tc.datecout,tc.nbunitcout,tc.mtunitcout,tc.mttotcout,c.libcout"
     " from qx_taches_desc d,qx_taches_couts tc,qx_couts c,qx_ressources re where d.noid = tc.noidtache and tc.noidressource = re.noid"
     " and tc.noidcout = c.noid and c.typecout = 1 and tc.datecout >= ? and tc.datecout <= ? order by tc.datecout,re.typeressource,re.libelle"},
    {"leave list", Statistics::Entity::Resource, 4,
     "select re.libelle,d.codeconge,da.nbjours,da.nbheures,da.datedeb,da.datefin from qx_taches_desc d,qx_taches_ressources r,"
     "qx_taches_dates da,qx_ressources re where d.noid = r.noid and d.noid = da.noid and r.noidressource = re.noid and d.codeconge <> '/'"
     " and da.datedeb >= ? and da.datedeb <= ? order by da.datedeb,re.typeressource,re.libelle,re.noid,d.noid"},
    {"counts per leave type", Statistics::Entity::Resource, 5,
     "select t.libelle,count(t.libelle),sum(da.nbjours),sum(da.nbheures) from qx_taches_desc d,qx_taches_ressources r,qx_taches_dates da,"
     "qx_conges t where d.noid = r.noid and d.noid = da.noid and t.code = d.codeconge and d.codeconge <> '/'"
     " and da.datedeb >= ? and da.datedeb <= ? group by t.libelle,t.code order by t.libelle,t.code"},
    {"client task list", Statistics::Entity::Client, 0,
     "select s.typesoc,s.libsoc,s.sexecont,s.nomcont,s.prenomcont,d.noid,d.noidtache,da.nbjours,da.nbheures,da.datedeb,da.datefin,"
     "d.noidper,d.origine from qx_taches_desc d,qx_taches_clients c,qx_taches_dates da,qx_societes s where d.noid = c.noid"
     " and d.noid = da.noid and c.noidsoc = s.noidsoc and d.codeconge = '/' and da.datedeb >= ? and da.datedeb <= ?"
     " order by da.datedeb,s.libsoc,s.nomcont,s.noidsoc,d.noid"},
    {"client balance", Statistics::Entity::Client, 5,
     "select s.typesoc,s.libsoc,s.sexecont,s.nomcont,s.prenomcont,d.noid,d.noidtache,tc.datecout,tc.nbunitcout,tc.mtunitcout,"
     "tc.mttotcout,c.libcout,tc.noidressource,c.typecout from qx_taches_desc d,qx_taches_couts tc,qx_couts c,qx_societes s,"
     "qx_taches_clients cl where d.noid = tc.noidtache and tc.noidcout = c.noid and d.noid = cl.noid and cl.noidsoc = s.noidsoc"
     " and d.codeconge = '/' and tc.datecout >= ? and tc.datecout <= ? order by tc.datecout,s.libsoc"},
};

double mb(qint64 kb) { return kb / 1024.0; }

// Frees what the heap keeps of freed memory, then starts a new peak of resident memory: what
// follows is measured from memory in use only.
qint64 startMemory()
{
    malloc_trim(0);
    BoardBench::resetPeak();
    return BoardBench::residentKb();
}

// The times of some runs of a step beside the reads of its rows in the same runs: the cheapest
// and the bare read of the report's statement, and the cheapest read of every row the step
// reads (all its statements).
struct Paired {
    QVector<double> cheapest, bare, all, step;
    void add(double c, double b, double a, double s)
    {
        cheapest << c;
        bare << b;
        all << a;
        step << s;
    }
    QVector<double> ratios(const QVector<double> &base) const { return BoardBench::ratios(step, base); }
    // cheapest, bare, all, step, then the step's ratios to the bare, the cheapest and all the
    // cheapest reads (median and highest of the runs).
    void print() const
    {
        const QVector<double> toBare = ratios(bare), toCheapest = ratios(cheapest), toAll = ratios(all);
        std::printf(" %9.0f %7.0f %6.0f %8.0f %6.2f %5.2f %6.2f %5.2f %5.2f %5.2f", median(cheapest), median(bare), median(all),
                    median(step), median(toBare), largest(toBare), median(toCheapest), largest(toCheapest), median(toAll),
                    largest(toAll));
    }
};
const char *PairedHeader = " cheap ms bare ms all ms  step ms  /bare   max /cheap   max  /all   max";

// The bare read of a statement's rows: every value read.
double bareRead(const Db::SqlStatement &st)
{
    qint64 cells = 0;
    QElapsedTimer t;
    t.start();
    SharedDatabase->queryRows(st, [&](const Db::RowView &row) {
        for (int k = 0; k < row.columnCount(); ++k)
            cells += row.value(k).isNull() ? 0 : 1;
        return true;
    });
    const double ms = msSince(t);
    static volatile qint64 sink;
    sink = cells;
    return ms;
}

// The window's road for one report kind: Valider clicked, the report built and the result
// list filled and painted, each run just after the three reads of its rows (all: those of a
// run of its own); then, in a run apart, the peak of resident memory a run adds.
Paired windowRoad(int typeEtat, const Db::SqlStatement &bare, int runs, int *rows, qint64 *peakAddedKb)
{
    Frm_Histo w;
    w.show();
    QApplication::processEvents();
    Paired times;
    auto run = [&] {
        w.Abandonner_Click(); // criteria back on, list emptied
        w.TypeEtat->setCurrentIndex(typeEtat);
        w.DtDeb->setText(YearStart.toString(QStringLiteral("dd/MM/yyyy")));
        w.DtFin->setText(YearEnd.toString(QStringLiteral("dd/MM/yyyy")));
        QApplication::processEvents();
    };
    run();
    const BoardBench::RecordedReads reads([&] { // what a road reads, from a run of its own
        w.Valider->click();
        QApplication::processEvents();
    });
    for (int i = 0; i < runs; ++i) {
        run();
        const double c = cheapestRead(bare), b = bareRead(bare), a = reads.cheapest();
        QElapsedTimer t;
        t.start();
        w.Valider->click();
        QApplication::processEvents(); // the list shown and painted
        times.add(c, b, a, msSince(t));
        *rows = w.ListView1->topLevelItemCount();
    }
    run();
    const qint64 before = startMemory();
    w.Valider->click();
    QApplication::processEvents();
    *peakAddedKb = BoardBench::peakKb() - before;
    w.Abandonner_Click();
    return times;
}

// The number of resources a database holds.
int storedResources()
{
    Db::Recordset rs;
    return SharedDatabase->query(Db::SqlStatement("select count(*) from qx_ressources"), rs) && rs.recordCount() > 0
               ? int(rs.rows().first().value(0).toLongLong())
               : -1;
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
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    BenchOptions::Parser cl(QStringLiteral("Times every statistics report of a year against the cheapest and the bare read of its rows."),
                            QStringLiteral("file"),
                            QStringLiteral("the SQLite file to use, filled when it holds no year (default: a temporary one)"));
    cl.value(QStringLiteral("resources"), QStringLiteral("n"), QStringLiteral("resources of the year, 50 to 800"), QStringLiteral("200"));
    cl.range(QStringLiteral("resources"), 50, 800);
    cl.value(QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("runs of each measure"), QStringLiteral("3"));
    cl.value(QStringLiteral("cache-mb"), QStringLiteral("n"), QStringLiteral("the file's page cache in MB (default: the program's own)"));
    cl.value(QStringLiteral("dsn"), QStringLiteral("text"), QStringLiteral("an ODBC connect text to use instead of a file"), {}, false);
    cl.value(QStringLiteral("only"), QStringLiteral("text"), QStringLiteral("only the reports whose name holds this text"), {}, false);
    cl.flag(QStringLiteral("statements"), QStringLiteral("list every statement of each build with its cheapest read"));
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    Resources = cl.number(QStringLiteral("resources"));
    const int runs = qMax(1, cl.number(QStringLiteral("runs"))), cacheMb = cl.number(QStringLiteral("cache-mb"));
    const QString dsn = cl.text(QStringLiteral("dsn")), file = cl.positional(), only = cl.text(QStringLiteral("only"));
    const bool listStatements = cl.isSet(QStringLiteral("statements"));
    Msg::setAnswerer([](const Msg::Message &m) {
        std::printf("message: %s\n", qPrintable(m.text));
        return Msg::ResOk;
    });
    if (!BoardBench::openDatabase(dsn, file, tmp.path(), QStringLiteral("bench_statistics.db")) || !BoardBench::setPageCache(cacheMb))
        return 1;
    QElapsedTimer t;
    if (!BoardBench::hasBoard()) {
        t.start();
        if (!generate())
            return 1;
        std::printf("generated a year of %d resources and %d clients in %.0f ms\n", Resources, Clients, msSince(t));
    } else if (storedResources() != Resources) {
        std::fprintf(stderr, "the database holds a year of %d resources, not %d\n", storedResources(), Resources);
        return 1;
    }
    std::printf("%s, %d resources, %s, runs of %d, median and highest ratio of the runs\n",
                dsn.isEmpty() ? "SQLite file" : "ODBC data source", Resources,
                dsn.isEmpty() ? qPrintable(cacheMb > 0 ? QStringLiteral("page cache %1 MB").arg(cacheMb) : QStringLiteral("the program's page cache"))
                              : "the server's cache",
                runs);
    std::printf("%-26s%s %8s %6s\n", "report (step: the build)", PairedHeader, "rows", "stmts");

    Statistics::Criteria base;
    base.from = YearStart;
    base.to = YearEnd;
    QHash<int, Db::SqlStatement> bareOf; // by report kind of the resource window
    qint64 detailPeakKb = 0;
    for (const Report &r : Reports) {
        if (!only.isEmpty() && !QString::fromLatin1(r.name).contains(only))
            continue;
        Statistics::Criteria c = base;
        c.entity = r.entity;
        for (int i = 1; i <= (r.entity == Statistics::Entity::Resource ? Resources : Clients); ++i)
            c.entityCodes << i;
        const Db::SqlStatement bare(QString::fromLatin1(r.bare),
                                    {Db::DateCodec::encode(c.from), Db::DateCodec::encode(QDateTime(c.to, QTime(23, 59, 59)))});
        const BoardBench::RecordedReads reads([&] {
            Statistics::ResultList list;
            Statistics::RunContext ctx;
            Statistics::RunReport(Statistics::KindOf(r.entity, r.typeEtat), c, list, ctx);
        });
        Paired times;
        qint64 statements = 0;
        int rows = 0;
        for (int i = 0; i < runs; ++i) {
            const double cheap = cheapestRead(bare), b = bareRead(bare), all = reads.cheapest();
            Statistics::ResultList list;
            Statistics::RunContext ctx;
            SharedDatabase->resetStatementCount();
            t.restart();
            if (!Statistics::RunReport(Statistics::KindOf(r.entity, r.typeEtat), c, list, ctx)) {
                std::fprintf(stderr, "%s failed\n", r.name);
                return 1;
            }
            times.add(cheap, b, all, msSince(t));
            statements = SharedDatabase->statementCount();
            rows = list.count();
        }
        if (r.entity == Statistics::Entity::Resource && r.typeEtat == 1) {
            // A run apart for memory.
            Statistics::ResultList list;
            Statistics::RunContext ctx;
            const qint64 before = startMemory();
            Statistics::RunReport(Statistics::KindOf(r.entity, r.typeEtat), c, list, ctx);
            detailPeakKb = BoardBench::peakKb() - before;
        }
        if (r.entity == Statistics::Entity::Resource)
            bareOf.insert(r.typeEtat, bare);
        std::printf("%-26s", r.name);
        times.print();
        std::printf(" %8d %6lld\n", rows, (long long)statements);
        if (listStatements)
            reads.print();
    }
    if (bareOf.contains(1))
        std::printf("peak resident memory a build of the year's task detail adds: %.1f MB\n", mb(detailPeakKb));

    // The window's road, each run beside the reads of its rows.
    std::printf("\nresource window, Valider to the result list filled and shown\n");
    std::printf("%-26s%s %8s %8s\n", "report (step: the window)", PairedHeader, "rows", "peak MB");
    const char *names[] = {"task list", "task detail"};
    for (int kind : {0, 1}) {
        if (!bareOf.contains(kind))
            continue;
        int rows = 0;
        qint64 peak = 0;
        const Paired w = windowRoad(kind, bareOf[kind], runs, &rows, &peak);
        std::printf("%-26s", names[kind]);
        w.print();
        std::printf(" %8d %8.1f\n", rows, mb(peak));
    }
    std::printf("resident memory at the end: %.1f MB\n", mb(BoardBench::residentKb()));
    return 0;
}
