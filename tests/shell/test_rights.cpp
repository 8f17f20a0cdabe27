/*
 * Checks how the rights to create, modify and delete on a screen follow from the groups of the
 * current user. The data-driven test seeds one database per backend, sets the globals
 * UserManagementOn and CurrentUserCode for the row, and compares the three flags RightsFor
 * returns, written as letters. The second test breaks the read, then closes the connection, and
 * expects LoadRights to refuse everything without a message.
 */
#include "tests/support/testsupport.h"
#include "tests/shell/test_users_fixture.h"
#include "shell/rights.h"

using namespace UsersFixture;

class TestRights : public QObject {
    Q_OBJECT
    QString m_backend;

    // Group 0 administrators; group 1 grants only create on resources, group 2 only
    // delete, group 3 a stored 2 that the group editor never writes.
    bool seed()
    {
        return addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Créer")) && addGroup(2, QStringLiteral("Supprimer"))
            && addGroup(3, QStringLiteral("Bizarre")) && grant(0, ScreenCodes::Ressources, 0, 0, 0)
            && grant(1, ScreenCodes::Ressources, 1, 0, 0) && grant(2, ScreenCodes::Ressources, 0, 0, 1)
            && grant(3, ScreenCodes::Ressources, 1, 2, 1) && addUser(QStringLiteral("chef"), QStringLiteral("Chef"), {0})
            && addUser(QStringLiteral("both"), QStringLiteral("Deux groupes"), {1, 2})
            && addUser(QStringLiteral("seul"), QStringLiteral("Sans groupe"), {})
            && addUser(QStringLiteral("bizarre"), QStringLiteral("Valeur 2"), {3});
    }

private slots:
    // The user-management globals outlive this class, so they are put back with the connection
    // closed.
    void cleanupTestCase() { QxTest::closeSharedDatabase(); UserManagementOn = false; CurrentUserCode.clear(); }

    void maximumOverGroups_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("managementOn");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected"); // create, modify, delete as "TFT"
        // The backend is the outer loop, so rows of one backend follow each other and the database
        // is opened and seeded once for each.
        for (const QString &b : QxTest::backends()) {
            auto row = [&](const char *tag, bool on, const char *user, const QString &code, const char *exp) {
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(tag), b)))
                    << b << on << QString::fromUtf8(user) << code << QString::fromLatin1(exp);
            };
            row("management off", false, "seul", ScreenCodes::DefZones, "TTT");
            row("group 0 on zones", true, "chef", ScreenCodes::DefZones, "TTT");
            row("group 0 whatever its rows", true, "chef", ScreenCodes::Ressources, "TTT");
            // Group 1 stores 1,0,0 and group 2 stores 0,0,1; the maximum of each column is 1,0,1,
            // hence TFT.
            row("two groups combine", true, "both", ScreenCodes::Ressources, "TFT");
            row("no row for the code", true, "both", ScreenCodes::DefZones, "FFF");
            row("no group at all", true, "seul", ScreenCodes::Ressources, "FFF");
            // The stored row is 1,2,1: only the value 1 grants, so the 2 reads as F.
            row("a stored 2 grants nothing", true, "bizarre", ScreenCodes::Ressources, "TFT");
            row("nobody logged in", true, "", ScreenCodes::Ressources, "FFF");
            row("unknown code", true, "inconnu", ScreenCodes::Ressources, "FFF");
        }
    }
    void maximumOverGroups()
    {
        QFETCH(QString, backend);
        QFETCH(bool, managementOn);
        QFETCH(QString, user);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        if (backend == QLatin1String("mariadb"))
            QX_REQUIRE_MARIADB();
        // Seeding twice would insert the same groups and users again, so it happens only when the
        // backend changes.
        if (m_backend != backend) {
            QVERIFY(openOnce(backend, &m_backend));
            QVERIFY(seed());
        }
        UserManagementOn = managementOn;
        CurrentUserCode = user;
        // From here the counter covers RightsFor alone, which must send no statement at all while
        // user management is off.
        SharedDatabase->resetStatementCount();
        QxTest::MsgRecorder rec;
        const auto r = lecturesbase::RightsFor(code);
        QString got;
        for (bool b : r)
            got += b ? QLatin1Char('T') : QLatin1Char('F');
        QCOMPARE(got, expected);
        QCOMPARE(rec.count(), 0);
        if (!managementOn)
            QCOMPARE(SharedDatabase->statementCount(), qint64(0));
    }

    void failedReadRefusesSilently()
    {
        QVERIFY(QxTest::openFreshSqlite());
        // This test replaces the shared database, so the remembered backend no longer describes
        // what is open.
        m_backend.clear();
        QVERIFY(seed());
        UserManagementOn = true;
        CurrentUserCode = QStringLiteral("both");
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_autgroupe"))));
        QxTest::MsgRecorder rec;
        // Starting from all true shows that LoadRights overwrites the old rights when the read
        // fails, rather than leaving them in force.
        CurrentRights = {true, true, true};
        lecturesbase::LoadRights(ScreenCodes::Ressources);
        QCOMPARE(CurrentRights, (std::array<bool, 3>{false, false, false}));
        QVERIFY(!SharedDatabase->hasError());
        // No connection at all: refused as well, and nobody is an administrator.
        QxTest::closeSharedDatabase();
        // This user is in group 0, which has every right while the groups can be read, so the
        // refusal comes from the missing connection.
        CurrentUserCode = QStringLiteral("chef");
        lecturesbase::LoadRights(ScreenCodes::Ressources);
        QCOMPARE(CurrentRights, (std::array<bool, 3>{false, false, false}));
        QVERIFY(!lecturesbase::MayActAsAdministrator());
        QCOMPARE(rec.count(), 0);
    }
};
QX_TEST(TestRights)
#include "test_rights.moc"
