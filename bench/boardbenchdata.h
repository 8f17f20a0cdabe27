#pragma once
// The benchmark board shared by the board benchmarks: March 2026 with 200 resources, 2,000
// clients and a number of slices (20,000 by default), one task in a hundred a weekly periodic
// master with a moved and a deleted occurrence; optionally older slices over the two years
// before it (history). Rows go in with every column of their table, in multi-row inserts.

#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BoardBench {

constexpr int Resources = 200, Clients = 2000, TaskTypes = 12;
inline QDate monthStart() { return QDate(2026, 3, 1); }

class Inserter {
public:
    explicit Inserter(const QString &t) : m_table(t)
    {
        Db::Recordset rs;
        const bool sqlite = SharedDatabase->kind() == Db::BackendKind::SqliteFile;
        SharedDatabase->query(sqlite ? Db::SqlStatement(QStringLiteral("pragma table_info(") + t + QStringLiteral(")"))
                                     : Db::SqlStatement(QStringLiteral("select column_name, data_type from information_schema.columns "
                                                                       "where table_schema = database() and table_name = ?"),
                                                        {t}),
                              rs);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString name = (sqlite ? rs.text(QStringLiteral("name")) : rs.text(0)).toLower();
            const QString type = (sqlite ? rs.text(QStringLiteral("type")) : rs.text(1)).toLower();
            m_columns << name;
            m_defaults.insert(name, type.contains(QLatin1String("date")) ? QVariant(QStringLiteral("1900-01-01 00:00:00"))
                                    : (type.contains(QLatin1String("char")) || type.contains(QLatin1String("text")))
                                        ? QVariant(QStringLiteral("/"))
                                        : QVariant(0));
        }
        m_perStatement = qMax(1, 900 / qMax(1, int(m_columns.size())));
    }
    ~Inserter() { flush(); }
    bool operator()(const QHash<QString, QVariant> &values)
    {
        for (const QString &c : m_columns) {
            QVariant v = values.contains(c) ? values.value(c) : m_defaults.value(c);
            if (v.userType() == QMetaType::QDateTime)
                v = Db::DateCodec::encode(v.toDateTime());
            m_params << v;
        }
        ++m_pending;
        return m_pending < m_perStatement || flush();
    }
    bool flush()
    {
        if (m_pending == 0)
            return true;
        QStringList marks;
        for (int i = 0; i < m_columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList rows;
        for (int i = 0; i < m_pending; ++i)
            rows << row;
        const bool ok = SharedDatabase->execute(Db::SqlStatement(QStringLiteral("insert into ") + m_table + QStringLiteral(" (")
                                                                     + m_columns.join(QLatin1Char(',')) + QStringLiteral(") values ")
                                                                     + rows.join(QLatin1Char(',')),
                                                                 m_params));
        m_params.clear();
        m_pending = 0;
        return ok;
    }

private:
    QString m_table;
    QStringList m_columns;
    QHash<QString, QVariant> m_defaults;
    QVariantList m_params;
    int m_pending = 0, m_perStatement = 1;
};

// Ends a benchmark's fill, one transaction: committed when every insert went through (`ok`),
// else rolled back after a message on stderr. On a server, the tables given are then analysed:
// a server refreshes its planner's statistics some seconds after a table grows by a tenth, and
// the benchmarks time the tables as a server in use knows them, not in that gap.
inline bool endGeneration(bool ok, const char *analyzed = nullptr)
{
    if (!ok) {
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(SharedDatabase->lastError().description));
        SharedDatabase->rollback();
        return false;
    }
    if (!SharedDatabase->commitTrans())
        return false;
    Db::Recordset rs;
    return !analyzed || DatabaseKind != Db::BackendKind::MySql
           || SharedDatabase->query(Db::SqlStatement(QStringLiteral("analyze table ") + QLatin1String(analyzed)), rs);
}

// slices: in March 2026; history: older slices spread over the two years before it.
inline bool generate(int slices, int history)
{
    QRandomGenerator rng(42);
    SharedDatabase->beginTrans();
    bool ok = true;
    {
        Inserter res(QStringLiteral("qx_ressources")), soc(QStringLiteral("qx_societes")), typ(QStringLiteral("qx_taches")),
            desc(QStringLiteral("qx_taches_desc")), dates(QStringLiteral("qx_taches_dates")),
            tres(QStringLiteral("qx_taches_ressources")), tcli(QStringLiteral("qx_taches_clients")),
            per(QStringLiteral("qx_periode")), zon(QStringLiteral("qx_zones")), urg(QStringLiteral("qx_urgences")),
            hol(QStringLiteral("qx_joursferies"));
        for (int i = 1; i <= 10 && ok; ++i)
            ok = zon({{"noidzone", i}, {"libzone", QStringLiteral("Zone %1").arg(i)}, {"coulfond", 1000 + i}});
        for (int i = 1; i <= 5 && ok; ++i)
            ok = urg({{"code", QStringLiteral("U%1").arg(i)}, {"libelle", QStringLiteral("Urgence %1").arg(i)}, {"coulfond", 2000 + i}});
        for (int i = 1; i <= TaskTypes && ok; ++i)
            ok = typ({{"noidtache", i}, {"libtache", QStringLiteral("Type %1").arg(i)}, {"coulfond", 3000 + i}});
        ok = ok && hol({{"noferie", 1}, {"dateferie", QDateTime(QDate(2000, 5, 1), QTime(0, 0))}, {"libelle", "Fête du travail"}, {"repet", 1}});
        for (int i = 1; i <= Resources && ok; ++i)
            ok = res({{"noid", i}, {"libelle", QStringLiteral("Ressource %1").arg(i)}, {"typeressource", i % 3}, {"coulfond", 4000 + i}});
        for (int i = 1; i <= Clients && ok; ++i)
            ok = soc({{"noidsoc", i}, {"libsoc", QStringLiteral("Client %1").arg(i)}, {"typesoc", i % 4 == 0 ? 1 : 0},
                      {"nomcont", QStringLiteral("Nom %1").arg(i)}, {"prenomcont", "/"}, {"noidzone", i % 11},
                      {"villesoc", "Lyon"}, {"coulfond", 5000 + i}});
        // One slice per task; one task in 100 of the month is a weekly master (its own slice
        // counts), each with a moved occurrence and a deleted one.
        int task = 0;
        for (int s = 0; s < slices + history && ok; ++s) {
            ++task;
            const bool old = s >= slices;
            const QDate day = old ? monthStart().addDays(-1 - rng.bounded(730)) : monthStart().addDays(rng.bounded(31));
            const int hour = 7 + rng.bounded(9);
            const QDateTime start(day, QTime(hour, 0)), end(day, QTime(hour + 1 + rng.bounded(3), 0));
            const bool master = !old && task % 100 == 0;
            ok = desc({{"noid", task}, {"noidtache", 1 + rng.bounded(TaskTypes)}, {"urgence", QStringLiteral("U%1").arg(1 + rng.bounded(5))},
                       {"commentaire", QStringLiteral("Commentaire %1").arg(task)}, {"origine", 1},
                       {"noidper", master ? task : 0}})
                 && dates({{"noid", task}, {"noiddate", 1}, {"datedeb", start}, {"datefin", end}, {"nbjours", 0}, {"nbheures", 2}})
                 && tres({{"noid", task}, {"noidressource", 1 + rng.bounded(Resources)}})
                 && tcli({{"noid", task}, {"noidsoc", 1 + rng.bounded(Clients)}});
            if (ok && master) {
                ok = per({{"noid", task}, {"hordeb", "08:00"}, {"horfin", "09:00"}, {"periodicite", 1}, {"jourquot", 1},
                          {"jourhebdo", 1}, {"jour", "1010100"}, {"mois", "111111111111"}, {"jourmois", 1}, {"jourmoisan", 1},
                          {"datedeb", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, {"datefin", QDateTime(QDate(2026, 12, 31), QTime(0, 0))}});
                // Moved: Monday 02/03 to 10:00; deleted: Wednesday 04/03.
                const int moved = 10000000 + task, deleted = 20000000 + task;
                ok = ok && desc({{"noid", moved}, {"noidtache", 1}, {"origine", 0}, {"noidper", task},
                                 {"dtdebper", QDateTime(QDate(2026, 3, 2), QTime(8, 0))}, {"dtfinper", QDateTime(QDate(2026, 3, 2), QTime(9, 0))}})
                     && dates({{"noid", moved}, {"noiddate", 1}, {"datedeb", QDateTime(QDate(2026, 3, 2), QTime(10, 0))},
                               {"datefin", QDateTime(QDate(2026, 3, 2), QTime(11, 0))}})
                     && tres({{"noid", moved}, {"noidressource", 1 + rng.bounded(Resources)}})
                     && desc({{"noid", deleted}, {"noidtache", 1}, {"origine", -1}, {"noidper", task},
                              {"dtdebper", QDateTime(QDate(2026, 3, 4), QTime(8, 0))}, {"dtfinper", QDateTime(QDate(2026, 3, 4), QTime(9, 0))}});
            }
        }
        for (Inserter *i : {&res, &soc, &typ, &desc, &dates, &tres, &tcli, &per, &zon, &urg, &hol})
            ok = ok && i->flush();
    }
    return endGeneration(ok);
}

// Opens the benchmark's database with its schema: the ODBC data source dsn when given, else
// the SQLite file (file, or a new file named defaultName in the temporary folder tmp).
// False after a message on stderr.
inline bool openDatabase(const QString &dsn, const QString &file, const QString &tmp, const QString &defaultName)
{
    Db::DbError err;
    if (!dsn.isEmpty()) {
        SharedDatabase = Db::openOdbc(QStringLiteral("DSN=") + dsn, &err);
        DatabaseKind = Db::BackendKind::MySql;
    } else {
        SharedDatabase = Db::openSqliteFile(file.isEmpty() ? tmp + QLatin1Char('/') + defaultName : file, QString(), true, &err);
        DatabaseKind = Db::BackendKind::SqliteFile;
    }
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(err.description));
        return false;
    }
    if (!Connection::CreateOrUpgradeSchema()) {
        std::fprintf(stderr, "schema failed\n");
        return false;
    }
    return true;
}

// A page cache of mb MB for the file (the program's own when 0); a server keeps its own.
inline bool setPageCache(int mb)
{
    return mb <= 0 || SharedDatabase->kind() != Db::BackendKind::SqliteFile
           || SharedDatabase->execute(Db::SqlStatement(QStringLiteral("PRAGMA cache_size = -%1").arg(qint64(mb) * 1024)));
}

// The cheapest read of a statement's rows: each cell touched (its null test) and nothing made
// of it. Its time in ms; the rows in *rows.
inline double cheapestRead(const Db::SqlStatement &st, int *rows = nullptr)
{
    qint64 cells = 0;
    int count = 0;
    QElapsedTimer t;
    t.start();
    SharedDatabase->queryRows(st, [&](const Db::RowView &row) {
        for (int k = 0; k < row.columnCount(); ++k)
            cells += row.isNull(k) ? 0 : 1;
        ++count;
        return true;
    });
    const double ms = t.nsecsElapsed() / 1e6;
    static volatile qint64 sink;
    sink = cells;
    if (rows)
        *rows = count;
    return ms;
}

// Run by run, a step's time over its base's (0 where the base took no time).
inline QVector<double> ratios(const QVector<double> &step, const QVector<double> &base)
{
    QVector<double> r;
    for (int i = 0; i < step.size() && i < base.size(); ++i)
        r << (base[i] > 0 ? step[i] / base[i] : 0);
    return r;
}

// The middle value of some runs, and their largest.
inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}
inline double largest(const QVector<double> &v) { return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Every read a piece of work that only reads makes, kept to be read again: the cheapest read
// of all the rows it read, whichever statements they came from.
class RecordedReads {
public:
    template <class Work> explicit RecordedReads(Work &&work)
    {
        Db::setReadRecorder([this](const Db::SqlStatement &st) { m_reads << st; });
        work();
        Db::setReadRecorder({});
    }
    // The time of the cheapest read of every recorded statement, one after the other (each
    // statement's time and rows kept for print()).
    double cheapest() const
    {
        double ms = 0;
        m_times.resize(m_reads.size());
        m_rows.resize(m_reads.size());
        for (int i = 0; i < m_reads.size(); ++i) {
            const double t = cheapestRead(m_reads[i], &m_rows[i]);
            m_times[i] << t;
            ms += t;
        }
        return ms;
    }
    // Each statement with the median of its cheapest reads so far and its rows.
    void print() const
    {
        for (int i = 0; i < m_times.size(); ++i)
            std::printf("  %7.2f ms %7d rows  %s\n", median(m_times[i]), m_rows[i], qPrintable(m_reads[i].displayText().left(200)));
    }

private:
    QVector<Db::SqlStatement> m_reads;
    mutable QVector<QVector<double>> m_times;
    mutable QVector<int> m_rows;
};

// Whether the database already holds a board (a file or a data source given again).
inline bool hasBoard()
{
    Db::Recordset rs;
    return SharedDatabase->query(Db::SqlStatement("select count(*) from qx_taches_dates"), rs) && rs.recordCount() > 0
           && rs.rows().first().value(0).toLongLong() > 0;
}

// Resident memory of the process and its peak since the last reset, in kB (Linux).
inline qint64 statusKb(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    qint64 v = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            v = std::atoll(line + n + 1);
    std::fclose(f);
    return v;
}
inline qint64 residentKb() { return statusKb("VmRSS"); }
inline qint64 peakKb() { return statusKb("VmHWM"); }
// Starts a new peak from the present resident size.
inline void resetPeak()
{
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

} // namespace BoardBench
