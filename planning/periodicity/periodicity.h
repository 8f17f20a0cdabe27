#pragma once
// The periodicity rule of a periodic master task: one row of qx_periode, and its hand-over
// form, the list of 17 texts that the task window keeps (item i = column i of the table).

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <array>

namespace Db {
class Database;
}

namespace Periodicity {

// Rule kinds (qx_periode.periodicite).
enum Kind { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

// Number of items of a rule list, and their positions.
constexpr int RuleItemCount = 17;
enum RuleItem {
    ItemNoid = 0, ItemHordeb, ItemHorfin, ItemJourfin, ItemPeriodicite, ItemTypequot, ItemJourquot,
    ItemJourhebdo, ItemJour, ItemTypemois, ItemJourmois, ItemJourfinmois, ItemMois, ItemJourmoisan,
    ItemMoisan, ItemDatedeb, ItemDatefin
};

// The 17 columns of qx_periode, in table order.
const QStringList &RuleColumns();

// One rule, typed. Fields that do not belong to the kind are kept as they are.
struct PeriodicityRule {
    qint64 noid = 0;          // task number of the master
    QString hordeb;           // "hh:mm", start time of every occurrence
    QString horfin;           // "hh:mm", end time
    int jourfin = 0;          // an occurrence ends this many days after it starts
    int periodicite = Daily;  // Kind; any other value yields no occurrence
    int typequot = 0;         // daily: 0 every jourquot days, other = every working day
    int jourquot = 1;         // daily step in days
    int jourhebdo = 1;        // weekly step in weeks
    QString jour;             // weekday mask, 7 x "0"/"1", Monday first
    int typemois = 0;         // monthly: 0 day jourmois, other = counted back from the month end
    int jourmois = 1;         // monthly: day of the month
    int jourfinmois = 0;      // monthly from the end: 0 last day, k the k-th day before it
    QString mois;             // month mask, 12 x "0"/"1", January first
    int jourmoisan = 1;       // yearly: day of the month
    int moisan = 0;           // yearly: month, 0 = January
    QDate datedeb;            // first day of validity; invalid = not a date
    QDate datefin;            // last day of validity; invalid or 01/01/1900 = no end

    bool hasEnd() const;      // datefin valid and not the empty date

    // From the 17-text list: numbers are read by their leading digits (0 when none),
    // dates as "dd/mm/yyyy". A shorter list reads as the default list for the missing items.
    static PeriodicityRule fromList(const QStringList &items);
    // To the 17-text list: item 0 the number (empty when 0), dates "dd/mm/yyyy", no end = "01/01/1900".
    QStringList toList() const;
};

// The list the task window starts from: item 0 the task number text, item 4 "0", others empty.
QStringList DefaultRuleList(const QString &taskNumberText);

// A "dd/mm/yyyy" text as a date (invalid when it is not one), and back ("" for an invalid date).
QDate ParseDisplayDate(const QString &text);
QString FormatDisplayDate(const QDate &date);

// The leading digits of a text read as a number, 0 when it has none ("07" -> 7, "12ab" -> 12).
int LeadingNumber(const QString &text);

// The rule in words, as the task window's rule label shows it, from the 17 texts.
// monthNames: 12 captions, January first; empty = the main window's Mois labels.
QString DescribeRule(const QStringList &items, const QStringList &monthNames = QStringList());

// French weekday and month names, Monday and January first.
const QStringList &WeekdayNames();
const QStringList &MonthNames();

// The captions of the main window's hidden tables Jour (7) and Mois (12), which the editor's
// check boxes and the rule's month names show, asked of the main window through the openers.
// Without it, or with a table of another size, the French names above.
QStringList MainWindowWeekdays();
QStringList MainWindowMonths();

// --- Storage (the task window's LoadPeriodRule / SavePeriodRule) -------------------------

enum class LoadResult { Loaded, NoRule, ReadError };

// Reads the rule of task taskNumberText into items: 17 items afterwards, the default list,
// replaced by the row when one is read. Returns true when the number is empty (the default
// list stays) or a row was read; false when no row exists or the read failed (after the
// message "Erreur lors de la lecture de la période"); *result tells which.
bool LoadPeriodRule(Db::Database &db, const QString &taskNumberText, QStringList &items,
                    LoadResult *result = nullptr);

// Writes the list as the rule of task taskNumber (update when a row exists, else insert).
// Runs inside the caller's transaction when one is open, so that a task save can commit or
// roll back the task together with its rule.
// Refuses a list whose start date is not a date. A failure shows
// "Erreur lors de la mise à jour de la périodicité" and returns false.
bool SavePeriodRule(Db::Database &db, qint64 taskNumber, const QStringList &items);

// Deletes the rule of a task (a cancelled rule). False on failure, without a message.
bool DeletePeriodRule(Db::Database &db, qint64 taskNumber);

// The question of the task window's cancel button ("Annuler la périodicité de la Tâche ?"),
// built with the task words; true on Yes.
bool ConfirmCancelRule();

} // namespace Periodicity
