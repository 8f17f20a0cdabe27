// The administration page's cluster of three nodes on one host, made and started again by its own
// option file and commands, after every node stopped cleanly and after every node was killed.
// The nodes are the test's own, on free ports: stopping them all leaves alone the shared cluster
// that the other tests use meanwhile.
#include "tests/support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTcpServer>
#include <csignal>
#include <unistd.h>

namespace {

const QString Page = QStringLiteral("docs/administration.md");
const QString OneHost = QStringLiteral("### Nodes on one host");
const QString Restart = QStringLiteral("### After every node has stopped");
const QString PageDir = QStringLiteral("/srv/galera");

quint16 freePort()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost) ? s.serverPort() : 0;
}

QString fileTail(const QString &path, qint64 from)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// A server of this test's folder, never another process that took the number since.
bool nodeOf(qint64 pid, const QString &dir)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(QFile::encodeName(dir + QLatin1Char('/')));
}

} // namespace

class TestClusterRestart : public QObject {
    Q_OBJECT

    QString m_dir;
    QString m_uuid;               // the cluster's history, which every restart keeps
    QStringList m_rows;           // what the cluster holds, on every node
    QList<qint64> m_logStart{0, 0, 0};

    QString node(int n, const QString &file) const { return QStringLiteral("%1/n%2/%3").arg(m_dir).arg(n).arg(file); }

    QxTest::ScriptRun sql(int n, const QString &statement) const
    {
        return QxTest::runBash(QStringLiteral("mariadb --no-defaults -uroot --socket=\"$SOCK\" -N -e \"$SQL\""),
                               {QStringLiteral("SOCK=") + node(n, QStringLiteral("m.sock")), QStringLiteral("SQL=") + statement});
    }
    QString status(int n, const QString &name) const
    {
        return sql(n, QStringLiteral("show status like '%1'").arg(name)).out.section(QLatin1Char('\t'), 1).trimmed();
    }

    // A block of the page run as a root administrator types it, in this test's folder. Each
    // node started in the background is waited for until it is Synced, as the page's "once node
    // N is up" asks before the next line; one that stops instead fails the run.
    QxTest::ScriptRun runPage(QString block)
    {
        block.replace(PageDir, m_dir);
        static const QRegularExpression start(QStringLiteral("^mariadbd .*/n(\\d)\\.cnf.*&"));
        QStringList lines;
        for (const QString &line : block.split(QLatin1Char('\n'))) {
            lines << line;
            const QRegularExpressionMatch m = start.match(line);
            if (m.hasMatch())
                lines << QStringLiteral("qx_joined %1 $!").arg(m.captured(1));
        }
        const QString out = m_dir + QStringLiteral("/commands.out"), err = m_dir + QStringLiteral("/commands.err");
        // Run by another user than root, the servers and their rsync daemon write as that user,
        // which cannot give folders away: the page's chown to nobody has nothing to do.
        const QString prelude = QStringLiteral(
            "set -e\nexec </dev/null >\"$OUT\" 2>\"$ERR\"\n"
            "[ \"$(id -u)\" = 0 ] || chown() { :; }\n"
            "qx_joined() {\n"
            "  echo \"$2\" >>\"$DIR/pids\"\n"
            "  for _ in $(seq 1 1200); do\n"
            "    [ \"$(mariadb --no-defaults -uroot --socket=\"$DIR/n$1/m.sock\" -N -e \"show status like 'wsrep_local_state_comment'\" 2>/dev/null | cut -f2)\" = Synced ] && return 0\n"
            "    kill -0 \"$2\" 2>/dev/null || { echo \"node $1 stopped\" >&2; tail -25 \"$DIR/n$1/error.log\" >&2; exit 1; }\n"
            "    sleep 0.1\n"
            "  done\n"
            "  echo \"node $1 is not Synced\" >&2; exit 1\n"
            "}\n");
        QxTest::ScriptRun run = QxTest::runBash(prelude + lines.join(QLatin1Char('\n')),
                                                {QStringLiteral("DIR=") + m_dir, QStringLiteral("OUT=") + out, QStringLiteral("ERR=") + err});
        run.out = fileTail(out, 0);
        run.err = fileTail(err, 0);
        return run;
    }

    QString pageBlock(const QString &section, const QString &containing)
    {
        const QStringList blocks = QxTest::readmeBlocks(section, Page).filter(containing);
        return blocks.size() == 1 ? blocks.first() : QString();
    }

    // The page's option file of node 1, and those of nodes 2 and 3 made from it as its text says,
    // every port of the page moved to a free one.
    bool writeOptionFiles()
    {
        // Its two groups, a blank line apart, are two blocks to the reader.
        const QStringList blocks = QxTest::readmeBlocks(OneHost, Page);
        const qsizetype at = blocks.indexOf(QRegularExpression(QStringLiteral("^\\[mariadbd\\]\n.*"), QRegularExpression::DotMatchesEverythingOption));
        if (at < 0 || at + 1 >= blocks.size() || !blocks[at + 1].startsWith(QLatin1String("[galera]\n")))
            return false;
        const QString n1 = blocks[at] + QLatin1Char('\n') + blocks[at + 1];
        static const QRegularExpression others(QStringLiteral(
            "for node 2, the `1` in the names and the ports (\\d+), (\\d+), (\\d+) and (\\d+);\\s+for node 3, (\\d+), (\\d+), (\\d+) and (\\d+)\\)"));
        const QRegularExpressionMatch m = others.match(QxTest::sourceFile(Page));
        const QStringList keys = {QStringLiteral("(?m)^port\\s*=\\s*(\\d+)$"), QStringLiteral("wsrep_node_address\\s*=\\s*127\\.0\\.0\\.1:(\\d+)"),
                                  QStringLiteral("wsrep_sst_receive_address\\s*=\\s*127\\.0\\.0\\.1:(\\d+)"), QStringLiteral("ist\\.recv_addr=127\\.0\\.0\\.1:(\\d+)")};
        QList<QStringList> ports(3);
        for (const QString &key : keys)
            ports[0] << QRegularExpression(key).match(n1).captured(1);
        for (int i = 1; i <= 8; ++i)
            ports[1 + (i - 1) / 4] << m.captured(i);
        if (!m.hasMatch() || ports[0].contains(QString()))
            return false;
        QHash<QString, QString> free;
        for (const QStringList &nodePorts : ports)
            for (const QString &p : nodePorts) {
                QString port = QString::number(freePort());
                for (int tries = 0; tries < 10 && free.values().contains(port); ++tries)
                    port = QString::number(freePort());
                if (port == QLatin1String("0") || free.values().contains(port))
                    return false;
                free.insert(p, port);
            }
        static const QRegularExpression number(QStringLiteral("\\b\\d{4,5}\\b"));
        for (int n = 1; n <= 3; ++n) {
            QStringList lines;
            for (QString line : n1.split(QLatin1Char('\n'))) {
                line.replace(QStringLiteral("/n1/"), QStringLiteral("/n%1/").arg(n));
                if (!line.startsWith(QLatin1String("wsrep_cluster_address")))
                    for (int i = 0; i < 4; ++i)
                        line.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(ports[0][i])), ports[n - 1][i]);
                QString moved;
                qsizetype at = 0;
                for (auto it = number.globalMatch(line); it.hasNext();) {
                    const QRegularExpressionMatch p = it.next();
                    moved += line.mid(at, p.capturedStart() - at) + free.value(p.captured(), p.captured());
                    at = p.capturedEnd();
                }
                lines << moved + line.mid(at);
            }
            QFile f(QStringLiteral("%1/n%2.cnf").arg(m_dir).arg(n));
            if (!f.open(QIODevice::WriteOnly) || f.write(lines.join(QLatin1Char('\n')).replace(PageDir, m_dir).toUtf8()) < 0 || !f.flush())
                return false;
        }
        return true;
    }

    bool insertRow(int n)
    {
        const QString value = QStringLiteral("ligne %1").arg(m_rows.size() + 1);
        const QxTest::ScriptRun run = sql(n, QStringLiteral("insert into essai.lignes (texte) values ('%1')").arg(value));
        if (run.exitCode != 0) {
            qWarning("node %d: %s", n, qPrintable(run.err.right(4000)));
            return false;
        }
        m_rows << value;
        return true;
    }

    void markLogs()
    {
        for (int n = 1; n <= 3; ++n)
            m_logStart[n - 1] = QFileInfo(node(n, QStringLiteral("error.log"))).size();
    }

    // Every node back in the history of before, holding every row, and each joiner caught up by
    // the commits it missed alone (a full copy would hide a history begun anew).
    void checkRestarted(const QList<int> &joiners)
    {
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(status(n, QStringLiteral("wsrep_cluster_size")), QStringLiteral("3"));
            QCOMPARE(status(n, QStringLiteral("wsrep_cluster_state_uuid")), m_uuid);
            const QxTest::ScriptRun rows = sql(n, QStringLiteral("set session wsrep_sync_wait = 1; select texte from essai.lignes order by id"));
            QCOMPARE(rows.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), m_rows);
        }
        for (int n : joiners) {
            const QString log = fileTail(node(n, QStringLiteral("error.log")), m_logStart[n - 1]);
            QVERIFY2(log.contains(QStringLiteral("IST received: ") + m_uuid + QLatin1Char(':')), qPrintable(log.right(3000)));
            QVERIFY2(!log.contains(QStringLiteral("SST completed on joiner")), qPrintable(QStringLiteral("node %1 received a full copy").arg(n)));
        }
    }

    bool waitGone(const QList<qint64> &pids, const QString &pidFile = QString())
    {
        for (QDeadlineTimer deadline(QxTest::EventWaitMs); !deadline.hasExpired();) {
            bool any = !pidFile.isEmpty() && QFile::exists(pidFile);
            for (qint64 pid : pids)
                any = any || alive(pid);
            if (!any)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    qint64 pidOf(int n) const
    {
        QFile f(node(n, QStringLiteral("m.pid")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

private slots:
    // The machine runs Galera nodes when the run's own cluster started. Without them each function
    // skips alone: a skip in the class's start would leave Qt Test skipping every class after it.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QX_TEST_GALERA_DIR"))
            return;
        m_dir = QxTest::freshDir(QStringLiteral("galera-restart"));
        QVERIFY(writeOptionFiles());
        const QString make = pageBlock(OneHost, QStringLiteral("mariadb-install-db"));
        QVERIFY(make.startsWith(QStringLiteral("mkdir -p ")));
        const QxTest::ScriptRun made = runPage(make);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err.right(4000)));
        QVERIFY2(made.out.contains(QStringLiteral("wsrep_cluster_size\t3")), qPrintable(made.out));
        m_uuid = status(1, QStringLiteral("wsrep_cluster_state_uuid"));
        QVERIFY(!m_uuid.isEmpty());
        const QxTest::ScriptRun table = sql(1, QStringLiteral("create database essai; create table essai.lignes (id int auto_increment primary key, texte varchar(40))"));
        QVERIFY2(table.exitCode == 0, qPrintable(table.err));
        QVERIFY(insertRow(1));
    }

    void init()
    {
        if (m_dir.isEmpty())
            QSKIP("no Galera cluster in this run (run the tests through scripts/run-tests)");
    }

    void cleanupTestCase()
    {
        if (m_dir.isEmpty())
            return;
        QFile started(m_dir + QStringLiteral("/pids"));
        QList<qint64> pids;
        if (started.open(QIODevice::ReadOnly))
            for (const QByteArray &line : started.readAll().split('\n'))
                if (const qint64 pid = line.trimmed().toLongLong(); pid > 0 && alive(pid) && nodeOf(pid, m_dir))
                    pids << pid;
        for (qint64 pid : pids)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        waitGone(pids);
        QDir(m_dir).removeRecursively();
    }

    // Node after node stopped as the page says, node 3 last: the page's commands start the
    // cluster there, and nodes 1 (its folder made by root) and 2 catch up.
    void startsAgainAfterACleanStop()
    {
        static const QRegularExpression stopText(QStringLiteral("Each node stops with `([^`]+)`"));
        const QString stop = stopText.match(QxTest::sourceFile(Page)).captured(1);
        QVERIFY2(stop.contains(QStringLiteral("/n1/m.pid")), qPrintable(stop));
        for (int n = 1; n <= 3; ++n) {
            const qint64 pid = pidOf(n);
            QString command = stop;
            command.replace(QStringLiteral("/n1/"), QStringLiteral("/n%1/").arg(n));
            QCOMPARE(runPage(command).exitCode, 0);
            QVERIFY2(waitGone({pid}, node(n, QStringLiteral("m.pid"))), qPrintable(QStringLiteral("node %1 did not stop").arg(n)));
            if (n < 3)
                QVERIFY(insertRow(n + 1));
        }
        markLogs();
        const QString block = pageBlock(Restart, QStringLiteral("grep safe_to_bootstrap"));
        QVERIFY(!block.isEmpty());
        const QxTest::ScriptRun run = runPage(block);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err.right(4000)));
        for (int n = 1; n <= 3; ++n)
            QVERIFY2(run.out.contains(QStringLiteral("n%1/data/grastate.dat:safe_to_bootstrap: %2").arg(n).arg(n == 3 ? 1 : 0)), qPrintable(run.out));
        checkRestarted({1, 2});
    }

    // Every node killed at once, every position equal: the page's loop finds them, and its
    // commands start the cluster on node 1 with its position, the others joining with theirs.
    void startsAgainAfterEveryNodeWasKilled()
    {
        for (int n = 1; n <= 3; ++n)
            QVERIFY2(status(n, QStringLiteral("wsrep_cluster_size")) == QLatin1String("3"), "the cluster is not up");
        QVERIFY(insertRow(2));
        for (int n = 1; n <= 3; ++n) // each has applied it, so the positions are equal
            QCOMPARE(sql(n, QStringLiteral("set session wsrep_sync_wait = 1; select count(*) from essai.lignes")).out.trimmed(), QString::number(m_rows.size()));
        const QList<qint64> pids = {pidOf(1), pidOf(2), pidOf(3)};
        for (qint64 pid : pids)
            QVERIFY(pid > 0 && nodeOf(pid, m_dir));
        for (qint64 pid : pids)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        QVERIFY(waitGone(pids));
        markLogs();

        const QString block = pageBlock(Restart, QStringLiteral("--wsrep-recover"));
        const qsizetype loopEnd = block.indexOf(QStringLiteral("\ndone\n"));
        QVERIFY(block.startsWith(QStringLiteral("for n in 1 2 3; do")) && loopEnd > 0);
        const QxTest::ScriptRun found = runPage(block.left(loopEnd + 6));
        QVERIFY2(found.exitCode == 0, qPrintable(found.err.right(4000)));
        QStringList positions;
        static const QRegularExpression recovered(QStringLiteral("(?m)^Recovered position: (\\S+)$"));
        for (auto it = recovered.globalMatch(found.out); it.hasNext();)
            positions << it.next().captured(1);
        QCOMPARE(positions.size(), 3);
        QVERIFY2(positions.first().startsWith(m_uuid + QLatin1Char(':')), qPrintable(positions.first()));
        QCOMPARE(positions.count(positions.first()), 3);

        // Each start given the node's own position, as the page says to fill it in. A save on
        // the first node before the others start leaves them commits to catch up.
        QStringList first, others;
        static const QRegularExpression ofNode(QStringLiteral("/n(\\d)\\.cnf"));
        for (QString line : block.mid(loopEnd + 6).split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("<uuid>:<number>")))
                line.replace(QStringLiteral("<uuid>:<number>"), positions.value(ofNode.match(line).captured(1).toInt() - 1));
            (first.filter(QStringLiteral("--wsrep-new-cluster")).isEmpty() ? first : others) << line;
        }
        QVERIFY(first.last().startsWith(QStringLiteral("mariadbd ")) && first.last().contains(QStringLiteral("/n1.cnf --wsrep-new-cluster")));
        for (const QStringList &part : {first, others}) {
            const QxTest::ScriptRun run = runPage(part.join(QLatin1Char('\n')));
            QVERIFY2(run.exitCode == 0, qPrintable(run.err.right(4000)));
            if (part == first)
                QVERIFY(insertRow(1));
        }
        checkRestarted({2, 3});
    }
};
QX_TEST(TestClusterRestart)
#include "test_clusterrestart.moc"
