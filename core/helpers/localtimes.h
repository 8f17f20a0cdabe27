#pragma once
// Local date-times made once per distinct value. Making one asks the C library for the local
// zone, which with TZ unset checks the zone file on disk each time: bulk readers that meet the
// same few values again and again (round hours of a few weeks) make each of them once.

#include <QDateTime>
#include <QHash>

class LocalDateTimes {
public:
    // The key of a day and time: the day's number times 86400 plus the seconds of the day.
    static qint64 keyOf(const QDate &day, int secondsOfDay) { return day.toJulianDay() * 86400 + secondsOfDay; }

    // day at secondsOfDay (0 .. 86399); invalid when the day is.
    const QDateTime &at(const QDate &day, int secondsOfDay)
    {
        if (!day.isValid())
            return m_invalid;
        const qint64 key = keyOf(day, secondsOfDay);
        auto it = m_values.constFind(key);
        if (it == m_values.constEnd())
            it = m_values.insert(key, QDateTime(day, QTime::fromMSecsSinceStartOfDay(secondsOfDay * 1000)));
        return *it;
    }
    // By the key of a day and time (keyOf).
    const QDateTime &atKey(qint64 key)
    {
        auto it = m_values.constFind(key);
        if (it == m_values.constEnd())
            return at(QDate::fromJulianDay(key / 86400), int(key % 86400));
        return *it;
    }
    const QDateTime &at(const QDate &day, const QTime &time)
    {
        return time.isValid() ? at(day, time.msecsSinceStartOfDay() / 1000) : m_invalid;
    }

private:
    QHash<qint64, QDateTime> m_values;
    QDateTime m_invalid;
};
