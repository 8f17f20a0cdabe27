/*
 * Carries a task's rule between storage, the editor and the task window's state. The label is
 * always rebuilt from the list, after a read or an accepted edit, so the two agree. A refused edit
 * returns before the flags change, because the task save decides from both of them.
 */
#include "planning/periodicity/periodicity_handover.h"

#include "planning/periodicity/frm_periode.h"
#include "planning/periodicity/periodicity.h"

namespace Periodicity {

bool LoadTaskRule(Db::Database &db, const QString &taskNumberText, TaskRuleState &state)
{
    LoadResult result = LoadResult::Loaded;
    const bool ok = LoadPeriodRule(db, taskNumberText, state.DetPeriode, &result);
    if (!ok) {
        // The list is already back to the default here, so with both flags down the save neither
        // writes nor deletes a rule.
        state.YaUnePeriode = false;
        state.HasPeriodicity = false;
        return false;
    }
    if (!taskNumberText.isEmpty()) {
        state.LblPeriodicite = DescribeRule(state.DetPeriode);
        state.HasPeriodicity = true;
    }
    return true;
}

bool CreateTaskRule(TaskRuleState &state, const QString &taskStartDate, QWidget *owner)
{
    if (!Frm_Periode::EditRule(state.DetPeriode, state.YaUnePeriode, true, taskStartDate, owner))
        return false;
    state.YaUnePeriode = true;
    state.LblPeriodicite = DescribeRule(state.DetPeriode);
    state.HasPeriodicity = true;
    return true;
}

bool ChangeTaskRule(TaskRuleState &state, QWidget *owner)
{
    if (!Frm_Periode::EditRule(state.DetPeriode, state.YaUnePeriode, false, QString(), owner))
        return false;
    state.YaUnePeriode = true;
    state.LblPeriodicite = DescribeRule(state.DetPeriode);
    state.HasPeriodicity = true;
    return true;
}

bool CancelTaskRule(TaskRuleState &state)
{
    if (!ConfirmCancelRule())
        return false;
    state.HasPeriodicity = false;
    return true;
}

} // namespace Periodicity
