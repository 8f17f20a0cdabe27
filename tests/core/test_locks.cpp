/*
 * Checks the record locks kept in qx_verrou and the change stamp kept in qx_refresh, mostly as two
 * workstations on one database would see them. TakeLock, ReleaseLocks and the stamp functions work
 * on process-wide state (SharedDatabase, ComputerName, CurrentUserCode, LastRefreshStamp), which
 * init sets and AsWorkstation switches for a scope. tryTakeLock is given its connection and
 * computer name instead, so it can play the second workstation without switching, and from a
 * thread. Faults come from a wrapper around the shared database or from a server outage, and each
 * test then looks at the messages shown, the rows left and what the other workstation can take.
 */
#include "tests/core/test_schema_support.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "core/clock.h"
#include "core/helpers/locks.h"
#include "core/sharedstate.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace SchemaTest;
using lecturesbase::LockOutcome;

namespace {

// Another workstation: its own connection and computer name, made current for a scope.
class AsWorkstation {
public:
    // Swaps rather than copies the connection: while the object lives, the caller's pointer holds
    // the first workstation's database, so it must not be used as the second one inside that
    // scope. m_name keeps the old name before the body replaces it.
    AsWorkstation(std::unique_ptr<Db::Database> &db, const QString &name) : m_db(db), m_name(ComputerName)
    {
        std::swap(SharedDatabase, m_db);
        ComputerName = name;
    }
    // Swapping again puts both connections back in their owners, also when a failed check leaves
    // the scope early.
    ~AsWorkstation()
    {
        std::swap(SharedDatabase, m_db);
        ComputerName = m_name;
    }
private:
    // A reference to the caller's pointer, which must outlive this object because the destructor
    // swaps through it.
    std::unique_ptr<Db::Database> &m_db;
    QString m_name;
};

// Returns the count as text, as scalar gives it; without a condition the whole table is counted.
QString lockCount(const QString &where = QString())
{
    return scalar(QStringLiteral("select count(*) from qx_verrou") + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
}

// A meeting point that can be used again for each round: wait returns once m_parties threads have
// called it. All counters are touched under m_mutex.
class Barrier {
public:
    explicit Barrier(int parties) : m_parties(parties) {}
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The round this thread belongs to. With two parties, the first arrival waits in round 0;
        // the second brings m_waiting to 2, opens round 1, resets the count and wakes the first.
        const int generation = m_generation;
        if (++m_waiting == m_parties) {
            ++m_generation;
            m_waiting = 0;
            m_cv.notify_all();
        } else {
            // Waits for the round to change, not for a count: m_waiting is already back to 0, or
            // counting the next round, when a sleeper wakes. The condition also covers spurious
            // wake-ups.
            m_cv.wait(lock, [&] { return generation != m_generation; });
        }
    }
private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_parties, m_waiting = 0, m_generation = 0;
};

// What makes the shared database stop answering: the server going away for it alone, or a
// wrapper that fails the statements asked for.
struct Fault {
    // set fills one of these two members and leaves the other null, so callers test which one is
    // there before using it.
    std::unique_ptr<QxTest::ServerOutage> outage;
    // Not owned here: it points at the wrapper installed by wrapShared.
    FaultyDatabase *faulty = nullptr;
    // False when the server could not be made to go away.
    bool set(bool serverGoesAway)
    {
        if (!serverGoesAway) {
            faulty = wrapShared();
            return true;
        }
        outage = std::make_unique<QxTest::ServerOutage>();
        return outage->ready();
    }
};

} // namespace

class TestLocks : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row too, so every row starts as PC-A with no shared connection and no
    // last stamp.
    void init()
    {
        QxTest::closeSharedDatabase();
        ComputerName = QStringLiteral("PC-A");
        CurrentUserCode = QStringLiteral("jdupont");
        LastRefreshStamp.clear();
    }
    // Qt Test also runs this after a failed check, which returns from the test at once; the
    // globals are therefore put back here and not at the end of each test.
    void cleanup()
    {
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
        ComputerName.clear();
        CurrentUserCode.clear();
        // The terms busyMessageNamesTheRecord replaces; its rows with no terms of their own count
        // on this feminine set.
        TaskTerms = {QStringLiteral("Tâche"), QStringLiteral("Tâches"), QStringLiteral("1"), QStringLiteral("0")};
    }

    void locksBetweenTwoWorkstations_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void locksBetweenTwoWorkstations()
    {
        QX_OPEN_BACKEND(true);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        QxTest::MsgRecorder rec;

        QVERIFY(lecturesbase::TakeLock(0, 40000));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(scalar("select nomordi from qx_verrou where typeverrou = 0 and noid = 40000"), QStringLiteral("PC-A"));
        {
            AsWorkstation b(other, QStringLiteral("PC-B"));
            // The refusal is both a false result and one message, shown as information and not as
            // an error.
            QVERIFY(!lecturesbase::TakeLock(0, 40000));
            QCOMPARE(rec.texts(), QStringList{"Cette Tâche/indisponibilité est en cours de consultation"});
            QCOMPARE(rec.messages()[0].title, QStringLiteral("Impossible"));
            QCOMPARE(rec.messages()[0].icon, int(Msg::Information));
            QVERIFY(lecturesbase::TakeLock(1, 40000));     // another kind of record, same number
        }
        QCOMPARE(lockCount("typeverrou = 0"), QStringLiteral("1"));

        // The holder takes again, also under its name in another case: its own row, which the
        // record's key lets in once, does not refuse it.
        rec.clear();
        QVERIFY(lecturesbase::TakeLock(0, 40000));
        ComputerName = QStringLiteral("pc-a");
        QVERIFY(lecturesbase::TakeLock(0, 40000));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(lockCount("typeverrou = 0 and noid = 40000"), QStringLiteral("1"));
        {
            AsWorkstation b(other, QStringLiteral("PC-B"));
            // Releasing where there is nothing to release is a success, and PC-A's row is still
            // there afterwards.
            QVERIFY(lecturesbase::ReleaseLocks(0));           // holds none of that kind
        }
        QCOMPARE(lockCount("typeverrou = 0"), QStringLiteral("1"));

        // One release of the kind frees every row of this computer, whatever the case of its name.
        ComputerName = QStringLiteral("PC-A");
        QVERIFY(lecturesbase::ReleaseLocks(0));
        QCOMPARE(lockCount("typeverrou = 0"), QStringLiteral("0"));
        QCOMPARE(lockCount("typeverrou = 1"), QStringLiteral("1"));
        // No lock of kind 3 exists, so this removes nothing; the one row left is PC-B's, of kind
        // 1.
        QVERIFY(lecturesbase::ReleaseLocks(3));
        QCOMPARE(lockCount(), QStringLiteral("1"));
        {
            AsWorkstation b(other, QStringLiteral("PC-B"));
            QVERIFY(lecturesbase::TakeLock(0, 40000));         // free again
        }
        QCOMPARE(rec.count(), 0);
    }

    void busyMessageNamesTheRecord_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("taskTerms");
        QTest::addColumn<QString>("message");
        const QStringList none;
        QTest::newRow("task, feminine") << 0 << none << "Cette Tâche/indisponibilité est en cours de consultation";
        // The third term picks "Cette" when it is "1", the fourth picks "Cet"; with both at "0"
        // the message says "Ce". The name shown is the first term.
        QTest::newRow("task, elided") << 0 << QStringList{"Ouvrage", "Ouvrages", "0", "1"} << "Cet Ouvrage/indisponibilité est en cours de consultation";
        QTest::newRow("task, plain") << 0 << QStringList{"Travail", "Travaux", "0", "0"} << "Ce Travail/indisponibilité est en cours de consultation";
        QTest::newRow("client") << 1 << none << "Ce Client est en cours de consultation";
        QTest::newRow("resource") << 3 << none << "Cette Ressource est en cours de consultation";
    }
    void busyMessageNamesTheRecord()
    {
        QFETCH(int, type);
        QFETCH(QStringList, taskTerms);
        QFETCH(QString, message);
        // An empty list leaves TaskTerms as it is.
        if (!taskTerms.isEmpty())
            TaskTerms = {taskTerms[0], taskTerms[1], taskTerms[2], taskTerms[3]};
        QCOMPARE(lecturesbase::busyMessage(type), message);
    }

    // Two workstations asking for the same free record at the same moment: exactly one gets it,
    // the other is told the record is busy.
    void simultaneousTakersGetOneWinner_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void simultaneousTakersGetOneWinner()
    {
        QX_OPEN_BACKEND(true);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        const int records = 40;
        Barrier barrier(2);
        // Sized before the threads start and written by one thread each, so the results need no
        // lock of their own.
        std::vector<LockOutcome> a(records), b(records);
        auto taker = [&](Db::Database *db, const QString &name, std::vector<LockOutcome> *out) {
            for (int r = 0; r < records; ++r) {
                // Both threads meet before every record. Without this one could run ahead and take
                // many records unopposed, and the race would hardly be tried.
                barrier.wait();
                (*out)[r] = lecturesbase::tryTakeLock(*db, name, 3, r + 1);
            }
        };
        std::thread t1(taker, SharedDatabase.get(), QStringLiteral("PC-A"), &a);
        std::thread t2(taker, other.get(), QStringLiteral("PC-B"), &b);
        // Both threads are joined before anything is checked: a failing check returns at once, and
        // destroying a thread that is still joinable ends the program.
        t1.join();
        t2.join();
        for (int r = 0; r < records; ++r) {
            const bool aWon = a[r] == LockOutcome::Taken, bWon = b[r] == LockOutcome::Taken;
            // True only if exactly one of the two won; two winners and no winner both fail.
            QVERIFY2(aWon != bWon, qPrintable(QStringLiteral("record %1: %2 / %3").arg(r + 1).arg(int(a[r])).arg(int(b[r]))));
            // The loser must be told that the record is busy, not that the database failed, even
            // when both inserts met.
            QCOMPARE(aWon ? b[r] : a[r], LockOutcome::Busy);
            QCOMPARE(lockCount(QStringLiteral("noid = %1").arg(r + 1)), QStringLiteral("1"));
        }
    }

    void lockFailuresShowTheirMessage_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("take");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // Each pattern fails one step: the look at who holds the record, the insert of the lock,
        // or the delete that frees it. The first two show messages with different icons.
        QTest::newRow("read") << "^select nomordi from qx_verrou" << true << "Erreur lors de la lecture des verrous" << int(Msg::Critical);
        QTest::newRow("insert") << "^insert into qx_verrou" << true << "Erreur lors de la mise à jour du verrou" << int(Msg::Information);
        // A release that fails is kept and made later: nothing to tell.
        QTest::newRow("delete") << "^delete from qx_verrou" << false << QString() << 0;
    }
    void lockFailuresShowTheirMessage()
    {
        QFETCH(QString, failing);
        QFETCH(bool, take);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QVERIFY(QxTest::openFreshSqlite());
        // A lock already held on record 2 gives the release something to delete, and does not
        // stand in the way of taking record 1.
        QVERIFY(exec("insert into qx_verrou (typeverrou,noid,nomordi) values (0,2,'PC-A')"));
        FaultyDatabase *db = wrapShared();
        db->failWhen(failing);
        QxTest::MsgRecorder rec;
        QVERIFY(!(take ? lecturesbase::TakeLock(0, 1) : lecturesbase::ReleaseLocks(0)));
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur"));
            QCOMPARE(rec.messages()[0].icon, icon);
        }
        db->heal();
        // Still the one row from the start: the failed take left nothing for record 1 and the
        // failed release did not remove record 2. This plain query is no lock operation, so it
        // does not set off the kept release.
        QCOMPARE(scalar("select count(*) from qx_verrou"), QStringLiteral("1"));
        QVERIFY(!db->hasError());
    }

    // A release that fails (the server does not answer, the file stays busy), or a take whose
    // commit's answer is lost while its row landed, leaves no lock behind once the database
    // answers again: it is made before the next lock operation, and on a server before the
    // first statement of the new connection; never over a record this computer took again.
    void failedReleasesAreMadeLater_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("fault");    // "down": nothing answers; "deletes": deletes fail
        QTest::addColumn<QString>("failing");  // what this workstation does meanwhile
        QTest::addColumn<QString>("next");     // its next operation once the fault is over
        QTest::addColumn<QList<int>>("freed"); // task records the other workstation takes then
        QTest::addColumn<QList<int>>("held");  // those this one still holds
        const QList<int> none;
        for (const char *b : {"sqlite", "mariadb"}) {
            const QString backend = QString::fromLatin1(b);
            // On SQLite the kept release waits for the next lock operation; on a server a mere
            // stamp read is enough, since it is a statement on the new connection.
            const QString next = backend == QLatin1String("sqlite") ? QStringLiteral("lock") : QStringLiteral("stamp read");
            QTest::newRow(qPrintable("release, down/" + backend)) << backend << "down" << "release 7" << next << QList<int>{7} << QList<int>{8};
            QTest::newRow(qPrintable("release of the type, down/" + backend))
                << backend << "down" << "release all" << next << QList<int>{7, 8} << none;
            // Only deletes fail here, so the second step does take record 7 again. That take
            // cancels the kept release, which would otherwise free a record in use.
            QTest::newRow(qPrintable("taken again/" + backend)) << backend << "deletes" << "release 7, take 7" << "lock" << none << QList<int>{7, 8};
            // A kept release of the whole type must spare what was taken since: 8 is freed, 7
            // stays held.
            QTest::newRow(qPrintable("taken again after a release of the type/" + backend))
                << backend << "deletes" << "release all, take 7" << "lock" << QList<int>{8} << QList<int>{7};
        }
        // For the server only: the row for 9 is stored, but the workstation never learns it, so
        // the take has failed and its lock must go.
        QTest::newRow("take whose commit's answer is lost/mariadb") << "mariadb" << "down" << "take 9" << "stamp read" << QList<int>{9} << QList<int>{7, 8};
    }
    void failedReleasesAreMadeLater()
    {
        QFETCH(QString, fault);
        QFETCH(QString, failing);
        QFETCH(QString, next);
        QFETCH(QList<int>, freed);
        QFETCH(QList<int>, held);
        // The macro also supplies the variable backend used below.
        QX_OPEN_BACKEND(true);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        const bool server = backend == QLatin1String("mariadb");
        Fault f;
        // The server is made to go away only for "down" on MariaDB. SQLite, and the rows where
        // just the deletes fail, use the wrapper.
        QVERIFY(f.set(server && fault == QLatin1String("down")));
        // Null when the wrapper is in use. The observer below goes through it only while armed,
        // which happens only in the "take 9" row, where the outage exists.
        const std::unique_ptr<QxTest::ServerOutage> &outage = f.outage;
        FaultyDatabase *faulty = f.faulty;
        QxTest::MsgRecorder rec;
        QVERIFY(lecturesbase::TakeLock(0, 7));
        QVERIFY(lecturesbase::TakeLock(0, 8));

        // The fault; the take's comes with the answer of its commit.
        bool armed = failing == QLatin1String("take 9");
        // Lets the statement be answered and then takes the server down, so the commit has landed
        // by the time its answer is lost. armed is cleared first, which makes it happen once.
        Db::setStatementObserver([&](const QString &sql, bool answered) {
            if (!armed || !answered || sql != QLatin1String("COMMIT"))
                return false;
            armed = false;
            return outage->down();
        });
        // With the wrapper, "down" uses the pattern "." so that every statement fails. An armed
        // fault is left to the observer.
        if (faulty)
            faulty->failWhen(fault == QLatin1String("down") ? QStringLiteral(".") : QStringLiteral("^delete "));
        else if (!armed)
            QVERIFY(outage->down());
        for (const QString &step : failing.split(QStringLiteral(", "))) {
            // The last word of the step: "release 7" gives 7. For "release all" the conversion
            // gives 0, which that branch does not use.
            const int record = step.section(QLatin1Char(' '), -1).toInt();
            if (step == QLatin1String("release all"))
                QVERIFY(!lecturesbase::ReleaseLocks(0));
            else if (step.startsWith(QLatin1String("release")))
                QVERIFY(!lecturesbase::ReleaseLock(0, record));
            else
                QCOMPARE(lecturesbase::TakeLock(0, record), fault == QLatin1String("deletes"));
        }
        // The observer refers to local variables of this test, so it is taken out once the steps
        // are done.
        Db::setStatementObserver(nullptr);
        // Proves that a COMMIT was seen and the fault really struck in the "take 9" row.
        QVERIFY(!armed);
        // The locks are still in the table at this point. Without this check, a release that had
        // gone through at once would look like one made later.
        for (int r : freed)
            QCOMPARE(lecturesbase::tryTakeLock(*other, QStringLiteral("PC-B"), 0, r), LockOutcome::Busy);

        // Over: the next operation, in a later turn of the event loop, comes after the releases.
        if (faulty)
            faulty->heal();
        else
            QVERIFY(outage->back());
        QCoreApplication::processEvents();
        // Drops the messages of the takes that failed on purpose; only the recovery has to be
        // silent.
        rec.clear();
        if (next == QLatin1String("lock"))
            QVERIFY(lecturesbase::TakeLock(3, 1));
        else
            QVERIFY(lecturesbase::ReadChangeStamp());
        QCOMPARE(rec.texts(), QStringList());
        // Taken by PC-B, which proves the rows of PC-A are gone.
        for (int r : freed)
            QCOMPARE(lecturesbase::tryTakeLock(*other, QStringLiteral("PC-B"), 0, r), LockOutcome::Taken);
        for (int r : held)
            QCOMPARE(lecturesbase::tryTakeLock(*other, QStringLiteral("PC-B"), 0, r), LockOutcome::Busy);
        // Records 7 and 8 may rightly be held; any other task lock of PC-A, such as the one on 9,
        // would be a leftover.
        QCOMPARE(lockCount("nomordi = 'PC-A' and typeverrou = 0 and noid not in (7, 8)"), QStringLiteral("0"));
    }

    // A release kept while the database did not answer says nothing, and is made when the
    // connection closes: the user quits without any other operation once the server is back
    // (the closing session opens the lost connection again), or once the file is free.
    void keptReleasesAreMadeAtClose_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void keptReleasesAreMadeAtClose()
    {
        QX_OPEN_BACKEND(true);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        Fault f;
        QVERIFY(f.set(backend == QLatin1String("mariadb")));
        QxTest::MsgRecorder rec;
        // Same number under two kinds: one is released by record and the other by type, so both
        // ways of keeping a release are tried.
        QVERIFY(lecturesbase::TakeLock(0, 7));
        QVERIFY(lecturesbase::TakeLock(1, 7));
        if (f.outage)
            QVERIFY(f.outage->down());
        else
            f.faulty->failWhen(QStringLiteral("^delete "));
        QVERIFY(!lecturesbase::ReleaseLock(0, 7));
        QVERIFY(!lecturesbase::ReleaseLocks(1));
        QCOMPARE(rec.texts(), QStringList());
        // Read through the other connection, this shows the lock outlived the failed release.
        QCOMPARE(lecturesbase::tryTakeLock(*other, QStringLiteral("PC-B"), 0, 7), LockOutcome::Busy);
        if (f.outage)
            QVERIFY(f.outage->back());
        else
            f.faulty->heal();
        QCoreApplication::processEvents();
        // No lock operation or stamp read comes between the recovery and the close, so the close
        // itself has to make the kept releases.
        SharedDatabase->close();
        QCOMPARE(rec.texts(), QStringList());
        QCOMPARE(lecturesbase::tryTakeLock(*other, QStringLiteral("PC-B"), 0, 7), LockOutcome::Taken);
        QCOMPARE(lecturesbase::tryTakeLock(*other, QStringLiteral("PC-B"), 1, 7), LockOutcome::Taken);
        // Counted through the other connection, because the shared one is closed by now.
        Db::Recordset rs;
        QVERIFY(other->query(Db::SqlStatement("select count(*) from qx_verrou where nomordi = 'PC-A'"), rs));
        rs.moveFirst();
        QCOMPARE(rs.toInt(0), qint64(0));
    }

    void stampText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("stamp");
        // The time is in hundredths of a second: 4529652 is 45296,52 seconds, which already fills
        // the eight characters after the name.
        QTest::newRow("hundredths") << "PC1" << 4529652 << "PC145296,52";
        QTest::newRow("whole hour") << "PC1" << 360000 << "PC100003600";
        // 1250 is 12,50 seconds: the last zero is dropped and "12,5" is filled up to "000012,5".
        QTest::newRow("tenths") << "PC1" << 1250 << "PC1000012,5";
        // A name of blanks only becomes "/".
        QTest::newRow("midnight, no name") << "  " << 0 << "/00000000";
        QTest::newRow("trimmed") << " PC1 " << 100 << "PC100000001";
        // The name is cut to 52 characters, which with the eight of the time makes 60.
        QTest::newRow("long name fits the column") << QString(70, 'x') << 100 << QString(52, 'x') + "00000001";
    }
    void stampText()
    {
        QFETCH(QString, name);
        QFETCH(int, hundredths);
        QFETCH(QString, stamp);
        // The separator is part of the stamp, so the expected texts need it fixed.
        DecimalSeparator = QStringLiteral(",");
        QCOMPARE(lecturesbase::makeStamp(name, hundredths), stamp);
    }

    void changeStampSeenByTheOtherWorkstation_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void changeStampSeenByTheOtherWorkstation()
    {
        QX_OPEN_BACKEND(true);
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        QxTest::MsgRecorder rec;
        // 12:34:56,52 is 45296,52 seconds after midnight, the 4529652 hundredths expected below.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(12, 34, 56, 520)));

        // An empty table: the first read inserts a stamp and starts from the user's code.
        QVERIFY(lecturesbase::ReadChangeStamp());
        // The stamp just inserted is not yet the one remembered; the next read picks it up.
        QCOMPARE(LastRefreshStamp, QStringLiteral("jdupont"));
        const QString first = scalar("select utilmaj from qx_refresh");
        QCOMPARE(first, lecturesbase::makeStamp(QStringLiteral("PC-A"), 4529652));
        QVERIFY(lecturesbase::ReadChangeStamp());
        QCOMPARE(LastRefreshStamp, first);

        {
            // LastRefreshStamp is not switched with the workstation: both sides share the one
            // variable here.
            AsWorkstation b(other, QStringLiteral("PC-B"));
            QVERIFY(lecturesbase::WriteChangeStamp());
            // After a write the bare computer name is remembered and not the stamp stored, so a
            // following read still finds a different value.
            QCOMPARE(LastRefreshStamp, QStringLiteral("PC-B"));
        }
        QVERIFY(lecturesbase::ReadChangeStamp());
        QVERIFY2(LastRefreshStamp.startsWith("PC-B"), qPrintable(LastRefreshStamp));

        // Two writes at the same clock reading still give two different stamps.
        QVERIFY(lecturesbase::WriteChangeStamp());
        QVERIFY(lecturesbase::ReadChangeStamp());
        const QString once = LastRefreshStamp;
        QVERIFY(lecturesbase::WriteChangeStamp());
        QVERIFY(lecturesbase::ReadChangeStamp());
        QVERIFY(LastRefreshStamp != once);
        QVERIFY(LastRefreshStamp.startsWith("PC-A"));
        // Every write replaces the same row; stamps do not pile up.
        QCOMPARE(scalar("select count(*) from qx_refresh"), QStringLiteral("1"));

        ComputerName.clear();
        QVERIFY(lecturesbase::WriteChangeStamp());
        QVERIFY(scalar("select utilmaj from qx_refresh").startsWith("/"));
        QCOMPARE(rec.count(), 0);
    }

    void stampFailuresKeepTheLastStamp_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // The write reads the table before updating it, so a failing read stops both functions
        // with the same message.
        QTest::newRow("read") << "^select utilmaj" << false << "Erreur lors de la lecture de la base" << int(Msg::Critical);
        QTest::newRow("write's read") << "^select utilmaj" << true << "Erreur lors de la lecture de la base" << int(Msg::Critical);
        QTest::newRow("update") << "^update qx_refresh" << true << "Erreur lors de la mise à jour du refresh" << int(Msg::Exclamation);
    }
    void stampFailuresKeepTheLastStamp()
    {
        QFETCH(QString, failing);
        QFETCH(bool, write);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(exec("insert into qx_refresh(utilmaj) values ('PC-Z00001234')"));
        // A value no stamp function would produce here, so any change to it shows.
        LastRefreshStamp = QStringLiteral("vu");
        FaultyDatabase *db = wrapShared();
        db->failWhen(failing);
        QxTest::MsgRecorder rec;
        QVERIFY(!(write ? lecturesbase::WriteChangeStamp() : lecturesbase::ReadChangeStamp()));
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.messages()[0].icon, icon);
        QCOMPARE(LastRefreshStamp, QStringLiteral("vu"));
        db->heal();
        // The stored stamp is untouched as well, so a failed write leaves both the table and the
        // remembered value as they were.
        QCOMPARE(scalar("select utilmaj from qx_refresh"), QStringLiteral("PC-Z00001234"));
    }
};
QX_TEST(TestLocks)
#include "test_locks.moc"
