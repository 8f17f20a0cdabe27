#pragma once
// The writes of the planning board's mouse editing: a stretched or moved time slice, a bar
// moved to another row, an occurrence taken out of its periodic rule or deleted alone, the
// board's lock flag, and the deletion of a row, a slice or the whole task. Each is one
// transaction on SharedDatabase with its change stamp and undo snapshot inside; it checks
// first and writes after, so a refusal or a failure leaves the database as it was.
//
// Every edit is refused, with the lock's message, while another computer holds the task's
// lock (its window is open there); a bar that another workstation changed since the board
// read it (its slice, its row, or the rule that made its occurrence) is refused too. The
// caller reloads the board in every case.

#include "tasks/data/taskfields.h"

#include <QDateTime>
#include <QString>

namespace Tasks::BoardWrites {

// A time slice as the board read it.
struct SliceRef {
    qint64 task = 0;
    qint64 slice = 0;
    QDateTime readStart, readEnd;      // the stored start and end the bar was drawn from
};

// New start and end of a slice, with its day and hour counts recomputed.
bool MoveSlice(const SliceRef &ref, const QDateTime &start, const QDateTime &end, const PlanningHours &hours);

// What a bar dropped on another row changes: presentation 0 moves the resource link, 1 the
// client link, 2 the task type.
struct RowChange {
    int presentation = 0;
    qint64 from = 0, to = 0;           // from == to: no change of row
    QString toLabel;                   // the new row as the board names it (a refusal says it)
    bool changes() const { return from != to; }
};

// A plain move: the slice (unless ref.task is 0 for no new dates) and the row, or neither
// ("Vous ne pouvez pas déplacer la Tâche ici" when the task already has the new row).
bool MoveBar(qint64 task, const SliceRef *slice, const QDateTime &start, const QDateTime &end, const RowChange &row,
             const PlanningHours &hours);

// An occurrence of master's rule, as the board computed it.
struct Occurrence {
    qint64 master = 0;
    QDateTime start, end;              // where the rule put it (its identity in the exception rows)
};

// Takes an occurrence out of its rule as a task of its own at the new dates, on the new row
// when it changes. newTask, when given, receives the new number.
bool CopyOutOccurrence(const Occurrence &occ, const QDateTime &start, const QDateTime &end, const RowChange &row,
                       const PlanningHours &hours, qint64 *newTask = nullptr);

// Deletes one occurrence of master's rule alone (a marker row that keeps it away).
bool DeleteOccurrence(const Occurrence &occ);

// The board's lock flag of a task (blocage).
bool SetLockFlag(qint64 task, bool locked);

// What the deletion removes.
enum class DeleteScope { Row, Slice, WholeTask };
struct DeleteRequest {
    qint64 task = 0;
    DeleteScope scope = DeleteScope::WholeTask;
    int presentation = 0;
    qint64 rowKey = 0;                 // the pressed row: its resource, client or task type
    qint64 slice = 0;                  // the slice of the bar
    // Where the bar was drawn: its slice's stored start and end, or for an occurrence of
    // task's rule where the rule put it.
    QDateTime readStart, readEnd;
    bool occurrence = false;
};
// Removes the row link or the slice, then the whole task when nothing of the kind is left;
// a whole task goes with its parts, reminders and, for a periodic master, its series.
bool DeleteFromBoard(const DeleteRequest &request);

// Counts of the deletion's questions: the task's links of the presentation's kind (0 for the
// task-type presentation) and its slices. False after "Erreur lors de la lecture de la Tâche".
bool CountLinks(qint64 task, int presentation, int *links, int *slices);

} // namespace Tasks::BoardWrites
