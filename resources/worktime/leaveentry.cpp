/*
 * Carries a single leave entry to and from the general task record, in which leave is stored like
 * a task. Loading flattens the record to one resource and one time slice, and saving builds a
 * record with exactly one of each. Saving and deleting check the user's right first, then the
 * administrative lock, and reach the task storage only when both allow it.
 */
#include "resources/worktime/leaveentry.h"

#include "core/helpers/clocktime.h"
#include "core/sharedstate.h"
#include "tasks/data/taskrecord.h"

namespace Leave {

// The entry is reset first, so it holds defaults after any result but Loaded.
LoadResult LoadLeaveEntry(qint64 number, LeaveEntry *entry)
{
    *entry = LeaveEntry();
    Tasks::TaskRecord r;
    switch (Tasks::LoadTask(number, r)) {
    case Tasks::LoadResult::Failed:
        return LoadResult::Failed;
    case Tasks::LoadResult::NotFound:
        return LoadResult::NotFound;
    case Tasks::LoadResult::Loaded:
        break;
    }
    // The number may belong to an ordinary task; it then counts as not found, which also keeps
    // DeleteLeaveEntry from deleting that task.
    if (!r.isLeave())
        return LoadResult::NotFound;
    entry->number = number;
    entry->code = r.codeconge.trimmed();
    entry->comment = r.commentaire;
    entry->blocked = r.blocadm != 0;
    if (!r.resources.isEmpty())
        entry->resource = r.resources.first();
    if (!r.slices.isEmpty()) {
        // One slice; with more, the last one wins.
        const Tasks::TaskSlice &s = r.slices.last();
        entry->start = s.start;
        entry->end = s.end;
        entry->days = s.days;
        entry->hours = s.hours;
    }
    return LoadResult::Loaded;
}

// The lock binds only while user management is on, and administrators pass it.
bool IsReadOnly(const LeaveEntry &entry) { return entry.blocked && UserManagementOn && !CurrentUserIsAdmin; }

Fault SaveLeaveEntry(LeaveEntry *entry, const WorkTime::Rights &rights)
{
    // Cleared first, so that a refusal from an earlier attempt is not reported again.
    entry->refused = Tasks::Reference::None;
    // Rights are indexed 0 for creating, 1 for changing and 2 for deleting; a number above 0 marks
    // an existing entry.
    if (!rights[entry->number > 0 ? 1 : 0])
        return Fault::NoRight;
    if (IsReadOnly(*entry))
        return Fault::ReadOnly;
    Tasks::TaskRecord r;
    r.noid = entry->number;
    r.noidtache = 0;
    r.codeconge = entry->code.trimmed();
    r.commentaire = entry->comment;
    r.origine = std::nullopt;
    r.blocadm = entry->blocked ? 1 : 0;  // written only when the row is created
    // Start and end pass through ClockTime::toMinute on saving, while loading takes them as
    // stored.
    r.slices = {Tasks::TaskSlice{ClockTime::toMinute(entry->start), ClockTime::toMinute(entry->end), entry->days, entry->hours}};
    r.resources = {entry->resource};
    if (!r.isLeave() || entry->resource <= 0)
        return Fault::Failed;
    Tasks::SaveOptions options;
    options.object = QStringLiteral("du congé");
    // A resource or a leave type deleted since the window listed it is named, not stored.
    options.checkLinks = true;
    options.names.chosenIn = Tasks::ChosenIn::LeaveWindow;
    if (!entry->resourceName.isEmpty())
        options.names.resources.insert(entry->resource, entry->resourceName);
    options.names.leaveType = entry->typeName;
    // Points into the entry, so the caller can look there for the refused reference when the
    // result is Failed.
    options.refused = &entry->refused;
    if (!Tasks::SaveTask(r, options))
        return Fault::Failed;
    entry->number = r.noid;
    return Fault::None;
}

Fault DeleteLeaveEntry(qint64 number, const WorkTime::Rights &rights)
{
    if (!rights[2])
        return Fault::NoRight;
    // The lock is judged on the entry as stored now, since the caller passes only a number.
    LeaveEntry stored;
    switch (LoadLeaveEntry(number, &stored)) {
    case LoadResult::Failed:
        return Fault::Failed;
    case LoadResult::NotFound:
        return Fault::None; // gone already, or the number is a task's now: nothing of the entry remains
    case LoadResult::Loaded:
        break;
    }
    if (IsReadOnly(stored))
        return Fault::ReadOnly;
    return Tasks::DeleteTask(number) ? Fault::None : Fault::Failed;
}

} // namespace Leave
