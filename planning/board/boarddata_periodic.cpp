/*
 * Expands periodic master tasks into the dated occurrences of one period, returned per master
 * number. Working weekdays, rules and exceptions are read from the shared database first, then
 * each master is expanded from them. A failed read of the rules gives an empty result, while
 * unread working days or exceptions only fall back to the defaults or to none.
 */
#include "planning/board/boarddata.h"
#include "planning/periodicity/occurrences.h"
#include "planning/periodicity/periodicity_workingtime.h"
#include "core/sharedstate.h"

namespace BoardData {

QHash<qint64, MasterOccurrences> ExpandBoardMasters(const QVector<qint64> &masters, const QDate &first,
                                                    const QDate &lastExclusive)
{
    QHash<qint64, MasterOccurrences> out;
    if (!SharedDatabase || masters.isEmpty())
        return out;
    // The period arrives with its end excluded: 1 June to 8 June is expanded from 1 June to 7
    // June.
    const QDate last = lastExclusive.addDays(-1);
    // The company's working weekdays (daily rules "every working day"); none read keeps Monday-Friday.
    Periodicity::CompanyWorkingTime time;
    Periodicity::WorkingDays days = Periodicity::DefaultWorkingDays();
    if (Periodicity::ReadCompanyWorkingTime(*SharedDatabase, time) == Periodicity::ReadStatus::Ok)
        days = Periodicity::WorkingDaysFromMask(time.jourstrav, days);
    SharedDatabase->clearError();

    QHash<qint64, Periodicity::PeriodicityRule> rules;
    if (!Periodicity::ReadRules(*SharedDatabase, masters, rules)) {
        SharedDatabase->clearError();
        return out; // the masters keep their own bars
    }
    // Exceptions that can replace an occurrence of the period: started up to a week before it.
    int maxEndOffset = 0;
    for (const auto &r : rules)
        maxEndOffset = qMax(maxEndOffset, r.jourfin);
    QHash<qint64, Periodicity::ExceptionSet> exceptions;
    // With first on 10 June and a largest jourfin of 2, exceptions are read from 8 June. After a
    // failure the set is emptied, so no partly read exceptions are applied.
    if (!Periodicity::ReadExceptions(*SharedDatabase, masters, exceptions, first.addDays(-maxEndOffset), last)) {
        SharedDatabase->clearError();
        exceptions.clear();
    }
    for (qint64 m : masters) {
        QVector<Periodicity::Occurrence> occurrences;
        MasterOccurrences mo;
        mo.ruleRead = Periodicity::ExpandPeriodicTask(rules, exceptions, m, first, last, days, occurrences);
        for (const Periodicity::Occurrence &o : occurrences) {
            // An occurrence without a valid time is placed at midnight of its day.
            const QDateTime s = o.start.isValid() ? o.start : QDateTime(o.startDay, QTime(0, 0));
            const QDateTime e = o.end.isValid() ? o.end : QDateTime(o.endDay, QTime(0, 0));
            mo.occurrences.append(qMakePair(s, e));
        }
        out.insert(m, mo);
    }
    return out;
}

} // namespace BoardData
