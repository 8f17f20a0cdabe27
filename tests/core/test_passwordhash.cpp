#include "tests/support/testsupport.h"
#include "core/helpers/passwordhash.h"

class TestPasswordHash : public QObject {
    Q_OBJECT
private slots:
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
        if (!plain.isEmpty())
            QVERIFY(!stored.contains(plain));
        QVERIFY(PasswordHash::Verify(plain, stored));
        QVERIFY(!PasswordHash::Verify(plain + QLatin1Char('x'), stored));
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

    void foreignValuesNeverVerify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("legacy scrambled digits") << QStringLiteral("104101108");
        QTest::newRow("plain text") << QStringLiteral("pw");
        QTest::newRow("other prefix") << QStringLiteral("md5$1$AAAA$AAAA");
        QTest::newRow("no iterations") << QStringLiteral("pbkdf2-sha256$$c2FsdA==$") + QString(44, QLatin1Char('A'));
        QTest::newRow("zero iterations") << QStringLiteral("pbkdf2-sha256$0$c2FsdA==$") + QString(43, QLatin1Char('A')) + QLatin1Char('=');
        QTest::newRow("absurd iterations") << QStringLiteral("pbkdf2-sha256$999999999$c2FsdA==$") + QString(43, QLatin1Char('A')) + QLatin1Char('=');
        QTest::newRow("bad base64") << QStringLiteral("pbkdf2-sha256$10$***$***");
        QTest::newRow("short key") << QStringLiteral("pbkdf2-sha256$10$c2FsdA==$c2FsdA==");
    }
    void foreignValuesNeverVerify()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::IsHash(stored));
        QVERIFY(!PasswordHash::Verify(QStringLiteral("pw"), stored));
        QVERIFY(!PasswordHash::Verify(QString(), stored));
    }

    void tamperedKeyFails()
    {
        QString stored = PasswordHash::Hash(QStringLiteral("pw"));
        const int last = stored.lastIndexOf(QLatin1Char('$')) + 1;
        stored[last] = stored[last] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!PasswordHash::Verify(QStringLiteral("pw"), stored));
    }
};
QX_TEST(TestPasswordHash)
#include "test_passwordhash.moc"
