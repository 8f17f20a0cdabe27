#pragma once
// The stored task: one row of qx_taches_desc with its time slices, resources, clients,
// reminders and, for a periodic master, its rule, and the functions that load, save and
// delete it. The task window fills a TaskRecord from its controls; the board's editing, the
// leave editor and the statistics call the same functions.
//
// Every write runs as one transaction on SharedDatabase (a savepoint inside the caller's
// transaction), its undo snapshot included, and begins with the change stamp: on a server
// the stamp row's lock makes task writers of all workstations take their turn, so that two
// of them never allocate the same number. A failure shows the step's message and leaves the
// database as it was.

#include "planning/periodicity/periodicity_handover.h"
#include "tasks/data/taskwrite.h"

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace Tasks::Write { struct Failure; }

namespace Tasks {

// One row of qx_taches_dates: a period to the minute and its counts (two decimals).
struct TaskSlice {
    QDateTime start;
    QDateTime end;
    double days = 0;
    double hours = 0;
    bool operator==(const TaskSlice &o) const
    {
        return start == o.start && end == o.end && days == o.days && hours == o.hours;
    }
};

// The reminder of a task: one qx_alertes row per recipient.
struct TaskReminder {
    bool active = false;          // a lead time is chosen ("Pas d'alerte" = not active)
    int leadMinutes = 0;          // qx_alertes.ecart
    QString comment;              // "" for none
    QStringList recipients;       // plain user codes, each once
    QStringList storedCodes;      // set by the load: the recipients as stored (scrambled)
};

// The urgency code of a task saved while the urgency catalogue held nothing: the task window's
// "<Defaut>" entry, which stands for no urgency that can have been deleted since.
inline const QString DefaultUrgencyCode = QStringLiteral("0");

struct TaskRecord {
    qint64 noid = 0;              // 0: a task not stored yet (the save allocates its number)
    qint64 noidtache = 0;         // task type, 0 none
    QString urgence = QStringLiteral("/");
    QString codeprojet = QStringLiteral("/");
    int blocage = 0;              // board lock; the save sets it for a new task (BlocAuto)
    QString codeconge = QStringLiteral("/"); // a leave type code on a leave entry
    QString commentaire;          // "" for none ("/" in the table)
    qint64 noidper = 0;           // occurrence rows: the master; a master: itself (the save sets it)
    QDateTime dtdebper;           // occurrence rows: the occurrence replaced; invalid = none
    QDateTime dtfinper;
    std::optional<int> origine = 1; // 1 task or master, 0 moved occurrence, -1 deleted occurrence; none on leave
    qint64 noalerte = 0;          // the reminder set (the task's number) or 0
    bool effect = false;
    QDate dteffect;               // invalid = none
    QString commenteffect;
    int blocadm = 0;              // administrative block: written when the row is created
    QVector<TaskSlice> slices;    // at least one for a task the window saves
    QVector<qint64> resources;
    QVector<qint64> clients;
    TaskReminder reminder;
    // The rule: DetPeriode, whether it is in force (HasPeriodicity) and whether the row is
    // linked to a periodicity (YaUnePeriode; linked without a rule = cancelled in the window).
    Periodicity::TaskRuleState rule;

    bool isLeave() const { return codeconge.trimmed() != QLatin1String("/") && !codeconge.trimmed().isEmpty(); }
    bool isMasterRow() const { return origine.value_or(1) == 1; }
};

// --- Numbers --------------------------------------------------------------------------------

// The next task number: one more than the highest number of the live and the history tables
// (1 when both are empty). Call it inside the transaction that inserts the row; on a server
// the reads lock what they read. -1 when the read fails (no message).
qint64 AllocateTaskNumber();

// A task number typed or held in a hidden label: optional blanks and digits only; 0 otherwise.
qint64 ParseTaskNumber(const QString &text);

// --- Save -------------------------------------------------------------------------------------

// Where the user chose what a task refers to, which says what the refusal of one deleted
// meanwhile asks: the task window (take it out of the task, or choose another), the leave
// window (choose another) or the board's rows (the board is read again).
enum class ChosenIn { TaskWindow, LeaveWindow, Board };

// How a window names what a task refers to, for the refusal that names one deleted meanwhile
// (a number or a code where it gives none), and the reminder recipients it chose by name (the
// members of a chosen group are read at the save).
struct ReferenceNames {
    QHash<qint64, QString> clients, resources;
    QString taskType, urgency, leaveType;
    QStringList chosenRecipients;
    ChosenIn chosenIn = ChosenIn::TaskWindow;
};

// What a save refused because another workstation deleted it meanwhile: the window reads that
// list again.
enum class Reference { None, TaskType, Urgency, LeaveType, Resource, Client, Recipient };

// What the stored row of a task refers to.
struct StoredReferences {
    qint64 taskType = 0;
    QString urgency;
    QString leaveType;
    QStringList recipientCodes;  // scrambled, as the reminder rows store them
};

// Inside the running write: every record that record refers to still stands, read under lock
// until the commit. Its clients and resources are all checked; its task type, urgency, leave
// type and chosen recipients where the stored row (stored, nullptr for a task not stored) does
// not hold them already, so that a save writes back what it found stored. The codes that stand
// for none (no type, the urgencies "/" and DefaultUrgencyCode) are no reference. False after the
// refusal naming the first one gone ("Le Client « Dupont SA » n'existe plus : ..."), or a
// failed read. The task window's and the leave window's saves and the board's drop on another
// row check through it; the deletes of those records take the task writers' turn
// (lecturesbase::TaskWritersTurn), so that none passes between this check and the commit. The
// kind of the one named goes to *refused when given.
bool ReferencesStand(const TaskRecord &record, const StoredReferences *stored, const ReferenceNames &names, Write::Failure &f,
                     Reference *refused = nullptr);

struct SaveOptions {
    // The cost and income tabs make sure the task row exists before they write a line: a stored
    // row is left as it is (its snapshot is taken), a missing one is saved in full.
    bool fromCostTab = false;
    // A stored row gets its change snapshot first; false for a task that the same window
    // created (its creation snapshot is its undo step).
    bool snapshotStored = true;
    // What the task refers to must still exist (ReferencesStand): a reference to a removed
    // record refuses the save with a message naming it as the window does, instead of storing it.
    bool checkLinks = false;
    ReferenceNames names;
    // Set to the kind of the record the check refused as gone, None otherwise.
    Reference *refused = nullptr;
    // Written inside the save's transaction once the task row stands (a cost line): its
    // failure rolls the whole save back.
    std::function<bool(qint64 number, Write::Failure &f)> thenWrite;
    // What the update messages name after "Erreur lors de la mise à jour ": the caller's own
    // object ("du congé"); empty names the task ("de la Tâche").
    QString object;
};

// Saves the record as task record.noid (0: a new task under a number allocated here) in one
// transaction: the row (inserted, or updated when it exists), slices, resources, clients, the
// rule (written, or deleted with its occurrences detached when cancelled), the reminders and
// the undo snapshot ("0" before the change of a stored row, "1" after the insert of a new
// one). On success record.noid holds the number and the result is true. A failure shows its
// message and writes nothing.
bool SaveTask(TaskRecord &record, const SaveOptions &options = SaveOptions());

// --- Load -------------------------------------------------------------------------------------

enum class LoadResult { Loaded, NotFound, Failed };

struct LoadReport {
    bool reminderRead = true;   // false: the reminder rows could not be read (message shown)
    bool ruleRead = true;       // false: a master whose rule could not be read or has no row
};

// Reads task id into record: the row, resources, clients and slices (each in a stable order),
// the rule of a master and the reminder. NotFound: no row has that number (no message).
// Failed: a read failed, after its message.
LoadResult LoadTask(qint64 id, TaskRecord &record, LoadReport *report = nullptr);

// --- Delete -----------------------------------------------------------------------------------

// Deletes task id with its parts in one transaction, its deletion snapshot inside it. A
// periodic master (decided from the stored row) takes its occurrence rows with it, with their
// parts and reminders. An occurrence moved alone becomes the marker of a deleted occurrence,
// so that the occurrence does not come back at its first place (its snapshot is then a change
// snapshot). False after a message; the task is then untouched.
bool DeleteTask(qint64 id);
// The same inside the caller's transaction (the stamp included): false with the failure's
// message recorded. takeSnapshot false: the caller took the task's snapshot before it began
// to change it.
bool DeleteTaskIn(qint64 id, Write::Failure &f, bool takeSnapshot = true);

// --- Messages ---------------------------------------------------------------------------------

// "Erreur lors de la mise à jour de la Tâche" (the article follows the task word).
QString UpdateErrorText();

} // namespace Tasks
