/*
 * Checks the text helpers that prepare values for SQL and for display: quoting, visible
 * characters, digits, decimals, rounding and date formats. Most tests are tables, where a _data
 * function lists inputs with expected outputs and the function of the same name runs once per row.
 * The decimal helpers follow the default QLocale, which is set to French before the first test and
 * put back to the system's after the last. They also share the global DecimalSeparator, so a test
 * that changes the locale must restore it for the tests that follow.
 */
#include "tests/support/testsupport.h"
#include "core/helpers/general.h"
#include "core/helpers/initchlettres.h"
#include "core/sharedstate.h"

#include <QLocale>

using namespace General;

// Number helpers under French regional settings (separator ","), as the examples are written.
class TestHelpersSqlText : public QObject {
    Q_OBJECT
private slots:
    // The default locale belongs to the whole process. The expected texts with a comma below
    // depend on this having run first.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    // Both functions trim outer spaces and fall back on the default when nothing is left. They
    // differ on the apostrophe, which QuoteSqlText doubles and NormalizeSqlText leaves single.
    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("apostrophe, spaces") << QStringLiteral("  l'été  ") << QStringLiteral("/") << QStringLiteral("l''été") << QStringLiteral("l'été");
        // The default is applied after trimming, so three spaces count as empty and become "/".
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("/") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("empty, empty default") << QString() << QString() << QString() << QString();
        // Each apostrophe is doubled for itself, so two become four. An existing pair is not taken
        // for an already quoted one.
        QTest::newRow("two apostrophes") << QStringLiteral("''") << QStringLiteral("/") << QStringLiteral("''''") << QStringLiteral("''");
        // Trimming removes spaces and not other white space, so a tab at either end is part of the
        // value.
        QTest::newRow("tabs are kept") << QStringLiteral("\tx\t") << QStringLiteral("/") << QStringLiteral("\tx\t") << QStringLiteral("\tx\t");
        // The backslash is an ordinary character here and is not doubled, even at the end of the
        // text.
        QTest::newRow("backslash") << QStringLiteral("C:\\temp\\") << QStringLiteral("/") << QStringLiteral("C:\\temp\\") << QStringLiteral("C:\\temp\\");
        QTest::newRow("NUL dropped") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("/") << QStringLiteral("ab") << QStringLiteral("ab");
    }
    void quoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, def);
        QFETCH(QString, quoted);
        QFETCH(QString, normalised);
        QCOMPARE(QuoteSqlText(text, def), quoted);
        QCOMPARE(NormalizeSqlText(text, def), normalised);
    }

    // A character that shows nothing is named by its code; a lone surrogate too, never as the
    // replacement character.
    void visibleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters and a plain space") << QStringLiteral("Zoé Ł 中") << QStringLiteral("Zoé Ł 中");
        // A correct surrogate pair is one visible character and passes through, although QString
        // stores it as two units.
        QTest::newRow("a pair") << QStringLiteral("x😀") << QStringLiteral("x😀");
        // The code is written as at least four upper-case hexadecimal digits. The carriage return
        // and the line feed are named separately.
        QTest::newRow("no-break space, line break") << QStringLiteral("a\u00A0b\r\n") << QStringLiteral("a[U+00A0]b[U+000D][U+000A]");
        QTest::newRow("a lone high surrogate") << QStringLiteral("Jean") + QChar(0xD800) << QStringLiteral("Jean[U+D800]");
        QTest::newRow("a lone low surrogate") << QChar(0xDC01) + QStringLiteral("x") << QStringLiteral("[U+DC01]x");
        // Both halves are present but in the wrong order, so each is named as a lone surrogate.
        // The QString around the first one makes the plus sign join text.
        QTest::newRow("a pair the wrong way round") << QString(QChar(0xDE00)) + QChar(0xD83D) << QStringLiteral("[U+DE00][U+D83D]");
    }
    void visibleText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(VisibleText(text), shown);
    }

    // Drops whatever is not a digit and keeps the rest in order. Text without digits gives an
    // empty string, not a zero.
    void keepDigits()
    {
        QCOMPARE(KeepDigits(QStringLiteral("06-12 a4")), QStringLiteral("06124"));
        QCOMPARE(KeepDigits(QStringLiteral("abc")), QString());
        QCOMPARE(KeepDigits(QStringLiteral("٣4")), QStringLiteral("4"));   // only 0-9
    }

    // The regional and SQL forms carry the same digits and differ in the separator. Surplus
    // decimals are cut, never rounded, and missing ones are filled with zeros.
    void decimals_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("regional");
        QTest::addColumn<QString>("forSql");
        QTest::newRow("empty") << 2 << QString() << QStringLiteral("0,00") << QStringLiteral("0.00");
        QTest::newRow("negative point") << 2 << QStringLiteral("-1.5") << QStringLiteral("-1,50") << QStringLiteral("-1.50");
        // A minus sign counts only in front. Inside the number it is skipped and the digits around
        // it join: "1-5" reads as 15.
        QTest::newRow("inner minus") << 2 << QStringLiteral("1-5") << QStringLiteral("15,00") << QStringLiteral("15.00");
        QTest::newRow("leading zeros") << 2 << QStringLiteral("007,5") << QStringLiteral("7,50") << QStringLiteral("7.50");
        // With zero decimals the separator goes too, and 12,7 becomes 12, not 13.
        QTest::newRow("integer part only") << 0 << QStringLiteral("12,7") << QStringLiteral("12") << QStringLiteral("12");
        QTest::newRow("comma") << 2 << QStringLiteral("1,5") << QStringLiteral("1,50") << QStringLiteral("1.50");
        // Reading stops at the second separator: "1,2,3" is read as 1,2 and then filled to 1,20.
        QTest::newRow("second separator cut") << 2 << QStringLiteral("1,2,3") << QStringLiteral("1,20") << QStringLiteral("1.20");
        QTest::newRow("fraction zeros kept") << 2 << QStringLiteral("3,05") << QStringLiteral("3,05") << QStringLiteral("3.05");
        QTest::newRow("fraction cut") << 2 << QStringLiteral("3,1234") << QStringLiteral("3,12") << QStringLiteral("3.12");
        QTest::newRow("bare separator") << 2 << QStringLiteral("3,") << QStringLiteral("3,00") << QStringLiteral("3.00");
        // Spaces are skipped wherever they stand, so a number typed with grouped thousands reads
        // as 1250,75. One decimal is then kept by cutting, which gives 1250,7.
        QTest::newRow("spaces inside") << 1 << QStringLiteral(" 1 250,75 ") << QStringLiteral("1250,7") << QStringLiteral("1250.7");
        QTest::newRow("letter ends fraction") << 2 << QStringLiteral("3,5a") << QStringLiteral("3,50") << QStringLiteral("3.50");
        // A letter ends the number, unlike an inner space or minus sign, which is skipped.
        QTest::newRow("letter ends integer") << 2 << QStringLiteral("12abc") << QStringLiteral("12,00") << QStringLiteral("12.00");
        // Has 38 digits, far more than a double can hold, so the helpers must work on the text and
        // not pass through a floating-point value.
        QTest::newRow("long digits kept") << 20 << QStringLiteral("123456789012345678,12345678901234567890")
                                          << QStringLiteral("123456789012345678,12345678901234567890")
                                          << QStringLiteral("123456789012345678.12345678901234567890");
        QTest::newRow("no separator, decimals") << 3 << QStringLiteral("42") << QStringLiteral("42,000") << QStringLiteral("42.000");
    }
    void decimals()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QString, regional);
        QFETCH(QString, forSql);
        // This call rewrites text, so the SQL call below starts from the regional form: "-1.5" is
        // first turned into "-1,50" and from there into "-1.50".
        QCOMPARE(FormatDecimalText(decimals, text), regional);
        QCOMPARE(FormatDecimalForSql(decimals, text), forSql);
        // Read after the calls, to show that the shared separator matches the French locale.
        QCOMPARE(DecimalSeparator, QStringLiteral(","));
    }

    // A QString variable passed in is changed in place as well as returned. Callers that still
    // need the typed text must copy it first.
    void decimalsRewriteTheCallersVariable()
    {
        QString box = QStringLiteral("12.5");
        QCOMPARE(FormatDecimalText(2, box), QStringLiteral("12,50"));
        QCOMPARE(box, QStringLiteral("12,50"));
        QString amount = QStringLiteral("7,25");
        FormatDecimalForSql(1, amount);
        // The rewrite happens even when the return value is ignored. The second decimal of 7,25 is
        // cut, so the variable holds 7.2 and not 7.3.
        QCOMPARE(amount, QStringLiteral("7.2"));
    }

    // The separator follows the locale at the time of the call, with no restart or explicit
    // refresh. A typed comma is still understood when the output uses a point.
    void pointSeparatorSettings()
    {
        QLocale::setDefault(QLocale::c());
        QCOMPARE(FormatDecimalText(2, QStringLiteral("12,5")), QStringLiteral("12.50"));
        QCOMPARE(DecimalSeparator, QStringLiteral("."));
        QCOMPARE(FormatDecimalForSql(2, QStringLiteral("1,5")), QStringLiteral("1.50"));
        QCOMPARE(RoundDecimalText(1, QStringLiteral("2,25")), QStringLiteral("2.3"));
        // The rounding tests that follow expect the comma again.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }

    // Halves move away from zero, on both sides of it. Zero decimals is the exception, where the
    // fraction is cut.
    void rounding_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rounded");
        QTest::newRow("half up") << 2 << QStringLiteral("2,345") << QStringLiteral("2,35");
        QTest::newRow("below half") << 2 << QStringLiteral("2,344") << QStringLiteral("2,34");
        QTest::newRow("carry into integer") << 2 << QStringLiteral("1,995") << QStringLiteral("2,00");
        // The carry can lengthen the number: 99,96 to one decimal passes through both nines and
        // becomes 100,0.
        QTest::newRow("carry past nines") << 1 << QStringLiteral("99,96") << QStringLiteral("100,0");
        QTest::newRow("one decimal") << 1 << QStringLiteral("0,04") << QStringLiteral("0,0");
        // Ordinary rounding would give 3. A caller that asks for no decimals gets the integer
        // part.
        QTest::newRow("zero decimals cut") << 0 << QStringLiteral("2,9") << QStringLiteral("2");
        QTest::newRow("third decimal") << 3 << QStringLiteral("0,0005") << QStringLiteral("0,001");
        // Negative values round symmetrically (adding +0.005 would move them toward +inf).
        QTest::newRow("negative half") << 2 << QStringLiteral("-2,346") << QStringLiteral("-2,35");
        QTest::newRow("negative below half") << 2 << QStringLiteral("-2,344") << QStringLiteral("-2,34");
        // A negative value that rounds to nothing loses its minus sign, so "-0,00" is never shown.
        QTest::newRow("negative to zero") << 2 << QStringLiteral("-0,001") << QStringLiteral("0,00");
    }
    void rounding()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QString, rounded);
        QCOMPARE(RoundDecimalText(decimals, text), rounded);
    }

    // The format names are fixed keys, not patterns to be interpreted. A date is split according
    // to the source key and put together again according to the target key.
    void dateLiterals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("result");
        const QString dmy = QStringLiteral("dd/mm/yyyy"), mdy = QStringLiteral("mm/dd/yyyy"), iso = QStringLiteral("yyyy-mm-dd");
        QTest::newRow("to iso") << QStringLiteral("07/03/2026") << dmy << iso << QStringLiteral("2026-03-07");
        QTest::newRow("to month first") << QStringLiteral("07/03/2026") << dmy << mdy << QStringLiteral("03/07/2026");
        QTest::newRow("iso to display") << QStringLiteral("2026-03-07") << iso << dmy << QStringLiteral("07/03/2026");
        QTest::newRow("same format") << QStringLiteral("07/03/2026") << dmy << dmy << QStringLiteral("07/03/2026");
        // Keys are compared with their case, so upper-case "DD/MM/YYYY" is not recognised and the
        // text comes back unchanged.
        QTest::newRow("unknown target") << QStringLiteral("07/03/2026") << dmy << QStringLiteral("DD/MM/YYYY") << QStringLiteral("07/03/2026");
        // With an unknown source, day, month and year stay empty, and what remains is the target's
        // separators.
        QTest::newRow("unknown source, iso") << QStringLiteral("07/03/2026") << QStringLiteral("x") << iso << QStringLiteral("--");
        QTest::newRow("unknown source, dmy") << QStringLiteral("07/03/2026") << QStringLiteral("x") << dmy << QStringLiteral("//");
        QTest::newRow("time after the date ignored") << QStringLiteral("07/03/2026 09:00") << dmy << iso << QStringLiteral("2026-03-07");
        QTest::newRow("unpadded is padded") << QStringLiteral("7/3/2026") << dmy << iso << QStringLiteral("2026-03-07");
        // The month part "0'" is not a number, so the whole date becomes 1 January 1900. The valid
        // day and year are not kept, and the apostrophe does not reach the result.
        QTest::newRow("typed text never passes") << QStringLiteral("01/0'/2026") << dmy << iso << QStringLiteral("1900-01-01");
        QTest::newRow("letters give the empty date") << QStringLiteral("ab/cd/efgh") << dmy << mdy << QStringLiteral("01/01/1900");
    }
    void dateLiterals()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, result);
        QCOMPARE(InitChLettres::ConvertDateFormat(text, from, to), result);
    }
};
QX_TEST(TestHelpersSqlText)
#include "test_helpers_sqltext.moc"
