#pragma once
// Loading the bars of the displayed period into TabPlanning: one main statement, then bulk
// reads (catalogues, the tasks' clients and resources, prospects, periodic rules and their
// exceptions), so that the number of statements does not grow with the number of bars.

#include "planning/board/tabplanning.h"
#include <QHash>

namespace BoardData {

// The occurrences of one periodic master in the displayed period.
struct MasterOccurrences {
    bool ruleRead = false;                         // false: no rule, or it could not be read
    QVector<QPair<QDateTime, QDateTime>> occurrences; // start, end; exceptions already removed
};

// Expands every master of the list over [first, lastExclusive) in a bounded number of
// statements (rules in one read, exception rows in one read).
QHash<qint64, MasterOccurrences> ExpandBoardMasters(const QVector<qint64> &masters, const QDate &first,
                                                    const QDate &lastExclusive);

// The period test of the bar statements on aliases d (task) and t (slice), bound dates.
Db::SqlStatement BoardPeriodTest(const QDate &from, const QDate &to, const QString &d = QStringLiteral("d"),
                                 const QString &t = QStringLiteral("t"));

} // namespace BoardData
