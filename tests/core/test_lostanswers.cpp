// Answers lost on the way, made certain by a proxy between the workstation and its server (or a
// node of the cluster) that holds a statement back from the server and cuts the workstation's
// connection: the server's session then goes on after the workstation has lost it. A commit
// whose answer was lost is settled only once the old session can no longer commit; the
// program's own lock writes left in doubt are settled by the program, never told as the
// user's save, and neither is the message poll's claim of a message it shows; every operation
// that fails is told once, whichever of its statements lost the connection; a write run again
// on a new connection starts afresh; an action after an outage connects again first; a change
// whose answer was lost is told as it may stand; the board's own refresh tells nothing; a
// renumbering that landed in doubt is told once settled.

#include "core/clock.h"
#include "core/schema/schema.h"
#include "core/connection/description.h"
#include "core/connection/registry.h"
#include "core/database.h"
#include "core/db/odbcdatabase.h"
#include "core/helpers/locks.h"
#include "core/helpers/passwordhash.h"
#include "core/sharedstate.h"
#include "messaging/messagepoll.h"
#include "messaging/messagestore.h"
#include "messaging/postit.h"
#include "planning/view/planning.h"
#include "resources/resourcestore.h"
#include "shell/adminseed.h"
#include "tasks/data/boardwrites.h"
#include "tasks/data/taskhistory.h"
#include "tasks/data/taskrecord.h"
#include "tests/messaging/messagingfixture.h"
#include "tests/support/holdingproxy.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "tests/tasks/taskfixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using QxTest::HoldingProxy;

namespace {

bool mainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

qint64 count(Db::Database &db, const QString &sql)
{
    Db::Recordset rs;
    if ((db.clusterNode() && !db.execute(Db::SqlStatement("set session wsrep_sync_wait = 15"))) || !db.query(Db::SqlStatement(sql), rs)
        || rs.recordCount() != 1) {
        db.clearError();
        return -1;
    }
    rs.moveFirst();
    return rs.toInt(0);
}

// The rows of a statement, one text a row, read once the node has applied every commit of the
// cluster; "?" when the read failed.
QString rowsOf(Db::Database &db, const QString &sql)
{
    Db::Recordset rs;
    if ((db.clusterNode() && !db.execute(Db::SqlStatement("set session wsrep_sync_wait = 15"))) || !db.query(Db::SqlStatement(sql), rs)) {
        db.clearError();
        return QStringLiteral("?");
    }
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << (rs.isNull(c) ? QStringLiteral("NULL") : rs.text(c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// What the task writes store: the tasks, their slices and resources, and the snapshots.
QString storedTasks(Db::Database &db)
{
    QStringList parts;
    for (const char *sql : {"select noid, noidtache, commentaire, blocage from qx_taches_desc order by noid",
                            "select noid, noiddate, datedeb, datefin from qx_taches_dates order by noid, noiddate",
                            "select noid, noidressource from qx_taches_ressources order by noid, noidressource",
                            "select nomordi, nohisto, typehisto, noid, commentaire, empreinte from histo_taches_desc order by nomordi, nohisto",
                            "select nomordi, nohisto, noid, noiddate, datedeb from histo_taches_dates order by nomordi, nohisto, noiddate"})
        parts << rowsOf(db, QString::fromLatin1(sql));
    return parts.join(QStringLiteral("\n--\n"));
}

// The column "where" of a table, a row on the test server and one on the cluster.
void addWhereRows()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("server") << "server";
    QTest::newRow("cluster") << "cluster";
}

// The numbers of the messages that the post-its on screen show, found by their names.
QStringList postitsOnScreen()
{
    QStringList shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("postit") && w->isVisible())
            if (auto *number = w->findChild<QLabel *>(QStringLiteral("NoIdMess")))
                shown << number->text();
    return shown;
}

// The workstation's database, through the proxy: on the test server, or on the first node of
// the cluster (the proxy may then send new connections to the second). The direct connect
// texts stay for the checks.
struct Through {
    QString dbName;
    QStringList direct; // the server, or the cluster's nodes
    std::unique_ptr<HoldingProxy> proxy;
    // The workstation's connection closes while its proxy is there.
    ~Through() { QxTest::closeSharedDatabase(); }

    bool open(const QString &where)
    {
        const bool cluster = where == QLatin1String("cluster");
        if (cluster ? !QxTest::openFreshGalera(&dbName) : !QxTest::openFreshMariaDb(&dbName))
            return false;
        direct = cluster ? QxTest::galeraConnectTexts(dbName) : QStringList{QxTest::mariaDbConnectText(dbName)};
        proxy = std::make_unique<HoldingProxy>(QxTest::serverPort(direct.first()));
        if (!proxy->ready())
            return false;
        Db::DbError err;
        SharedDatabase = Db::openOdbc(proxy->through(direct.first()), &err);
        return SharedDatabase != nullptr;
    }
    // The next statement that holds part is held back from the server, which answers no new
    // connection from then on; *held tells that it came.
    void holdWithServerAway(const QString &part, bool *held)
    {
        *held = false;
        Db::setStatementObserver([this, part, held](const QString &sql, bool answered) {
            if (!*held && !answered && sql.contains(part)) {
                proxy->arm();
                proxy->refuse(true);
                *held = true;
            }
            return false;
        });
    }
    // The held statement goes on to the server (lands) or its session ends, the server answers
    // again, and the workstation's connection is opened again, as the polls do.
    bool serverBack(bool lands)
    {
        bool ok = true;
        if (proxy->holding()) {
            if (lands)
                ok = proxy->release();
            else
                proxy->dropHeld();
        }
        proxy->refuse(false);
        QCoreApplication::processEvents();
        ok = SharedDatabase->reconnect() && ok;
        QCoreApplication::processEvents();
        return ok;
    }
    // A connection of the checks, straight to the server or to a node.
    std::unique_ptr<Db::Database> check(int node = 0) const
    {
        Db::DbError err;
        return Db::openOdbc(direct.value(node), &err);
    }
};

// The verdict on a lost commit waits for the old session's end as long as the tests wait for an
// event (the program's own wait is 10 s), so that on a loaded machine, where the test sees the
// verdict wait and lets the old session go later, that session still ends within the wait.
struct LongVerdicts {
    const int previous = Db::verdictWaitSeconds();
    LongVerdicts() { Db::setVerdictWaitSeconds(QxTest::EventWaitMs / 1000); }
    ~LongVerdicts() { Db::setVerdictWaitSeconds(previous); }
};

} // namespace

// The workstation's database through the proxy, on the test server or the cluster ("server",
// "cluster"), with its change stamp read; the test skipped when that server is not there.
#define THROUGH_OPEN(db, where) \
    do { \
        if ((where) == QLatin1String("server")) \
            QX_REQUIRE_MARIADB(); \
        else \
            QX_REQUIRE_GALERA(); \
        QVERIFY((db).open(where)); \
        QVERIFY(lecturesbase::ReadChangeStamp()); \
    } while (0)

class TestLostAnswers : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ComputerName = QStringLiteral("POSTE-A");
        CurrentUserCode = QStringLiteral("dupont");
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 59)));
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<postit *>(w))
                p->Quitter_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Db::setStatementObserver({});
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
    }

    // A save whose COMMIT the server runs only after the workstation lost its answer: the
    // workstation, on a new connection (to the same server or node, or moved to another node),
    // reads the save's mark while the old session may still commit. Its verdict waits until
    // the old session can no longer commit: the save is reported saved, and is stored once.
    void aCommitLandingLateIsStoredOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("lands"); // the old session commits, or ends without its commit
        for (bool lands : {true, false}) {
            const char *how = lands ? "landing" : "dropped";
            QTest::addRow("server, %s", how) << "server" << false << lands;
            QTest::addRow("cluster, same node, %s", how) << "cluster" << false << lands;
            QTest::addRow("cluster, moved to another node, %s", how) << "cluster" << true << lands;
        }
    }
    void aCommitLandingLateIsStoredOnce()
    {
        QFETCH(QString, where);
        QFETCH(bool, moved);
        QFETCH(bool, lands);
        LongVerdicts longVerdicts;
        Through db;
        THROUGH_OPEN(db, where);
        const quint16 other = moved ? QxTest::serverPort(db.direct.at(1)) : 0;
        QVERIFY(!moved || other != 0);
        QxTest::RawOdbc watch(db.direct.value(moved ? 1 : 0));
        QVERIFY(watch.ready());
        QxTest::MsgRecorder rec;

        // 1 the commit held, 2 the verdict's read sent, 3 answered; then the held commit goes
        // to the server (or its session ends) once that read waits for a lock or has been
        // answered, or, on another node, once the workstation is about to commit after it.
        std::atomic<int> phase{0};
        std::atomic<bool> committing{false}, over{false};
        std::mutex m;
        std::condition_variable cv;
        bool released = false;
        std::thread helper([&] {
            {
                std::unique_lock<std::mutex> lock(m);
                if (!cv.wait_for(lock, std::chrono::milliseconds(QxTest::EventWaitMs), [&] { return phase >= 2 || released; }) || released)
                    return;
            }
            const QString waiting = QStringLiteral("select count(*) from information_schema.innodb_trx t join information_schema.processlist p "
                                                   "on p.id = t.trx_mysql_thread_id where t.trx_state = 'LOCK WAIT' and p.db = '%1'")
                                        .arg(db.dbName);
            // The server draws its table of transactions again every tenth of a second.
            while (!(phase == 3 && !moved) && !committing && !over && (moved || watch.scalar(waiting) == 0))
                std::this_thread::sleep_for(std::chrono::milliseconds(moved ? 1 : 100));
            if (lands)
                db.proxy->release();
            else
                db.proxy->dropHeld();
            std::lock_guard<std::mutex> lock(m);
            released = true;
            cv.notify_all();
        });
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            if (!mainThread())
                return false;
            if (phase == 0 && !answered && sql == QLatin1String("COMMIT")) {
                db.proxy->arm();
                if (moved)
                    db.proxy->sendTo(other);
                phase = 1;
            } else if (phase >= 1 && phase < 3 && sql.contains(QLatin1String("numtx from ") + QLatin1String(Db::CommitMarkTable))) {
                std::lock_guard<std::mutex> lock(m);
                phase = answered ? 3 : 2;
                cv.notify_all();
            } else if (phase >= 2 && !answered && sql == QLatin1String("COMMIT")) {
                // Nothing commits after the verdict's read before the old session's commit ran.
                committing = true;
                std::unique_lock<std::mutex> lock(m);
                cv.wait_for(lock, std::chrono::milliseconds(QxTest::EventWaitMs), [&] { return released; });
            }
            return false;
        });
        Tasks::TaskRecord r = TaskFixture::simpleTask(QStringLiteral("Tâche Ø Ł Ω 中 tardive"));
        const bool saved = Tasks::SaveTask(r);
        Db::setStatementObserver({});
        {
            std::lock_guard<std::mutex> lock(m);
            over = true;
            released = released || phase < 2;
            cv.notify_all();
        }
        helper.join();
        QVERIFY(phase >= 2);
        std::unique_ptr<Db::Database> check = db.check(moved ? 1 : 0);
        QVERIFY(check);
        QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_taches_desc where commentaire = 'Tâche Ø Ł Ω 中 tardive'")), 1);
        QVERIFY2(saved, qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(rec.count(), 0);
    }

    // The commit of one of the program's own writes loses its answer while the server stays
    // away (the take of a record the user opens, the take of a task its window has just
    // created, the release of a window that closes; on a database that lacks them, the first
    // change stamp, the administrator and group 0), and the old session commits it, or not,
    // once the server answers again. The user is told of what they asked for alone: an opening
    // not made, nothing else; no word of a save that may have been stored or has to be made
    // again. The program settles the write itself: no lock of this computer's is left on the
    // record, which another computer then takes; the next open finds what landed, or writes it,
    // once.
    void anOwnWriteLeftInDoubtIsTheProgramsOwn_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("lands");
        for (const char *where : {"server", "cluster"})
            for (const char *write : {"take", "own take", "release", "first stamp", "administrators"})
                for (bool lands : {true, false})
                    QTest::addRow("%s, %s, %s", where, write, lands ? "landing" : "dropped") << where << write << lands;
    }
    void anOwnWriteLeftInDoubtIsTheProgramsOwn()
    {
        QFETCH(QString, where);
        QFETCH(QString, write);
        QFETCH(bool, lands);
        PasswordHash::SetDefaultIterations(1);
        LongVerdicts longVerdicts;
        Through db;
        THROUGH_OPEN(db, where);
        const bool stamp = write == QLatin1String("first stamp");
        const bool seed = write == QLatin1String("administrators");
        if (write == QLatin1String("release"))
            QVERIFY(lecturesbase::TakeLock(0, 7));
        if (stamp)
            QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_refresh")));
        const auto run = [&] {
            if (write == QLatin1String("take"))
                return lecturesbase::TakeLock(0, 7);
            if (write == QLatin1String("own take"))
                return lecturesbase::TakeOwnLock(0, 7);
            if (write == QLatin1String("release"))
                return lecturesbase::ReleaseLock(0, 7);
            return stamp ? lecturesbase::ReadChangeStamp() : lecturesbase::EnsureAdministrators();
        };
        QxTest::MsgRecorder rec;
        bool held = false;
        db.holdWithServerAway(QStringLiteral("COMMIT"), &held);
        QVERIFY(!run());
        Db::setStatementObserver({});
        QVERIFY(held && db.proxy->holding());
        const bool silent = write == QLatin1String("own take") || write == QLatin1String("release");
        const QStringList told = silent ? QStringList() : QStringList{Db::serverNotAnswering()};
        QCOMPARE(rec.texts(), told);

        QVERIFY(db.serverBack(lands));
        QVERIFY(stamp || seed ? run() : lecturesbase::ReadChangeStamp());
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), told);
        std::unique_ptr<Db::Database> check = db.check();
        QVERIFY(check);
        if (stamp) {
            QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_refresh")), 1);
        } else if (seed) {
            QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_utilgroupe where nogroupe = 0")), 1);
            QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_groupes where nogroupe = 0")), 1);
        } else {
            QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_verrou where nomordi = 'POSTE-A'")), 0);
            QCOMPARE(lecturesbase::tryTakeLock(*check, QStringLiteral("POSTE-B"), 0, 7), lecturesbase::LockOutcome::Taken);
        }
    }

    // The message poll shows a message (with a read receipt asked for), and its claim of the
    // delivery loses its commit's answer while the server stays away; the old session commits
    // it, or not, once the server answers again, which the next passes find on the same node or
    // on another. The claim is the poll's own: nothing is told, and the message stays on screen
    // in one post-it, delivered once, with one receipt. A post-it its reader deletes before
    // the next pass is not shown again, its message delivered once all the same. A pass whose
    // read of the messages goes with the server tells nothing either, and a later one shows
    // the message.
    void aDeliveryClaimLeftInDoubtIsThePollsOwn_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("statement"); // a part of the one held
        QTest::addColumn<bool>("lands");
        QTest::addColumn<bool>("deleted");
        for (bool lands : {true, false}) {
            const char *how = lands ? "landing" : "dropped";
            QTest::addRow("server, %s", how) << "server" << false << "COMMIT" << lands << false;
            QTest::addRow("cluster, same node, %s", how) << "cluster" << false << "COMMIT" << lands << false;
            QTest::addRow("cluster, moved to another node, %s", how) << "cluster" << true << "COMMIT" << lands << false;
        }
        for (const char *where : {"server", "cluster"}) {
            QTest::addRow("%s, dropped, deleted by its reader", where) << where << false << "COMMIT" << false << true;
            QTest::addRow("%s, read of the messages", where) << where << false << "select m.noidmessage" << false << false;
        }
    }
    void aDeliveryClaimLeftInDoubtIsThePollsOwn()
    {
        QFETCH(QString, where);
        QFETCH(bool, moved);
        QFETCH(QString, statement);
        QFETCH(bool, lands);
        QFETCH(bool, deleted);
        Through db;
        THROUGH_OPEN(db, where);
        QVERIFY(MsgFixture::seed());
        CurrentUserCode = QStringLiteral("jd");
        Messages::Outgoing m;
        m.title = QStringLiteral("Rappel Ø Ł");
        m.text = QStringLiteral("À lire Ω 中");
        m.receipt = true;
        m.keepCopy = true; // the sender's copy keeps a row deleted by its reader
        const Messages::SendResult sent = Messages::Send(*SharedDatabase, m, MsgFixture::enc(QStringLiteral("martin")),
                                                         {QStringLiteral("U") + MsgFixture::enc(QStringLiteral("jd"))});
        QCOMPARE(int(sent.outcome), int(Messages::SendOutcome::Sent));
        const QString number = QString::number(sent.number);
        QxTest::MsgRecorder rec;
        bool held = false;
        db.holdWithServerAway(statement, &held);
        MessagePoll::ReceiveMessages();
        Db::setStatementObserver({});
        QVERIFY(held && db.proxy->holding());
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(postitsOnScreen(), statement == QLatin1String("COMMIT") ? QStringList{number} : QStringList());

        if (lands)
            QVERIFY(db.proxy->release());
        else
            db.proxy->dropHeld();
        if (moved)
            db.proxy->sendTo(QxTest::serverPort(db.direct.at(1)));
        db.proxy->refuse(false);
        QCoreApplication::processEvents();
        if (deleted) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("postit") && w->isVisible())
                    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Supprimer")), Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (int pass = 0; pass < 2; ++pass) {
            QCoreApplication::processEvents();
            MessagePoll::ReceiveMessages();
            QCoreApplication::processEvents();
            QCOMPARE(postitsOnScreen(), deleted ? QStringList() : QStringList{number});
        }
        QCOMPARE(rec.texts(), QStringList());
        std::unique_ptr<Db::Database> check = db.check(moved ? 1 : 0);
        QVERIFY(check);
        const QString mine = QStringLiteral("select count(*) from qx_messages where noidmessage = %1").arg(sent.number);
        QCOMPARE(count(*check, mine + QStringLiteral(" and archivedest = 1 and dtrecep > '1900-01-01 00:00:00'")), 1);
        QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_messages where noidmessageori = %1").arg(sent.number)), 1);
        QCOMPARE(count(*check, mine + QStringLiteral(" and suppdest = 1")), deleted ? 1 : 0);
    }

    // A save whose connection goes as a statement of its own is on its way (the claim of the
    // writers' turn on a cluster, the begin, the turn, a read of its body), the server then
    // away: the save is told not made, once; so is the next one, tried at once.
    void everyFailedSaveIsToldOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("statement"); // the beginning of the one lost
        QTest::newRow("cluster, claim of the turn") << "cluster" << "select notour from qx_tours";
        QTest::newRow("server, begin") << "server" << "START TRANSACTION";
        QTest::newRow("cluster, begin") << "cluster" << "insert into qx_entx";
        for (const char *where : {"server", "cluster"}) {
            QTest::addRow("%s, turn", where) << where << "insert into qx_tours";
            QTest::addRow("%s, read of the save", where) << where << "select utilmaj from qx_refresh";
        }
    }
    void everyFailedSaveIsToldOnce()
    {
        QFETCH(QString, where);
        QFETCH(QString, statement);
        Through db;
        THROUGH_OPEN(db, where);
        Tasks::TaskRecord first = TaskFixture::simpleTask(QStringLiteral("Tâche Ø d'avant"));
        QVERIFY(Tasks::SaveTask(first));
        QxTest::MsgRecorder rec;
        bool held = false;
        db.holdWithServerAway(statement, &held);
        for (int save = 1; save <= 2; ++save) {
            Tasks::TaskRecord r = TaskFixture::simpleTask(QStringLiteral("Tâche Ω %1").arg(save));
            QVERIFY(!Tasks::SaveTask(r));
            QVERIFY(held);
            QCOMPARE(rec.texts(), QStringList(save, Db::serverNotAnswering()));
        }
        Db::setStatementObserver({});
        db.proxy->dropHeld();
        db.proxy->refuse(false);
        std::unique_ptr<Db::Database> check = db.check();
        QVERIFY(check);
        QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_taches_desc")), 1);
    }

    // A task's save, a board edit, a delete and an undo whose connection goes at any one of
    // their statements, the server then away (as when the node under the workstation is killed),
    // each statement in turn: the write is told once, whichever statement it was (the reads of
    // its snapshot's number and of its print, the writes, the claim and the begin of the second
    // run on a new connection), and nothing of it is stored; its commit's answer lost is told as
    // what may stand, and as not made once the server answers again.
    void aWriteLosingAnyOfItsStatementsIsToldOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("road");
        for (const char *where : {"server", "cluster"})
            for (const char *road : {"new task", "changed task", "board move", "deleted task", "undo"})
                QTest::addRow("%s, %s", where, road) << where << road;
    }
    void aWriteLosingAnyOfItsStatementsIsToldOnce()
    {
        QFETCH(QString, where);
        QFETCH(QString, road);
        Through db;
        THROUGH_OPEN(db, where);
        Tasks::TaskRecord task = TaskFixture::simpleTask(QStringLiteral("Tâche Ø Ł Ω 中"));
        QVERIFY(Tasks::SaveTask(task));
        Tasks::TaskRecord changed = task;
        changed.commentaire = QStringLiteral("Changée Ω");
        QVERIFY(Tasks::SaveTask(changed));
        const auto write = [&] {
            if (road == QLatin1String("new task")) {
                Tasks::TaskRecord r = TaskFixture::simpleTask(QStringLiteral("Nouvelle 中"));
                return Tasks::SaveTask(r);
            }
            if (road == QLatin1String("changed task")) {
                Tasks::TaskRecord r = changed;
                r.commentaire = QStringLiteral("Encore changée Ł");
                return Tasks::SaveTask(r);
            }
            if (road == QLatin1String("board move"))
                return Tasks::BoardWrites::MoveSlice({task.noid, 1, task.slices[0].start, task.slices[0].end}, TaskFixture::at(17, 9),
                                                     TaskFixture::at(17, 12), Tasks::PlanningHours());
            if (road == QLatin1String("deleted task"))
                return Tasks::DeleteTask(task.noid);
            return lecturesbase::UndoLastTaskChange();
        };
        std::unique_ptr<Db::Database> check = db.check();
        QVERIFY(check);
        const QString stored = storedTasks(*check);
        QxTest::MsgRecorder rec;
        // Every write starts on a connection opened again, as after the one before.
        bool held = false;
        db.holdWithServerAway(QStringLiteral("select utilmaj"), &held);
        QVERIFY(!lecturesbase::ReadChangeStamp(true));
        Db::setStatementObserver({});
        QVERIFY(held && db.serverBack(false));
        QCOMPARE(rec.count(), 0);

        QString lost;
        for (int k = 0; lost != QLatin1String("COMMIT"); ++k) {
            QVERIFY2(k < 400, "the write never came to its commit");
            int sent = 0;
            lost.clear();
            Db::setStatementObserver([&](const QString &sql, bool answered) {
                if (answered || !mainThread() || !lost.isEmpty() || sent++ < k)
                    return false;
                lost = sql;
                db.proxy->arm();
                db.proxy->refuse(true);
                return false;
            });
            const bool done = write();
            Db::setStatementObserver({});
            const QString which = QStringLiteral("statement %1: %2; told: %3").arg(k).arg(lost, rec.texts().join(QLatin1Char('|')));
            QVERIFY2(!lost.isEmpty() && !done, qPrintable(which));
            const bool commit = lost == QLatin1String("COMMIT");
            QVERIFY2(rec.texts() == QStringList{commit ? Db::serverMayHaveSaved(true) : Db::serverNotAnswering()}, qPrintable(which));
            QVERIFY(db.serverBack(false));
            if (commit) {
                QVERIFY2(rec.count() == 2 && rec.texts().last().contains(QStringLiteral("il faut la refaire")), qPrintable(which));
            } else {
                QVERIFY2(rec.count() == 1, qPrintable(which));
            }
            QVERIFY2(storedTasks(*check) == stored, qPrintable(which));
            rec.clear();
        }
        // The same write, the server there, is made and tells nothing.
        QVERIFY(write());
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(storedTasks(*check) != stored);
    }

    // A new resource whose first try loses its connection after the row's insert; another
    // workstation stores a resource under that number before the second try: the second try
    // numbers the resource afresh, and the other workstation's resource stays as it was.
    void aWriteRunAgainStartsAfresh_data()
    {
        addWhereRows();
    }
    void aWriteRunAgainStartsAfresh()
    {
        QFETCH(QString, where);
        Through db;
        THROUGH_OPEN(db, where);
        std::unique_ptr<Db::Database> other = db.check();
        QVERIFY(other);
        QxTest::MsgRecorder rec;
        Resources::ResourceRow first;
        first.libelle = QStringLiteral("Première");
        QVERIFY(Resources::SaveResource(*SharedDatabase, &first, {}, nullptr, Resources::AllRights, nullptr, {}) == Tx::Outcome::Done);
        int phase = 0; // 1 the insert's answer lost, 2 the other resource stored
        qint64 taken = 0;
        QString otherError;
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            if (!mainThread() || phase == 2)
                return false;
            if (phase == 0 && answered && sql.startsWith(QLatin1String("insert into qx_ressources"))) {
                phase = 1;
                return true; // the answer lost on the way back: the connection goes
            }
            if (phase == 1 && !answered) {
                phase = 2; // before the second try's first statement
                Resources::ResourceRow theirs;
                theirs.libelle = QStringLiteral("Autre poste Ω");
                if (Resources::SaveResource(*other, &theirs, {}, nullptr, Resources::AllRights, nullptr, {}) == Tx::Outcome::Done)
                    taken = theirs.noid;
                else
                    otherError = other->lastError().description;
            }
            return false;
        });
        Resources::ResourceRow mine;
        mine.libelle = QStringLiteral("Nouvelle Ø 中");
        const Tx::Outcome saved = Resources::SaveResource(*SharedDatabase, &mine, {}, nullptr, Resources::AllRights, nullptr, {});
        Db::setStatementObserver({});
        QCOMPARE(phase, 2);
        QVERIFY2(taken > first.noid, qPrintable(otherError));
        QCOMPARE(int(saved), int(Tx::Outcome::Done));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(mine.noid, taken + 1);
        QCOMPARE(rowsOf(*other, QStringLiteral("select noid, libelle from qx_ressources order by noid")),
                 QStringLiteral("%1|Première\n%2|Autre poste Ω\n%3|Nouvelle Ø 中").arg(first.noid).arg(taken).arg(mine.noid));
    }

    // A change the user asked for, made outside any transaction or inside one, whose statement
    // goes to the server and loses its answer while the server stays away: what is told is true
    // of what is stored. The description's save is one transaction: its write held is rolled
    // back ("not made"), its commit held is settled by the mark and told once found out. The
    // post-it's delete, one statement, may have been stored and is told so; one that never
    // reached the server (its connection already gone) was not made, and is told so.
    void aChangeIsToldAsItStands_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("lands");
        for (const char *where : {"server", "cluster"}) {
            QTest::addRow("%s, description, its write", where) << where << "description write" << true;
            for (bool lands : {true, false})
                QTest::addRow("%s, description, its commit, %s", where, lands ? "landing" : "dropped") << where << "description commit" << lands;
        }
        for (bool lands : {true, false})
            QTest::addRow("server, post-it's delete, %s", lands ? "landing" : "dropped") << "server" << "delete" << lands;
        QTest::newRow("server, post-it's delete, never sent") << "server" << "delete unsent" << false;
    }
    void aChangeIsToldAsItStands()
    {
        QFETCH(QString, where);
        QFETCH(QString, change);
        QFETCH(bool, lands);
        Through db;
        THROUGH_OPEN(db, where);
        const bool description = change.startsWith(QLatin1String("description"));
        QString number;
        if (description) {
            DialogExchange = QStringLiteral("Agence Ø Ł");
            QVERIFY(Connection::WriteDescription());
        } else {
            QVERIFY(MsgFixture::seed());
            CurrentUserCode = QStringLiteral("jd");
            Messages::Outgoing m;
            m.title = QStringLiteral("Rappel Ω");
            m.text = QStringLiteral("À lire 中");
            const Messages::SendResult sent = Messages::Send(*SharedDatabase, m, MsgFixture::enc(QStringLiteral("martin")),
                                                             {QStringLiteral("U") + MsgFixture::enc(QStringLiteral("jd"))});
            QCOMPARE(int(sent.outcome), int(Messages::SendOutcome::Sent));
            number = QString::number(sent.number);
            MessagePoll::ReceiveMessages();
            QCOMPARE(postitsOnScreen(), QStringList{number});
        }
        QxTest::MsgRecorder rec;
        bool held = false;
        if (change == QLatin1String("delete unsent")) {
            // The board's tick loses the connection, silently; the server stays away.
            db.holdWithServerAway(QStringLiteral("select utilmaj"), &held);
            QVERIFY(!lecturesbase::ReadChangeStamp(true));
            db.proxy->dropHeld();
            Db::setStatementObserver({});
            QCoreApplication::processEvents();
        } else {
            db.holdWithServerAway(change == QLatin1String("description write") ? QStringLiteral("qx_description set description")
                                  : description                                ? QStringLiteral("COMMIT")
                                                                               : QStringLiteral("suppdest = 1"),
                                  &held);
        }
        QString told;
        if (description) {
            DialogExchange = QStringLiteral("Siège Ω 中");
            QVERIFY(!Connection::WriteDescription());
            told = change == QLatin1String("description commit") ? Db::serverMayHaveSaved(true) : Db::serverNotAnswering();
        } else {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("postit") && w->isVisible())
                    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Supprimer")), Qt::LeftButton);
            told = change == QLatin1String("delete") ? Db::serverMayHaveSaved(false) : Db::serverNotAnswering();
        }
        Db::setStatementObserver({});
        QVERIFY(held);
        QCOMPARE(rec.texts(), QStringList{told});

        QVERIFY(db.serverBack(lands));
        // A save settled from its mark is told once what became of it.
        const bool settled = change == QLatin1String("description commit");
        QCOMPARE(rec.count(), settled ? 2 : 1);
        if (settled)
            QVERIFY2(rec.texts().last().contains(lands ? QStringLiteral("a bien été enregistrée") : QStringLiteral("il faut la refaire")),
                     qPrintable(rec.texts().last()));
        db.proxy.reset(); // the held session ends
        std::unique_ptr<Db::Database> check = db.check();
        QVERIFY(check);
        const bool stored = lands && change != QLatin1String("description write");
        if (description) {
            QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_description")), 1);
            QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_description where description = 'Siège Ω 中'")), stored ? 1 : 0);
        } else {
            QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_messages where suppdest = 1 and noidmessage = ") + number), stored ? 1 : 0);
        }
    }

    // The board's automatic refresh is the board's own: the server goes away during its tick's
    // read of the change stamp, and nothing is told; the ticks while it stays away tell nothing
    // either, and once it is back a tick finds the change and loads the board again. The user's
    // own refresh, the server away, is told.
    void theBoardsOwnRefreshTellsNothing_data()
    {
        addWhereRows();
    }
    void theBoardsOwnRefreshTellsNothing()
    {
        QFETCH(QString, where);
        QxTest::freshSettings();
        Through db;
        THROUGH_OPEN(db, where);
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("delete from qx_paramplan")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(
            "insert into qx_paramplan (hordeb, horfin, durjour, jourstrav, hordmatmens, horfmatmens, hordapmens, horfapmens, hordmatann, "
            "horfapann) values ('08:00', '18:00', '10:00', '1111100', '08:00', '12:00', '14:00', '18:00', '08:00', '18:00')")));
        UserManagementOn = false;
        Module1::WriteRegistryValue("Planning", "Raffraichissement", "5");
        Module1::WriteRegistryValue("Planning", "RaffAuto", "1");
        auto board = std::make_unique<Planning>();
        board->resize(1000, 600);
        board->show();
        PlanningOpen = true;
        board->Form_Activate();
        QCOMPARE(board->refreshCount(), 1);
        QCOMPARE(board->RefreshSeconds, 5);
        QVERIFY(board->Timer3->isActive());
        QxTest::MsgRecorder rec;
        board->Timer3->setInterval(10);
        // Each tick is due once its last refresh is far enough: the clock stands still.
        const auto tickDue = [&] { board->LastRefreshTime = -3600; };

        bool held = false;
        db.holdWithServerAway(QStringLiteral("select utilmaj from qx_refresh"), &held);
        tickDue();
        QTRY_VERIFY(held);
        Db::setStatementObserver({});
        db.proxy->dropHeld();
        tickDue();
        QTRY_VERIFY(board->LastRefreshTime != -3600); // a tick while the server stays away
        QCOMPARE(rec.texts(), QStringList());

        db.proxy->refuse(false);
        {
            std::unique_ptr<Db::Database> other = db.check();
            QVERIFY(other);
            QVERIFY(other->execute(Db::SqlStatement("update qx_refresh set utilmaj = 'POSTE-B/00036000'")));
        }
        const int before = board->refreshCount();
        tickDue();
        QTRY_VERIFY(board->refreshCount() > before);
        QCOMPARE(rec.texts(), QStringList());

        // The refresh the user asks for.
        board->RefreshSeconds = 0;
        db.holdWithServerAway(QStringLiteral("select utilmaj from qx_refresh"), &held);
        board->item("Raffimmediat")->trigger();
        Db::setStatementObserver({});
        QVERIFY(held);
        QVERIFY(!rec.texts().isEmpty());
        QCOMPARE(rec.texts().first(), Db::serverNotAnswering());
        db.proxy->dropHeld();
        board.reset();
        PlanningOpen = false;
    }

    // The rows an older build stored under one number get numbers of their own at an open, and
    // the commit of that renumbering loses its answer while the server stays away. The open
    // tells what it could not do; once the server answers again, a renumbering that landed is
    // told then, once ("Chacune a maintenant le sien"), and the next open finds nothing to
    // renumber; one that did not land is made and told by the next open.
    void aRenumberingLeftInDoubtIsToldOnceLanded_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("lands");
        for (const char *where : {"server", "cluster"})
            for (bool lands : {true, false})
                QTest::addRow("%s, %s", where, lands ? "landing" : "dropped") << where << lands;
    }
    void aRenumberingLeftInDoubtIsToldOnceLanded()
    {
        QFETCH(QString, where);
        QFETCH(bool, lands);
        Through db;
        THROUGH_OPEN(db, where);
        QStringList stored;
        for (const char *name : {"Dupont SA", "Martin SARL Ø", "Ω 中"})
            stored << QString::fromLatin1(QxTest::ClientRowInsert).arg(7).arg(QString::fromUtf8(name));
        QVERIFY(QxTest::storeAsOlderBuild(QStringLiteral("qx_societes"), stored, false));
        QxTest::MsgRecorder rec;
        bool renumbering = false, held = false;
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            if (answered || held)
                return false;
            if (sql.startsWith(QLatin1String("update qx_societes set noidsoc")))
                renumbering = true;
            else if (renumbering && sql == QLatin1String("COMMIT")) {
                db.proxy->arm();
                db.proxy->refuse(true);
                held = true;
            }
            return false;
        });
        Connection::CreateOrUpgradeSchema();
        Db::setStatementObserver({});
        QVERIFY(held && db.proxy->holding());
        const QString note = QStringLiteral("Chacune a maintenant le sien");
        const auto notes = [&] {
            const QStringList texts = rec.texts();
            return int(std::count_if(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.contains(note); }));
        };
        QCOMPARE(notes(), 0);
        const int toldBefore = rec.count();

        QVERIFY(db.serverBack(lands));
        QCOMPARE(notes(), lands ? 1 : 0);
        QCOMPARE(rec.count(), toldBefore + (lands ? 1 : 0));
        if (lands)
            QVERIFY2(rec.texts().last().contains(QStringLiteral("«\u00a0Ω 中\u00a0» : désormais")), qPrintable(rec.texts().last()));

        QVERIFY(Connection::CreateOrUpgradeSchema());
        QCOMPARE(notes(), 1);
        std::unique_ptr<Db::Database> check = db.check();
        QVERIFY(check);
        QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_societes")), 3);
        QCOMPARE(count(*check, QStringLiteral("select count(distinct noidsoc) from qx_societes")), 3);
        QCOMPARE(count(*check, QStringLiteral("select count(*) from qx_societes where noidsoc = 7 and libsoc = 'Dupont SA'")), 1);
    }

    // During an outage the message poll tries the server in vain; the server is back, and the
    // user's click comes in the same turn of the event loop as the poll's try (it waited while
    // the poll ran): the click's action opens the connection again first, and is done.
    void anActionAfterAnOutageConnectsFirst()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb());
        QVERIFY(lecturesbase::ReadChangeStamp());
        QxTest::ServerOutage outage;
        QVERIFY(outage.ready());
        QxTest::MsgRecorder rec;
        QVERIFY(outage.down());
        QVERIFY(!lecturesbase::ReadChangeStamp());
        QCOMPARE(rec.texts(), QStringList{Db::serverNotAnswering()});
        QCoreApplication::processEvents();

        QWidget window;
        auto *open = new QPushButton(QStringLiteral("Ouvrir"), &window);
        bool taken = false;
        connect(open, &QPushButton::clicked, [&] { taken = lecturesbase::TakeLock(0, 3); });
        window.show();
        bool polled = false, back = false;
        QTimer poll;
        poll.setSingleShot(true);
        connect(&poll, &QTimer::timeout, [&] {
            MessagePoll::ReceiveMessages();
            polled = true;
            back = outage.back();
            QTest::mouseClick(open, Qt::LeftButton);
        });
        poll.start(0);
        QTRY_VERIFY(polled);
        QVERIFY(back);
        QVERIFY2(taken, qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(rec.count(), 1);
    }
};

QX_TEST(TestLostAnswers)
#include "test_lostanswers.moc"
