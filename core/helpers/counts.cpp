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

// Hours in characters 1-2 and minutes in 4-5; an unpadded "8:30" is read at its colon.
double clockHours(const QString &time)
{
    QString h = time.mid(0, 2), m = time.mid(3, 2);
    const int colon = time.indexOf(QLatin1Char(':'));
    if (colon >= 0 && colon != 2) {
        h = time.left(colon);
        m = time.mid(colon + 1, 2);
    }
    return wholeValue(h) + wholeValue(m) / 60.0;
}

struct SliceShape {
    float w = 0;   // length of the working day
    float s = 0;   // clock span of the slice
    bool fullBounds = false;
    bool countsWhole() const { return float(w * 90.0 / 100.0) <= s; }
    bool countsHalf() const { return float(w * 40.0 / 100.0) <= s; }
};

SliceShape shapeOf(const QString &startTime, const QString &endTime, const QString &dayStart, const QString &dayEnd)
{
    SliceShape sh;
    sh.w = HoursBetween(dayStart, dayEnd);
    sh.s = HoursBetween(startTime, endTime);
    sh.fullBounds = startTime == dayStart && endTime == dayEnd;
    return sh;
}

QString twoDecimals(float value) { return FormatDecimalText(2, SingleToText(value)); }

} // namespace

float HoursBetween(const QString &fromTime, const QString &toTime)
{
    return float(clockHours(toTime) - clockHours(fromTime));
}

QString TaskDurationDays(const QString &startDate, const QString &startTime, const QString &endDate,
                         const QString &endTime, const QString &dayStart, const QString &dayEnd,
                         const QString &workingDays)
{
    if (startDate.isEmpty() || endDate.isEmpty() || startTime.isEmpty() || endTime.isEmpty())
        return QStringLiteral("0");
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

QString TaskDurationHours(const QString &startDate, const QString &startTime, const QString &endDate,
                          const QString &endTime, const QString &dayStart, const QString &dayEnd,
                          const QString &)
{
    if (startDate.isEmpty() || endDate.isEmpty() || startTime.isEmpty() || endTime.isEmpty())
        return QStringLiteral("0");
    const SliceShape sh = shapeOf(startTime, endTime, dayStart, dayEnd);
    float hours = 0;
    if (!sh.fullBounds && !sh.countsWhole() && !sh.countsHalf())
        hours = sh.s < 0 ? 0 : sh.s;
    return twoDecimals(hours);
}

} // namespace General
