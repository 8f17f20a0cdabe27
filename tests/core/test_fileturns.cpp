// Writers on one SQLite file take their turns in the order they come, through the turn file
// beside the database; without that file they still write.

#include "core/database.h"
#include "core/db/fileturns.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::unique_ptr<Db::Database> open(const QString &path, bool create = false)
{
    Db::DbError err;
    auto db = Db::openSqliteFile(path, QString(), create, &err);
    if (!db)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(err.description));
    return db;
}

// The next ticket the turn file will hand out.
quint64 nextTicket(const QString &path)
{
    QFile f(Db::FileTurns::pathFor(path));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray b = f.read(8);
    return b.size() == 8 ? qFromLittleEndian<quint64>(b.constData()) : 0;
}

// Another process that holds a read lock on the turn file's first bytes, the door every writer
// takes to draw its ticket (any user who can read the file can do so), until it ends.
class DoorHolder {
public:
    explicit DoorHolder(const QString &turnFile)
    {
        const QByteArray path = QFile::encodeName(turnFile);
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe after a fork: the child holds the lock until its pipe closes.
            ::close(ready[0]);
            ::close(hold[1]);
            const int fd = ::open(path.constData(), O_RDONLY);
            struct flock fl = {};
            fl.l_type = F_RDLCK;
            fl.l_whence = SEEK_SET;
            fl.l_len = 8;
            const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0;
            if (::write(ready[1], &held, 1) == 1) {
                char c;
                while (::read(hold[0], &c, 1) < 0 && errno == EINTR) {
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        char held = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held;
        ::close(ready[0]);
    }
    ~DoorHolder() { end(); }
    bool holding() const { return m_holding; }
    bool stop()
    {
        int status = 0;
        return ::kill(m_pid, SIGSTOP) == 0 && ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    // The process ends, and its locks with it, before this returns.
    void end()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
    }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
    bool m_holding = false;
};

} // namespace

class TestFileTurns : public QObject {
    Q_OBJECT
private slots:
    // A writer holds the file; four more come one after the other while it does: they write
    // in the order they came, each once the one before has committed.
    void writersWriteInTheOrderTheyCame()
    {
        const QString path = QxTest::freshDir(QStringLiteral("turns")) + QStringLiteral("/t.db");
        auto first = open(path, true);
        QVERIFY(first);
        QVERIFY(first->execute(Db::SqlStatement("create table qx_t (n integer)")));
        QVERIFY(first->beginTrans());
        QVERIFY(first->execute(Db::SqlStatement("insert into qx_t (n) values (0)")));

        const int writers = 4;
        std::vector<std::unique_ptr<Db::Database>> dbs;
        for (int i = 0; i < writers; ++i) {
            dbs.push_back(open(path));
            QVERIFY(dbs.back());
        }
        std::vector<std::thread> threads;
        std::vector<int> ok(writers, 0);
        for (int i = 0; i < writers; ++i) {
            const quint64 before = nextTicket(path);
            threads.emplace_back([&, i] {
                Db::Database &db = *dbs[size_t(i)];
                ok[size_t(i)] = db.beginTrans() && db.execute(Db::SqlStatement("insert into qx_t (n) values (?)", {i + 1}))
                                && db.commitTrans();
            });
            // The next writer comes once this one has drawn its ticket.
            while (nextTicket(path) == before)
                QThread::yieldCurrentThread();
        }
        QVERIFY(first->commitTrans());
        for (std::thread &t : threads)
            t.join();
        for (int i = 0; i < writers; ++i)
            QVERIFY2(ok[size_t(i)], qPrintable(QString::number(i + 1)));
        Db::Recordset rs;
        QVERIFY(first->query(Db::SqlStatement("select n from qx_t order by rowid"), rs));
        QStringList order;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            order << rs.text(0);
        QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4"));
    }

    // The turn file is its owner's alone; a turn ends with the transaction, whatever ends it.
    void theTurnFileIsPrivateAndTurnsEnd()
    {
        const QString path = QxTest::freshDir(QStringLiteral("turns")) + QStringLiteral("/t.db");
        auto a = open(path, true);
        auto b = open(path);
        QVERIFY(a && b);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(Db::FileTurns::pathFor(path)).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QVERIFY(a->execute(Db::SqlStatement("create table qx_t (n integer)")));
        // Rolled back, committed, or failed at its begin: the other writer's turn comes at once.
        QVERIFY(a->beginTrans());
        QVERIFY(a->rollback());
        QVERIFY(b->beginTrans());
        QVERIFY(b->commitTrans());
        QVERIFY(a->beginTrans());
        QVERIFY(a->beginTrans()); // a savepoint keeps the turn
        QVERIFY(a->commitTrans());
        QVERIFY(a->commitTrans());
        Db::FileTurns probe(path);
        QVERIFY(probe.usable());
        QVERIFY(probe.take(0));
        probe.release();
    }

    // Where the turn file cannot be had, or something else stands in its place (in a folder
    // shared with other users, anyone may put a link there), or other users may open it (and
    // hold its bytes locked), writers still write, one at a time through the engine's own lock,
    // say so in the log, and write nothing through it: a file of the writer's keeps its bytes,
    // and none is made where a link points.
    void withoutTheTurnFileWritersStillWrite_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a file of the writer's") << "link";
        QTest::newRow("a link to no file") << "dangling";
        QTest::newRow("a second name of a file of the writer's") << "hardlink";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a file of another user") << "stranger";
        QTest::newRow("a file others may read, its door held by another process") << "mode 0644";
        QTest::newRow("a file others may write") << "mode 0602";
    }
    void withoutTheTurnFileWritersStillWrite()
    {
        QFETCH(QString, kind);
        const QString dir = QxTest::freshDir(QStringLiteral("turns"));
        const QString path = dir + QStringLiteral("/t.db");
        const QString turns = Db::FileTurns::pathFor(path);
        const QString mine = dir + QStringLiteral("/mine.txt");
        const QByteArray kept("the writer's own text, longer than a ticket");
        {
            QFile f(mine);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kept);
        }
        const QString absent = dir + QStringLiteral("/absent");
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(turns));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(mine, turns));
        else if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(absent, turns));
        else if (kind == QLatin1String("hardlink"))
            QCOMPARE(::link(QFile::encodeName(mine).constData(), QFile::encodeName(turns).constData()), 0);
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(turns).constData(), 0600), 0);
        else if (kind == QLatin1String("stranger")) {
            if (::geteuid() != 0)
                QSKIP("giving a file to another user takes the super-user");
            QVERIFY(Db::FileTurns(path).usable());
            QCOMPARE(::chown(QFile::encodeName(turns).constData(), 4242, 4242), 0);
        }
        std::unique_ptr<DoorHolder> holder;
        if (kind.startsWith(QLatin1String("mode "))) {
            QVERIFY(Db::FileTurns(path).usable());
            QCOMPARE(::chmod(QFile::encodeName(turns).constData(), kind.mid(5).toUInt(nullptr, 8)), 0);
            // Anyone who may read the file may lock the bytes a writer takes to draw a ticket.
            holder = std::make_unique<DoorHolder>(turns);
            QVERIFY(holder->holding());
        }
        const QRegularExpression logged(QStringLiteral("^turn file .*-turns not used \\(.+\\)"));
        QTest::ignoreMessage(QtWarningMsg, logged);
        auto db = open(path, true);
        QVERIFY(db);
        QVERIFY(db->execute(Db::SqlStatement("create table qx_t (n integer)")));
        QVERIFY(db->beginTrans());
        QVERIFY(db->execute(Db::SqlStatement("insert into qx_t (n) values (1)")));
        QVERIFY(db->commitTrans());
        Db::Recordset rs;
        QVERIFY(db->query(Db::SqlStatement("select count(*) from qx_t"), rs));
        rs.moveFirst();
        QCOMPARE(rs.toInt(0), 1);
        QFile f(mine);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kept);
        QVERIFY(!QFileInfo::exists(absent));
        if (holder)
            QCOMPARE(nextTicket(path), quint64(0)); // the writer went on under the engine's lock
        QTest::ignoreMessage(QtWarningMsg, logged);
        QVERIFY(!Db::FileTurns(path).usable());
    }

    // A turn file of the database's owner serves the other users who write to the database.
    void theDatabaseOwnersTurnFileServes()
    {
        if (::geteuid() != 0)
            QSKIP("giving files to another user takes the super-user");
        const QString path = QxTest::freshDir(QStringLiteral("turns")) + QStringLiteral("/t.db");
        QVERIFY(open(path, true));
        QVERIFY(Db::FileTurns(path).usable());
        for (const QString &file : {path, Db::FileTurns::pathFor(path)})
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 4242, 4242), 0);
        Db::FileTurns turns(path);
        QVERIFY(turns.usable());
        QVERIFY(turns.take(0));
        turns.release();
    }

    // The super-user writing another user's database leaves its turn file that user's, made
    // then or left by an earlier run: the owner's own program still takes its turns.
    void theSuperUserLeavesTheTurnFileTheOwners()
    {
        if (::geteuid() != 0)
            QSKIP("giving files to another user takes the super-user");
        const QString path = QxTest::freshDir(QStringLiteral("turns")) + QStringLiteral("/t.db");
        QVERIFY(open(path, true));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 4242, 4343), 0);
        const QByteArray turns = QFile::encodeName(Db::FileTurns::pathFor(path));
        for (bool before : {false, true}) {
            if (!before)
                QCOMPARE(::unlink(turns.constData()), 0);
            else
                QCOMPARE(::chown(turns.constData(), 0, 0), 0);
            auto db = open(path);
            QVERIFY(db);
            QVERIFY(db->execute(Db::SqlStatement("create table if not exists qx_t (n integer)")));
            struct stat st = {};
            QCOMPARE(::stat(turns.constData(), &st), 0);
            QCOMPARE(int(st.st_uid), 4242);
            QCOMPARE(int(st.st_gid), 4343);
            QCOMPARE(int(st.st_mode & 0777), 0600);
        }
    }

    // Another process holds the door (a read lock is enough), running or stopped: a writer
    // waits for it no longer than its time, draws no ticket (it then goes on under the
    // engine's lock), and draws one again once the holder is gone.
    void aHeldDoorKeepsNoWriter_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("held by another process") << false;
        QTest::newRow("held by a stopped process") << true;
    }
    void aHeldDoorKeepsNoWriter()
    {
        QFETCH(bool, stopped);
        const QString path = QxTest::freshDir(QStringLiteral("turns")) + QStringLiteral("/t.db");
        Db::FileTurns turns(path);
        QVERIFY(turns.usable());
        DoorHolder holder(Db::FileTurns::pathFor(path));
        QVERIFY(holder.holding());
        if (stopped)
            QVERIFY(holder.stop());
        auto drawn = std::async(std::launch::async, [&turns] { return turns.take(50); });
        // A writer that waited for ever would hold the test: the holder is ended to free it.
        if (drawn.wait_for(std::chrono::milliseconds(QxTest::EventWaitMs)) != std::future_status::ready) {
            holder.end();
            drawn.wait();
            QFAIL("the writer waited for the door past its time");
        }
        QVERIFY(!drawn.get());
        QVERIFY(!turns.holding());
        holder.end();
        QVERIFY(turns.take(0));
        QVERIFY(turns.holding());
        turns.release();
    }
};

QX_TEST(TestFileTurns)
#include "test_fileturns.moc"
