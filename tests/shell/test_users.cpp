/*
 * Tests user accounts against real databases: logging in, saving, deleting, the unique code and
 * the rule that group 0 keeps an administrator. The tests add rows through the fixture, call
 * Users, Groups or the start-up code, then read the tables back, since the stored rows matter as
 * much as the returned result. Messages shown to the user are caught by a recorder and compared by
 * text or by number. Tests with a backend column run once per database kind. The database
 * connection, the clock and the hashing cost are shared state, reset when the class ends.
 */
#include "tests/support/testsupport.h"
#include "tests/shell/test_users_fixture.h"
#include "core/clock.h"
#include "core/schema/schema.h"
#include "shell/adminseed.h"
#include "shell/users.h"

using namespace UsersFixture;

namespace {
// Anything but a found user, a failed read included, comes back with the code "<missing>", so a
// comparison on the code fails with a readable value, and a test can also ask for that value to
// prove that the user is gone.
Users::UserRecord read(const QString &code)
{
    Users::UserRecord u;
    if (Users::ReadUser(code, &u) != Users::Lookup::Found)
        u.code = QStringLiteral("<missing>");
    return u;
}

// Gives the first column of the first row as text. A failed query returns "<failed>", which equals
// no expected count, and its error is cleared so that it does not weigh on the next statements.
QString scalarOf(const char *sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        SharedDatabase->clearError();
        return QStringLiteral("<failed>");
    }
    rs.moveFirst();
    return rs.text(0);
}

// The numbers are sorted, so the order of the rows does not matter, but duplicates are kept: a
// user entered twice in group 0 gives {0, 0}, not {0}. A failed query gives an empty list, as for
// a user with no group.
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
        // Codes are stored scrambled, so the reminders must hold the same form for a deletion by
        // user code to match them. Anne has no user row; her code appears in the reminders alone.
        const QString paul = Codage::EncodeText(QStringLiteral("paul"));
        const QString anne = Codage::EncodeText(QStringLiteral("anne"));
        for (const QString &table : {QStringLiteral("qx_alertes"), QStringLiteral("histo_alertes")}) {
            // Each pair is recipient then creator, and its position plus one is the reminder's
            // number. With two tables this makes six rows, four of which name Paul.
            const QString pairs[3][2] = {{paul, anne}, {anne, paul}, {anne, anne}};
            for (int i = 0; i < 3; ++i)
                if (!insertRow(table, {{QStringLiteral("noid"), i + 1}, {QStringLiteral("codeutil"), pairs[i][0]},
                                       {QStringLiteral("codeutilcreat"), pairs[i][1]}}))
                    return false;
        }
        return true;
    }
private slots:
    // The iteration count is shared by the whole process: lowered here to make hashes cheap, it is
    // set to 100000 again in cleanupTestCase for the classes that run after.
    void initTestCase() { PasswordHash::SetDefaultIterations(50); }
    void cleanupTestCase()
    {
        PasswordHash::SetDefaultIterations(100000);
        QxTest::closeSharedDatabase();
        // A test below fixes the clock and leaves it so; the null date and time takes that away.
        Clock::setFixed(QDateTime());
    }

    // The legacy column chooses the form in which the password is stored before the login. Blanks
    // around the typed text do not count, and neither does a trailing one in a legacy password:
    // "Secret " stored accepts "Secret". Case does count, and an empty password is a valid one
    // that only an empty or blank entry opens.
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
        // CheckPassword rewrites the database row, not the record it was given, so the user must
        // be read again to see what the login changed.
        const Users::UserRecord after = read(QStringLiteral("marc"));
        if (legacy && accepted) {
            QVERIFY(PasswordHash::IsHash(after.hash));
            // The scrambled form can be turned back into the password, so it must be emptied once
            // the hash exists.
            QCOMPARE(after.legacyPassword, QString());
            QVERIFY(Users::CheckPassword(after, typed));
            // One more character must fail, which shows that the new hash was made from the
            // password. In the row "legacy, empty" the entry becomes " x", which no longer matches
            // the empty password.
            QVERIFY(!Users::CheckPassword(after, typed + QStringLiteral("x")));
        } else {
            QCOMPARE(after.hash, before.hash);
            QCOMPARE(after.legacyPassword, before.legacyPassword);
        }
    }

    // A hash of the older kind verifies once and is rewritten as Argon2id.
    void olderHashIsRewrittenAtLogin()
    {
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(addUser(QStringLiteral("marc"), QStringLiteral("Marc"), {1}));
        // The hash that addUser stored is replaced by one of the older kind, made with 50
        // iterations; the prefix read back below proves which kind the login starts from.
        Db::SqlStatement s(QStringLiteral("update qx_utilisateurs set hashmdp = "));
        s.rawText(PasswordHash::Hash(QStringLiteral("Secret"), 50));
        QVERIFY(exec(s));
        const Users::UserRecord before = read(QStringLiteral("marc"));
        QVERIFY(before.hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
        // The refusal is tested before the accepted login, because that login replaces the older
        // hash. A wrong password, here by its case alone, must not trigger the rewrite.
        QVERIFY(!Users::CheckPassword(before, QStringLiteral("secret")));
        QCOMPARE(read(QStringLiteral("marc")).hash, before.hash);
        QVERIFY(Users::CheckPassword(before, QStringLiteral("Secret")));
        const Users::UserRecord after = read(QStringLiteral("marc"));
        QVERIFY(after.hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(Users::CheckPassword(after, QStringLiteral("Secret")));
        QVERIFY(!Users::CheckPassword(after, QStringLiteral("Secret2")));
        // By now the Argon2id hash has been through one accepted and one refused login, and
        // neither may have written a new one.
        QCOMPARE(read(QStringLiteral("marc")).hash, after.hash);   // current hashes stay as they are
    }

    // Codes, labels and group names are compared in their scrambled form: a character that
    // form cannot hold would make two names one.
    void textTheStoredFormCannotHoldIsRefused_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void textTheStoredFormCannotHoldIsRefused()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")));
        // Group 0 has its administrator, so the refusals below do not come from the rule that it
        // must keep one.
        QVERIFY(addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}));
        // This is the code that "Łukasz" would become if the character that cannot be held were
        // replaced by "?"; the two users would then share one code.
        QVERIFY(addUser(QStringLiteral("?ukasz"), QStringLiteral("Point d'interrogation"), {1}, QStringLiteral("pw")));
        QxTest::MsgRecorder rec;
        Users::UserEdit e;
        e.code = QStringLiteral("Łukasz");
        e.label = QStringLiteral("Łukasz Nowak");
        e.creating = true;
        e.groups = {1};
        QVERIFY(!Users::SaveUser(e));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.texts()[0].contains(QStringLiteral("« Ł »")));
        QVERIFY(rec.texts()[0].contains(QStringLiteral("code utilisateur")));
        // The code is now acceptable and the label is at fault. Its É can be stored and its Ω
        // cannot, so the message must name the Ω.
        e.code = QStringLiteral("lukasz");
        e.label = QStringLiteral("Équipe Ωmega");
        rec.clear();
        QVERIFY(!Users::SaveUser(e));
        QVERIFY(rec.texts().value(0).contains(QStringLiteral("« Ω »")));
        // Still the two users added at the start: neither refused save left a row behind.
        QCOMPARE(scalarOf("select count(*) from qx_utilisateurs"), QStringLiteral("2"));
        // Typing a code with such a character finds nobody, not the user stored with "?".
        QCOMPARE(Users::ReadUser(QStringLiteral("Śukasz"), nullptr), Users::Lookup::Missing);
        QCOMPARE(read(QStringLiteral("?ukasz")).label, QStringLiteral("Point d'interrogation"));

        // The number -1 asks for a new group. Unlike SaveUser, the refusal comes back as a result
        // code, and the count below shows that nothing was written.
        QCOMPARE(Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Équipe Ωmega"), {}), Groups::Result::WriteFailed);
        QCOMPARE(scalarOf("select count(*) from qx_groupes"), QStringLiteral("2"));
        qint64 saved = -1;
        // Œ and € lie outside Latin-1, yet the stored form holds them. Reading the name back by
        // the number received in saved proves that they survive the round trip.
        QCOMPARE(Groups::SaveGroup(*SharedDatabase, -1, QStringLiteral("Équipe Œuvre €"), {}, &saved), Groups::Result::Ok);
        QString name;
        QCOMPARE(Groups::ReadGroupName(saved, &name), Users::Lookup::Found);
        QCOMPARE(name, QStringLiteral("Équipe Œuvre €"));
    }

    // A new user whose code exists is refused, whether the code was there when the window
    // loaded it or another workstation has just stored it; codes are unique in the database.
    void newUserWithAnExistingCodeIsRefused_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void newUserWithAnExistingCodeIsRefused()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")));
        QVERIFY(addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}));
        QVERIFY(addUser(QStringLiteral("marc"), QStringLiteral("Marc"), {1}, QStringLiteral("pw")));
        QxTest::MsgRecorder rec;
        Users::UserEdit e;
        e.code = QStringLiteral("marc");
        e.label = QStringLiteral("Autre Marc");
        // This flag is what tells a new user from an edit. With it set, an existing code is
        // refused; the same edit with the flag off, further down, replaces the label.
        e.creating = true;
        e.groups = {1};
        QVERIFY(!Users::SaveUser(e));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le code utilisateur « marc » existe déjà")});
        // The refused save must not have touched the stored user, whose label differs from the one
        // in the edit.
        QCOMPARE(read(QStringLiteral("marc")).label, QStringLiteral("Marc"));
        // Editing the stored user is still a save.
        e.creating = false;
        QVERIFY(Users::SaveUser(e));
        QCOMPARE(read(QStringLiteral("marc")).label, QStringLiteral("Autre Marc"));
        // The database itself refuses a second row with that code.
        QVERIFY(!SharedDatabase->execute(whereUser(QStringLiteral("insert into qx_utilisateurs (codeutil, libutil) values ("), QStringLiteral("marc"))
                                             .sql(QStringLiteral(", 'x')"))));
        // The insert was meant to fail; its error is cleared before the connection is used again.
        SharedDatabase->clearError();
        QCOMPARE(scalarOf("select count(*) from qx_utilisateurs"), QStringLiteral("2"));
    }

    // A database that already holds a code twice keeps opening, both users kept, and gets its
    // key all the same.
    void storedDuplicatesAreKeptUnderTheKey_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void storedDuplicatesAreKeptUnderTheKey()
    {
        QX_OPEN_BACKEND(true);
        // The uniqueness of the code rests on the primary key in MySQL and on a unique index
        // elsewhere. It has to go first, or the second "marc" could not be inserted.
        const QString drop = SharedDatabase->kind() == Db::BackendKind::MySql
                                 ? QStringLiteral("alter table qx_utilisateurs drop primary key")
                                 : QStringLiteral("drop index ux_qx_utilisateurs_codeutil");
        QVERIFY(exec(Db::SqlStatement(drop)));
        QVERIFY(addUser(QStringLiteral("marc"), QStringLiteral("Marc"), {}));
        QVERIFY(addUser(QStringLiteral("marc"), QStringLiteral("Marc bis"), {}));
        QxTest::MsgRecorder rec;
        // The upgrade meets two rows with one code: it must succeed, keep both, put the key back
        // and report them in a single message.
        QVERIFY(Connection::CreateOrUpgradeSchema());
        // Named without the codes, which are stored scrambled.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.contains(QStringLiteral("Codes des utilisateurs :\n2 lignes sous un même code\n")));
        QVERIFY(!rec.contains(QStringLiteral("marc")));
        rec.clear();
        // Both stored users stay; the key, which ranks the second, refuses a third.
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(whereUser(QStringLiteral("select libutil from qx_utilisateurs where codeutil = "), QStringLiteral("marc")), rs));
        QCOMPARE(rs.recordCount(), 2);
        QVERIFY(!addUser(QStringLiteral("marc"), QStringLiteral("Marc ter"), {}));
        // Both rows share the code, so one statement deletes them. The next upgrade then finds no
        // duplicate and has nothing to report, hence the recorder cleared earlier and the count of
        // 0 after it.
        QVERIFY(exec(whereUser(QStringLiteral("delete from qx_utilisateurs where codeutil = "), QStringLiteral("marc"))));
        QVERIFY(Connection::CreateOrUpgradeSchema());
        QCOMPARE(rec.count(), 0);
        // With the duplicates gone the key is plain uniqueness again: the first "marc" goes in and
        // the second is refused.
        QVERIFY(addUser(QStringLiteral("marc"), QStringLiteral("Marc"), {}));
        QVERIFY(!SharedDatabase->execute(whereUser(QStringLiteral("insert into qx_utilisateurs (codeutil, libutil) values ("), QStringLiteral("marc"))
                                             .sql(QStringLiteral(", 'x')"))));
        SharedDatabase->clearError();
    }

    void saveNewAndExistingUser_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void saveNewAndExistingUser()
    {
        QX_OPEN_BACKEND(true);
        // With the time fixed, the dates written by the saves can be compared exactly, and moving
        // it by a day further down separates creation from modification.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // This name is what the save writes into ordisaisie and ordimodif.
        ComputerName = QStringLiteral("POSTE-2");
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")) && addGroup(2, QStringLiteral("Atelier")));
        QVERIFY(addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}, QStringLiteral("pw")));
        QxTest::MsgRecorder rec;

        Users::UserEdit e;
        e.code = QStringLiteral("Léa ");  // a trailing blank makes another user than "Léa"
        e.label = QStringLiteral("Léa d'Arc");
        e.groups = {1, 2};
        QVERIFY(Users::SaveUser(e));
        // The same code without its blank must find nobody, so the blank is neither trimmed when
        // saving nor ignored when reading.
        QCOMPARE(read(QStringLiteral("Léa")).code, QStringLiteral("<missing>"));
        Users::UserRecord u = read(QStringLiteral("Léa "));
        QCOMPARE(u.label, QStringLiteral("Léa d'Arc"));
        // The memberships are rows of qx_utilgroupe; the number held by the user's own record
        // stays 0 although the groups are 1 and 2.
        QCOMPARE(u.groupNumber, qint64(0));
        QCOMPARE(u.legacyPassword, QString());
        // No password was given, so the new user logs in with an empty one.
        QVERIFY(Users::CheckPassword(u, QString()));
        QCOMPARE(groupsOf(QStringLiteral("Léa ")), (QList<qint64>{1, 2}));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(whereUser(QStringLiteral("select dtsaisie, ordisaisie, dtmodif, ordimodif from qx_utilisateurs where codeutil = "),
                                                QStringLiteral("Léa ")), rs));
        rs.moveFirst();
        // The first save stamps both pairs, creation and modification, with the same day and
        // workstation.
        QCOMPARE(rs.toDate(0), QDate(2026, 12, 14));
        QCOMPARE(rs.text(1), QStringLiteral("POSTE-2"));
        QCOMPARE(rs.toDate(2), QDate(2026, 12, 14));
        QCOMPARE(rs.text(3), QStringLiteral("POSTE-2"));

        // Saved again with one group fewer, a resource and no new password: the password stays.
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // The list given replaces the stored one: going from {1, 2} to {2} must delete the
        // membership of group 1, not just add what is new.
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
        // The second save, on the 15th, moves the modification date alone; the creation date stays
        // on the 14th.
        QCOMPARE(rs.toDate(0), QDate(2026, 12, 14));
        QCOMPARE(rs.toDate(1), QDate(2026, 12, 15));

        // A new password is stored as a hash, never in a form that gives it back.
        e.setPassword = true;
        e.password = QStringLiteral("N0uveau");
        QVERIFY(Users::SaveUser(e));
        u = read(QStringLiteral("Léa "));
        QVERIFY(!u.hash.contains(QStringLiteral("N0uveau")));
        // Neither the clear text nor its scrambled form may be what is stored, since the scrambled
        // form can be decoded.
        QVERIFY(u.hash != Codage::EncodeText(QStringLiteral("N0uveau")));
        QVERIFY(Users::CheckPassword(u, QStringLiteral("N0uveau")));
        QCOMPARE(rec.count(), 0);
    }

    // Group 0 keeps its last administrator; rows of group 0 whose user no longer exists (an
    // older build or a hand edit left them) are no administrators.
    void groupZeroKeepsAMember_data()
    {
        QxTest::addBackendColumn();
        QTest::addColumn<bool>("rowsOfUsersGone");
        // Each database kind gives two rows, without and with leftover memberships, and the row
        // names stay distinct through the suffix.
        for (const QString &b : QxTest::backends()) {
            QTest::newRow(qPrintable(b)) << b << false;
            QTest::newRow(qPrintable(b + QStringLiteral("/rows of users gone"))) << b << true;
        }
    }
    void groupZeroKeepsAMember()
    {
        QX_OPEN_BACKEND(true);
        QFETCH(bool, rowsOfUsersGone);
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addGroup(1, QStringLiteral("Bureau")));
        QVERIFY(addUser(QStringLiteral("Admin"), QStringLiteral("Admin"), {0}));
        QVERIFY(addUser(QStringLiteral("paul"), QStringLiteral("Paul"), {1}));
        // Bob and Zoé have a membership but no user. Counting the rows of group 0 alone would find
        // three members and let the one real administrator go.
        if (rowsOfUsersGone)
            QVERIFY(addMembership(QStringLiteral("bob"), 0) && addMembership(QStringLiteral("Zoé Ø"), 0));
        QxTest::MsgRecorder rec;
        // Deleting the user is the first way to empty group 0; saving the user with group 1 alone,
        // below, is the second. Both must be refused.
        QVERIFY(!Users::DeleteUser(QStringLiteral("Admin")));
        Users::UserEdit e;
        e.code = QStringLiteral("Admin");
        e.label = QStringLiteral("Admin");
        e.groups = {1};
        QVERIFY(!Users::SaveUser(e));
        // The refused save must leave the memberships as they were: still {0}, neither {1} nor
        // empty.
        QCOMPARE(groupsOf(QStringLiteral("Admin")), (QList<qint64>{0}));
        // The same sentence twice, once for each refused attempt.
        QCOMPARE(rec.texts(), QStringList(2, QStringLiteral("Il doit rester au moins un membre du groupe des administrateurs")));
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Impossible"));
        rec.clear();

        // With a second administrator, the first may go.
        QVERIFY(addMembership(QStringLiteral("paul"), 0));
        QVERIFY(Users::DeleteUser(QStringLiteral("Admin")));
        QCOMPARE(read(QStringLiteral("Admin")).code, QStringLiteral("<missing>"));
        QCOMPARE(rec.count(), 0);
    }

    // Group 0 left with rows of users gone alone, one of them "Admin"'s: the start's seeding
    // makes "Admin" again, a member of group 0 once.
    void seedingWhenGroupZeroHoldsRowsOfUsersGone_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void seedingWhenGroupZeroHoldsRowsOfUsersGone()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(addGroup(0, QStringLiteral("Admin")) && addUser(QStringLiteral("paul"), QStringLiteral("Paul"), {}));
        // Admin's membership is stored although no such user exists, and Paul is in no group, so
        // group 0 has two rows and no administrator.
        QVERIFY(addMembership(QStringLiteral("Admin"), 0) && addMembership(QStringLiteral("bob"), 0));
        QxTest::MsgRecorder rec;
        QVERIFY(lecturesbase::EnsureAdministrators());
        QCOMPARE(read(QStringLiteral("Admin")).code, QStringLiteral("Admin"));
        // The leftover row already gives the new user the membership. Adding another without
        // looking would make this list {0, 0}.
        QCOMPARE(groupsOf(QStringLiteral("Admin")), (QList<qint64>{0}));
        QCOMPARE(rec.count(), 0);
    }

    void deleteRemovesRemindersTogether_data() { QxTest::addBackendColumn(); QxTest::addBackendRows(); }
    void deleteRemovesRemindersTogether()
    {
        QX_OPEN_BACKEND(true);
        QVERIFY(seedReminders());
        // Counts the live and the undo table together: three reminders in each, six in all while
        // nothing is removed.
        auto remaining = [] {
            return count(Db::SqlStatement(QStringLiteral("select count(*) from qx_alertes")))
                + count(Db::SqlStatement(QStringLiteral("select count(*) from histo_alertes")));
        };
        QxTest::MsgRecorder rec;
        // The last of the six deletions fails: nothing at all is removed.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_utilisateurs"))));
        QVERIFY(!Users::DeleteUser(QStringLiteral("paul")));
        QCOMPARE(remaining(), 6);
        // The membership is still there too: it belongs to the same all-or-nothing deletion as the
        // reminders.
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
        // Reminder 1 goes because Paul receives it and reminder 2 because he created it, though it
        // is addressed to Anne. Only reminder 3 remains, here and in the undo table.
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from qx_alertes"))), 1);
        QCOMPARE(count(Db::SqlStatement(QStringLiteral("select count(*) from histo_alertes"))), 1);
        QCOMPARE(groupsOf(QStringLiteral("paul")), QList<qint64>());
        QCOMPARE(read(QStringLiteral("paul")).code, QStringLiteral("<missing>"));
        QCOMPARE(rec.count(), 0);
    }
};
QX_TEST(TestUsers)
#include "test_users.moc"
