/*
 * Checks that EncodeText turns a text into digits and DecodeText brings it back, under the
 * built-in key or one stored as UTIL/CleCodage. A character becomes three digits: its Windows-1252
 * code plus a running sum over the key, modulo 256. Other tests decode strings that EncodeText
 * would not produce, follow characters the code page lacks, and store arbitrary Unicode through
 * Secrets. Qt Test calls init() before each test and each data row, so a test that needs its own
 * key stores it itself.
 */
#include "tests/support/testsupport.h"
#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/connection/secrets.h"
#include "core/helpers/general.h"

#include <QRegularExpression>

using namespace Codage;

namespace {
// A key whose stream is easy to follow: s(1) = 1, then +2 per character up to s(19) = 37;
// position 20 takes the first character again (+1) with the sum carried on: 38, 40, ...
QString simpleKey() { return QString(QChar(1)) + QString(18, QChar(2)); }
// All bytes from 0 to 255 read as Windows-1252. The round trip on them holds only if FromCp1252
// gives each byte a character of its own, the codes that the code page leaves undefined included.
QString allCodes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
    return FromCp1252(b);
}
}

class TestScrambler : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::freshSettings(); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("ascii") << QStringLiteral("Admin");
        QTest::newRow("french letters") << QStringLiteral("éèêëàâäçùûüôöîïÿÉÈÊÀÂÇÙÛÔÎŸ");
        QTest::newRow("euro and ligatures") << QStringLiteral("12 € œuvre Œ «guillemets» – …");
        QTest::newRow("apostrophes and quotes") << QStringLiteral("l'été \"x\" ’typo’");
        QTest::newRow("code zero") << QString(QChar(0)) + QStringLiteral("a") + QString(QChar(0));
        QTest::newRow("every code") << allCodes();
        // 46 characters against a key of 19: the key is gone through twice and begun a third time.
        QTest::newRow("longer than the key") << QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ");
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        const QString enc = EncodeText(plain);
        // Holds because the rows stay within the code page, one UTF-16 unit per character. A
        // surrogate pair would count as two here but encode as one.
        QCOMPARE(enc.size(), plain.size() * 3);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]*$")).match(enc).hasMatch());
        QCOMPARE(DecodeText(enc), plain);
    }

    void emptyTextAndSqlComparableForm()
    {
        QCOMPARE(EncodeText(QString()), QString());
        QCOMPARE(DecodeText(QString()), QString());
        QCOMPARE(EncodeText(QStringLiteral("Dupont")), EncodeText(QStringLiteral("Dupont")));
        // A character's digits depend on its code and its position, not on what follows, so the 9
        // digits of "Dup" open the 18 of "Dupont".
        QVERIFY(EncodeText(QStringLiteral("Dupont")).startsWith(EncodeText(QStringLiteral("Dup"))));
        QVERIFY(EncodeText(QStringLiteral("dupont")) != EncodeText(QStringLiteral("Dupont")));
    }

    void builtInKeyGivesTheStoredForm()
    {
        // Stored values on every workstation depend on this: the built-in key must not change.
        QCOMPARE(KeyPhrase(), DefaultKeyPhrase());
        QCOMPARE(DefaultKeyPhrase().size(), 19);
        // A round trip would pass under another key too; only a literal result pins the key and
        // the arithmetic together.
        QCOMPARE(EncodeText(QStringLiteral("Admin")), QStringLiteral("146042156250113"));
    }

    void keyStreamCarriesOnPastTheKey()
    {
        QVERIFY(Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("CleCodage"), simpleKey()));
        QCOMPARE(KeyPhrase(), simpleKey());
        QString expected;
        for (int s : {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 38, 40, 42})
            expected += QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'));
        // Code 0 adds nothing, so the result shows the bare sums. The 19th is 37 and the 20th 37 +
        // 1 = 038; a sum restarted with the key would give 001 there.
        QCOMPARE(EncodeText(QString(22, QChar(0))), expected);
        // 255 + 1 wraps to 0.
        QCOMPARE(EncodeText(QString(QChar(0xFF))), QStringLiteral("000"));
    }

    void decodingForeignText_data()
    {
        QTest::addColumn<QString>("scrambled");
        QTest::addColumn<QString>("plain");
        // With no earlier value to take again, the group counts as 0, and 0 - 1 wraps to 255.
        QTest::newRow("not a number first") << QStringLiteral("abc") << QStringLiteral("\u00FF");
        QTest::newRow("above 255 first") << QStringLiteral("999") << QString();
        // 001 gives 1 - 1 = 0. The group above 255 then repeats the decoded character, not the
        // value: 1 - 3 would have given 254.
        QTest::newRow("above 255 repeats") << QStringLiteral("001999") << QString(2, QChar(0));
        // Here the value 5 is taken again while the key moves on: 5 - 1 = 4, then 5 - 3 = 2.
        QTest::newRow("not a number repeats value") << QStringLiteral("005abc") << QStringLiteral("\u0004\u0002");
        // The two digits left over read as 0, and 0 - 3 wraps to 253.
        QTest::newRow("short last group") << QStringLiteral("00500") << QStringLiteral("\u0004\u00FD");
    }
    void decodingForeignText()
    {
        QFETCH(QString, scrambled);
        QFETCH(QString, plain);
        QVERIFY(Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("CleCodage"), simpleKey()));
        QCOMPARE(DecodeText(scrambled), plain);
    }

    void charactersOutsideTheCodePageBecomeQuestionMarks()
    {
        // "ó" is in the code page and survives. The emoji, two UTF-16 units, leaves a single
        // question mark.
        QCOMPARE(DecodeText(EncodeText(QStringLiteral("Łódź 😀"))), QStringLiteral("?ód? ?"));
    }

    void unstorableCharactersAreNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        // The real "?" must not be taken for the mark that replaces a lost character.
        QTest::newRow("code page only") << QStringLiteral("Éléonore €ŠŒ ?") << QString();
        QTest::newRow("Polish") << QStringLiteral("Łukasz") << QStringLiteral("Ł");
        QTest::newRow("second letter") << QStringLiteral("Śukasz Ł") << QStringLiteral("Ś");
        QTest::newRow("Greek") << QStringLiteral("Équipe Ωmega") << QStringLiteral("Ω");
        QTest::newRow("CJK") << QStringLiteral("a中") << QStringLiteral("中");
        // The answer is the whole surrogate pair, not its first half.
        QTest::newRow("outside the BMP") << QStringLiteral("x😀") << QStringLiteral("😀");
        QTest::newRow("a lone surrogate") << QStringLiteral("Jean") + QChar(0xD800) << QString(QChar(0xD800));
    }
    void unstorableCharactersAreNamed()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QCOMPARE(FirstUnstorable(text), first);
        QxTest::MsgRecorder rec;
        QCOMPARE(StorableOrSay(text, QStringLiteral("le nom du groupe")), first.isEmpty());
        if (first.isEmpty()) {
            QCOMPARE(rec.count(), 0);
            // Ties the two checks together: a text declared storable must come back unchanged.
            QCOMPARE(DecodeText(EncodeText(text)), text);
        } else {
            QCOMPARE(rec.count(), 1);
            QVERIFY2(rec.texts()[0].contains(QStringLiteral("« ") + General::VisibleText(first) + QStringLiteral(" »")), qPrintable(rec.texts()[0]));
            QVERIFY(rec.texts()[0].contains(QStringLiteral("le nom du groupe")));
        }
    }

    void secretsInTheSettingsFileKeepAnyText_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::newRow("Polish") << QStringLiteral("zażółć");
        QTest::newRow("scripts") << QStringLiteral("Ø Ł Ω 中 ДЖ ğ ß 😀");
        QTest::newRow("code page") << QStringLiteral("Été 2026 €");
        QTest::newRow("apostrophe and marks") << QStringLiteral("\uFEFFl'été;{}");
    }
    void secretsInTheSettingsFileKeepAnyText()
    {
        QFETCH(QString, secret);
        QVERIFY(Secrets::Store(QStringLiteral("Protect"), QStringLiteral("MDP"), secret));
        QCOMPARE(Secrets::Load(QStringLiteral("Protect"), QStringLiteral("MDP")), secret);
        const QString stored = Module1::ReadRegistryValue(QStringLiteral("Protect"), QStringLiteral("MDP"));
        QVERIFY(!stored.contains(secret));
        // Also catches a form that would hide only the end of the secret.
        QVERIFY(!stored.contains(secret.left(2)));
        // A value of the older form, written by earlier versions, still reads.
        Module1::WriteRegistryValue(QStringLiteral("Protect"), QStringLiteral("MDP"), EncodeText(QStringLiteral("ancien été")));
        // This value was written without Secrets::Store, so Load has to recognise the digits of
        // EncodeText by itself.
        QCOMPARE(Secrets::Load(QStringLiteral("Protect"), QStringLiteral("MDP")), QStringLiteral("ancien été"));
    }
};
QX_TEST(TestScrambler)
#include "test_scrambler.moc"
