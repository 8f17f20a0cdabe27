#pragma once
// The task window's side of the rule: its rule list DetPeriode with the two flags that say
// whether the task has a rule, and the three buttons that create, change and cancel it.
// The task window keeps one TaskRuleState and shows its rule block (the description label
// and the change/cancel buttons) in place of its date block while ruleBlockVisible() holds.

#include <QString>
#include <QStringList>

class QWidget;

namespace Db {
class Database;
}

namespace Periodicity {

struct TaskRuleState {
    QStringList DetPeriode;       // the 17-text rule list
    bool HasPeriodicity = false;  // the list holds a rule that the task save writes
    bool YaUnePeriode = false;    // the task row is linked to a periodicity
    QString LblPeriodicite;       // the rule in words

    bool ruleBlockVisible() const { return HasPeriodicity; }
    // What the task save does with qx_periode: write the list, delete the stored rule
    // (cancelled: linked but no rule any more), or nothing.
    bool mustWriteRule() const { return HasPeriodicity && YaUnePeriode; }
    bool mustDeleteRule() const { return !HasPeriodicity && YaUnePeriode; }
};

// The task loader's read of a master's rule (YaUnePeriode ticked from the task row): the list
// is read, described and the rule present; a rule that cannot be read or has no row leaves
// the task without rule (YaUnePeriode cleared). An empty number gives the default list.
bool LoadTaskRule(Db::Database &db, const QString &taskNumberText, TaskRuleState &state);

// Btn_Periodicite_Click: the editor opens on the list when a (cancelled) rule is still in it,
// blank otherwise; a validated rule becomes present. True when accepted.
bool CreateTaskRule(TaskRuleState &state, const QString &taskStartDate, QWidget *owner = nullptr);
// Btn_ModifPeriode_Click: the editor opens on the list; the description is rebuilt afterwards.
bool ChangeTaskRule(TaskRuleState &state, QWidget *owner = nullptr);
// Btn_Finperiodicite_Click: asks "Annuler la périodicité ..." and on Yes cancels the rule;
// the list and YaUnePeriode stay, so that the task save deletes the stored rule.
bool CancelTaskRule(TaskRuleState &state);

} // namespace Periodicity
