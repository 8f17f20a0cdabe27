#pragma once
// The leave (or unavailability) entry of one resource: a task row whose codeconge holds a
// leave type, with task type 0, one time slice carrying its day and hour counts, one resource
// and no client. It is loaded, saved and deleted through the task records (tasks/data/taskrecord.h),
// so that its number, its transaction, its undo snapshot and the change stamp follow the one
// rule of every task write.

#include "resources/worktime/worktimestore.h"
#include "tasks/data/taskrecord.h"

#include <QDateTime>
#include <QString>

namespace Leave {

struct LeaveEntry {
    qint64 number = 0;       // 0: not stored yet
    qint64 resource = 0;
    QString code;            // the leave type
    QString comment;         // "" for none
    QDateTime start, end;    // to the minute
    double days = 0, hours = 0;
    bool blocked = false;    // the administrative block (blocadm), never changed here
    // How the window names the resource and the leave type, for the refusal of one deleted
    // meanwhile (the number or the code where empty).
    QString resourceName, typeName;
    // Set by a save refused for a record deleted meanwhile: the resource or the leave type.
    Tasks::Reference refused = Tasks::Reference::None;
};

enum class LoadResult { Loaded, NotFound, Failed };
// NotFound also when the row under the number is no leave entry (a task that took the number
// of an entry deleted elsewhere). Failed after the task reader's message.
LoadResult LoadLeaveEntry(qint64 number, LeaveEntry *entry);

// An entry blocked by the administrator can be changed by administrators alone, while user
// management is on.
bool IsReadOnly(const LeaveEntry &entry);

enum class Fault { None, NoRight, ReadOnly, Failed };
// Saves the entry (number 0: a new one under a number allocated inside the transaction; a
// stored entry that has gone, or whose number a task took, is stored anew). The "CONGES"
// create right is needed for a new entry and the modify right for a stored one. Its resource,
// and its leave type unless the stored entry holds it already, must still exist
// (Tasks::ReferencesStand): one deleted since is refused, named as the window names it, and
// entry->refused says which. On success entry->number holds the number. Failed after the task
// writer's message.
Fault SaveLeaveEntry(LeaveEntry *entry, const WorkTime::Rights &rights);
// Deletes the stored entry with its snapshot in one transaction; an entry already gone, or
// a number held by a task, deletes nothing. The delete right is needed.
Fault DeleteLeaveEntry(qint64 number, const WorkTime::Rights &rights);

} // namespace Leave
