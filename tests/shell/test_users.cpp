#include "tests/support/testsupport.h"
#include "tests/shell/test_users_fixture.h"
#include "core/clock.h"
#include "shell/users.h"

using namespace UsersFixture;

namespace {
Users::UserRecord read(const QString &code)
{
    Users::UserRecord u;
    if (Users::ReadUser(code, &u) != Users::Lookup::Found)
        u.code = QStringLiteral("<missing>");
    return u;
}

QList<qint64> groupsOf(const QString &code)
{
    Db::Recordset rs;
    QList<qint64> g;
    if (SharedDatabase->query(whereUser(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "), code), rs))
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            g << rs.toInt(0);
    std::sort(g.begin(), g.end());
    return g;
}
}

class TestUsers : public QObject {
    Q_OBJECT
    // Paul receives reminder 1 and created reminder 2, in the live and the undo table;
    // reminder 3 is Anne's alone.
    bool seedReminders()
    {
        if (!addGroup(1, QStringLiteral("Bureau")) || !addUser(QStringLiteral("paul"), QStringLiteral("Paul"), {1}))
            return false;
        const QString paul = Codage::EncodeText(QStringLiteral("paul"));
        const QString anne = Codage::EncodeText(QStringLiteral("anne"));
        for (const QString &table : {QStringLiteral("qx_alertes"), QStringLiteral("histo_alertes")}) {
            const QString pairs[3][2] = {{paul, anne}, {anne, paul}, {anne, anne}};
            for (int i = 0; i < 3; ++i)
                if (!insertRow(table, {{QStringLiteral("noid"), i + 1}, {QStringLiteral("codeutil"), pairs[i][0]},
                                       {QStringLiteral("codeutilcreat"), pairs[i][1]}}))
                    return false;
        }
        return true;
    }
private slots:
    void initTestCase() { PasswordHash::SetDefaultIterations(50); }
    void cleanupTestCase()
    {
        PasswordHash::SetDefaultIterations(100000);
        QxTest::closeSharedDatabase();
        Clock::setFixed(QDateTime());
    }

    void loginPassword_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("hash, same") << false << "Secret" << "Secret" << true;
        QTest::newRow("hash, blanks typed around") << false << "Secret" << "  Secret " << true;
        QTest::newRow("hash, case differs") << false << "Secret" << "secret" << false;
        QTest::newRow("hash, empty password") << false << "" << "" << true;
        QTest::newRow("hash, empty refused for a password") << false << "Secret" << "" << false;
        QTest::newRow("legacy, same") << true << "Secret" << "Secret" << true;
        QTest::newRow("legacy saved with a blank") << true << "Secret " << "Secret" << true;
        QTest::newRow("legacy, wrong") << true << "Secret" << "Secrets" << false;
        QTest::newRow("legacy, empty") << true << "" << " " << true;
    }
    // A legacy scrambled password logs in once and is then a hash; a refused one stays as it was.
    void loginPassword()
    {
        QFETCH(bool, legacy);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addUser(QStringLiteral("marc"), QStringLiteral("Marc"), {1}, stored, legacy));
        const Users::UserRecord before = read(QStringLiteral("marc"));
        QCOMPARE(Users::CheckPassword(before, typed), accepted);
        const Users::UserRecord after = read(QStringLiteral("marc"));
        if (legacy && accepted) {
            QVERIFY(PasswordHash::IsHash(after.hash));
            QCOMPARE(after.legacyPassword, QString());
            QVERIFY(Users::CheckPassword(after, typed));
            QVERIFY(!Users::CheckPassword(after, typed + QStringLiteral("x")));
        } else {
            QCOMPARE(after.hash, before.hash);
            QCOMPARE(after.legacyPassword, before.legacyPassword);
        }
    }

    void saveNewAndExistingUser_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void saveNewAndExistingUser()
    {
        QX_OPEN_BACKEND(true);
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        ComputerName = QStringLiteral("POSTE-2");
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")) && addGroup(2, QStringLiteral("Atelier")));
        QVERIFY(addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}, QStringLiteral("pw")));
        QxTest::MsgRecorder rec;

        Users::UserEdit e;
        e.code = QStringLiteral("Léa ");  // a trailing blank makes another user than "Léa"
        e.label = QStringLiteral("Léa d'Arc");
        e.groups = {1, 2};
        QVERIFY(Users::SaveUser(e));
        QCOMPARE(read(QStringLiteral("Léa")).code, QStringLiteral("<missing>"));
        Users::UserRecord u = read(QStringLiteral("Léa "));
        QCOMPARE(u.label, QStringLiteral("Léa d'Arc"));
        QCOMPARE(u.groupNumber, qint64(0));
        QCOMPARE(u.legacyPassword, QString());
        QVERIFY(Users::CheckPassword(u, QString()));
        QCOMPARE(groupsOf(QStringLiteral("Léa ")), (QList<qint64>{1, 2}));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(whereUser(QStringLiteral("select dtsaisie, ordisaisie, dtmodif, ordimodif from qx_utilisateurs where codeutil = "),
                                                QStringLiteral("Léa ")), rs));
        rs.moveFirst();
        QCOMPARE(rs.toDate(0), QDate(2026, 12, 14));
        QCOMPARE(rs.text(1), QStringLiteral("POSTE-2"));
        QCOMPARE(rs.toDate(2), QDate(2026, 12, 14));
        QCOMPARE(rs.text(3), QStringLiteral("POSTE-2"));

        // Saved again with one group fewer, a resource and no new password: the password stays.
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        e.groups = {2};
        e.resource = 7;
        e.label = QStringLiteral("Léa");
        QVERIFY(Users::SaveUser(e));
        u = read(QStringLiteral("Léa "));
        QCOMPARE(groupsOf(QStringLiteral("Léa ")), (QList<qint64>{2}));
        QCOMPARE(u.resource, qint64(7));
        QVERIFY(Users::CheckPassword(u, QString()));
        QVERIFY(SharedDatabase->query(whereUser(QStringLiteral("select dtsaisie, dtmodif from qx_utilisateurs where codeutil = "),
                                                QStringLiteral("Léa ")), rs));
        rs.moveFirst();
        QCOMPARE(rs.toDate(0), QDate(2026, 12, 14));
        QCOMPARE(rs.toDate(1), QDate(2026, 12, 15));

        // A new password is stored as a hash, never in a form that gives it back.
        e.setPassword = true;
        e.password = QStringLiteral("N0uveau");
        QVERIFY(Users::SaveUser(e));
        u = read(QStringLiteral("Léa "));
        QVERIFY(!u.hash.contains(QStringLiteral("N0uveau")));
        QVERIFY(u.hash != Codage::EncodeText(QStringLiteral("N0uveau")));
        QVERIFY(Users::CheckPassword(u, QStringLiteral("N0uveau")));
        QCOMPARE(rec.count(), 0);
    }

    void groupZeroKeepsAMember_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void groupZeroKeepsAMember()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")));
        QVERIFY(addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}));
        QVERIFY(addUser(QStringLiteral("paul"), QStringLiteral("Paul"), {1}));
        QxTest::MsgRecorder rec;
        QVERIFY(!Users::DeleteUser(QStringLiteral("Admin")));
        Users::UserEdit e;
        e.code = QStringLiteral("Admin");
        e.label = QStringLiteral("Admin");
        e.groups = {1};
        QVERIFY(!Users::SaveUser(e));
        QCOMPARE(groupsOf(QStringLiteral("Admin")), (QList<qint64>{0}));
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Impossible"));
        rec.clear();

        // With a second administrator, the first may go.
        QVERIFY(addMembership(QStringLiteral("paul"), 0));
        QVERIFY(Users::DeleteUser(QStringLiteral("Admin")));
        QCOMPARE(read(QStringLiteral("Admin")).code, QStringLiteral("<missing>"));
        QCOMPARE(rec.count(), 0);
    }

    void deleteRemovesRemindersTogether_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void deleteRemovesRemindersTogether()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(seedReminders());
        auto remaining = [] {
            return count(Db::SqlStatement(QStringLiteral("select count(*) from qx_alertes")))
                + count(Db::SqlStatement(QStringLiteral("select count(*) from histo_alertes")));
        };
        QxTest::MsgRecorder rec;
        // The last of the six deletions fails: nothing at all is removed.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_utilisateurs"))));
        QVERIFY(!Users::DeleteUser(QStringLiteral("paul")));
        QCOMPARE(remaining(), 6);
        QCOMPARE(groupsOf(QStringLiteral("paul")), (QList<qint64>{1}));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la suppression de l'utilisateur")});
    }

    void deleteRemovesRemindersAsRecipientAndCreator_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void deleteRemovesRemindersAsRecipientAndCreator()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(seedReminders());
        QxTest::MsgRecorder rec;
        QVERIFY(Users::DeleteUser(QStringLiteral("paul")));
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_alertes"))), 1);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from histo_alertes"))), 1);
        QCOMPARE(groupsOf(QStringLiteral("paul")), QList<qint64>());
        QCOMPARE(read(QStringLiteral("paul")).code, QStringLiteral("<missing>"));
        QCOMPARE(rec.count(), 0);
    }
};
QX_TEST(TestUsers)
#include "test_users.moc"
