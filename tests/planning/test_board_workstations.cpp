// Two workstations, each a process of its own: one drags a task's slice on the board while the
// other opens the task's window (takes its lock). Whichever comes second, once the first has
// passed its lock check and is held there, either waits for the first's commit or loses and is
// told so: a move is never written under the other's lock, which its window's save would undo.
#include "tests/planning/boardfixture.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "core/sharedstate.h"


using namespace BoardFixture;

using Workstation = QxTest::ActionWorkstation;

class TestBoardWorkstations : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    // held: the action held after its lock check; moved: the move is written (else refused as
    // in use); mayBeRefused: the take that waits for the move's commit may wait too long and be
    // refused instead.
    void moveAndLock_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("mayBeRefused");
        const QString move = QStringLiteral("move"), lock = QStringLiteral("lock");
        // One database: the second waits for the first's commit.
        for (const QString &b : QxTest::backends()) {
            QTest::newRow(qPrintable(b + QStringLiteral("/move first"))) << b << move << true << (b != QLatin1String("sqlite"));
            QTest::newRow(qPrintable(b + QStringLiteral("/lock first"))) << b << lock << false << false;
        }
        // Two nodes: the second does not wait; of the two commits the later clashes, runs
        // again and finds the first's.
        QTest::newRow("galera/move first") << QStringLiteral("galera") << move << false << false;
        QTest::newRow("galera/lock first") << QStringLiteral("galera") << lock << true << false;
    }
    void moveAndLock()
    {
        QFETCH(QString, backend);
        QFETCH(QString, held);
        QFETCH(bool, moved);
        QFETCH(bool, mayBeRefused);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        else if (backend == QLatin1String("galera"))
            QX_REQUIRE_GALERA();
        QString a, b; // the databases of the two workstations
        QVERIFY(QxTest::openForTwoWorkstations(backend, &a, &b));
        QVERIFY(ensureTables() && addResource(1, QStringLiteral("Technicien Ø")) && addTaskType(1, QStringLiteral("Pose Ł")));
        QVERIFY(addTask(100, 1, at(2027, 3, 3, 9), at(2027, 3, 3, 11)) && linkResource(100, 1));
        const QString before = QStringLiteral("D 2027-03-03T09:00 2027-03-03T11:00");
        const QString after = QStringLiteral("D 2027-03-04T10:00 2027-03-04T12:00");
        const QString hold = QStringLiteral("select nomordi from qx_verrou");
        const QStringList moveArgs{QStringLiteral("move"), QStringLiteral("100"), QStringLiteral("2027-03-04T10:00"),
                                   QStringLiteral("2027-03-04T12:00")};
        const QStringList lockArgs{QStringLiteral("lock"), QStringLiteral("100")};
        const bool moveHeld = held == QLatin1String("move");
        auto args = [&](const QString &name, const QStringList &action, bool holds) {
            return QStringList{name} + (holds ? QStringList{QStringLiteral("--hold"), hold} : QStringList()) + action;
        };

        Workstation first(moveHeld ? b : a, args(moveHeld ? QStringLiteral("POSTE-B") : QStringLiteral("POSTE-A"),
                                                  moveHeld ? moveArgs : lockArgs, true));
        QVERIFY(first.waitFor(QStringLiteral("H")));
        Workstation second(moveHeld ? a : b, args(moveHeld ? QStringLiteral("POSTE-A") : QStringLiteral("POSTE-B"),
                                                   moveHeld ? lockArgs : moveArgs, false));
        QxTest::letSecondComeIn(backend, first, second);
        const QStringList byFirst = first.end(), bySecond = second.end();
        const QStringList byLock = moveHeld ? bySecond : byFirst, byMove = moveHeld ? byFirst : bySecond;
        const QString seen = byLock.join(QStringLiteral(" | ")) + QStringLiteral(" || ") + byMove.join(QStringLiteral(" | "));
        const QString busy = QStringLiteral("E Cette Tâche/indisponibilité est en cours de consultation");
        const bool taken = byLock.contains(QStringLiteral("T"));
        if (mayBeRefused && !taken)
            QVERIFY2(byLock.contains(busy), qPrintable(seen));
        else
            QVERIFY2(taken && byLock.contains(moved ? after : before), qPrintable(seen));
        if (moved)
            QVERIFY2(byMove.endsWith(QStringLiteral("M")) && !byMove.join(QLatin1Char('|')).contains(QLatin1String("E ")), qPrintable(seen));
        else
            QVERIFY2(byMove.endsWith(QStringLiteral("R")) && byMove.contains(busy), qPrintable(seen));
        // What is stored is what the window shows: its save writes nothing back over a move.
        std::unique_ptr<Db::Database> check = backend == QLatin1String("galera") ? QxTest::openGaleraNode(1) : nullptr;
        Db::Database &db = check ? *check : *SharedDatabase;
        Db::Recordset rs;
        QVERIFY(db.query(Db::SqlStatement("select datedeb, datefin from qx_taches_dates where noid = 100"), rs));
        rs.moveFirst();
        QCOMPARE(QStringLiteral("D ") + rs.toDateTime(0).toString(QStringLiteral("yyyy-MM-ddTHH:mm")) + QLatin1Char(' ')
                     + rs.toDateTime(1).toString(QStringLiteral("yyyy-MM-ddTHH:mm")),
                 moved ? after : before);
    }
};

QX_TEST(TestBoardWorkstations)
#include "test_board_workstations.moc"
