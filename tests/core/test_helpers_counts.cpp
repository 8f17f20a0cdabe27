/*
 * Tests how a time slice becomes working days or hours, and the plain difference between two clock
 * times. Each row gives one slice to both duration functions with the same working day and weekday
 * mask, so the two results are checked as a pair. In a ten-hour day, 40 % is worth half a day and
 * 90 % a whole one; a shorter slice shows no days and is given in hours. Results are text with a
 * decimal comma, which is why the default locale is set before the first test.
 */
#include "tests/support/testsupport.h"
#include "core/helpers/general.h"

#include <QLocale>

using namespace General;

// Working day 08:00-18:00 (10 hours), Saturday and Sunday off, French separator.
// 14/12/2026 is a Monday.
class TestHelpersCounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    // The default locale belongs to the whole process, so it goes back to the system's once these
    // tests end.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void slices_data()
    {
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        const QString mon = QStringLiteral("14/12/2026"), tue = QStringLiteral("15/12/2026");
        QTest::newRow("full day") << mon << "08:00" << mon << "18:00" << "1,00" << "0,00";
        // 540 of 600 minutes is exactly 90 %, so the threshold itself counts as a whole day; 539
        // minutes in the next row is half a day.
        QTest::newRow("90 percent") << mon << "08:00" << mon << "17:00" << "1,00" << "0,00";
        QTest::newRow("just under 90 percent") << mon << "08:00" << mon << "16:59" << "0,50" << "0,00";
        QTest::newRow("40 percent") << mon << "08:00" << mon << "12:00" << "0,50" << "0,00";
        // 239 of 600 minutes misses the half day by one minute: 239 / 60 gives 3,98 hours.
        QTest::newRow("just under 40 percent") << mon << "08:00" << mon << "11:59" << "0,00" << "3,98";
        QTest::newRow("hours") << mon << "08:00" << mon << "11:30" << "0,00" << "3,50";
        QTest::newRow("third of an hour") << mon << "08:00" << mon << "08:20" << "0,00" << "0,33";
        QTest::newRow("friday to monday") << "18/12/2026" << "08:00" << "21/12/2026" << "18:00" << "2,00" << "0,00";
        QTest::newRow("saturday to monday") << "19/12/2026" << "08:00" << "21/12/2026" << "18:00" << "1,00" << "0,00";
        // A slice that lies wholly on a day off still counts as one day.
        QTest::newRow("a single sunday") << "20/12/2026" << "08:00" << "20/12/2026" << "18:00" << "1,00" << "0,00";
        // Each side is worth half a day: 14:00 to 18:00 and 08:00 to 12:00 are 240 of 600 minutes
        // each.
        QTest::newRow("overnight") << mon << "14:00" << tue << "12:00" << "1,00" << "0,00";
        // Nine worked days from the 14th to the 24th without the weekend, then four hours on the
        // 25th for the half.
        QTest::newRow("two weeks and a half day") << mon << "08:00" << "25/12/2026" << "12:00" << "9,50" << "0,00";
        QTest::newRow("end before start") << mon << "08:00" << "12/12/2026" << "18:00" << "-1,00" << "0,00";
        // An empty field gives a bare "0" in both results, unlike the "0,00" of a computed zero. A
        // date that is filled but unreadable, two rows below, does not take this way out.
        QTest::newRow("no end time") << mon << "08:00" << mon << "" << "0" << "0";
        QTest::newRow("no start date") << "" << "08:00" << mon << "18:00" << "0" << "0";
        QTest::newRow("unreadable date") << "xx" << "08:00" << mon << "18:00" << "1,00" << "0,00";
        QTest::newRow("unpadded time read at the colon") << mon << "8:00" << mon << "11:30" << "0,00" << "3,50";
        // An end at 00:00 of a later day is 24:00 of the day before.
        QTest::newRow("evening to midnight") << mon << "18:00" << tue << "00:00" << "0,50" << "0,00";
        // 22:00 to 24:00 on Monday is 120 minutes, 20 % of the day, hence two hours and no half
        // day.
        QTest::newRow("late evening to midnight") << mon << "22:00" << tue << "00:00" << "0,00" << "2,00";
        QTest::newRow("day to midnight") << mon << "08:00" << tue << "00:00" << "1,00" << "0,00";
        QTest::newRow("friday evening to monday midnight") << "18/12/2026" << "18:00" << "22/12/2026" << "00:00" << "1,50" << "0,00";
        // The end reads as 24:00 on Monday, so the slice is 24 hours long and still counts as one
        // day, not more.
        QTest::newRow("midnight to midnight") << mon << "00:00" << tue << "00:00" << "1,00" << "0,00";
    }
    void slices()
    {
        QFETCH(QString, startDate);
        QFETCH(QString, startTime);
        QFETCH(QString, endDate);
        QFETCH(QString, endTime);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        // One character per weekday from Monday on, 1 for worked: the two zeros are Saturday and
        // Sunday.
        const QString dayStart = QStringLiteral("08:00"), dayEnd = QStringLiteral("18:00"), mask = QStringLiteral("1111100");
        QCOMPARE(TaskDurationDays(startDate, startTime, endDate, endTime, dayStart, dayEnd, mask), days);
        QCOMPARE(TaskDurationHours(startDate, startTime, endDate, endTime, dayStart, dayEnd, mask), hours);
    }

    // Varies the working day and the mask that the table above keeps fixed. In the last case the
    // zero in third place is Wednesday: Monday, Tuesday and Thursday make 3, and four of Friday's
    // ten hours add 0,50.
    void workingDayAndMaskEdges()
    {
        const QString mon = QStringLiteral("14/12/2026");
        // Full bounds count a whole day even when the clock span says otherwise.
        QCOMPARE(TaskDurationDays(mon, QStringLiteral("09:00"), mon, QStringLiteral("10:00"), QStringLiteral("09:00"), QStringLiteral("10:00"), QStringLiteral("1111100")), QStringLiteral("1,00"));
        // An unreadable working day counts any slice as a whole day, with no hours.
        QCOMPARE(TaskDurationDays(mon, QStringLiteral("08:00"), mon, QStringLiteral("09:00"), QString(), QString(), QStringLiteral("1111100")), QStringLiteral("1,00"));
        QCOMPARE(TaskDurationHours(mon, QStringLiteral("08:00"), mon, QStringLiteral("09:00"), QStringLiteral("xx"), QStringLiteral("yy")), QStringLiteral("0,00"));
        // Thresholds hold to the minute on a nine-hour day: 216 of 540 minutes is 40 %, 486 is 90 %.
        const QString d9 = QStringLiteral("09:00"), d18 = QStringLiteral("18:00"), mask = QStringLiteral("1111100");
        QCOMPARE(TaskDurationDays(mon, d9, mon, QStringLiteral("12:36"), d9, d18, mask), QStringLiteral("0,50"));
        // One minute under the threshold: 215 / 60 gives 3,58 hours.
        QCOMPARE(TaskDurationHours(mon, d9, mon, QStringLiteral("12:35"), d9, d18, mask), QStringLiteral("3,58"));
        QCOMPARE(TaskDurationDays(mon, d9, mon, QStringLiteral("17:06"), d9, d18, mask), QStringLiteral("1,00"));
        QCOMPARE(TaskDurationDays(mon, d9, mon, QStringLiteral("17:05"), d9, d18, mask), QStringLiteral("0,50"));
        // Every weekday worked: Friday to Monday is 3 days plus the partial day.
        QCOMPARE(TaskDurationDays(QStringLiteral("18/12/2026"), QStringLiteral("08:00"), QStringLiteral("21/12/2026"), QStringLiteral("18:00"), QStringLiteral("08:00"), QStringLiteral("18:00"), QStringLiteral("1111111")), QStringLiteral("4,00"));
        // Wednesday off: Monday to Friday loses one day.
        QCOMPARE(TaskDurationDays(mon, QStringLiteral("08:00"), QStringLiteral("18/12/2026"), QStringLiteral("12:00"), QStringLiteral("08:00"), QStringLiteral("18:00"), QStringLiteral("1101111")), QStringLiteral("3,50"));
    }

    void hoursBetween()
    {
        QCOMPARE(HoursBetween(QStringLiteral("08:00"), QStringLiteral("08:00")), 0.0f);
        QCOMPARE(HoursBetween(QStringLiteral("09:30"), QStringLiteral("17:00")), 7.5f);
        // The result is signed: an earlier end is not taken as the next day, which would give 22.
        QCOMPARE(HoursBetween(QStringLiteral("14:00"), QStringLiteral("12:00")), -2.0f);
        QCOMPARE(HoursBetween(QStringLiteral("8:30"), QStringLiteral("09:00")), 0.5f);
        // A long hour text is a large number, not a wrapped one.
        QCOMPARE(HoursBetween(QStringLiteral("00:00"), QStringLiteral("99999999999:00")), 99999999999.0f);
        // Twenty nines do not fit a 64-bit integer, so the hours must not pass through one. The 30
        // minutes are far below what a float of this size can hold.
        QCOMPARE(HoursBetween(QStringLiteral("99999999999999999999:30"), QStringLiteral("00:00")), -1e20f);
    }
};
QX_TEST(TestHelpersCounts)
#include "test_helpers_counts.moc"
