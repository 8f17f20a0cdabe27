// Writers on one SQLite file take their turns in the order they come, through the turn file
// beside the database; without that file they still write.

#include "core/database.h"
#include "core/db/fileturns.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <sys/stat.h>
#include <thread>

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

    // Where the turn file cannot be had (here a folder stands in its place), writers still
    // write, one at a time through the engine's own lock.
    void withoutTheTurnFileWritersStillWrite()
    {
        const QString path = QxTest::freshDir(QStringLiteral("turns")) + QStringLiteral("/t.db");
        QVERIFY(QDir().mkpath(Db::FileTurns::pathFor(path)));
        auto db = open(path, true);
        QVERIFY(db);
        QVERIFY(!Db::FileTurns(path).usable());
        QVERIFY(db->execute(Db::SqlStatement("create table qx_t (n integer)")));
        QVERIFY(db->beginTrans());
        QVERIFY(db->execute(Db::SqlStatement("insert into qx_t (n) values (1)")));
        QVERIFY(db->commitTrans());
        Db::Recordset rs;
        QVERIFY(db->query(Db::SqlStatement("select count(*) from qx_t"), rs));
        rs.moveFirst();
        QCOMPARE(rs.toInt(0), 1);
    }
};

QX_TEST(TestFileTurns)
#include "test_fileturns.moc"
