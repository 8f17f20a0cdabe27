#include "core/helpers/general.h"

namespace General {
namespace {

// Whole number of a part, as VB's Int(Val()) reads it: in floating point, so that a long run
// of digits grows large instead of overflowing.
double wholeValue(const QString &part)
{
    double v = 0;
    for (QChar c : part) {
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// Minutes since midnight: hours in characters 1-2 and minutes in 4-5; an unpadded "8:30" is
// read at its colon.
double clockMinutes(const QString &time)
{
    QString h = time.mid(0, 2), m = time.mid(3, 2);
    const int colon = time.indexOf(QLatin1Char(':'));
    if (colon >= 0 && colon != 2) {
        h = time.left(colon);
        m = time.mid(colon + 1, 2);
    }
    return wholeValue(h) * 60 + wholeValue(m);
}

// Whole minutes, so that a slice of exactly 40 % or 90 % of the working day reaches its
// threshold (09:00-12:36 is 216 of 540 minutes), which floating hours can miss.
struct SliceShape {
    double w = 0;   // length of the working day, whole minutes
    double s = 0;   // clock span of the slice, whole minutes
    bool fullBounds = false;
    bool countsWhole() const { return s * 100 >= w * 90; }
    bool countsHalf() const { return s * 100 >= w * 40; }
};

SliceShape shapeOf(const QString &startTime, const QString &endTime, const QString &dayStart, const QString &dayEnd)
{
    SliceShape sh;
    sh.w = clockMinutes(dayEnd) - clockMinutes(dayStart);
    sh.s = clockMinutes(endTime) - clockMinutes(startTime);
    sh.fullBounds = startTime == dayStart && endTime == dayEnd;
    return sh;
}

QString twoDecimals(float value) { return FormatDecimalText(2, SingleToText(value)); }

// An end at 00:00 of a later day is the midnight that ends the day before: 24:00 of that day,
// so that 18:00 to midnight counts the evening, not one more day.
void midnightAsDayEnd(const QString &startDate, QString &endDate, QString &endTime)
{
    if (clockMinutes(endTime) != 0)
        return;
    const QDate from = ParseDayFirstDate(startDate), to = ParseDayFirstDate(endDate);
    if (!from.isValid() || !to.isValid() || to <= from)
        return;
    endDate = to.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    endTime = QStringLiteral("24:00");
}

} // namespace

float HoursBetween(const QString &fromTime, const QString &toTime)
{
    return float((clockMinutes(toTime) - clockMinutes(fromTime)) / 60.0);
}

QString TaskDurationDays(const QString &startDate, const QString &startTime, const QString &givenEndDate,
                         const QString &givenEndTime, const QString &dayStart, const QString &dayEnd,
                         const QString &workingDays)
{
    if (startDate.isEmpty() || givenEndDate.isEmpty() || startTime.isEmpty() || givenEndTime.isEmpty())
        return QStringLiteral("0");
    QString endDate = givenEndDate, endTime = givenEndTime;
    midnightAsDayEnd(startDate, endDate, endTime);
    const QDate from = ParseDayFirstDate(startDate);
    const QDate to = ParseDayFirstDate(endDate);
    float days = 0;
    if (from.isValid() && to.isValid()) {
        days = float(from.daysTo(to));
        if (days > 0)
            for (QDate d = from; d <= to; d = d.addDays(1))
                if (workingDays.mid(d.dayOfWeek() - 1, 1) == QLatin1String("0"))
                    days -= 1;
    }
    const SliceShape sh = shapeOf(startTime, endTime, dayStart, dayEnd);
    if (sh.fullBounds || sh.countsWhole())
        days += 1;
    else if (sh.countsHalf())
        days += 0.5f;
    return twoDecimals(days);
}

QString TaskDurationHours(const QString &startDate, const QString &startTime, const QString &givenEndDate,
                          const QString &givenEndTime, const QString &dayStart, const QString &dayEnd,
                          const QString &)
{
    if (startDate.isEmpty() || givenEndDate.isEmpty() || startTime.isEmpty() || givenEndTime.isEmpty())
        return QStringLiteral("0");
    QString endDate = givenEndDate, endTime = givenEndTime;
    midnightAsDayEnd(startDate, endDate, endTime);
    const SliceShape sh = shapeOf(startTime, endTime, dayStart, dayEnd);
    float hours = 0;
    if (!sh.fullBounds && !sh.countsWhole() && !sh.countsHalf())
        hours = sh.s < 0 ? 0 : float(sh.s / 60.0);
    return twoDecimals(hours);
}

} // namespace General
