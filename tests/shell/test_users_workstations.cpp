// The last two administrators, each at a workstation of its own process: one deletes the other,
// or takes group 0 from itself, while the other does the same to the first. The first holds
// between its check that group 0 keeps a member and its commit; the second comes in then. Of
// the two, one is written and the other refused as the last administrator's, so that group 0
// keeps a member: on the file, on a server and across two nodes of a cluster.
#include "tests/shell/test_users_fixture.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include "core/sharedstate.h"

#include <QRegularExpression>

using namespace UsersFixture;

namespace {

const QString kLastAdmin = QStringLiteral("E Il doit rester au moins un membre du groupe des administrateurs");

// What group 0 and the users hold: "code:groups" of each user, in code order.
QString usersOf(Db::Database &db)
{
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select codeutil from qx_utilisateurs"), rs))
        return QStringLiteral("<failed>");
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(0);
        Db::Recordset gs;
        Db::SqlStatement g(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "));
        g.rawText(code).sql(QStringLiteral(" order by nogroupe"));
        QStringList groups;
        if (db.query(g, gs))
            for (gs.moveFirst(); !gs.eof(); gs.moveNext())
                groups << gs.text(0);
        out << Codage::DecodeText(code) + QLatin1Char(':') + groups.join(QLatin1Char(','));
    }
    out.sort();
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestUsersWorkstations : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QxTest::closeSharedDatabase(); }

    // held and second: the two actions, the first held after its check; whenHeldWins and
    // whenSecondWins: the users stored when that one is written.
    void lastTwoAdministrators_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("whenHeldWins");
        QTest::addColumn<QString>("whenSecondWins");
        const QStringList deleteBob{QStringLiteral("delete-user"), QStringLiteral("Bob Ø")};
        const QStringList deleteAlice{QStringLiteral("delete-user"), QStringLiteral("Alice É")};
        const QStringList aliceLeaves{QStringLiteral("set-groups"), QStringLiteral("Alice É"), QStringLiteral("1")};
        for (const char *b : {"sqlite", "mariadb", "galera"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1/each deletes the other").arg(b)))
                << b << deleteBob << deleteAlice << "Alice É:0 claude:1" << "Bob Ø:0 claude:1";
            QTest::newRow(qPrintable(QStringLiteral("%1/delete held, group taken second").arg(b)))
                << b << deleteBob << aliceLeaves << "Alice É:0 claude:1" << "Alice É:1 Bob Ø:0 claude:1";
            QTest::newRow(qPrintable(QStringLiteral("%1/group taken held, delete second").arg(b)))
                << b << aliceLeaves << deleteBob << "Alice É:1 Bob Ø:0 claude:1" << "Alice É:0 claude:1";
        }
    }
    void lastTwoAdministrators()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, held);
        QFETCH(QStringList, second);
        QFETCH(QString, whenHeldWins);
        QFETCH(QString, whenSecondWins);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        else if (backend == QLatin1String("galera"))
            QX_REQUIRE_GALERA();
        QString a, b; // the databases of the held workstation and of the second
        QVERIFY(QxTest::openForTwoWorkstations(backend, &a, &b));
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Atelier")));
        QVERIFY(addUser(QStringLiteral("Alice É"), QStringLiteral("Alice"), {0}) && addUser(QStringLiteral("Bob Ø"), QStringLiteral("Bob"), {0})
                && addUser(QStringLiteral("claude"), QStringLiteral("Claude"), {1}));

        // Held once group 0's other members are counted, before the first write.
        QxTest::ActionWorkstation first(a, QStringList{QStringLiteral("POSTE-A"), QStringLiteral("--hold"),
                                                       QStringLiteral("select count(*) from qx_utilgroupe where nogroupe = 0")}
                                               + held);
        QVERIFY(first.waitFor(QStringLiteral("H")));
        QxTest::ActionWorkstation other(b, QStringList{QStringLiteral("POSTE-B")} + second);
        QxTest::letSecondComeIn(backend, first, other);
        const QStringList byHeld = first.end(), bySecond = other.end();
        const QString seen = byHeld.join(QStringLiteral(" | ")) + QStringLiteral(" || ") + bySecond.join(QStringLiteral(" | "));
        QVERIFY2(!byHeld.isEmpty() && !bySecond.isEmpty(), qPrintable(seen));

        // One written, the other refused with the one message that says why.
        const bool heldWon = byHeld.endsWith(QStringLiteral("U"));
        const QStringList &won = heldWon ? byHeld : bySecond, &lost = heldWon ? bySecond : byHeld;
        QVERIFY2(won.endsWith(QStringLiteral("U")) && won.filter(QRegularExpression(QStringLiteral("^E "))).isEmpty(), qPrintable(seen));
        QVERIFY2(lost.endsWith(QStringLiteral("R")) && lost.filter(QRegularExpression(QStringLiteral("^E "))) == QStringList{kLastAdmin},
                 qPrintable(seen));
        // On one database the held one commits first; on two nodes the second does.
        QCOMPARE(heldWon, backend != QLatin1String("galera"));
        std::unique_ptr<Db::Database> node = backend == QLatin1String("galera") ? QxTest::openGaleraNode(1) : nullptr;
        QCOMPARE(usersOf(node ? *node : *SharedDatabase), heldWon ? whenHeldWins : whenSecondWins);
    }
};

QX_TEST(TestUsersWorkstations)
#include "test_users_workstations.moc"
