/*
 * Tests how typed dates and times are completed or refused, how time boxes clamp and step, and how
 * weeks are numbered. Most tests are tables of typed text and the text expected back, where an
 * empty result means refused. Date completion takes a missing month or year from the clock, so the
 * clock is fixed to 14/12/2026 around each row. A recorder stands by in the date tests to tell a
 * silent refusal from one that shows a message.
 */
#include "tests/support/testsupport.h"
#include "core/clock.h"
#include "core/helpers/general.h"

#include <QLocale>

using namespace General;

class TestHelpersDates : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0))); }
    // Runs after every row, even a failed one, so the fixed date does not leak into later tests.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void completeFullDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("day") << QStringLiteral("5") << QStringLiteral("05/12/2026");
        // Valid because the fixed month, December, has 31 days.
        QTest::newRow("last day") << QStringLiteral("31") << QStringLiteral("31/12/2026");
        QTest::newRow("day 32") << QStringLiteral("32") << QString();
        QTest::newRow("day 0") << QStringLiteral("0") << QString();
        QTest::newRow("letters") << QStringLiteral("ab") << QString();
        QTest::newRow("ddmm") << QStringLiteral("2512") << QStringLiteral("25/12/2026");
        QTest::newRow("dd/mm") << QStringLiteral("25/12") << QStringLiteral("25/12/2026");
        QTest::newRow("ddmmyy") << QStringLiteral("251226") << QStringLiteral("25/12/2026");
        // Two-digit years from 30 on fall in the 1900s and up to 29 in the 2000s: 45 gives 1945
        // here, and the rows for 29 and 30 stand on either side of the change.
        QTest::newRow("ddmmyy 1900s") << QStringLiteral("010345") << QStringLiteral("01/03/1945");
        QTest::newRow("ddmmyyyy") << QStringLiteral("25122026") << QStringLiteral("25/12/2026");
        QTest::newRow("dd/mm/yy") << QStringLiteral("25/12/26") << QStringLiteral("25/12/2026");
        QTest::newRow("dd/mm/yy 29") << QStringLiteral("25/12/29") << QStringLiteral("25/12/2029");
        QTest::newRow("dd/mm/yy 30") << QStringLiteral("25/12/30") << QStringLiteral("25/12/1930");
        QTest::newRow("full") << QStringLiteral("25/12/2026") << QStringLiteral("25/12/2026");
        // Eight characters long, like 25122026 and 25/12/26, but with the digits where neither
        // form has them, so it is refused rather than guessed.
        QTest::newRow("cut by position") << QStringLiteral("1/1/2026") << QString();
        QTest::newRow("four with slash") << QStringLiteral("5/12") << QString();
        QTest::newRow("three") << QStringLiteral("123") << QString();
        QTest::newRow("eleven") << QStringLiteral("25/12/20260") << QString();
        QTest::newRow("month first refused") << QStringLiteral("12/25/2026") << QString();
        // 2028 is a leap year, so its February ends on the 29th.
        QTest::newRow("no 30 February") << QStringLiteral("30/02/2028") << QString();
        QTest::newRow("lowest") << QStringLiteral("01/01/1850") << QStringLiteral("01/01/1850");
        // Both limits are themselves accepted; the day before the lowest and the day after this
        // one are the refused rows of the next test.
        QTest::newRow("highest") << QStringLiteral("01/01/2100") << QStringLiteral("01/01/2100");
    }
    void completeFullDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        QxTest::MsgRecorder rec;
        QString box = typed;
        QCOMPARE(CompleteDateText(box, 1), completed);
        // The argument is rewritten as well as returned, so a refused text also empties the box.
        QCOMPARE(box, completed);
        // Badly formed text is refused without a word; only a real date out of range brings a
        // message.
        QCOMPARE(rec.count(), 0);
    }

    void outOfRangeDatesAreRefusedWithAMessage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("before 1850") << QStringLiteral("31/12/1849");
        QTest::newRow("after 2100") << QStringLiteral("02/01/2100");
    }
    void outOfRangeDatesAreRefusedWithAMessage()
    {
        QFETCH(QString, typed);
        QxTest::MsgRecorder rec;
        QCOMPARE(CompleteDateText(typed, 1), QString());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Date incorrecte 1850 -> 2100"));
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Attention"));
        QCOMPARE(rec.messages()[0].icon, int(Msg::Information));
    }

    void completeDayAndMonth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        QTest::newRow("ddmm") << QStringLiteral("2512") << QStringLiteral("25/12");
        QTest::newRow("full date") << QStringLiteral("25/12/2026") << QStringLiteral("25/12");
        // With 2 as second argument the year is dropped and the 1850 to 2100 range is not applied.
        QTest::newRow("far year, no message") << QStringLiteral("25/12/1700") << QStringLiteral("25/12");
        QTest::newRow("day") << QStringLiteral("3") << QStringLiteral("03/12");
        // A yearly date: 29 February is valid even when the current year has none.
        QTest::newRow("29 February") << QStringLiteral("2902") << QStringLiteral("29/02");
        QTest::newRow("29/02") << QStringLiteral("29/02") << QStringLiteral("29/02");
        QTest::newRow("30 February") << QStringLiteral("3002") << QString();
        // A year that was typed still counts: 2027 has no 29 February, although the same day
        // without a year passes.
        QTest::newRow("29 February of a given common year") << QStringLiteral("29/02/2027") << QString();
    }
    void completeDayAndMonth()
    {
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        QxTest::MsgRecorder rec;
        QCOMPARE(CompleteDateText(typed, 2), completed);
        QCOMPARE(rec.count(), 0);
    }

    void times_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("time");
        QTest::newRow("hour") << QStringLiteral("8") << QStringLiteral("08:00");
        QTest::newRow("h") << QStringLiteral("8h30") << QStringLiteral("08:30");
        QTest::newRow("four digits") << QStringLiteral("0830") << QStringLiteral("08:30");
        // Without a separator the first two digits are the hour, so 830 splits into 83 and 0. The
        // hour is not checked against 23 here; BoundTimeText is what clamps.
        QTest::newRow("three digits") << QStringLiteral("830") << QStringLiteral("83:00");
        QTest::newRow("short minutes") << QStringLiteral("12:5") << QStringLiteral("12:05");
        // Each side of the colon keeps its last two digits: 123 becomes 23 and 456 becomes 56.
        QTest::newRow("long parts") << QStringLiteral("123:456") << QStringLiteral("23:56");
        QTest::newRow("empty") << QString() << QStringLiteral("00:00");
        QTest::newRow("no digits") << QStringLiteral("ab") << QStringLiteral("00:00");
        QTest::newRow("colon only") << QStringLiteral(":") << QStringLiteral("00:00");
        QTest::newRow("extra characters ignored") << QStringLiteral("093015") << QStringLiteral("09:30");
    }
    void times()
    {
        QFETCH(QString, typed);
        QFETCH(QString, time);
        QCOMPARE(NormalizeTimeText(typed), time);
    }

    // Time boxes when left, and their spin steps, which wrap within the box.
    void timeBoxes()
    {
        // The flag picks the upper bound, 23 for hours or 59 for minutes. A minus sign is dropped,
        // not read as negative, text without digits gives 00, and a number too long for a 32-bit
        // integer still ends at the bound.
        const struct { const char *typed; bool hours; const char *left; } bounds[] = {
            {"7", true, "07"}, {"30", true, "23"}, {"24", true, "23"}, {"75", false, "59"}, {"ab", true, "00"},
            {"-5", true, "05"}, {"007", false, "07"}, {"", false, "00"}, {"99999999999999", true, "23"}, {"59", false, "59"}};
        for (const auto &b : bounds)
            QCOMPARE(BoundTimeText(QString::fromLatin1(b.typed), b.hours), QString::fromLatin1(b.left));
        // Steps wrap at both ends: 23 up gives 00 for hours and 00 down gives 59 for minutes.
        // Unreadable text steps from 0, so "ab" up gives 01.
        const struct { const char *text; bool hours; bool up; const char *next; } steps[] = {
            {"23", true, true, "00"}, {"00", false, false, "59"}, {"00", true, false, "23"}, {"59", false, true, "00"},
            {"07", true, true, "08"}, {"ab", false, true, "01"}};
        for (const auto &s : steps)
            QCOMPARE(StepTimeText(QString::fromLatin1(s.text), s.hours, s.up), QString::fromLatin1(s.next));
    }

    void isoWeeks_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("week");
        QTest::newRow("thursday 1 January") << QDate(2026, 1, 1) << 1;
        // An ISO week belongs to the year that holds its Thursday. This Friday's week has its
        // Thursday on 31/12/2026, so it is week 53 of 2026.
        QTest::newRow("friday 1 January") << QDate(2027, 1, 1) << 53;
        // A Tuesday whose Thursday is 2/1/2025, so it already counts in week 1 of the next year.
        QTest::newRow("31 December in week 1") << QDate(2024, 12, 31) << 1;
        QTest::newRow("week 53") << QDate(2026, 12, 28) << 53;
        QTest::newRow("sunday 3 January") << QDate(2027, 1, 3) << 53;
        QTest::newRow("monday 4 January") << QDate(2027, 1, 4) << 1;
        QTest::newRow("leap year ending thursday") << QDate(2020, 12, 31) << 53;
        QTest::newRow("mid year") << QDate(2026, 7, 15) << 29;
        // No week has the number 0, so callers can tell an invalid date by it.
        QTest::newRow("invalid") << QDate() << 0;
    }
    void isoWeeks()
    {
        QFETCH(QDate, date);
        QFETCH(int, week);
        QCOMPARE(IsoWeekNumber(date), week);
    }
};
QX_TEST(TestHelpersDates)
#include "test_helpers_dates.moc"
