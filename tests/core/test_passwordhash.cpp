/*
 * Checks password hashing from outside, through static calls on PasswordHash: hash a text,
 * recognise the stored form, verify right and wrong passwords, and ask whether a stored value
 * needs rewriting. Two stored forms are covered, the PBKDF2 one made when an iteration count is
 * passed and the Argon2id one made from the default cost. That default is state shared by the
 * tests, so a test that changes it has to put it back. The tests with a _data partner run once for
 * each row.
 */
#include "tests/support/testsupport.h"
#include "core/helpers/passwordhash.h"

class TestPasswordHash : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so hashes made without a count use 1000 until
    // a test or cleanupTestCase sets another value.
    void initTestCase() { PasswordHash::SetDefaultIterations(1000); }
    void cleanupTestCase() { PasswordHash::SetDefaultIterations(100000); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("simple") << QStringLiteral("secret");
        QTest::newRow("accents and euro") << QStringLiteral("Éléonore€ça");
        QTest::newRow("blanks and separators") << QStringLiteral(" a$b$c ");
        QTest::newRow("long") << QString(300, QLatin1Char('x'));
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        const QString stored = PasswordHash::Hash(plain);
        QVERIFY(PasswordHash::IsHash(stored));
        // Every string contains the empty string, so the check would fail on the "empty" row.
        if (!plain.isEmpty())
            QVERIFY(!stored.contains(plain));
        QVERIFY(PasswordHash::Verify(plain, stored));
        QVERIFY(!PasswordHash::Verify(plain + QLatin1Char('x'), stored));
        // The wrong password must really differ: "secret" becomes "SECRET", but the empty text has
        // no upper case of its own and becomes "A".
        QVERIFY(!PasswordHash::Verify(plain.toUpper() == plain ? plain + QLatin1Char('A') : plain.toUpper(), stored));
    }

    void saltedAndSelfDescribing()
    {
        const QString a = PasswordHash::Hash(QStringLiteral("pw"));
        const QString b = PasswordHash::Hash(QStringLiteral("pw"));
        QVERIFY(a != b);
        // A hash made with another work factor still verifies after the default changed.
        const QString old = PasswordHash::Hash(QStringLiteral("pw"), 7);
        QVERIFY(old.startsWith(QStringLiteral("pbkdf2-sha256$7$")));
        QVERIFY(PasswordHash::Verify(QStringLiteral("pw"), old));
    }

    // New hashes are Argon2id; the older PBKDF2 form still verifies and asks to be rewritten.
    void argon2idForNewHashes()
    {
        const QString stored = PasswordHash::Hash(QStringLiteral("zażółć"));
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$v=19$m=")), qPrintable(stored));
        QVERIFY(PasswordHash::Verify(QStringLiteral("zażółć"), stored));
        QVERIFY(!PasswordHash::Verify(QStringLiteral("zazolc"), stored));
        QVERIFY(!PasswordHash::NeedsRehash(stored));
        const QString older = PasswordHash::Hash(QStringLiteral("zażółć"), 1000);
        QVERIFY(PasswordHash::IsHash(older));
        QVERIFY(PasswordHash::Verify(QStringLiteral("zażółć"), older));
        QVERIFY(PasswordHash::NeedsRehash(older));
        // At the program's own cost: libsodium's interactive limits.
        PasswordHash::SetDefaultIterations(100000);
        const QString interactive = PasswordHash::Hash(QStringLiteral("pw"));
        // Put back before the checks, because a failing QVERIFY leaves the method at once and the
        // later tests would then run at the higher cost.
        PasswordHash::SetDefaultIterations(1000);
        QVERIFY2(interactive.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(interactive));
        QVERIFY(PasswordHash::Verify(QStringLiteral("pw"), interactive));
    }

    void foreignValuesNeverVerify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("legacy scrambled digits") << QStringLiteral("104101108");
        QTest::newRow("plain text") << QStringLiteral("pw");
        QTest::newRow("other prefix") << QStringLiteral("md5$1$AAAA$AAAA");
        QTest::newRow("no iterations") << QStringLiteral("pbkdf2-sha256$$c2FsdA==$") + QString(44, QLatin1Char('A'));
        // 43 letters and one "=" are 44 base64 characters, which decode to 32 bytes, the length of
        // a SHA-256 result; the key is well formed and the count of 0 is what must be refused.
        QTest::newRow("zero iterations") << QStringLiteral("pbkdf2-sha256$0$c2FsdA==$") + QString(43, QLatin1Char('A')) + QLatin1Char('=');
        QTest::newRow("absurd iterations") << QStringLiteral("pbkdf2-sha256$999999999$c2FsdA==$") + QString(43, QLatin1Char('A')) + QLatin1Char('=');
        QTest::newRow("bad base64") << QStringLiteral("pbkdf2-sha256$10$***$***");
        QTest::newRow("short key") << QStringLiteral("pbkdf2-sha256$10$c2FsdA==$c2FsdA==");
        QTest::newRow("argon2i") << QStringLiteral("$argon2i$v=19$m=4096,t=3,p=1$c2FsdHNhbHQ$aGFzaGhhc2g");
        // Argon2 counts m in KiB, so this row asks for about 95 GiB.
        QTest::newRow("argon2id, absurd memory") << QStringLiteral("$argon2id$v=19$m=99999999,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNo");
        QTest::newRow("argon2id, absurd passes") << QStringLiteral("$argon2id$v=19$m=8,t=999999,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNo");
        QTest::newRow("argon2id, no key") << QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHRzYWx0");
    }
    void foreignValuesNeverVerify()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::IsHash(stored));
        QVERIFY(!PasswordHash::Verify(QStringLiteral("pw"), stored));
        // An empty password must not match either, not even against the empty stored value of the
        // first row.
        QVERIFY(!PasswordHash::Verify(QString(), stored));
    }

    void tamperedKeyFails()
    {
        QString stored = PasswordHash::Hash(QStringLiteral("pw"));
        // First character of the key, the last field. All six of its bits count, whereas the final
        // character of unpadded base64 can hold unused bits, so changing that one might leave the
        // decoded key the same.
        const int last = stored.lastIndexOf(QLatin1Char('$')) + 1;
        stored[last] = stored[last] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!PasswordHash::Verify(QStringLiteral("pw"), stored));
    }
};
QX_TEST(TestPasswordHash)
#include "test_passwordhash.moc"
