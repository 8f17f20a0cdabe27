#pragma once
// Whether numbers are among a sorted set, for rows that come in number order, or nearly (an
// index walk): each look-up starts where the one before ended.
#include <QVector>
#include <QtGlobal>
#include <algorithm>

class SortedNumbers {
public:
    // numbers: sorted, distinct, and kept alive while this is used.
    explicit SortedNumbers(const QVector<qint64> &numbers) : m_begin(numbers.constData()), m_end(m_begin + numbers.size()) {}
    bool contains(qint64 n)
    {
        const qint64 *from = m_at, *found;
        if (from < m_end && *from <= n) {
            // Forward by growing steps from the last place, then the exact place between.
            const qint64 *lo = from, *hi = from + 1;
            for (qsizetype step = 2; hi < m_end && *hi < n; step *= 2) {
                lo = hi;
                hi = m_end - lo > step ? lo + step : m_end;
            }
            found = std::lower_bound(lo, hi, n);
        } else {
            found = std::lower_bound(m_begin, from, n);
        }
        m_at = found;
        return found != m_end && *found == n;
    }

private:
    const qint64 *m_begin, *m_end;
    const qint64 *m_at = m_begin;
};
