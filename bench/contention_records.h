#pragma once
// The record part of the contention program: workstations taking and releasing the lock of
// one record in a loop, creating users with the same codes, creating groups, creating entries
// of every numbered catalogue, copying occurrences out of one periodic series as the board's
// drags do, writing the first change stamp of an empty table together, and starting together
// on a database without administrator. Each kind of work is a number of operations, never a
// length of time, so that a slow machine does the same work. Included by bench_contention.cpp
// alone.

#include "core/database.h"
#include "core/helpers/locks.h"
#include "core/helpers/passwordhash.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "shell/adminseed.h"
#include "shell/users.h"
#include "tasks/catalogues/costitems.h"
#include "tasks/catalogues/skills.h"
#include "tasks/catalogues/steps.h"
#include "tasks/catalogues/tasktypes.h"
#include "tasks/catalogues/urgencies.h"
#include "tasks/data/boardwrites.h"
#include "tasks/data/taskrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdio>

namespace RecordContention {

// The connect text of a worker, with the database; and, set to 1, the mark of a cluster.
inline constexpr const char *kConnectEnv = "QX_BENCH_CONNECT";
inline constexpr const char *kClusterEnv = "QX_BENCH_CLUSTER";

// On a cluster: the reads of the open connection wait until its node has applied every commit
// of the cluster, the next one alone (once: a workstation starts from what was written before
// it) or all of them (the checks).
inline void catchUp(bool once = true)
{
    if (qEnvironmentVariable(kClusterEnv) != QLatin1String("1") || !SharedDatabase)
        return;
    Db::Database &db = *SharedDatabase;
    Db::Recordset rs;
    if (!db.execute(Db::SqlStatement("set session wsrep_sync_wait = 15"))
        || (once && (!db.query(Db::SqlStatement("select count(*) from qx_versions"), rs)
                     || !db.execute(Db::SqlStatement("set session wsrep_sync_wait = 0")))))
        std::fprintf(stderr, "causal read failed: %s\n", qPrintable(db.lastError().description));
    db.clearError();
}

// A worker process on the node of its number, one node after the other (it inherits the one
// connect text of a single server).
inline void onNode(QProcess &p, const QStringList &nodes, int index)
{
    if (nodes.size() < 2)
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kConnectEnv), nodes.at(index % nodes.size()));
    p.setProcessEnvironment(env);
}

// True once every node (its connect text without a database) holds the database's tables.
inline bool nodesHold(const QStringList &servers, const QString &dbName)
{
    for (const QString &server : servers) {
        Db::DbError err;
        std::unique_ptr<Db::Database> db = Db::openOdbc(server, &err);
        Db::Recordset rs;
        Db::SqlStatement tables(QStringLiteral("select count(*) from information_schema.tables where table_schema = "));
        tables.rawText(dbName);
        if (!db || !db->execute(Db::SqlStatement("set session wsrep_sync_wait = 15")) || !db->query(tables, rs)) {
            std::fprintf(stderr, "a node does not answer: %s\n", qPrintable(db ? db->lastError().description : err.description));
            return false;
        }
        rs.moveFirst();
        if (rs.toInt(0) == 0) {
            std::fprintf(stderr, "a node does not hold the database\n");
            return false;
        }
    }
    return true;
}

struct Options {
    int workstations = 8;
    int operations = 200; // of each kind of work, by each workstation; 0 leaves the record part out
    int catalogueEntries = 10; // new entries of each catalogue, by each workstation
    int rounds = 5;     // of first stamps and first starts
    QString file;       // SQLite file, when connect is empty
    QString connect;    // ODBC connect text with the database
    QStringList nodes;  // the same, one per node of a cluster (workstations spread over them)
    QString worker;     // this process's workstation name (worker mode)
    QString phase;      // worker: "work", "copyout", "stamp" or "seed"
    qint64 startAt = 0; // worker: epoch milliseconds at which to begin
    int copyOuts = 8;   // occurrences each workstation copies out, half of them shared
    qint64 master = 0;  // worker "copyout": the series
};

// Opens the database into SharedDatabase with the per-connection values set.
inline bool openShared(const Options &o)
{
    Db::DbError err;
    if (o.connect.isEmpty()) {
        SharedDatabase = Db::openSqliteFile(o.file, QString(), false, &err);
        IsAccessDatabase = true;
        IsMySqlDatabase = false;
        DatabaseKind = Db::BackendKind::SqliteFile;
        AccessDatabasePath = o.file;
    } else {
        SharedDatabase = Db::openOdbc(o.connect, &err);
        IsAccessDatabase = false;
        IsMySqlDatabase = true;
        DatabaseKind = Db::BackendKind::MySql;
    }
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(err.description));
        return false;
    }
    DatabaseReady = true;
    return true;
}

inline qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

inline void waitUntil(qint64 at)
{
    const qint64 left = at - now();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

// --- Worker ------------------------------------------------------------------------------

// What a worker saw of one kind of work.
struct Tally {
    qint64 operations = 0;
    qint64 granted = 0;   // lock taken, user or group saved
    qint64 refused = 0;   // the answer a user expects under contention: busy record, existing code
    qint64 errors = 0;    // any other message shown
    qint64 doubles = 0;   // a lock seen with two holders
    qint64 failedSaves = 0;
    qint64 longestMs = 0;
    QString firstError;
    QList<qint64> waits;  // of each operation, in milliseconds
    void took(qint64 ms)
    {
        longestMs = std::max(longestMs, ms);
        waits << ms;
    }
};

// Messages the user would have seen, sorted into expected answers and errors.
struct Screen {
    QStringList expected;
    QStringList shown;
    void install()
    {
        Msg::setAnswerer([this](const Msg::Message &m) {
            shown << m.text;
            return Msg::ResOk;
        });
    }
    // Moves what was shown into the tally; true when it was only expected answers.
    bool settle(Tally &t)
    {
        bool onlyExpected = true;
        for (const QString &text : shown) {
            bool ok = false;
            for (const QString &e : expected)
                ok = ok || text.contains(e);
            if (ok) {
                ++t.refused;
            } else {
                ++t.errors;
                onlyExpected = false;
                if (t.firstError.isEmpty())
                    t.firstError = text;
            }
        }
        shown.clear();
        return onlyExpected;
    }
};

inline void printTally(const QString &kind, const Tally &t)
{
    QString first = t.firstError;
    first.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList waits;
    for (qint64 w : t.waits)
        waits << QString::number(w);
    std::printf("W kind=%s %s\n", qPrintable(kind), qPrintable(waits.join(QLatin1Char(','))));
    std::printf("R kind=%s ops=%lld granted=%lld refused=%lld errors=%lld doubles=%lld failed=%lld longest=%lld first=%s\n",
                qPrintable(kind), t.operations, t.granted, t.refused, t.errors, t.doubles, t.failedSaves, t.longestMs,
                qPrintable(first));
    std::fflush(stdout);
}

inline void lockWork(int count, Screen &screen)
{
    Tally t;
    screen.expected = {lecturesbase::busyMessage(0)};
    Db::Database &db = *SharedDatabase;
    for (int i = 0; i < count; ++i) {
        // Each take is a user's action, in a turn of the event loop of its own: a server that did
        // not answer is tried again, and told, at each.
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        const bool taken = lecturesbase::TakeLock(0, 1);
        t.took(clock.elapsed());
        ++t.operations;
        screen.settle(t);
        if (!taken)
            continue;
        ++t.granted;
        Db::Recordset rs;
        if (db.query(Db::SqlStatement("select count(distinct nomordi) from qx_verrou where typeverrou = 0 and noid = 1"), rs)) {
            rs.moveFirst();
            if (rs.toInt(0) > 1)
                ++t.doubles;
        } else {
            db.clearError();
        }
        QThread::usleep(QRandomGenerator::global()->bounded(2000));
        clock.restart();
        lecturesbase::ReleaseLocks(0);
        t.longestMs = std::max(t.longestMs, clock.elapsed());
        screen.settle(t);
    }
    printTally(QStringLiteral("locks"), t);
}

inline void userWork(int count, Screen &screen)
{
    Tally t;
    screen.expected = {QStringLiteral(" existe déjà")};
    // Every workstation creates the same codes in the same order: most saves meet a code
    // that another one has just stored.
    for (int i = 0; i < count; ++i) {
        Users::UserEdit edit;
        edit.code = QStringLiteral("u%1").arg(i);
        edit.label = QStringLiteral("Utilisateur Ø %1 de %2").arg(i).arg(ComputerName);
        edit.creating = true;
        edit.setPassword = true;
        edit.password = QStringLiteral("zażółć");
        edit.groups = {1};
        QElapsedTimer clock;
        clock.start();
        const bool saved = Users::SaveUser(edit);
        t.took(clock.elapsed());
        ++t.operations;
        if (saved)
            ++t.granted;
        if (!screen.settle(t))
            ++t.failedSaves;
    }
    printTally(QStringLiteral("users"), t);
}

inline void groupWork(int count)
{
    Tally t;
    QList<Groups::RightRow> rights;
    for (const QString &code : Groups::EditorCodes())
        rights.append({code, true, true, false});
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        qint64 number = -1;
        const Groups::Result r = Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Équipe %1 %2").arg(ComputerName).arg(i), rights, &number);
        t.took(clock.elapsed());
        ++t.operations;
        if (r == Groups::Result::Ok) {
            ++t.granted;
        } else {
            // The group window shows a message for each of these.
            ++t.failedSaves;
            ++t.errors;
            if (t.firstError.isEmpty())
                t.firstError = r == Groups::Result::ReadFailed ? QStringLiteral("Erreur lors de la lecture des groupes")
                                                               : QStringLiteral("Erreur lors de la mise à jour");
        }
    }
    printTally(QStringLiteral("groups"), t);
}

// New entries of every numbered catalogue, all workstations at once: each save takes the
// highest number plus one (the urgencies, keyed by code, a code of this workstation's). Prints
// "C table number" for each entry saved.
inline void catalogueWork(const Options &o, Screen &screen)
{
    Tally t;
    Db::Database &db = *SharedDatabase;
    const int station = o.worker.section(QLatin1Char('-'), 1).toInt();
    for (int i = 0; i < o.catalogueEntries; ++i) {
        const QString label = QStringLiteral("Ø %1 %2").arg(o.worker).arg(i);
        for (int kind = 0; kind < 5; ++kind) {
            QElapsedTimer clock;
            clock.start();
            qint64 n = 0;
            Tx::Outcome r = Tx::Outcome::WriteFailed;
            const char *table = "";
            switch (kind) {
            case 0: {
                Urgencies::Urgency u;
                u.code = QStringLiteral("U%1-%2").arg(station).arg(i);
                u.label = label;
                r = Urgencies::Save(db, u);
                table = "qx_urgences";
                break;
            }
            case 1: {
                TaskTypes::TaskType tt;
                tt.label = label;
                r = TaskTypes::Save(db, tt, {}, &n);
                table = "qx_taches";
                break;
            }
            case 2: r = Steps::Save(db, 0, label, {}, &n); table = "qx_etapes"; break;
            case 3: r = CostItems::Save(db, 0, label, 0, 1.5, &n); table = "qx_couts"; break;
            default: r = Skills::Save(db, 0, QStringLiteral("D1"), label, &n); table = "qx_competences"; break;
            }
            t.took(clock.elapsed());
            ++t.operations;
            if (r == Tx::Outcome::Done) {
                ++t.granted;
                if (n > 0)
                    std::printf("C %s %lld\n", table, n);
            } else {
                ++t.failedSaves;
                ++t.errors;
                if (t.firstError.isEmpty())
                    t.firstError = QStringLiteral("%1: outcome %2").arg(QLatin1String(table)).arg(int(r));
            }
        }
    }
    screen.settle(t);
    printTally(QStringLiteral("catalogues"), t);
}

// The k-th occurrence of the copy-out series: weekdays from 02/03/2026, 09:00 to 10:00.
inline QDateTime seriesDay(int k)
{
    QDate d(2026, 3, 2);
    d = d.addDays(k / 5 * 7 + k % 5);
    return QDateTime(d, QTime(9, 0));
}

// Copies occurrences out of the series as a drag of the board does, two hours later: even
// turns an occurrence that every workstation takes at the same moment (one wins, the others
// are told it changed elsewhere), odd turns one of this workstation's own. Prints "K number"
// for each copy committed.
inline void copyOutWork(const Options &o, Screen &screen)
{
    Tally t;
    screen.expected = {QStringLiteral(" sur un autre poste")};
    const int station = o.worker.section(QLatin1Char('-'), 1).toInt();
    for (int j = 0; j < o.copyOuts; ++j) {
        const bool shared = j % 2 == 0;
        const QDateTime at = seriesDay(shared ? j / 2 : 100 + station * o.copyOuts + j);
        const Tasks::BoardWrites::Occurrence occ{o.master, at, at.addSecs(3600)};
        QElapsedTimer clock;
        clock.start();
        qint64 n = 0;
        const bool copied = Tasks::BoardWrites::CopyOutOccurrence(occ, occ.start.addSecs(7200), occ.end.addSecs(7200),
                                                                  Tasks::BoardWrites::RowChange(), Tasks::PlanningHours(), &n);
        t.took(clock.elapsed());
        ++t.operations;
        if (copied) {
            ++t.granted;
            std::printf("K %lld\n", n);
        }
        // An own occurrence is never refused.
        if (!screen.settle(t) || (!copied && !shared))
            ++t.failedSaves;
    }
    printTally(QStringLiteral("copyouts"), t);
}

inline int runWorker(const Options &o)
{
    PasswordHash::SetDefaultIterations(1); // the saves are measured, not the hashing
    if (!openShared(o))
        return 1;
    catchUp();
    ComputerName = o.worker;
    Screen screen;
    screen.install();
    if (o.phase == QLatin1String("locks")) {
        waitUntil(o.startAt);
        lockWork(o.operations, screen);
    } else if (o.phase == QLatin1String("users")) {
        waitUntil(o.startAt);
        userWork(o.operations, screen);
    } else if (o.phase == QLatin1String("groups")) {
        waitUntil(o.startAt);
        groupWork(o.operations);
    } else if (o.phase == QLatin1String("catalogues")) {
        waitUntil(o.startAt);
        catalogueWork(o, screen);
    } else if (o.phase == QLatin1String("copyout")) {
        waitUntil(o.startAt);
        copyOutWork(o, screen);
    } else if (o.phase == QLatin1String("stamp")) {
        Tally t;
        waitUntil(o.startAt);
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            // Half of them find the table empty when they read it, the others when they write.
            const bool ok = (i == 0 && o.worker.endsWith(QLatin1Char('1'))) ? lecturesbase::ReadChangeStamp()
                                                                             : lecturesbase::WriteChangeStamp();
            t.took(clock.elapsed());
            ++t.operations;
            t.granted += ok ? 1 : 0;
            screen.settle(t);
        }
        printTally(QStringLiteral("stamps"), t);
    } else if (o.phase == QLatin1String("seed")) {
        Tally t;
        waitUntil(o.startAt);
        QElapsedTimer clock;
        clock.start();
        t.granted = lecturesbase::EnsureAdministrators() ? 1 : 0;
        t.took(clock.elapsed());
        t.operations = 1;
        screen.settle(t);
        printTally(QStringLiteral("seed"), t);
    }
    SharedDatabase.reset();
    return 0;
}

// --- Parent ------------------------------------------------------------------------------

struct Sum {
    QMap<QString, Tally> byKind;
    QList<qint64> copies;   // the numbers of the copied occurrences, as the workstations said
    QMap<QString, QList<qint64>> entries; // table -> the numbers of the catalogue entries said saved
    void add(const QString &line)
    {
        if (line.startsWith(QLatin1String("K ")))
            copies << line.mid(2).toLongLong();
        if (line.startsWith(QLatin1String("C "))) {
            const QStringList f = line.split(QLatin1Char(' '));
            entries[f.value(1)] << f.value(2).toLongLong();
        }
        if (line.startsWith(QLatin1String("W kind="))) {
            const QString kind = line.section(QLatin1Char(' '), 1, 1).mid(5);
            for (const QString &w : line.section(QLatin1Char(' '), 2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                byKind[kind].waits << w.toLongLong();
            return;
        }
        if (!line.startsWith(QLatin1String("R ")))
            return;
        QMap<QString, QString> v;
        const int firstAt = line.indexOf(QLatin1String(" first="));
        const QString head = firstAt < 0 ? line : line.left(firstAt);
        for (const QString &part : head.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int eq = part.indexOf(QLatin1Char('='));
            if (eq > 0)
                v[part.left(eq)] = part.mid(eq + 1);
        }
        Tally &t = byKind[v.value(QStringLiteral("kind"))];
        t.operations += v.value(QStringLiteral("ops")).toLongLong();
        t.granted += v.value(QStringLiteral("granted")).toLongLong();
        t.refused += v.value(QStringLiteral("refused")).toLongLong();
        t.errors += v.value(QStringLiteral("errors")).toLongLong();
        t.doubles += v.value(QStringLiteral("doubles")).toLongLong();
        t.failedSaves += v.value(QStringLiteral("failed")).toLongLong();
        t.longestMs = std::max(t.longestMs, v.value(QStringLiteral("longest")).toLongLong());
        const QString first = firstAt < 0 ? QString() : line.mid(firstAt + 7).trimmed();
        if (t.firstError.isEmpty() && !first.isEmpty())
            t.firstError = first;
    }
};

// Starts the workstations, waits for them all and adds up what they printed. False when one
// of them could not run.
inline bool runWorkstations(const Options &o, const QString &phase, qint64 startAt, qint64 timeoutMs, Sum &sum)
{
    QList<QProcess *> procs;
    for (int i = 1; i <= o.workstations; ++i) {
        auto *p = new QProcess;
        QStringList args = {QStringLiteral("--workstation"), QStringLiteral("WS-%1").arg(i), QStringLiteral("--phase"), phase,
                            QStringLiteral("--start-at"), QString::number(startAt), QStringLiteral("--operations"),
                            QString::number(o.operations), QStringLiteral("--catalogue-entries"), QString::number(o.catalogueEntries),
                            QStringLiteral("--copy-outs"), QString::number(o.copyOuts), QStringLiteral("--master"),
                            QString::number(o.master)};
        // A server's connect text goes through the environment, which the workers inherit.
        if (o.connect.isEmpty())
            args << o.file;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        onNode(*p, o.nodes, i - 1);
        p->start(QCoreApplication::applicationFilePath(), args);
        procs << p;
    }
    bool ok = true;
    for (QProcess *p : procs) {
        if (!p->waitForFinished(int(timeoutMs)) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            std::fprintf(stderr, "a workstation did not finish its work\n");
            p->kill();
            p->waitForFinished(2000);
            ok = false;
        }
        for (const QString &line : QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n')))
            sum.add(line.trimmed());
        delete p;
    }
    return ok;
}

// The p-th percentile of the waits (the nearest rank), 0 when there are none.
inline qint64 percentile(QList<qint64> waits, int p)
{
    if (waits.isEmpty())
        return 0;
    std::sort(waits.begin(), waits.end());
    const qsizetype rank = (waits.size() * p + 99) / 100;
    return waits.at(std::clamp<qsizetype>(rank - 1, 0, waits.size() - 1));
}

inline qint64 scalarOf(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        std::fprintf(stderr, "read failed: %s\n", qPrintable(SharedDatabase->lastError().description));
        SharedDatabase->clearError();
        return -1;
    }
    rs.moveFirst();
    return rs.toInt(0);
}

inline bool execute(const QString &sql)
{
    if (SharedDatabase->execute(Db::SqlStatement(sql)))
        return true;
    std::fprintf(stderr, "statement failed: %s\n", qPrintable(SharedDatabase->lastError().description));
    SharedDatabase->clearError();
    return false;
}

const QString kSeriesComment = QStringLiteral("Série Ø Ł Ω 中");

// The series whose occurrences the workstations copy out: a weekly rule on weekdays, on
// resource 1 and client 1. Its number, -1 when the save failed.
inline qint64 makeSeries()
{
    Tasks::TaskRecord r;
    r.noidtache = 1;
    r.commentaire = kSeriesComment;
    r.slices << Tasks::TaskSlice{seriesDay(0), seriesDay(0).addSecs(3600), 0, 1};
    r.resources << 1;
    r.clients << 1;
    r.rule.DetPeriode = QStringLiteral("|09:00|10:00|0|1|0|1|1|1111100|0|1|0|111111111111|1|0|02/03/2026|31/12/2026").split(QLatin1Char('|'));
    r.rule.YaUnePeriode = true;
    r.rule.HasPeriodicity = true;
    return Tasks::SaveTask(r) ? r.noid : -1;
}

struct CopyCheck {
    qint64 copies = 0;     // rows copied out of the series
    qint64 doubles = 0;    // occurrences copied out twice
    qint64 broken = 0;     // copies not whole: slice, resource, client, comment, snapshot
    qint64 unreported = 0; // copies that no workstation said it made, or said and are missing
    qint64 numbersTwice = 0;
};

// What the copy-outs left: each copy whole, each occurrence copied once, each number said once.
inline CopyCheck checkCopies(qint64 master, const QList<qint64> &reported)
{
    CopyCheck c;
    const QString series = QStringLiteral("noidper = %1 and noid <> %1").arg(master);
    const QString ofSeries = QStringLiteral(" where noid in (select noid from qx_taches_desc where ") + series + QLatin1Char(')');
    c.doubles = scalarOf(QStringLiteral("select count(*) from (select dtdebper from qx_taches_desc where ") + series
                         + QStringLiteral(" group by dtdebper having count(*) > 1) d"));
    auto countsOf = [&](const QString &table, const QString &extra) {
        QHash<qint64, int> out;
        Db::Recordset rs;
        if (SharedDatabase->query(Db::SqlStatement(QStringLiteral("select noid, count(*) from ") + table + ofSeries + extra
                                                   + QStringLiteral(" group by noid")), rs))
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out.insert(rs.toInt(0), int(rs.toInt(1)));
        return out;
    };
    const auto resources = countsOf(QStringLiteral("qx_taches_ressources"), QString());
    const auto clients = countsOf(QStringLiteral("qx_taches_clients"), QString());
    const auto creations = countsOf(QStringLiteral("histo_taches_desc"), QStringLiteral(" and typehisto = 1"));
    QHash<qint64, QList<QDateTime>> slices;
    Db::Recordset rs;
    SharedDatabase->query(Db::SqlStatement(QStringLiteral("select noid, datedeb from qx_taches_dates") + ofSeries), rs);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        slices[rs.toInt(0)] << rs.toDateTime(1);
    QSet<qint64> said;
    for (qint64 n : reported) {
        if (said.contains(n))
            ++c.numbersTwice;
        said.insert(n);
    }
    Db::Recordset d;
    SharedDatabase->query(Db::SqlStatement(QStringLiteral("select noid, dtdebper, commentaire from qx_taches_desc where ") + series), d);
    for (d.moveFirst(); !d.eof(); d.moveNext()) {
        const qint64 n = d.toInt(0);
        ++c.copies;
        if (!said.remove(n))
            ++c.unreported;
        const QList<QDateTime> s = slices.value(n);
        if (s.size() != 1 || s.first() != d.toDateTime(1).addSecs(7200) || resources.value(n) != 1 || clients.value(n) != 1
            || creations.value(n) != 1 || d.text(2) != kSeriesComment)
            ++c.broken;
    }
    c.unreported += said.size();
    return c;
}

inline bool emptyTables()
{
    for (const char *table : {"qx_verrou", "qx_refresh", "qx_utilgroupe", "qx_utilisateurs", "qx_autgroupe", "qx_groupes"})
        if (!execute(QStringLiteral("delete from ") + QLatin1String(table)))
            return false;
    return true;
}

// Runs the record part on the database open in SharedDatabase and prints its figures. True
// when every count is 0.
inline bool run(const Options &o)
{
    Msg::setAnswerer([](const Msg::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return Msg::ResOk;
    });
    if (!emptyTables())
        return false;
    std::printf("Records: %d workstations, %d operations of each kind of work each, %d entries of each catalogue each, "
                "%d rounds of first stamps and first starts\n", o.workstations, o.operations, o.catalogueEntries, o.rounds);
    std::fflush(stdout);

    bool ran = true;
    Sum sum;
    // Bounds for a machine that has stopped, not for a slow one: the work is counted.
    const qint64 workTimeout = 30 * 60 * 1000;
    for (const char *phase : {"locks", "users", "groups"})
        ran = runWorkstations(o, QLatin1String(phase), now() + 1500, workTimeout, sum) && ran;
    const qint64 duplicateCodes = scalarOf(QStringLiteral("select count(*) from (select codeutil from qx_utilisateurs group by codeutil having count(*) > 1) d"));
    const qint64 duplicateGroups = scalarOf(QStringLiteral("select count(*) from (select nogroupe from qx_groupes group by nogroupe having count(*) > 1) d"));
    const qint64 locksLeft = scalarOf(QStringLiteral("select count(*) from qx_verrou"));

    // Catalogue entries, all workstations at once: every entry saved is there once, under the
    // number it was given.
    qint64 cataloguesLost = 0;
    if (o.catalogueEntries > 0) {
        execute(QStringLiteral("insert into qx_domaines (code, libelle) values ('D1', 'Domaine Ø')"));
        ran = runWorkstations(o, QStringLiteral("catalogues"), now() + 1500, workTimeout, sum) && ran;
        const qint64 each = qint64(o.workstations) * o.catalogueEntries;
        // table, number column, label column
        const QList<std::array<const char *, 3>> numbered = {{"qx_taches", "noidtache", "libtache"}, {"qx_etapes", "noetape", "libetape"},
                                                             {"qx_couts", "noid", "libcout"}, {"qx_competences", "noid", "libelle"}};
        for (const auto &[table, column, label] : numbered) {
            // What the workstations said they saved, each number once, and in the table.
            QList<qint64> said = sum.entries.value(QLatin1String(table));
            std::sort(said.begin(), said.end());
            const qint64 distinct = std::unique(said.begin(), said.end()) - said.begin();
            const QString ours = QStringLiteral(" from %1 where %2 like 'Ø WS-%'").arg(QLatin1String(table), QLatin1String(label));
            cataloguesLost += (each - distinct) + std::abs(each - scalarOf(QStringLiteral("select count(*)") + ours))
                              + std::abs(each - scalarOf(QStringLiteral("select count(distinct %1)").arg(QLatin1String(column)) + ours));
        }
        cataloguesLost += std::abs(each - scalarOf(QStringLiteral("select count(*) from qx_urgences where code like 'U%'")));
    }
    // Copy-outs of one series, all workstations at the same moment.
    Options co = o;
    co.master = makeSeries();
    ran = co.master > 0 && runWorkstations(co, QStringLiteral("copyout"), now() + 1500, 120000, sum) && ran;
    const CopyCheck copies = checkCopies(co.master, sum.copies);
    const qint64 expectedCopies = (co.copyOuts + 1) / 2 + qint64(o.workstations) * (co.copyOuts / 2);
    const qint64 copiesLost = std::abs(expectedCopies - copies.copies) + copies.unreported;

    qint64 stampRowsOff = 0, extraSeeds = 0;
    for (int round = 0; round < o.rounds; ++round) {
        execute(QStringLiteral("delete from qx_refresh"));
        ran = runWorkstations(o, QStringLiteral("stamp"), now() + 1000, 60000, sum) && ran;
        stampRowsOff += std::abs(scalarOf(QStringLiteral("select count(*) from qx_refresh")) - 1);

        emptyTables();
        ran = runWorkstations(o, QStringLiteral("seed"), now() + 1000, 60000, sum) && ran;
        extraSeeds += std::abs(scalarOf(QStringLiteral("select count(*) from qx_utilisateurs")) - 1)
                      + std::abs(scalarOf(QStringLiteral("select count(*) from qx_utilgroupe where nogroupe = 0")) - 1)
                      + std::abs(scalarOf(QStringLiteral("select count(*) from qx_groupes where nogroupe = 0")) - 1);
    }

    const Tally locks = sum.byKind.value(QStringLiteral("locks"));
    const Tally users = sum.byKind.value(QStringLiteral("users"));
    const Tally groups = sum.byKind.value(QStringLiteral("groups"));
    const Tally stamps = sum.byKind.value(QStringLiteral("stamps"));
    const Tally seeds = sum.byKind.value(QStringLiteral("seed"));
    const Tally copyOuts = sum.byKind.value(QStringLiteral("copyouts"));
    const Tally catalogues = sum.byKind.value(QStringLiteral("catalogues"));
    std::printf("%-22s %10s %10s %10s %8s %28s\n", "", "tries", "granted", "refused", "errors", "wait p50 / p99 / max (ms)");
    auto row = [](const char *name, const Tally &t, const char *refusedAs) {
        std::printf("%-22s %10lld %10lld %10lld %8lld %10lld / %6lld / %6lld   (refused: %s)\n", name, t.operations, t.granted,
                    t.refused, t.errors, percentile(t.waits, 50), percentile(t.waits, 99), t.longestMs, refusedAs);
    };
    row("lock takes", locks, "record in use");
    row("new users", users, "code exists");
    row("new groups", groups, "none expected");
    row("catalogue entries", catalogues, "none expected");
    row("copy-outs", copyOuts, "changed elsewhere");
    row("first change stamps", stamps, "none expected");
    row("first starts", seeds, "none expected");
    const qint64 errors = locks.errors + users.errors + groups.errors + catalogues.errors + copyOuts.errors + stamps.errors + seeds.errors;
    const qint64 longest = std::max({locks.longestMs, users.longestMs, groups.longestMs, catalogues.longestMs, copyOuts.longestMs,
                                     stamps.longestMs, seeds.longestMs});
    std::printf("lock takes %lld, double holders %lld, locks left behind %lld\n", locks.operations, locks.doubles, locksLeft);
    std::printf("duplicate user codes %lld, failed group saves %lld, duplicate group numbers %lld\n", duplicateCodes,
                groups.failedSaves + users.failedSaves, duplicateGroups);
    std::printf("catalogue entries failed %lld, lost or numbered twice %lld\n", catalogues.failedSaves, cataloguesLost);
    std::printf("stamp tables not left with one row %lld, seedings not left with one administrator and one group 0 %lld\n", stampRowsOff,
                extraSeeds);
    std::printf("copied occurrences %lld of %lld, lost %lld, failed %lld, copied twice %lld, numbers twice %lld, not whole %lld\n",
                copies.copies, expectedCopies, copiesLost, copyOuts.failedSaves, copies.doubles, copies.numbersTwice, copies.broken);
    std::printf("errors shown to the user %lld, longest wait %lld ms\n", errors, longest);
    for (const Tally *t : {&locks, &users, &groups, &catalogues, &copyOuts, &stamps, &seeds})
        if (!t->firstError.isEmpty())
            std::printf("first error shown: %s\n", qPrintable(t->firstError));
    const bool clean = ran && locks.doubles == 0 && locksLeft == 0 && duplicateCodes == 0 && duplicateGroups == 0 && errors == 0
                       && groups.failedSaves + users.failedSaves == 0 && stampRowsOff == 0 && extraSeeds == 0 && copiesLost == 0
                       && copyOuts.failedSaves == 0 && copies.doubles == 0 && copies.numbersTwice == 0 && copies.broken == 0
                       && catalogues.failedSaves == 0 && cataloguesLost == 0;
    std::printf("SUMMARY workstations=%d lock_takes=%lld double_holders=%lld errors=%lld duplicate_codes=%lld failed_group_saves=%lld "
                "duplicate_groups=%lld locks_left=%lld stamp_rows_off=%lld extra_seeds=%lld copy_outs=%lld copy_outs_lost=%lld "
                "failed_copy_outs=%lld copied_twice=%lld copy_numbers_twice=%lld broken_copies=%lld catalogue_entries=%lld "
                "failed_catalogue_saves=%lld catalogue_entries_lost=%lld longest_wait_ms=%lld complete=%d\n",
                o.workstations, locks.operations, locks.doubles, errors, duplicateCodes, groups.failedSaves + users.failedSaves,
                duplicateGroups, locksLeft, stampRowsOff, extraSeeds, copies.copies, copiesLost, copyOuts.failedSaves, copies.doubles,
                copies.numbersTwice, copies.broken, catalogues.granted, catalogues.failedSaves, cataloguesLost, longest, ran ? 1 : 0);
    return clean;
}


// Worker mode: "--workstation NAME --phase P --start-at T --operations N [file.db]", the server's
// connect text in connectEnv.
inline int worker(const QStringList &args, const char *connectEnv)
{
    Options o;
    o.connect = qEnvironmentVariable(connectEnv);
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--workstation")) { o.worker = next; ++i; }
        else if (a == QLatin1String("--phase")) { o.phase = next; ++i; }
        else if (a == QLatin1String("--start-at")) { o.startAt = next.toLongLong(); ++i; }
        else if (a == QLatin1String("--operations")) { o.operations = std::max(1, next.toInt()); ++i; }
        else if (a == QLatin1String("--catalogue-entries")) { o.catalogueEntries = std::max(0, next.toInt()); ++i; }
        else if (a == QLatin1String("--copy-outs")) { o.copyOuts = std::max(0, next.toInt()); ++i; }
        else if (a == QLatin1String("--master")) { o.master = next.toLongLong(); ++i; }
        else if (!a.startsWith(QLatin1String("--"))) o.file = a;
    }
    return runWorker(o);
}

} // namespace RecordContention
