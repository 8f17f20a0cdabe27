// A server connection that goes away: the connection of the test database is killed from a
// second session (KILL CONNECTION) at points of saves, deletes, lock takes and releases, stamp
// reads and message deliveries drawn from a seeded generator, before a statement reaches the
// server or after the server ran it (its answer lost). Every operation goes on on a new
// connection without a message, a committed save is reported saved and is stored once, and the
// next operation works.

#include "core/clock.h"
#include "core/database.h"
#include "core/helpers/locks.h"
#include "core/helpers/passwordhash.h"
#include "core/connection/scrambler.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "messaging/messagestore.h"
#include "shell/users.h"
#include "tasks/catalogues/steps.h"
#include "tasks/data/taskrecord.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace {

// Kills the connections of one database from another session when the chosen statement of
// the watched ones comes.
class Cutter {
public:
    enum class When { Before, AnswerLost };

    explicit Cutter(const QString &dbName) : m_db(dbName)
    {
        Db::DbError err;
        m_admin = Db::openOdbc(QxTest::mariaDbConnectText(), &err);
        Db::setStatementObserver([this](const QString &sql, bool answered) { return observe(sql, answered); });
    }
    ~Cutter() { Db::setStatementObserver(nullptr); }
    bool ready() const { return m_admin != nullptr; }

    // The next operation: statement `at` (from 0) is cut; -1 cuts none, only counts.
    void arm(int at, When when)
    {
        m_at = at;
        m_when = when;
        m_seen = 0;
        m_current = -1;
        m_statements.clear();
        m_cuts = 0;
    }
    int seen() const { return m_seen; }
    int cuts() const { return m_cuts; }
    const QStringList &statements() const { return m_statements; }

    // Kills every session of the database (but this one's).
    bool killAll()
    {
        Db::Recordset rs;
        Db::SqlStatement s("select id from information_schema.processlist where db = ");
        s.rawText(m_db).sql(" and id <> connection_id()");
        if (!m_admin->query(s, rs))
            return false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            m_admin->execute(QStringLiteral("KILL CONNECTION %1").arg(rs.toInt(0)));
        m_admin->clearError();
        return rs.recordCount() > 0;
    }

private:
    bool observe(const QString &sql, bool answered)
    {
        if (m_inside)
            return false;
        m_inside = true;
        bool lost = false;
        if (!answered) {
            m_current = m_seen++;
            m_statements << sql;
            if (m_current == m_at && m_when == When::Before && killAll())
                ++m_cuts;
        } else if (m_current == m_at && m_when == When::AnswerLost && killAll()) {
            ++m_cuts;
            lost = true;
        }
        m_inside = false;
        return lost;
    }

    QString m_db;
    std::unique_ptr<Db::Database> m_admin;
    int m_at = -1;
    When m_when = When::Before;
    int m_seen = 0;
    int m_current = -1;
    int m_cuts = 0;
    bool m_inside = false;
    QStringList m_statements;
};

qint64 scalar(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        SharedDatabase->clearError();
        return -1;
    }
    rs.moveFirst();
    return rs.toInt(0);
}

// The raw texts that no box may show: the driver's and the statements'.
bool showsRawText(const QStringList &texts)
{
    for (const QString &t : texts)
        for (const char *raw : {"[ma-", "Lost connection", "gone away", "insert into", "update ", "delete from", "select "})
            if (t.contains(QLatin1String(raw), Qt::CaseInsensitive))
                return true;
    return false;
}

Tasks::TaskRecord newTask(const QString &comment)
{
    Tasks::TaskRecord r;
    r.noidtache = 1;
    r.commentaire = comment;
    const QDateTime start(QDate(2026, 3, 17), QTime(9, 0));
    r.slices << Tasks::TaskSlice{start, start.addSecs(2 * 3600), 0, 2};
    r.resources << 1;
    r.clients << 1;
    return r;
}

qint64 tasksWith(const QString &comment)
{
    Db::Recordset rs;
    Db::SqlStatement s("select count(*) from qx_taches_desc where commentaire = ");
    s.rawText(comment);
    if (!SharedDatabase->query(s, rs))
        return -1;
    rs.moveFirst();
    return rs.toInt(0);
}

} // namespace

class TestReconnect : public QObject {
    Q_OBJECT

    QString m_dbName;

private slots:
    void init()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb(&m_dbName));
        ComputerName = QStringLiteral("POSTE-A");
        CurrentUserCode = QStringLiteral("dupont");
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 59)));
        QVERIFY(lecturesbase::ReadChangeStamp());
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        QxTest::closeSharedDatabase();
    }

    // Each operation with its connection cut before or after each of a dozen of its statements
    // drawn at random (the commit always among them), then the same operation uncut.
    void operationsGoOnAfterACut_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *op : {"new task", "changed task", "deleted task", "lock take", "lock release", "stamp read", "step",
                               "message", "delivery"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void operationsGoOnAfterACut()
    {
        QFETCH(QString, operation);
        Cutter cut(m_dbName);
        QVERIFY(cut.ready());
        QxTest::MsgRecorder messages;
        PasswordHash::SetDefaultIterations(1);
        const QString me = Codage::EncodeText(CurrentUserCode);
        if (operation == QLatin1String("message") || operation == QLatin1String("delivery")) {
            Users::UserEdit u;
            u.code = CurrentUserCode;
            u.label = QStringLiteral("Dupont Ø");
            u.creating = true;
            u.setPassword = true;
            u.password = QStringLiteral("zażółć");
            QVERIFY(Users::SaveUser(u));
        }

        int serial = 0;
        qint64 task = 0;
        // Runs the operation once; *reported: what it answered; *stored: what the database
        // holds of it afterwards (it must be the same).
        auto runOnce = [&](bool *reported, bool *stored) {
            ++serial;
            const QString comment = QStringLiteral("Tâche Ø %1").arg(serial);
            if (operation == QLatin1String("new task")) {
                Tasks::TaskRecord r = newTask(comment);
                *reported = Tasks::SaveTask(r);
                const qint64 n = tasksWith(comment);
                QVERIFY2(n <= 1, "a task saved twice");
                *stored = n == 1;
            } else if (operation == QLatin1String("changed task") || operation == QLatin1String("deleted task")) {
                Tasks::TaskRecord r = newTask(QStringLiteral("Base %1").arg(serial));
                cut.arm(-1, Cutter::When::Before);
                QVERIFY(Tasks::SaveTask(r));
                task = r.noid;
                cut.arm(m_nextAt, m_nextWhen);
                if (operation == QLatin1String("changed task")) {
                    Tasks::TaskRecord loaded;
                    QCOMPARE(Tasks::LoadTask(task, loaded), Tasks::LoadResult::Loaded);
                    loaded.commentaire = comment;
                    *reported = Tasks::SaveTask(loaded);
                    *stored = tasksWith(comment) == 1;
                    // One snapshot of the change, never two.
                    QVERIFY(scalar(QStringLiteral("select count(*) from histo_taches_desc where typehisto = 0 and noid = %1").arg(task)) == (*stored ? 1 : 0));
                } else {
                    *reported = Tasks::DeleteTask(task);
                    *stored = scalar(QStringLiteral("select count(*) from qx_taches_desc where noid = %1").arg(task)) == 0;
                }
            } else if (operation == QLatin1String("lock take")) {
                *reported = lecturesbase::TakeLock(0, serial);
                *stored = scalar(QStringLiteral("select count(*) from qx_verrou where noid = %1 and nomordi = 'POSTE-A'").arg(serial)) >= 1;
            } else if (operation == QLatin1String("lock release")) {
                cut.arm(-1, Cutter::When::Before);
                QVERIFY(lecturesbase::TakeLock(3, serial));
                cut.arm(m_nextAt, m_nextWhen);
                *reported = lecturesbase::ReleaseLocks(3);
                *stored = scalar(QStringLiteral("select count(*) from qx_verrou where typeverrou = 3")) == 0;
            } else if (operation == QLatin1String("stamp read")) {
                LastRefreshStamp.clear();
                *reported = lecturesbase::ReadChangeStamp();
                *stored = !LastRefreshStamp.isEmpty();
            } else if (operation == QLatin1String("step")) {
                qint64 n = 0;
                *reported = Steps::Save(*SharedDatabase, 0, comment, {}, &n) == Tx::Outcome::Done;
                const qint64 rows = scalar(QStringLiteral("select count(*) from qx_etapes where libetape = '%1'").arg(comment));
                QVERIFY2(rows <= 1, "a step saved twice");
                *stored = rows == 1 && (!*reported || scalar(QStringLiteral("select count(*) from qx_etapes where noetape = %1").arg(n)) == 1);
            } else {
                Messages::Outgoing m;
                m.title = comment;
                m.text = QStringLiteral("Texte Ω");
                m.receipt = operation == QLatin1String("delivery");
                if (operation == QLatin1String("delivery")) {
                    // A message to this user, then its delivery (with a receipt) under the cut.
                    cut.arm(-1, Cutter::When::Before);
                    QCOMPARE(Messages::WriteMessage(*SharedDatabase, m, me, {me}).outcome, Messages::SendOutcome::Sent);
                    QVector<Messages::MessageRow> rows;
                    QVERIFY(Messages::ReadUndelivered(*SharedDatabase, me, Clock::today(), &rows));
                    const auto sent = std::find_if(rows.cbegin(), rows.cend(), [&](const Messages::MessageRow &r) { return r.titre == comment; });
                    QVERIFY(sent != rows.cend());
                    cut.arm(m_nextAt, m_nextWhen);
                    const Messages::ClaimResult c =
                        Messages::ClaimDelivery(*SharedDatabase, *sent, me, ComputerName, Clock::now(), [] { return true; });
                    *reported = c.outcome == Messages::ClaimOutcome::Claimed;
                    const qint64 receipts = scalar(QStringLiteral("select count(*) from qx_messages where noidmessageori = %1").arg(sent->noidmessage));
                    QVERIFY2(receipts <= 1, "a receipt written twice");
                    *stored = receipts == 1
                              && scalar(QStringLiteral("select count(*) from qx_messages where archivedest = 1 and titre = '%1'").arg(comment)) == 1;
                } else {
                    *reported = Messages::WriteMessage(*SharedDatabase, m, me, {me}).outcome == Messages::SendOutcome::Sent;
                    const qint64 rows = scalar(QStringLiteral("select count(*) from qx_messages where titre = '%1'").arg(comment));
                    QVERIFY2(rows <= 1, "a message sent twice");
                    *stored = rows == 1;
                }
            }
        };

        // The statements of one uncut run.
        m_nextAt = -1;
        cut.arm(-1, Cutter::When::Before);
        bool reported = false, stored = false;
        runOnce(&reported, &stored);
        QVERIFY(reported && stored);
        const QStringList uncut = cut.statements();
        QVERIFY(!uncut.isEmpty());

        QRandomGenerator random(38);
        QList<QPair<int, Cutter::When>> points;
        for (int i = 0; i < 12; ++i)
            points.append({int(random.bounded(uncut.size())), random.bounded(2) ? Cutter::When::AnswerLost : Cutter::When::Before});
        const int commit = uncut.lastIndexOf(QStringLiteral("COMMIT"));
        if (commit >= 0)
            points << qMakePair(commit, Cutter::When::AnswerLost) << qMakePair(commit, Cutter::When::Before);

        for (const auto &[at, when] : points) {
            const QString point = QStringLiteral("%1 of %2 (%3) %4").arg(at).arg(uncut.size()).arg(uncut.value(at))
                                      .arg(when == Cutter::When::Before ? QStringLiteral("before") : QStringLiteral("answer lost"));
            m_nextAt = at;
            m_nextWhen = when;
            messages.clear();
            cut.arm(at, when);
            runOnce(&reported, &stored);
            QVERIFY2(cut.cuts() <= 1, qPrintable(point));
            QVERIFY2(reported == stored, qPrintable(point + QStringLiteral(": reported %1, stored %2").arg(reported).arg(stored)));
            QVERIFY2(reported, qPrintable(point + QStringLiteral(": ") + messages.texts().join(QLatin1Char('|'))));
            QVERIFY2(messages.count() == 0, qPrintable(point + QStringLiteral(": ") + messages.texts().join(QLatin1Char('|'))));
            // The next operation, uncut, works on the connection opened again.
            m_nextAt = -1;
            cut.arm(-1, Cutter::When::Before);
            runOnce(&reported, &stored);
            QVERIFY2(reported && stored, qPrintable(point + QStringLiteral(": the next one failed")));
        }
        QVERIFY(!showsRawText(messages.texts()));
    }

    // Locks taken before a cut are still this workstation's after it: another computer is
    // refused them, this one takes them again and its release frees them.
    void locksStayAfterACut()
    {
        Cutter cut(m_dbName);
        QVERIFY(cut.ready());
        QxTest::MsgRecorder messages;
        QVERIFY(lecturesbase::TakeLock(0, 7));
        QVERIFY(cut.killAll());
        QVERIFY(lecturesbase::TakeLock(0, 7));
        QCOMPARE(lecturesbase::tryTakeLock(*SharedDatabase, QStringLiteral("POSTE-B"), 0, 7), lecturesbase::LockOutcome::Busy);
        QVERIFY(cut.killAll());
        QVERIFY(lecturesbase::ReleaseLocks(0));
        QCOMPARE(scalar(QStringLiteral("select count(*) from qx_verrou")), 0);
        QCOMPARE(messages.count(), 0);
    }

    // A cut inside a write transaction: nothing more runs in it, nor in its place outside it,
    // until it is rolled back; the next transaction runs on a new connection.
    void aTransactionLostRunsNothingMore()
    {
        Cutter cut(m_dbName);
        QVERIFY(cut.ready());
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute(Db::SqlStatement("create table qx_t (id integer)")));
        QVERIFY(db.beginTrans());
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_t (id) values (1)")));
        QVERIFY(cut.killAll());
        QVERIFY(!db.execute(Db::SqlStatement("insert into qx_t (id) values (2)")));
        QVERIFY(db.lastError().connectionLost);
        QVERIFY(db.transactionLost());
        QVERIFY(!db.execute(Db::SqlStatement("insert into qx_t (id) values (3)")));
        QVERIFY(!db.commitTrans());
        db.clearError();
        QCOMPARE(scalar(QStringLiteral("select count(*) from qx_t")), 0);
        QVERIFY(db.beginTrans());
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_t (id) values (4)")));
        QVERIFY(db.commitTrans());
        QCOMPARE(scalar(QStringLiteral("select count(*) from qx_t")), 1);
    }

    // A read whose connection was cut before it went runs again on a new connection, whatever
    // the client library answers: a short one meets "lost connection", one longer than the
    // socket's buffer "Write error: Broken pipe".
    void aCutReadRunsAgain_data()
    {
        QTest::addColumn<int>("numbers");
        QTest::addColumn<int>("error");
        QTest::newRow("short") << 3 << 2013;
        QTest::newRow("longer than the socket's buffer") << 200000 << 5014;
    }
    void aCutReadRunsAgain()
    {
        QFETCH(int, numbers);
        QFETCH(int, error);
        Cutter cut(m_dbName);
        QVERIFY(cut.ready());
        QxTest::MsgRecorder messages;
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("create table qx_t (id integer)")));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement("insert into qx_t (id) values (1), (3)")));
        QVector<qint64> ids(numbers);
        std::iota(ids.begin(), ids.end(), 1);
        Db::SqlStatement read("select count(*) from qx_t where id in ");
        read.inList(ids);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database connection lost \\(\\S+ %1\\)").arg(error)));
        cut.arm(0, Cutter::When::Before);
        Db::Recordset rs;
        QVERIFY2(SharedDatabase->query(read, rs), qPrintable(SharedDatabase->lastError().description));
        QCOMPARE(cut.cuts(), 1);
        rs.moveFirst();
        QCOMPARE(rs.toInt(0), qint64(2));
        QCOMPARE(messages.count(), 0);
    }

    // A read state whose connection is cut part way: its reads that follow fail, as one failure
    // told once, rather than read another state on a new connection; the next reads go on. One
    // whose connection had gone before it began begins on a new one, untold.
    void aReadStateCutPartWayFails()
    {
        Cutter cut(m_dbName);
        QVERIFY(cut.ready());
        QxTest::MsgRecorder messages;
        Db::Database &db = *SharedDatabase;
        QVERIFY(db.execute(Db::SqlStatement("create table qx_t (id integer)")));
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_t (id) values (1), (3)")));
        const Db::SqlStatement count("select count(*) from qx_t");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database connection lost")));
        cut.arm(3, Cutter::When::Before); // its isolation, its start, a read, then the cut
        {
            const Db::ReadState one(&db);
            Db::Recordset rs;
            QVERIFY(db.query(count, rs));
            QVERIFY(!db.query(count, rs));
            QVERIFY(db.lastError().connectionLost);
            QVERIFY(!db.query(count, rs));
            QCOMPARE(cut.cuts(), 1);
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des données"), Msg::Ok | Msg::Critical);
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des données"), Msg::Ok | Msg::Critical);
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.messages()[0].text, Db::serverNotAnswering());
        db.clearError();
        QCOMPARE(scalar(QStringLiteral("select count(*) from qx_t")), 2);

        messages.clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database connection lost")));
        cut.arm(0, Cutter::When::Before);
        {
            const Db::ReadState one(&db);
            QVERIFY(db.readOpen());
            QCOMPARE(scalar(QStringLiteral("select count(*) from qx_t")), 2);
        }
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(messages.count(), 0);
    }

    // A session's commit mark goes when it closes, also after its connection went away (then on
    // a new connection), so that the table holds the marks of open sessions only.
    void theCommitMarkGoesWithItsSession_data()
    {
        QTest::addColumn<QString>("loss");
        QTest::newRow("none") << "none";
        QTest::newRow("connection killed") << "killed";
        QTest::newRow("connection killed, then a statement failed") << "failed";
    }
    void theCommitMarkGoesWithItsSession()
    {
        QFETCH(QString, loss);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        QxTest::ServerOutage outage;
        QVERIFY(outage.ready());
        QxTest::MsgRecorder messages;
        auto marks = [&] {
            Db::Recordset rs;
            return other->query(Db::SqlStatement("select count(*) from qx_commits"), rs) && rs.recordCount() == 1 ? (rs.moveFirst(), rs.toInt(0)) : -1;
        };
        const qint64 before = marks();
        QVERIFY(before >= 0);
        QVERIFY(lecturesbase::TakeLock(0, 1)); // a transaction that writes
        QCOMPARE(marks(), before + 1);
        if (loss != QLatin1String("none")) {
            QVERIFY(outage.down());
            if (loss == QLatin1String("failed"))
                QVERIFY(!SharedDatabase->execute(Db::SqlStatement("update qx_verrou set noid = 2 where noid = 1")));
            QVERIFY(outage.back());
            QCoreApplication::processEvents();
        }
        SharedDatabase->close();
        QCOMPARE(marks(), before);
    }

    // A commit whose answer was lost while the server stays away may have been stored: the user
    // is told so, never that it was not made; once the server answers again, the commit mark
    // tells what became of it, and the user is told that once.
    void aCommitLeftInDoubtIsSettledOnceTheServerAnswers_data()
    {
        QTest::addColumn<bool>("landed"); // the server ran the commit before it went away
        QTest::newRow("stored") << true;
        QTest::newRow("not stored") << false;
    }
    void aCommitLeftInDoubtIsSettledOnceTheServerAnswers()
    {
        QFETCH(bool, landed);
        QxTest::ServerOutage outage;
        QVERIFY(outage.ready());
        QxTest::MsgRecorder messages;
        const QString comment = landed ? QStringLiteral("Tâche Ø en doute") : QStringLiteral("Tâche 中 en doute");
        bool cut = false;
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            if (cut || sql != QLatin1String("COMMIT") || answered != landed)
                return false;
            cut = outage.down();
            return answered;
        });
        Tasks::TaskRecord r = newTask(comment);
        QVERIFY(!Tasks::SaveTask(r));
        Db::setStatementObserver({});
        QVERIFY(cut);
        QCOMPARE(messages.texts(), QStringList{Db::serverMayHaveSaved(true)});
        QVERIFY(outage.back());
        QCoreApplication::processEvents();
        QVERIFY(SharedDatabase->reconnect()); // as the board's poll does
        QTRY_COMPARE(messages.count(), 2);
        QCOMPARE(messages.messages().last().text, Db::commitSettled(landed, QTime::currentTime()));
        QCOMPARE(tasksWith(comment), landed ? 1 : 0);
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 2);
    }

    // A save whose transaction goes with the connection at a read inside it, and whose second
    // run cannot begin (the server stays away): the message of that read, left out then, is
    // told as the server's notice, once.
    void aSaveLostInsideItsTransactionIsTold()
    {
        QxTest::ServerOutage outage;
        QVERIFY(outage.ready());
        QxTest::MsgRecorder messages;
        bool cut = false;
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            if (!cut && !answered && SharedDatabase->transactionDepth() > 0 && sql.startsWith(QLatin1String("select utilmaj from qx_refresh")))
                cut = outage.down();
            return false;
        });
        Tasks::TaskRecord r = newTask(QStringLiteral("Tâche Ω perdue"));
        QVERIFY(!Tasks::SaveTask(r));
        Db::setStatementObserver({});
        QVERIFY(cut);
        QCOMPARE(messages.texts(), QStringList{Db::serverNotAnswering()});
        QVERIFY(outage.back());
        QCoreApplication::processEvents();
        QCOMPARE(tasksWith(QStringLiteral("Tâche Ω perdue")), 0);
    }

    // Each connection counts its troubles from zero: the first trouble of a connection opened
    // after another's was told is told too.
    void eachConnectionsFirstTroubleIsTold()
    {
        QxTest::MsgRecorder messages;
        for (int connection = 0; connection < 2; ++connection) {
            QxTest::ServerOutage outage; // a connection of its own
            QVERIFY(outage.ready());
            QVERIFY(outage.down());
            QVERIFY(!lecturesbase::ReadChangeStamp());
            QVERIFY(outage.back());
        }
        QCOMPARE(messages.texts(), QStringList({Db::serverNotAnswering(), Db::serverNotAnswering()}));
    }

    // Marks that no session has written for a day were left by sessions that ended without
    // removing theirs (a lost connection, a stopped program): they go when a workstation
    // connects. The table of an older build gets the time, and its marks still go in.
    void oldCommitMarksGoWhenAWorkstationConnects_data()
    {
        QTest::addColumn<bool>("olderTable");
        QTest::newRow("current table") << false;
        QTest::newRow("older build's table") << true;
    }
    void oldCommitMarksGoWhenAWorkstationConnects()
    {
        QFETCH(bool, olderTable);
        Db::Database &db = *SharedDatabase;
        if (olderTable) {
            QVERIFY(db.execute(Db::SqlStatement("drop table qx_commits")));
            QVERIFY(db.execute(Db::SqlStatement("create table qx_commits (noid bigint not null primary key, numtx bigint not null)")));
            QVERIFY(db.execute(Db::SqlStatement("insert into qx_commits (noid, numtx) values (1, 5)")));
            QVERIFY(Connection::CreateOrUpgradeSchema());
            QCOMPARE(scalar(QStringLiteral("select count(*) from qx_commits where noid = 1 and datemaj > now() - interval 1 hour")), 1);
            // An older build's mark.
            QVERIFY(db.execute(Db::SqlStatement("insert into qx_commits (noid, numtx) values (2, 6) on duplicate key update numtx = values(numtx)")));
            QCOMPARE(scalar(QStringLiteral("select count(*) from qx_commits where noid = 2 and datemaj > now() - interval 1 hour")), 1);
        }
        QVERIFY(db.execute(Db::SqlStatement("delete from qx_commits")));
        QVERIFY(db.execute(Db::SqlStatement("insert into qx_commits (noid, numtx, datemaj) values (1, 5, now() - interval 2 day), "
                                            "(2, 6, now() - interval 23 hour), (3, 7, now())")));
        QVERIFY(Connection::CreateOrUpgradeSchema());
        Db::Recordset rs;
        QVERIFY(db.query(Db::SqlStatement("select group_concat(noid order by noid) from qx_commits"), rs));
        rs.moveFirst();
        QCOMPARE(rs.text(0), QStringLiteral("2,3"));
    }

private:
    int m_nextAt = -1;
    Cutter::When m_nextWhen = Cutter::When::Before;
};

QX_TEST(TestReconnect)
#include "test_reconnect.moc"
