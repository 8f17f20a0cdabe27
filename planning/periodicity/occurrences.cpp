/*
 * Walks a periodicity rule forward from its start date and collects the dated occurrences that
 * fall in a window. Each candidate day meets the window test, then whatever weekday or month mask
 * the rule's kind uses, and last the exception set, which compares starts and ends as minute
 * counts. The lookup by task number and the single-occurrence check both run that same walk, so
 * they share its notion of a match. Nothing is kept between calls.
 */
#include "planning/periodicity/occurrences.h"
#include "core/helpers/clocktime.h"

#include <algorithm>

namespace Periodicity {

namespace {

// "08:30" and "8:30" give the same time; empty or other text gives an invalid QTime, which callers
// must expect.
QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    QTime tm = QTime::fromString(t, QStringLiteral("hh:mm"));
    if (!tm.isValid())
        tm = QTime::fromString(t, QStringLiteral("h:mm"));
    return tm;
}

// Minute key of a date and time, independent of time zones.
qint64 minuteKey(const QDate &day, const QTime &time)
{
    // A day spans 1440 keys, so 08:30 is the day's first key plus 510 and two different minutes
    // never collide. Seconds are left out.
    return day.toJulianDay() * 1440 + time.hour() * 60 + time.minute();
}
qint64 minuteKey(const QDateTime &dt) { return minuteKey(dt.date(), dt.time()); }

// An index outside the mask counts as unticked, so a short or empty mask selects nothing there.
bool maskAt(const QString &mask, int index)
{
    return index >= 0 && index < mask.size() && mask.at(index) == QLatin1Char('1');
}

int weekdayIndex(const QDate &d)
{
    return d.dayOfWeek() - 1; // Monday = 0
}

// Days are ignored: 31 January to 1 February gives 1, so a loop that includes the result still
// reaches the last month.
int monthsBetween(const QDate &a, const QDate &b)
{
    return (12 * b.year() + b.month()) - (12 * a.year() + a.month());
}






} // namespace

WorkingDays DefaultWorkingDays()
{
    return {true, true, true, true, true, false, false};
}

QString Occurrence::startText() const
{
    return startDay.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + startTime;
}

QString Occurrence::endText() const
{
    return endDay.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + endTime;
}

// A pair with an invalid side is dropped. Both overloads build the same keys, so an exception
// added as date-times is found by the walk, which asks with days and times.
void ExceptionSet::add(const QDateTime &start, const QDateTime &end)
{
    if (start.isValid() && end.isValid())
        m_keys.insert(qMakePair(minuteKey(start), minuteKey(end)));
}

void ExceptionSet::add(const QDate &startDay, const QTime &start, const QDate &endDay, const QTime &end)
{
    if (startDay.isValid() && start.isValid() && endDay.isValid() && end.isValid())
        m_keys.insert(qMakePair(minuteKey(startDay, start), minuteKey(endDay, end)));
}

bool ExceptionSet::contains(const QDateTime &start, const QDateTime &end) const
{
    if (!start.isValid() || !end.isValid())
        return false;
    return m_keys.contains(qMakePair(minuteKey(start), minuteKey(end)));
}

bool ExceptionSet::contains(const QDate &startDay, const QTime &start, const QDate &endDay, const QTime &end) const
{
    if (!startDay.isValid() || !start.isValid() || !endDay.isValid() || !end.isValid())
        return false;
    return m_keys.contains(qMakePair(minuteKey(startDay, start), minuteKey(endDay, end)));
}

Expansion ExpandOccurrences(const PeriodicityRule &rule, const QDate &rangeStart, const QDate &rangeEnd,
                            const WorkingDays &workingDays, ExpansionMode mode, const ExceptionSet &exceptions)
{
    Expansion result;
    const QDate S = rule.datedeb;
    const int J = rule.jourfin;

    // A rule that cannot be walked: nothing is listed, and the caller keeps its own bar.
    if (!S.isValid() || (rule.hasEnd() && rule.datefin < S) ||
        (rule.periodicite == Daily && rule.typequot == 0 && rule.jourquot < 1) ||
        (rule.periodicite == Weekly && rule.jourhebdo < 1)) {
        // Separates a rule that cannot be walked from the empty results below, where the window
        // merely misses the rule.
        result.ruleValid = false;
        return result;
    }
    if (!rangeStart.isValid() || !rangeEnd.isValid() || rangeEnd < S)
        return result;
    const QDate E0 = rule.hasEnd() ? rule.datefin : rangeEnd;
    if (rangeStart > E0)
        return result;
    const QDate E = E0 <= rangeEnd ? E0 : rangeEnd;

    const QTime h0 = parseTime(rule.hordeb);
    const QTime h1 = parseTime(rule.horfin);
    int number = 0;
    auto add = [&](const QDate &d) {
        Occurrence o;
        // Numbered before the exception test, so with the second of three excepted the list holds
        // 1 and 3. Days before the window never get here: 1 is the first occurrence in the window,
        // not of the rule.
        o.number = ++number;
        o.startDay = d;
        o.endDay = d.addDays(J);
        if (exceptions.contains(o.startDay, h0, o.endDay, h1))
            return;
        o.startTime = rule.hordeb;
        o.endTime = rule.horfin;
        o.start = ClockTime::at(o.startDay, h0);
        o.end = ClockTime::at(o.endDay, h1);
        result.occurrences << o;
    };
    // The window test. Stored rules list an occurrence that ends in the window, except daily
    // ones, which must start in it; the tester lists only those that start in it.
    const bool startInWindow = mode == ExpansionMode::Tester || rule.periodicite == Daily;
    // A Sunday occurrence of a weekly rule with jourfin 1 ends on Monday: with a window opening
    // that Monday, a stored walk keeps it and the tester drops it.
    auto before = [&](const QDate &d) {
        return startInWindow ? (d < rangeStart || (mode == ExpansionMode::Stored && d.addDays(J) < rangeStart))
                             : d.addDays(J) < rangeStart;
    };
    // First offset from S worth walking: days before it can only be skipped.
    const qint64 D = S.daysTo(E);
    // The day offset is subtracted so that occurrences reaching into the window are not jumped
    // over; a window opening 30 days after S with jourfin 2 gives 21.
    const qint64 firstUseful = std::max<qint64>(0, S.daysTo(rangeStart) - std::max(0, J) - 7);

    switch (rule.periodicite) {
    case Daily: {
        const qint64 step = rule.typequot == 0 ? rule.jourquot : 1;
        // Rounding up to a multiple of the step keeps the rhythm counted from S: step 3 and
        // firstUseful 13 start at 15.
        for (qint64 i = (firstUseful + step - 1) / step * step; i <= D; i += step) {
            const QDate d = S.addDays(i);
            if (before(d))
                continue;
            if (d > E)
                break;
            if (rule.typequot != 0 && !workingDays[size_t(weekdayIndex(d))])
                continue;
            add(d);
        }
        break;
    }
    case Weekly: {
        // Blocks of seven days counted from S itself; blocks 0, N, 2N ... are walked.
        const qint64 N = rule.jourhebdo;
        const qint64 firstBlock = (firstUseful / 7 + N - 1) / N * N;
        bool stop = false;
        for (qint64 b = firstBlock; !stop; b += N) {
            // Blocks start on S's weekday, not on Monday: from a Wednesday start they run
            // Wednesday to Tuesday, hence the mask lookup by the date's own weekday.
            for (int k = 0; k < 7; ++k) {
                const qint64 i = 7 * b + k;
                if (i > D) {
                    stop = true;
                    break;
                }
                const QDate d = S.addDays(i);
                if (before(d))
                    continue;
                if (d > E) {
                    stop = true;
                    break;
                }
                if (maskAt(rule.jour, weekdayIndex(d)))
                    add(d);
            }
        }
        break;
    }
    case Monthly: {
        const int M = monthsBetween(S, E);
        for (int i = 0; i <= M; ++i) {
            const QDate month = S.addMonths(i);
            QDate d;
            // Day 31 gives nothing in April. The other form counts back from the next month's
            // first day: in February 2024, jourfinmois 0 gives the 29th and 3 the 26th.
            if (rule.typemois == 0)
                d = QDate(month.year(), month.month(), rule.jourmois); // invalid: no carrying over
            else
                d = QDate(month.year(), month.month(), 1).addMonths(1).addDays(-(qint64(rule.jourfinmois) + 1));
            if (!d.isValid() || d < S || before(d))
                continue;
            if (d > E)
                break;
            if (maskAt(rule.mois, d.month() - 1))
                add(d);
        }
        break;
    }
    case Yearly: {
        const int Y = E.year() - S.year();
        for (int i = 0; i <= Y; ++i) {
            // moisan is zero-based. 29 February is an invalid date outside leap years, so those
            // years are skipped.
            const QDate d(S.year() + i, rule.moisan + 1, rule.jourmoisan);
            if (!d.isValid() || d < S || before(d))
                continue;
            if (d > E)
                break;
            add(d);
        }
        break;
    }
    default:
        break;
    }
    return result;
}

bool ExpandPeriodicTask(const QHash<qint64, PeriodicityRule> &rules, const QHash<qint64, ExceptionSet> &exceptions,
                        qint64 taskNumber, const QDate &windowStart, const QDate &windowEnd,
                        const WorkingDays &workingDays, QVector<Occurrence> &occurrences)
{
    // Cleared first, so a false result leaves no occurrences of a previous task in the caller's
    // list.
    occurrences.clear();
    const auto r = rules.constFind(taskNumber);
    if (r == rules.constEnd())
        return false;
    const auto e = exceptions.constFind(taskNumber);
    Expansion ex = ExpandOccurrences(*r, windowStart, windowEnd, workingDays, ExpansionMode::Stored,
                                     e == exceptions.constEnd() ? ExceptionSet() : *e);
    if (!ex.ruleValid)
        return false;
    occurrences = ex.occurrences;
    return true;
}

bool MakesOccurrence(const PeriodicityRule &rule, const QDateTime &start, const QDateTime &end, const WorkingDays &workingDays)
{
    // Matched as an exception row matches it: the walk of its day loses one occurrence to it.
    ExceptionSet self;
    self.add(start, end);
    const QDate day = start.date();
    // The day's walk may also list an earlier occurrence ending on it, hence comparing sizes
    // instead of testing for emptiness. For a rule from 08:00 to 10:00, asking about 08:00 to
    // 11:00 removes nothing, so the answer is false.
    const Expansion all = ExpandOccurrences(rule, day, day, workingDays, ExpansionMode::Stored);
    const Expansion less = ExpandOccurrences(rule, day, day, workingDays, ExpansionMode::Stored, self);
    return all.ruleValid && less.occurrences.size() < all.occurrences.size();
}

} // namespace Periodicity
