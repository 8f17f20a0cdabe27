#pragma once
// A date and time of this program is the clock text typed and stored ("29/03/2026 02:30"), not
// a moment of the local zone. Made zone-free (Qt::UTC), it stays valid where the local clock
// skips an hour in spring, is one value in the autumn's repeated hour, and differences count
// on the texts, as the counts do. Every value made from a day and a time comes from here: a
// local value would compare as another moment.

#include <QDateTime>

namespace ClockTime {

// day at time; invalid when either is.
inline QDateTime at(const QDate &day, const QTime &time)
{
    return day.isValid() && time.isValid() ? QDateTime(day, time, Qt::UTC) : QDateTime();
}
// day at secondsOfDay (0 .. 86399).
inline QDateTime at(const QDate &day, int secondsOfDay)
{
    return at(day, QTime::fromMSecsSinceStartOfDay(secondsOfDay * 1000));
}
// The clock texts of a value of any kind: a local moment (Clock::now), or one the local zone
// made invalid, keeps its day and time.
inline QDateTime of(const QDateTime &t) { return at(t.date(), t.time()); }
// The same to the minute, seconds dropped, as the task columns store it.
inline QDateTime toMinute(const QDateTime &t)
{
    const QTime time = t.time();
    return time.isValid() ? at(t.date(), QTime(time.hour(), time.minute())) : QDateTime();
}

} // namespace ClockTime
