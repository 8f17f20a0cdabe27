#pragma once
// Occurrence expansion: the one routine that turns a periodicity rule into the dated
// occurrences falling in a date window, less the occurrences that exist as exception rows
// (an occurrence moved or deleted alone: a qx_taches_desc row whose noidper is the master
// and whose dtdebper/dtfinper are that occurrence's start and end). Used by the board, the
// planning print, the statistics and the editor's tester.

#include "planning/periodicity/periodicity.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <array>

namespace Db {
class Database;
class SqlStatement;
}

namespace Periodicity {

// Working weekdays, index 0 = Monday .. 6 = Sunday. Used only by "every working day".
using WorkingDays = std::array<bool, 7>;
WorkingDays DefaultWorkingDays(); // Monday to Friday

// How the window is tested.
enum class ExpansionMode {
    // Board, planning print, statistics: an occurrence is listed when it ends on or after the
    // window start (daily rules: when it starts on or after it).
    Stored,
    // The editor's tester: an occurrence is listed only when it starts on or after the window start.
    Tester,
};

struct Occurrence {
    int number = 0;       // position in the walk, 1-based; kept when exceptions are removed
    QDate startDay;
    QDate endDay;         // startDay + jourfin
    QString startTime;    // hordeb as stored
    QString endTime;      // horfin as stored
    QDateTime start;      // day + time, zone-free; invalid when the time text is not a time
    QDateTime end;
    // The occurrence grid's texts: "dd/mm/yyyy hh:mm" (date in characters 1-10, time 12-16).
    QString startText() const;
    QString endText() const;
};

// The occurrences of one master that exist as exception rows: their start and end to the
// minute (seconds dropped).
class ExceptionSet {
public:
    void add(const QDateTime &start, const QDateTime &end);
    void add(const QDate &startDay, const QTime &start, const QDate &endDay, const QTime &end);
    bool contains(const QDateTime &start, const QDateTime &end) const;
    bool contains(const QDate &startDay, const QTime &start, const QDate &endDay, const QTime &end) const;
    bool isEmpty() const { return m_keys.isEmpty(); }
    int size() const { return m_keys.size(); }
private:
    QSet<QPair<qint64, qint64>> m_keys;
};

struct Expansion {
    // false: the rule cannot be walked (start not a date, end before start, a step below 1
    // for the kind that uses it). No occurrence then; callers keep the master's own bar.
    bool ruleValid = true;
    QVector<Occurrence> occurrences; // chronological
};

// The pure core: no database, no message. windowStart..windowEnd are calendar days (inclusive).
Expansion ExpandOccurrences(const PeriodicityRule &rule, const QDate &windowStart, const QDate &windowEnd,
                            const WorkingDays &workingDays, ExpansionMode mode,
                            const ExceptionSet &exceptions = ExceptionSet());

// --- Database readers ----------------------------------------------------------------------

enum class ReadStatus { Ok, NotFound, Error };

// Reads the qx_periode row of one master (one statement). A read error shows
// "Erreur lors de la lecture de la période" (title "Erreur", critical).
ReadStatus ReadRule(Db::Database &db, qint64 taskNumber, PeriodicityRule &rule);

// Reads the rules of many masters (one statement per 500 numbers). Masters without a row are
// absent from the result. A read error shows the same message and returns false.
bool ReadRules(Db::Database &db, const QVector<qint64> &taskNumbers, QHash<qint64, PeriodicityRule> &rules);

// The same in one statement whatever their number: the masters are the numbers that the
// sub-query returns (a statement selecting one column of task numbers).
bool ReadRules(Db::Database &db, const Db::SqlStatement &mastersSubquery, QHash<qint64, PeriodicityRule> &rules);

// Reads the exception rows of one master in one statement. fromDay/toDay, when valid, keep
// only the rows whose dtdebper (the replaced occurrence's start) falls on those days: to cover
// the occurrences of a window, pass the window's first day less the largest end-day offset.
// A read error shows "Erreur lors de la lecture des périodes" (title "Erreur", critical) and
// returns false.
bool ReadExceptions(Db::Database &db, qint64 taskNumber, ExceptionSet &exceptions,
                    const QDate &fromDay = QDate(), const QDate &toDay = QDate());

// Reads the exception rows of many masters (one statement per 500 numbers), for the board.
// Masters without exception rows are absent. Same bounds, message and result.
bool ReadExceptions(Db::Database &db, const QVector<qint64> &taskNumbers, QHash<qint64, ExceptionSet> &exceptions,
                    const QDate &fromDay = QDate(), const QDate &toDay = QDate());

// The same in one statement for the masters that the sub-query returns.
bool ReadExceptions(Db::Database &db, const Db::SqlStatement &mastersSubquery, QHash<qint64, ExceptionSet> &exceptions,
                    const QDate &fromDay, const QDate &toDay);

// The windows' ExpandPeriodicTask: reads the rule and the exceptions of one master (two
// statements), expands it and removes the exceptions.
// Returns true when the rule was read and could be walked (even with no occurrence, and even
// when reading the exceptions failed: then nothing is removed, after its message); false when
// the rule read failed, no rule row exists or the rule cannot be walked: the caller keeps the
// master's own bar.
bool ExpandPeriodicTask(Db::Database &db, qint64 taskNumber, const QDate &windowStart, const QDate &windowEnd,
                        const WorkingDays &workingDays, QVector<Occurrence> &occurrences);

// The same from rules and exceptions read in bulk beforehand (board loads): no statement.
// A master absent from rules gives false.
bool ExpandPeriodicTask(const QHash<qint64, PeriodicityRule> &rules, const QHash<qint64, ExceptionSet> &exceptions,
                        qint64 taskNumber, const QDate &windowStart, const QDate &windowEnd,
                        const WorkingDays &workingDays, QVector<Occurrence> &occurrences);

// The same inside a writer's transaction: no message, the error left pending for the writer,
// and with forUpdate the row locked until its commit.
ReadStatus ReadRuleForWrite(Db::Database &db, qint64 taskNumber, PeriodicityRule &rule, bool forUpdate = true);

// Whether the rule makes an occurrence from start to end (its identity in the exception rows):
// what an edit of an occurrence drawn before checks once it holds the rule.
bool MakesOccurrence(const PeriodicityRule &rule, const QDateTime &start, const QDateTime &end, const WorkingDays &workingDays);

} // namespace Periodicity
