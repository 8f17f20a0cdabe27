// Lost races: a lock wait that runs out or a clash with another node's commit, however deep in
// a transaction and even untold, runs the outermost transaction again without a message; the named turns hold
// on one server and, through their rows, across the nodes of a cluster; numbered rows and
// record locks keep one owner when two nodes write them at once.
#include "tests/core/test_schema_support.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "core/helpers/locks.h"
#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "tasks/catalogues/steps.h"

using namespace SchemaTest;
using Tx::Outcome;

namespace {

Outcome write(Db::Database &db, const QString &sql) { return db.execute(Db::SqlStatement(sql)) ? Outcome::Done : Outcome::WriteFailed; }

// Runs what, once, just before the first statement that matches prefix goes to its server:
// another workstation's work, done while this one is half way.
class Before {
public:
    Before(const QString &prefix, std::function<void()> what)
    {
        Db::setStatementObserver([this, prefix, what](const QString &sql, bool answered) {
            if (!answered && !m_done && sql.startsWith(prefix)) {
                m_done = true;
                what();
            }
            return false;
        });
    }
    ~Before() { Db::setStatementObserver({}); }
    bool done() const { return m_done; }
private:
    bool m_done = false;
};

// The rows a node holds once it has applied every commit of the cluster.
QStringList causalColumn(Db::Database &db, const QString &sql)
{
    Db::Recordset rs;
    if (!db.execute(Db::SqlStatement("set session wsrep_sync_wait = 15")) || !db.query(Db::SqlStatement(sql), rs))
        return {QStringLiteral("<read failed>")};
    QStringList out;
    for (const QVariantList &row : rs.rows())
        out << row.value(0).toString();
    return out;
}

} // namespace

class TestRaces : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Db::setStatementObserver({});
        QxTest::closeSharedDatabase();
    }

    // A lock wait that runs out in an inner transaction fails the whole: the outermost runs
    // again once the other workstation is done, and the inner failure's message is not shown.
    void raceInsideAnInnerTransactionRunsTheWholeAgain()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb());
        Db::Database &db = *SharedDatabase;
        QCOMPARE(write(db, "insert into qx_zones (noidzone, libzone, coulfond, coultexte) values (1, 'Zone', 0, 0)"), Outcome::Done);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other && other->beginTrans());
        QCOMPARE(write(*other, "update qx_zones set libzone = 'Autre' where noidzone = 1"), Outcome::Done);
        QVERIFY(db.execute(Db::SqlStatement("set session innodb_lock_wait_timeout = 0"))); // no wait at all

        QxTest::MsgRecorder rec;
        int runs = 0;
        const Outcome r = Tx::Run(db, [&] {
            if (++runs == 2)
                other->commitTrans();
            if (write(db, "insert into qx_etapes (noetape, libetape) values (1, 'Étape Ø')") != Outcome::Done)
                return Outcome::WriteFailed;
            return Tx::Run(db, [&] {
                if (write(db, "update qx_zones set libzone = 'Zone Ł 中' where noidzone = 1") == Outcome::Done)
                    return Outcome::Done;
                Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour des zones"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
                return Outcome::WriteFailed;
            });
        });
        QCOMPARE(r, Outcome::Done);
        QCOMPARE(runs, 2);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(scalar("select libzone from qx_zones where noidzone = 1"), QStringLiteral("Zone Ł 中"));
        QCOMPARE(scalar("select count(*) from qx_etapes"), QStringLiteral("1"));
    }

    // On one server the writers of a name wait for each other's turn.
    void aTurnHoldsOnOneServer()
    {
        QX_REQUIRE_MARIADB();
        QVERIFY(QxTest::openFreshMariaDb());
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        Outcome meanwhile = Outcome::Done;
        const Outcome first = Tx::RunSerialised(*other, QStringLiteral("qx_etapes"), [&] {
            meanwhile = Tx::RunSerialised(*SharedDatabase, QStringLiteral("qx_etapes"), [] { return Outcome::Done; }, nullptr, 0);
            return Outcome::Done;
        });
        QCOMPARE(first, Outcome::Done);
        QCOMPARE(meanwhile, Outcome::Busy);
        QCOMPARE(Tx::RunSerialised(*SharedDatabase, QStringLiteral("qx_etapes"), [] { return Outcome::Done; }, nullptr, 0), Outcome::Done);
        // Another name is another turn.
        QCOMPARE(Tx::RunSerialised(*other, QStringLiteral("qx_couts"), [&] {
                     return Tx::RunSerialised(*SharedDatabase, QStringLiteral("qx_etapes"), [] { return Outcome::Done; }, nullptr, 0);
                 }), Outcome::Done);
    }

    // Two workstations on two nodes number a new entry at the same moment: the second to commit
    // clashes with the first, runs again and takes the next number.
    void numbersOnTwoNodes()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        std::unique_ptr<Db::Database> b = QxTest::openGaleraNode(1);
        QVERIFY(b);
        QxTest::MsgRecorder rec;
        qint64 na = 0, nb = 0;
        Outcome ra = Outcome::WriteFailed;
        Outcome rb;
        {
            Before meanwhile(QStringLiteral("insert into qx_etapes"),
                             [&] { ra = Steps::Save(*SharedDatabase, 0, QStringLiteral("Étape Ø"), {}, &na); });
            rb = Steps::Save(*b, 0, QStringLiteral("Étape Ł"), {}, &nb);
            QVERIFY(meanwhile.done());
        }
        QCOMPARE(ra, Outcome::Done);
        QCOMPARE(rb, Outcome::Done);
        QCOMPARE(na, qint64(1));
        QCOMPARE(nb, qint64(2));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(causalColumn(*SharedDatabase, "select libetape from qx_etapes order by noetape"), (QStringList{"Étape Ø", "Étape Ł"}));
    }

    // A node rolls a transaction back (a clash with another node's commit) and the error that
    // says so never reaches the workstation: what follows is not committed on its own, and the
    // commit, which finds the transaction gone, runs the whole again.
    void aRollbackUntoldRunsTheWholeAgain()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        Db::Database &db = *SharedDatabase;
        QxTest::MsgRecorder rec;
        int runs = 0;
        const Outcome r = Tx::Run(db, [&] {
            ++runs;
            if (write(db, QStringLiteral("insert into qx_etapes (noetape, libetape) values (%1, 'Étape Ø')").arg(runs)) != Outcome::Done)
                return Outcome::WriteFailed;
            if (runs == 1 && !db.execute(Db::SqlStatement("rollback"))) // as the node does, untold
                return Outcome::WriteFailed;
            return write(db, QStringLiteral("insert into qx_zones (noidzone, libzone, coulfond, coultexte) values (%1, 'Zone Ł', 0, 0)").arg(runs));
        });
        QCOMPARE(r, Outcome::Done);
        QCOMPARE(runs, 2);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(causalColumn(db, "select noetape from qx_etapes"), QStringList{"2"});
        QCOMPARE(causalColumn(db, "select noidzone from qx_zones"), QStringList{"2"});
    }

    // A try that outlasts the time for running lost races again (a node slowed by another's
    // work) still leaves a clash three more tries before a message.
    void clashesAfterALongTryRunAgain()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        Db::Database &db = *SharedDatabase;
        Tx::SetRetryTimeForTests(0);
        struct Restore { ~Restore() { Tx::SetRetryTimeForTests(5000); } } restore;
        QxTest::MsgRecorder rec;
        int runs = 0;
        const Outcome r = Tx::Run(db, [&] {
            ++runs;
            if (write(db, QStringLiteral("insert into qx_etapes (noetape, libetape) values (%1, 'Étape Ω')").arg(runs)) != Outcome::Done)
                return Outcome::WriteFailed;
            // The node's rollback, untold, for the first three tries.
            return runs <= 3 && !db.execute(Db::SqlStatement("rollback")) ? Outcome::WriteFailed : Outcome::Done;
        });
        QCOMPARE(r, Outcome::Done);
        QCOMPARE(runs, 4);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(causalColumn(db, "select libetape from qx_etapes"), QStringList{"Étape Ω"});
        // A fourth clash past the time is told.
        runs = 0;
        QCOMPARE(Tx::Run(db, [&] {
                     ++runs;
                     return db.execute(Db::SqlStatement("rollback")) ? Outcome::Done : Outcome::WriteFailed;
                 }), Outcome::WriteFailed);
        QCOMPARE(runs, 4);
    }

    // Two workstations on two nodes take the lock of one record at once: one holds it, the
    // other is told it is in use; the holder is not refused by its own row on any node.
    void oneHolderOnTwoNodes()
    {
        QX_REQUIRE_GALERA();
        QVERIFY(QxTest::openFreshGalera());
        std::unique_ptr<Db::Database> b = QxTest::openGaleraNode(1);
        QVERIFY(b);
        lecturesbase::LockOutcome ra = lecturesbase::LockOutcome::WriteFailed;
        lecturesbase::LockOutcome rb;
        {
            Before meanwhile(QStringLiteral("insert into qx_verrou"),
                             [&] { ra = lecturesbase::tryTakeLock(*SharedDatabase, QStringLiteral("PC-A"), 0, 5); });
            rb = lecturesbase::tryTakeLock(*b, QStringLiteral("PC-B"), 0, 5);
            QVERIFY(meanwhile.done());
        }
        QCOMPARE(ra, lecturesbase::LockOutcome::Taken);
        QCOMPARE(rb, lecturesbase::LockOutcome::Busy);
        std::unique_ptr<Db::Database> c = QxTest::openGaleraNode(2);
        QVERIFY(c);
        QCOMPARE(lecturesbase::tryTakeLock(*c, QStringLiteral("PC-A"), 0, 5), lecturesbase::LockOutcome::Taken);
        QCOMPARE(lecturesbase::tryTakeLock(*SharedDatabase, QStringLiteral("PC-A"), 0, 5), lecturesbase::LockOutcome::Taken);
        QCOMPARE(causalColumn(*SharedDatabase, "select nomordi from qx_verrou"), QStringList{"PC-A"});
    }
};

QX_TEST(TestRaces)
#include "test_races.moc"
