// Many workstations on one database: task saves under contention, then saves killed at random
// points. Run by hand (a test runs it at a small size):
//
//   ./build/bench_contention [--workstations N] [--saves M] [--kills K] [--operations O] [--catalogue-entries C]
//                            [--rounds R] [--node-loss L --node-command PROGRAM] [--server TEXT] [file.db]
//   ./build/bench_contention --check [--server TEXT] file.db   (the checks alone, on a kept file)
//
// Each workstation is a process of this program with its own computer name. It saves M tasks,
// new ones and changes of those it created, each with slices, resources, a client, a reminder
// for some and a weekly rule for some, texts in several scripts. Every task's comment says what
// the task holds (its creator, version and the number of its rows), so the database alone tells
// whether a task is whole. The run prints saves per second with one and with N workstations,
// then the lost saves, duplicate numbers, overwritten records, errors shown, broken tasks and a
// server's claims of a turn left behind (all must be 0); then K saves killed with SIGKILL, after
// which the database passes its integrity check and every task is whole or absent, its
// snapshots included.
//
// --server: the ODBC connect text of a MariaDB or MySQL server (also read from the environment
// variable QX_BENCH_SERVER, which keeps a password off the command line); the program creates a
// database of its own there and drops it at the end. Without it, a new SQLite file (or file.db).
// Given once for each node of a cluster (in the variable, one text a line), it spreads the
// workstations over the nodes, one after the other, and reads its checks once the node it reads
// has applied every commit of the cluster.
// Then the record part (contention_records.h): O times each (200; 0 leaves it out) the
// workstations take and release the lock of one record, create users with the same codes and
// create groups; each creates C entries (10) of every numbered catalogue at once; they copy
// eight occurrences each out of one periodic series, four of them the same for all; and R times
// (5) they write the first change stamp of an empty table together and start together on a
// database without administrator. --saves 0 leaves the task part out. On a cluster, L times
// (--node-loss, 0 by default) the workstations save without end while a node other than the
// first is killed and started again by PROGRAM ("PROGRAM kill N", "PROGRAM start N", N from 1,
// such as scripts/galera-node): every failed save must have been told once, by one message. Every kind of work prints
// its waits (the 50th and 99th percentiles and the longest).
// The exit status is 0 when every count is 0.

#include "benchoptions.h"
#include "core/connection/registry.h"
#include "core/database.h"
#include "core/helpers/locks.h"
#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "tasks/data/costlines.h"
#include "tasks/data/taskrecord.h"
#include "bench/contention_records.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kScripts = QStringLiteral("Ø Ł Ω 中");
const QStringList kWeeklyRule =
    QStringLiteral("|08:00|12:00|0|1|0|1|1|1001000|0|1|0|111111111111|1|0|02/03/2026|30/06/2026").split(QLatin1Char('|'));
using RecordContention::kConnectEnv; // handed to the workers: the text with the database

void line(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool openDatabase(const QString &file, const QString &connect, bool create)
{
    Db::DbError err;
    if (connect.isEmpty()) {
        SharedDatabase = Db::openSqliteFile(file, QString(), create, &err);
        IsAccessDatabase = true;
        IsMySqlDatabase = false;
        DatabaseKind = Db::BackendKind::SqliteFile;
    } else {
        SharedDatabase = Db::openOdbc(connect, &err);
        IsAccessDatabase = false;
        IsMySqlDatabase = true;
        DatabaseKind = Db::BackendKind::MySql;
    }
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(err.description));
        return false;
    }
    DateDelimiter = QStringLiteral("'");
    WriteDateFormat = QueryDateFormat = QStringLiteral("yyyy-mm-dd");
    DatabaseReady = true;
    return true;
}

// --- What a task holds, written into its comment ------------------------------------------------

struct Shape {
    int creator = 0, serial = 0, version = 1, slices = 1, resources = 1, recipients = 0, periodic = 0;
    QString comment() const
    {
        return QStringLiteral("W%1 #%2 v%3 n=%4 r=%5 a=%6 p=%7 ").arg(creator).arg(serial).arg(version).arg(slices).arg(resources)
                   .arg(recipients).arg(periodic)
            + kScripts;
    }
    static bool parse(const QString &text, Shape &s)
    {
        static const QRegularExpression re(QStringLiteral("^W(\\d+) #(\\d+) v(\\d+) n=(\\d+) r=(\\d+) a=(\\d+) p=(\\d+) (.*)$"));
        const auto m = re.match(text);
        if (!m.hasMatch() || m.captured(8) != kScripts)
            return false;
        s = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
             m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt()};
        return true;
    }
};

Tasks::TaskRecord recordOf(const Shape &s)
{
    Tasks::TaskRecord r;
    r.noidtache = 1 + s.serial % 4;
    r.commentaire = s.comment();
    r.commenteffect = s.version > 1 ? QStringLiteral("modifiée ") + kScripts : QString();
    const QDate day = QDate(2026, 3, 2).addDays((s.creator * 7 + s.serial) % 60);
    for (int i = 0; i < s.slices; ++i) {
        const QDateTime start(day.addDays(i), QTime(8 + s.version % 4, 0));
        r.slices << Tasks::TaskSlice{start, start.addSecs(3 * 3600 + 30 * 60), 0, 3.5};
    }
    for (int i = 0; i < s.resources; ++i)
        r.resources << 1 + (s.creator + i * 3) % 40;
    r.clients << 100 + s.creator;
    if (s.recipients > 0) {
        r.reminder.active = true;
        r.reminder.leadMinutes = 15;
        r.reminder.comment = QStringLiteral("Rappel ") + kScripts;
        r.reminder.recipients = QStringList{QStringLiteral("martin"), QStringLiteral("zoé"), QStringLiteral("anaïs")}.mid(0, s.recipients);
    }
    if (s.periodic) {
        r.rule.DetPeriode = kWeeklyRule;
        r.rule.YaUnePeriode = true;
        r.rule.HasPeriodicity = true;
    }
    return r;
}

// --- A workstation ------------------------------------------------------------------------------

// A cost line on the oldest task, which every workstation shares, as the task window's cost
// tab writes it: inside the task's save, its number taken there.
void addCostLine(int k)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement("select min(noid) from qx_taches_desc"), rs) || rs.recordCount() == 0) {
        SharedDatabase->clearError();
        return;
    }
    rs.moveFirst();
    Tasks::TaskRecord target;
    target.noid = rs.toInt(0);
    Tasks::SaveOptions options;
    options.fromCostTab = true;
    options.snapshotStored = false;
    Tasks::Costs::Line cost;
    cost.noidcout = 1;
    cost.datecout = QDate(2026, 3, 16);
    cost.libelle = QStringLiteral("Ligne %1").arg(k);
    cost.quantity = 3;
    cost.unit = QStringLiteral("0.35");
    cost.total = QStringLiteral("1.05");
    options.thenWrite = [&](qint64 n, Tasks::Write::Failure &f) { return Tasks::Costs::WriteLineIn(n, cost, Tasks::Costs::Cost, f); };
    if (!Tasks::SaveTask(target, options))
        line(QStringLiteral("F L%1").arg(k));
}

// A user tries again a moment after a failure, not at once: a workstation whose server is away
// fails its saves in a loop otherwise.
void afterFailure() { QThread::msleep(10); }

// Saves count tasks (forever when count < 0), printing each one once it is committed:
// "N number serial ms" for a new task, "C number version ms" for a change (ms: how long the
// save took), "F serial" for a failed save, "O number" for a task found changed by another,
// "L number" for a task whose read failed, "E text" for each message shown, "T milliseconds"
// at the end.
int worker(int id, int count, const QString &file)
{
    if (!openDatabase(file, qEnvironmentVariable(kConnectEnv), false))
        return 2;
    RecordContention::catchUp();
    ComputerName = QStringLiteral("POSTE-%1").arg(id);
    CurrentUserCode = QStringLiteral("poste%1").arg(id);
    Msg::setAnswerer([](const Msg::Message &m) {
        line(QStringLiteral("E ") + QString(m.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return Msg::ResOk;
    });
    QRandomGenerator rnd(quint32(id * 7919 + QCoreApplication::applicationPid()));
    QVector<QPair<qint64, Shape>> mine;
    // Changes that failed: their commit's answer may have been lost after it landed.
    QSet<qint64> inDoubt;
    line(QStringLiteral("R"));
    QElapsedTimer t;
    t.start();
    for (int k = 0; count < 0 || k < count; ++k) {
        const bool change = !mine.isEmpty() && k % 3 == 2;
        if (change) {
            auto &[number, shape] = mine[int(rnd.bounded(mine.size()))];
            Tasks::TaskRecord stored;
            Shape read;
            Tasks::LoadReport partly;
            const Tasks::LoadResult loaded = Tasks::LoadTask(number, stored, &partly);
            // A read of the rule or of the reminder that failed (after its message) is a failed
            // read too: what the task holds is not known.
            if (loaded == Tasks::LoadResult::Failed || !partly.ruleRead || !partly.reminderRead) {
                line(QStringLiteral("L %1").arg(number));
                afterFailure();
                continue;
            }
            const bool parsed = loaded == Tasks::LoadResult::Loaded && Shape::parse(stored.commentaire, read)
                                && read.creator == shape.creator && read.serial == shape.serial;
            // This workstation's own change whose failure was told as one that may have been stored.
            if (parsed && inDoubt.contains(number) && read.version == shape.version + 1)
                shape = read;
            inDoubt.remove(number);
            if (!parsed || read.version != shape.version) {
                line(QStringLiteral("O %1").arg(number));
                continue;
            }
            Shape next = shape;
            ++next.version;
            next.slices = 1 + (next.version + k) % 3;
            next.resources = 1 + k % 2;
            next.recipients = k % 4 == 0 ? 0 : 1 + k % 3;
            Tasks::TaskRecord r = recordOf(next);
            r.noid = number;
            r.noidper = stored.noidper;
            r.rule = stored.rule; // the rule as loaded, saved again
            QElapsedTimer took;
            took.start();
            if (!Tasks::SaveTask(r)) {
                inDoubt.insert(number);
                line(QStringLiteral("F %1").arg(k));
                afterFailure();
                continue;
            }
            shape = next;
            line(QStringLiteral("C %1 %2 %3").arg(number).arg(next.version).arg(took.elapsed()));
        } else {
            Shape s;
            s.creator = id;
            s.serial = k;
            s.slices = 1 + k % 3;
            s.resources = 1 + (k / 3) % 2;
            s.recipients = k % 2 == 0 ? 0 : 1 + (k / 2) % 3;
            s.periodic = k % 7 == 3 ? 1 : 0;
            Tasks::TaskRecord r = recordOf(s);
            QElapsedTimer took;
            took.start();
            if (!Tasks::SaveTask(r)) {
                line(QStringLiteral("F %1").arg(k));
                afterFailure();
                continue;
            }
            mine.append({r.noid, s});
            line(QStringLiteral("N %1 %2 %3").arg(r.noid).arg(k).arg(took.elapsed()));
            if (k % 4 == 1)
                addCostLine(k);
        }
    }
    line(QStringLiteral("T %1").arg(t.elapsed()));
    return 0;
}

// --- The checks ---------------------------------------------------------------------------------

qint64 scalar(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        std::fprintf(stderr, "read failed: %s: %s\n", qPrintable(sql), qPrintable(SharedDatabase->lastError().description));
        SharedDatabase->clearError();
        return -1;
    }
    rs.moveFirst();
    return rs.eof() ? 0 : rs.toInt(0);
}

// number -> count of rows of table for that number (column key).
QHash<qint64, int> countsBy(const QString &table, const QString &key, const QString &where = QString())
{
    QHash<qint64, int> out;
    Db::Recordset rs;
    SharedDatabase->query(Db::SqlStatement(QStringLiteral("select ") + key + QStringLiteral(", count(*) from ") + table + where
                                           + QStringLiteral(" group by ") + key), rs);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out.insert(rs.toInt(0), int(rs.toInt(1)));
    return out;
}

struct Check {
    int broken = 0;        // a task that is not whole: rows, reminder, rule or snapshots
    int orphans = 0;       // rows of a task number with no task row
    int duplicates = 0;    // numbers held by two task rows
    int unreadable = 0;    // comments that do not read back as written
    QHash<qint64, Shape> tasks;
    QStringList samples;
    void fault(int &counter, const QString &what)
    {
        ++counter;
        if (samples.size() < 8)
            samples << what;
    }
};

// Every task of the database whole: its rows, reminder, rule and snapshots match its comment;
// no row of a missing task; no number twice.
Check checkDatabase()
{
    Check c;
    c.duplicates = int(scalar(QStringLiteral("select count(*) from (select noid from qx_taches_desc group by noid having count(*) > 1) d")));
    // Cost lines share one task between the workstations: no line number twice.
    c.duplicates += int(scalar(QStringLiteral("select count(*) from (select noidtache, rgcout from qx_taches_couts "
                                              "group by noidtache, rgcout having count(*) > 1) d")));
    Db::Recordset rs;
    SharedDatabase->query(Db::SqlStatement(QStringLiteral("select noid, commentaire, noalerte, noidper from qx_taches_desc")), rs);
    const auto slices = countsBy(QStringLiteral("qx_taches_dates"), QStringLiteral("noid"));
    const auto resources = countsBy(QStringLiteral("qx_taches_ressources"), QStringLiteral("noid"));
    const auto clients = countsBy(QStringLiteral("qx_taches_clients"), QStringLiteral("noid"));
    const auto reminders = countsBy(QStringLiteral("qx_alertes"), QStringLiteral("noid"), QStringLiteral(" where typealerte = 'TACHE'"));
    const auto rules = countsBy(QStringLiteral("qx_periode"), QStringLiteral("noid"));
    const auto creations = countsBy(QStringLiteral("histo_taches_desc"), QStringLiteral("noid"), QStringLiteral(" where typehisto = 1"));
    const auto changes = countsBy(QStringLiteral("histo_taches_desc"), QStringLiteral("noid"), QStringLiteral(" where typehisto = 0"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint64 n = rs.toInt(0);
        Shape s;
        if (!Shape::parse(rs.text(1), s)) {
            c.fault(c.unreadable, QStringLiteral("task %1 reads \"%2\"").arg(n).arg(rs.text(1)));
            continue;
        }
        c.tasks.insert(n, s);
        const bool whole = slices.value(n) == s.slices && resources.value(n) == s.resources && clients.value(n) == 1
            && reminders.value(n) == s.recipients && rs.toInt(2) == (s.recipients ? n : 0) && rules.value(n) == s.periodic
            && rs.toInt(3) == (s.periodic ? n : 0) && creations.value(n) == 1 && changes.value(n) == s.version - 1;
        if (!whole)
            c.fault(c.broken, QStringLiteral("task %1 (%2): %3 slices, %4 resources, %5 reminders, %6 rules, %7 + %8 snapshots")
                                  .arg(n).arg(rs.text(1)).arg(slices.value(n)).arg(resources.value(n)).arg(reminders.value(n))
                                  .arg(rules.value(n)).arg(creations.value(n)).arg(changes.value(n)));
    }
    auto orphansOf = [&](const QHash<qint64, int> &rows, const QString &table) {
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (!c.tasks.contains(it.key()))
                c.fault(c.orphans, QStringLiteral("%1 rows of missing task %2 in %3").arg(it.value()).arg(it.key()).arg(table));
    };
    orphansOf(slices, QStringLiteral("qx_taches_dates"));
    orphansOf(resources, QStringLiteral("qx_taches_ressources"));
    orphansOf(clients, QStringLiteral("qx_taches_clients"));
    orphansOf(reminders, QStringLiteral("qx_alertes"));
    orphansOf(rules, QStringLiteral("qx_periode"));
    orphansOf(creations, QStringLiteral("histo_taches_desc"));
    orphansOf(changes, QStringLiteral("histo_taches_desc"));
    // Each snapshot holds the slices that its copy of the comment names.
    Db::Recordset h;
    SharedDatabase->query(Db::SqlStatement(QStringLiteral("select d.nomordi, d.nohisto, d.commentaire, (select count(*) from histo_taches_dates t "
                                                          "where t.nomordi = d.nomordi and t.nohisto = d.nohisto) from histo_taches_desc d")), h);
    for (h.moveFirst(); !h.eof(); h.moveNext()) {
        Shape s;
        if (!Shape::parse(h.text(2), s) || h.toInt(3) != s.slices)
            c.fault(c.broken, QStringLiteral("snapshot %1 of %2: %3 slices for \"%4\"").arg(h.text(1), h.text(0)).arg(h.toInt(3)).arg(h.text(2)));
    }
    return c;
}

bool integrityOk()
{
    Db::Recordset rs;
    if (SharedDatabase->kind() == Db::BackendKind::SqliteFile) {
        if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("pragma integrity_check")), rs))
            return false;
        rs.moveFirst();
        return rs.recordCount() == 1 && rs.text(0) == QLatin1String("ok");
    }
    const QStringList tables{"qx_taches_desc", "qx_taches_dates", "qx_taches_ressources", "qx_taches_clients", "qx_alertes",
                             "qx_periode", "histo_taches_desc", "histo_taches_dates", "histo_taches_ressources",
                             "histo_taches_clients", "histo_alertes", "histo_periode"};
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("check table ") + tables.join(QStringLiteral(", "))), rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (rs.text(2) == QLatin1String("error") || (rs.text(2) == QLatin1String("status") && rs.text(3) != QLatin1String("OK")))
            return false;
    return true;
}

// --- The runs -----------------------------------------------------------------------------------

struct Reported {
    QHash<qint64, QPair<int, int>> created; // number -> (workstation, serial)
    QHash<qint64, int> lastVersion;         // number -> last version reported
    int duplicateNumbers = 0, failed = 0, messages = 0, overwritten = 0, saves = 0, loadsFailed = 0;
    // Failed saves after which no message, or more than one, was shown.
    int untold = 0, toldTwice = 0;
    qint64 slowestMs = 0;
    QList<qint64> waits; // of each save, in milliseconds
    QStringList messageSamples;

    void take(int id, const QByteArray &out)
    {
        QStringList told; // the messages since the last outcome
        for (const QByteArray &raw : out.split('\n')) {
            const QString l = QString::fromUtf8(raw);
            const QStringList f = l.split(QLatin1Char(' '));
            if (l.startsWith(QLatin1String("F "))) {
                untold += told.isEmpty() ? 1 : 0;
                if (told.size() > 1 && ++toldTwice <= 3)
                    messageSamples.prepend(QStringLiteral("told %1 times: ").arg(told.size()) + told.join(QStringLiteral(" | ")));
            }
            if (!l.startsWith(QLatin1String("E ")))
                told.clear();
            if (l.startsWith(QLatin1String("N ")) && f.size() == 4) {
                const qint64 n = f[1].toLongLong();
                if (created.contains(n))
                    ++duplicateNumbers;
                created.insert(n, {id, f[2].toInt()});
                lastVersion.insert(n, 1);
                waits << f[3].toLongLong();
                ++saves;
            } else if (l.startsWith(QLatin1String("C ")) && f.size() == 4) {
                lastVersion.insert(f[1].toLongLong(), f[2].toInt());
                waits << f[3].toLongLong();
                ++saves;
            } else if (l.startsWith(QLatin1String("F "))) {
                ++failed;
            } else if (l.startsWith(QLatin1String("O "))) {
                ++overwritten;
            } else if (l.startsWith(QLatin1String("L "))) {
                ++loadsFailed;
            } else if (l.startsWith(QLatin1String("E "))) {
                told << l.mid(2);
                ++messages;
                if (messageSamples.size() < 5)
                    messageSamples << l.mid(2);
            } else if (l.startsWith(QLatin1String("T "))) {
                slowestMs = std::max(slowestMs, f.value(1).toLongLong());
            }
        }
    }
};

// The connect texts of the nodes, with the database (none on the file, one on one server).
QStringList g_nodes;

QProcess *startWorker(int id, int saves, const QString &file, int node)
{
    auto *p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    RecordContention::onNode(*p, g_nodes, node);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--worker"), QString::number(id), QStringLiteral("--saves"), QString::number(saves), file});
    return p;
}

// N workstations saving M tasks each at once; false when a worker could not run.
bool contention(int workstations, int saves, const QString &file, Reported &rep, double &seconds)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < workstations; ++i)
        procs.emplace_back(startWorker(i + 1 + workstations * 100, saves, file, i));
    QElapsedTimer t;
    t.start();
    bool ok = true;
    for (size_t i = 0; i < procs.size(); ++i) {
        QProcess &p = *procs[i];
        p.waitForFinished(-1);
        ok = ok && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        rep.take(int(i + 1 + workstations * 100), p.readAllStandardOutput());
    }
    seconds = t.elapsed() / 1000.0;
    return ok;
}

// A workstation saving without end, killed after a random wait once it is ready.
bool killRound(int round, const QString &file, Reported &rep)
{
    const int id = 900 + round % 8;
    std::unique_ptr<QProcess> p(startWorker(id, -1, file, round));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("R\n") && t.elapsed() < 30000 && p->state() != QProcess::NotRunning) {
        p->waitForReadyRead(100);
        out += p->readAllStandardOutput();
    }
    if (!out.contains("R\n"))
        return false;
    QThread::usleep(QRandomGenerator::global()->bounded(2000u, 120000u));
    p->kill(); // SIGKILL
    p->waitForFinished(-1);
    out += p->readAllStandardOutput();
    // Only what the killed process said it had committed counts; its last save may or may
    // not be there.
    rep.take(id, out);
    return true;
}

// What a workstation said it committed is in the database, under its own creator.
void compare(const Reported &rep, const Check &c, int &lost, int &overwritten, bool killed)
{
    for (auto it = rep.created.cbegin(); it != rep.created.cend(); ++it) {
        const auto s = c.tasks.find(it.key());
        if (s == c.tasks.cend()) {
            ++lost;
            continue;
        }
        if (s->creator != it.value().first || s->serial != it.value().second)
            ++overwritten;
        const int v = rep.lastVersion.value(it.key());
        // A killed workstation may have committed one change it had no time to report.
        if (s->version < v || (s->version > v && !(killed && s->version == v + 1)))
            ++lost;
    }
}

int taskPart(int workstations, int saves, int kills, const QString &file, qint64 before, int &status);
int nodeLossPart(int workstations, int rounds, const QString &command, int &status);

int parent(int workstations, int saves, int kills, int operations, int entries, int rounds, QString file, const QString &serverTexts,
           int nodeLosses, const QString &nodeCommand)
{
    const QStringList servers = serverTexts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString server = servers.value(0);
    QTemporaryDir tmp;
    // The workers' settings: a deep history, so that every snapshot of the run stays.
    qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
    Module1::WriteRegistryValue(QStringLiteral("Planning"), QStringLiteral("NbHisto"), QStringLiteral("32767"));
    std::unique_ptr<Db::Database> admin;
    QString dbName;
    if (!server.isEmpty()) {
        Db::DbError err;
        admin = Db::openOdbc(server, &err);
        if (!admin) {
            std::fprintf(stderr, "cannot reach the server: %s\n", qPrintable(err.description));
            return 2;
        }
        dbName = QStringLiteral("qxc_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!admin->execute(QStringLiteral("create database `") + dbName + QStringLiteral("` character set utf8mb4 collate utf8mb4_general_ci"))) {
            std::fprintf(stderr, "cannot create a database: %s\n", qPrintable(admin->lastError().description));
            return 2;
        }
        for (const QString &node : servers)
            g_nodes << node + (node.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";")) + QStringLiteral("DATABASE=") + dbName
                           + QLatin1Char(';');
        qputenv(kConnectEnv, g_nodes.first().toUtf8());
        if (g_nodes.size() > 1)
            qputenv(RecordContention::kClusterEnv, "1");
    } else if (file.isEmpty()) {
        file = tmp.filePath(QStringLiteral("contention.db"));
    }
    auto dropDatabase = [&]() {
        SharedDatabase.reset();
        if (admin)
            admin->execute(QStringLiteral("drop database if exists `") + dbName + QLatin1Char('`'));
    };
    if (!openDatabase(file, qEnvironmentVariable(kConnectEnv), true) || !Connection::CreateOrUpgradeSchema()) {
        std::fprintf(stderr, "schema failed\n");
        dropDatabase();
        return 2;
    }
    // As the first start of a workstation does: the change stamp row exists before the boards poll it.
    lecturesbase::ReadChangeStamp();
    // The checks read what every node committed; the workstations start once their node has
    // the database.
    RecordContention::catchUp(false);
    if (g_nodes.size() > 1 && !RecordContention::nodesHold(servers, dbName)) {
        dropDatabase();
        return 2;
    }
    const qint64 before = scalar(QStringLiteral("select count(*) from qx_taches_desc"));
    const QString road = server.isEmpty() ? QStringLiteral("SQLite file")
                         : servers.size() > 1 ? QStringLiteral("MariaDB cluster of %1 nodes").arg(servers.size())
                                              : QStringLiteral("MariaDB server");
    std::printf("%s, %d workstations x %d task saves, %d kills\n", qPrintable(road), workstations, saves, kills);

    int status = 0;
    if (saves > 0 && taskPart(workstations, saves, kills, file, before, status) != 0) {
        dropDatabase();
        return 2;
    }
    if (nodeLosses > 0 && nodeLossPart(workstations, nodeLosses, nodeCommand, status) != 0) {
        dropDatabase();
        return 2;
    }
    if (operations > 0) {
        RecordContention::Options ro;
        ro.workstations = workstations;
        ro.operations = operations;
        ro.catalogueEntries = entries;
        ro.rounds = rounds;
        ro.file = file;
        ro.connect = qEnvironmentVariable(kConnectEnv);
        ro.nodes = g_nodes;
        if (!RecordContention::run(ro))
            status = 1;
    }
    std::fflush(stdout);
    dropDatabase();
    return status;
}

// The task saves, then the killed saves; 2 when a workstation could not run.
int taskPart(int workstations, int saves, int kills, const QString &file, qint64 before, int &status)
{
    auto report = [&](const char *what, qint64 n) {
        std::printf("  %-44s %lld\n", what, static_cast<long long>(n));
        if (n != 0)
            status = 1;
    };
    Reported all;
    double solo = 0, many = 0;
    Reported one, group;
    if (!contention(1, saves, file, one, solo) || !contention(workstations, saves, file, group, many)) {
        std::fprintf(stderr, "a workstation did not run to its end\n");
        return 2;
    }
    std::printf("  1 workstation: %d saves in %.2f s, %.0f saves/s\n", one.saves, solo, one.saves / std::max(solo, 1e-3));
    std::printf("  %d workstations: %d saves in %.2f s, %.0f saves/s (slowest workstation %.2f s)\n", workstations, group.saves, many,
                group.saves / std::max(many, 1e-3), group.slowestMs / 1000.0);
    std::printf("  save waits with %d workstations: p50 %lld ms, p99 %lld ms, max %lld ms\n", workstations,
                RecordContention::percentile(group.waits, 50), RecordContention::percentile(group.waits, 99),
                RecordContention::percentile(group.waits, 100));
    Check c = checkDatabase();
    int lost = 0, overwritten = 0;
    for (const Reported *r : {&one, &group}) {
        compare(*r, c, lost, overwritten, false);
        lost += r->failed;
        overwritten += r->overwritten;
    }
    const qint64 expected = before + one.created.size() + group.created.size();
    report("lost saves", lost + std::max<qint64>(0, expected - c.tasks.size()));
    report("duplicate numbers", c.duplicates + one.duplicateNumbers + group.duplicateNumbers);
    report("overwritten records", overwritten);
    report("errors shown", one.messages + group.messages);
    report("broken tasks (rows, reminders, rules, snapshots)", c.broken + c.orphans + c.unreadable);
    // A cluster's claims of a turn go with the commit or the failure of their writer.
    if (IsMySqlDatabase)
        report("claims of a turn left behind", scalar(QStringLiteral("select count(*) from ") + QLatin1String(Tx::TurnTable)
                                                          + QStringLiteral(" where nomtour like '%") + QLatin1String(Tx::ClaimSuffix)
                                                          + QStringLiteral("' and notour <> 0")));
    for (const QString &m : one.messageSamples + group.messageSamples + c.samples)
        std::printf("    %s\n", qPrintable(m));

    if (kills > 0) {
        Reported killed;
        QElapsedTimer t;
        t.start();
        int done = 0;
        for (; done < kills; ++done)
            if (!killRound(done, file, killed))
                break;
        const Check k = checkDatabase();
        int klost = 0, kover = 0;
        compare(killed, k, klost, kover, true);
        std::printf("  %d saves killed with SIGKILL in %.1f s (%d saves committed before their kill)\n", done, t.elapsed() / 1000.0,
                    killed.saves);
        report("kills that could not run", kills - done);
        report("integrity check failures", integrityOk() ? 0 : 1);
        report("half tasks after the kills (rows or snapshots)", k.broken + k.orphans + k.unreadable);
        report("committed saves lost or overwritten by a kill", klost + kover + killed.overwritten);
        report("duplicate numbers after the kills", k.duplicates + killed.duplicateNumbers);
        report("errors shown during the kill run", killed.messages + killed.failed);
        for (const QString &m : k.samples)
            std::printf("    %s\n", qPrintable(m));
    }
    return 0;
}

// A node of the cluster lost and started again: command kill|start number (from 1).
bool nodeCommand(const QString &command, const char *what, int node)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(command, {QString::fromLatin1(what), QString::number(node)});
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The node-loss rounds: the workstations, spread over the nodes, save without end while a node
// other than the first (which the checks read) is killed, left down for three seconds and
// started again; then they are killed. Every save that failed must have been told once, and
// none that was committed lost. 2 when a workstation could not start.
int nodeLossPart(int workstations, int rounds, const QString &command, int &status)
{
    auto report = [&](const char *what, qint64 n) {
        std::printf("  %-44s %lld\n", what, static_cast<long long>(n));
        if (n != 0)
            status = 1;
    };
    Reported rep;
    QElapsedTimer t;
    t.start();
    int done = 0;
    for (int round = 0; round < rounds; ++round) {
        const int node = 1 + round % int(g_nodes.size() - 1);
        std::vector<std::unique_ptr<QProcess>> procs;
        QVector<QByteArray> outs(workstations);
        for (int i = 0; i < workstations; ++i)
            procs.emplace_back(startWorker(2000 + round * workstations + i, -1, QString(), i));
        // Their output read as it comes, so that no workstation waits on a full pipe.
        const auto pump = [&](int ms) {
            QElapsedTimer w;
            w.start();
            do {
                for (int i = 0; i < workstations; ++i) {
                    procs[size_t(i)]->waitForReadyRead(5);
                    outs[i] += procs[size_t(i)]->readAllStandardOutput();
                }
            } while (w.elapsed() < ms);
        };
        QElapsedTimer ready;
        ready.start();
        while (ready.elapsed() < 60000
               && std::any_of(outs.cbegin(), outs.cend(), [](const QByteArray &o) { return !o.startsWith("R\n") && !o.contains("\nR\n"); }))
            pump(50);
        if (ready.elapsed() >= 60000) {
            std::fprintf(stderr, "a workstation did not start\n");
            return 2;
        }
        pump(int(QRandomGenerator::global()->bounded(300u, 800u)));
        const bool lost = nodeCommand(command, "kill", node + 1);
        if (lost) {
            pump(3000);
            if (!nodeCommand(command, "start", node + 1))
                std::fprintf(stderr, "node %d did not come back\n", node + 1);
            pump(1500);
        }
        for (int i = 0; i < workstations; ++i) {
            procs[size_t(i)]->kill(); // SIGKILL
            procs[size_t(i)]->waitForFinished(-1);
            outs[i] += procs[size_t(i)]->readAllStandardOutput();
            rep.take(2000 + round * workstations + i, outs[i]);
        }
        if (!lost)
            break;
        ++done;
    }
    const Check c = checkDatabase();
    int lost = 0, overwritten = 0;
    compare(rep, c, lost, overwritten, true);
    std::printf("  %d node losses in %.1f s (%d saves committed, %d failed and %d reads failed while a node was lost)\n", done,
                t.elapsed() / 1000.0, rep.saves, rep.failed, rep.loadsFailed);
    report("node losses that could not run", rounds - done);
    report("failed saves told to no one", rep.untold);
    report("failed saves told more than once", rep.toldTwice);
    report("committed saves lost or overwritten", lost + overwritten + rep.overwritten);
    report("integrity check failures", integrityOk() ? 0 : 1);
    report("half tasks after the node losses", c.broken + c.orphans + c.unreadable);
    report("duplicate numbers after the node losses", c.duplicates + rep.duplicateNumbers);
    for (const QString &m : rep.messageSamples + c.samples)
        std::printf("    %s\n", qPrintable(m));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A copy started for the record part reads its own options.
    if (args.contains(QStringLiteral("--phase")))
        return RecordContention::worker(args, kConnectEnv);
    BenchOptions::Parser cl(QStringLiteral("Many workstations on one database: task saves under contention, saves killed at random "
                                           "points, record locks, numbered catalogues and change stamps."),
                            QStringLiteral("file"), QStringLiteral("the SQLite file to use (default: a new temporary one)"));
    cl.value(QStringLiteral("workstations"), QStringLiteral("n"), QStringLiteral("workstations, each a process"), QStringLiteral("8"));
    cl.value(QStringLiteral("saves"), QStringLiteral("n"), QStringLiteral("task saves of each workstation; 0 leaves the task part out"),
             QStringLiteral("200"));
    cl.value(QStringLiteral("kills"), QStringLiteral("n"), QStringLiteral("saves killed with SIGKILL"), QStringLiteral("200"));
    cl.value(QStringLiteral("operations"), QStringLiteral("n"), QStringLiteral("record operations of each kind; 0 leaves them out"),
             QStringLiteral("200"));
    cl.value(QStringLiteral("catalogue-entries"), QStringLiteral("n"), QStringLiteral("entries of every numbered catalogue"),
             QStringLiteral("10"));
    cl.value(QStringLiteral("rounds"), QStringLiteral("n"), QStringLiteral("rounds of first change stamps and first starts"),
             QStringLiteral("5"));
    cl.value(QStringLiteral("node-loss"), QStringLiteral("n"),
             QStringLiteral("rounds of a cluster's node killed under its workstations and started again (with --node-command)"),
             QStringLiteral("0"));
    cl.value(QStringLiteral("node-command"), QStringLiteral("program"),
             QStringLiteral("the program that kills a node and starts it again: program kill|start N, N from 1 (scripts/galera-node)"),
             {}, false);
    cl.value(QStringLiteral("server"), QStringLiteral("text"),
             QStringLiteral("the ODBC connect text of a MariaDB or MySQL server, once per node of a cluster (or QX_BENCH_SERVER, "
                            "one text a line)"),
             {}, false);
    cl.flag(QStringLiteral("check"), QStringLiteral("only the checks, on a database this program filled before"));
    cl.internal(QStringLiteral("worker"));
    if (const int status = cl.parse(args); status >= 0)
        return status;
    const int workstations = std::max(1, cl.number(QStringLiteral("workstations"))), saves = cl.number(QStringLiteral("saves"));
    const int kills = std::max(0, cl.number(QStringLiteral("kills"))), operations = std::max(0, cl.number(QStringLiteral("operations")));
    const int entries = std::max(0, cl.number(QStringLiteral("catalogue-entries"))), rounds = std::max(1, cl.number(QStringLiteral("rounds")));
    const int workerId = cl.isSet(QStringLiteral("worker")) ? cl.number(QStringLiteral("worker")) : -1;
    const bool checkOnly = cl.isSet(QStringLiteral("check"));
    const QString file = cl.positional();
    // One connect text a line, one per node.
    const QString server = cl.isSet(QStringLiteral("server")) ? cl.texts(QStringLiteral("server")).join(QLatin1Char('\n'))
                                                               : qEnvironmentVariable("QX_BENCH_SERVER");
    if (workerId >= 0)
        return worker(workerId, saves, file);
    if (checkOnly) {
        // The checks alone, on a database this program filled before.
        if (!openDatabase(file, server.section(QLatin1Char('\n'), 0, 0), false))
            return 2;
        const Check c = checkDatabase();
        std::printf("%lld tasks; broken %d, orphan rows %d, unreadable %d, duplicate numbers %d, integrity %s\n",
                    static_cast<long long>(c.tasks.size()), c.broken, c.orphans, c.unreadable, c.duplicates, integrityOk() ? "ok" : "failed");
        for (const QString &m : c.samples)
            std::printf("    %s\n", qPrintable(m));
        return c.broken + c.orphans + c.unreadable + c.duplicates == 0 ? 0 : 1;
    }
    const int nodeLosses = std::max(0, cl.number(QStringLiteral("node-loss")));
    const QString nodeProgram = cl.isSet(QStringLiteral("node-command")) ? cl.texts(QStringLiteral("node-command")).value(0) : QString();
    if (nodeLosses > 0 && (server.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() < 2 || nodeProgram.isEmpty())) {
        std::fprintf(stderr, "--node-loss wants the nodes of a cluster (--server once per node) and --node-command\n");
        return 2;
    }
    return parent(workstations, std::max(0, saves), kills, operations, entries, rounds, file, server, nodeLosses, nodeProgram);
}
