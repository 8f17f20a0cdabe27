#pragma once
// What the report builders share: the criteria as statement fragments (every value bound),
// the reading of the main statement, the look-ups read once for all rows, the gauge, and the
// messages of a run. Internal to statistics/.

#include "statistics/reportengine.h"
#include "core/database.h"

#include <QHash>

namespace Statistics {
namespace Support {

// --- Fragments, in the order the statements take them ----------------------------------

// " and d.commentaire like ? " with the pattern between two wildcards, or nothing.
void appendComment(Db::SqlStatement &st, const Criteria &c);
// The entity clause on a column: " <column> = ?" for one entity, " <column> in (...)" for
// every entity of the list; allColumn, when given, names the column of the list form. Empty
// when the list offers no entity (emptyForm is then used, usually nothing).
Db::SqlStatement entityClause(const Criteria &c, const QString &column, const QString &allColumn = QString(),
                              const QString &emptyForm = QString());
// " and " + the clause, when it is not empty.
void appendClause(Db::SqlStatement &st, const Db::SqlStatement &clause);
// " and s.libsoc = ?" when a company is chosen (client window).
void appendCompany(Db::SqlStatement &st, const Criteria &c);
// " and d.codeprojet = ? " when a project is chosen.
void appendProject(Db::SqlStatement &st, const Criteria &c);
// " and <column> >= ? and <column> <= ?", the end bound at 23:59:59.
void appendPeriod(Db::SqlStatement &st, const Criteria &c, const QString &column);
// The numbers of the tasks with a slice starting in the period, and of every periodic master:
// a cheap superset of the tasks that the task lists read, for their look-ups.
Db::SqlStatement tasksOfPeriod(const Criteria &c);
// The numbers of every periodic master (a sub-query).
Db::SqlStatement periodicMasters();
// The period of the task lists: a slice starting in the period, or a periodic master whatever
// its dates (its occurrences are computed). Stored occurrences are tested on their own dates.
void appendPeriodOrMaster(Db::SqlStatement &st, const Criteria &c);
// " and d.effect = 1" or " and (d.effect = 0 or d.effect is null)" after the task state.
void appendState(Db::SqlStatement &st, const Criteria &c);

// --- Reading -------------------------------------------------------------------------------

enum class ReadOutcome { Ok, OpenFailed, ReadFailed };
// Streams the rows of a statement; a failure before the first row counts as a failed open.
ReadOutcome readRows(const Db::SqlStatement &st, const Db::RowHandler &handler);

// The messages of a run.
void showOpenFailure(const QString &noun);   // the engine's description, then "Erreur lors de la lecture des " + noun
void showReadFailure(bool withDescription);  // "Erreur lors de la lecture des données" [+ "\r\n" + description]
void showLookupFailure(const QString &noun); // "Erreur lors de la lecture des " + noun
void showAbandon();

// The look-ups read once for all rows. On a read failure each shows its message
// ("Erreur lors de la lecture des " + its noun), then the read-error message (with the
// engine's description when withDescription), and returns false.

// Task type labels by number (one statement).
bool readTaskTypes(QHash<qint64, QString> &labels, bool withDescription = false);
// The label of a task type: " " for type 0 or a type without a row.
QString taskTypeLabel(const QHash<qint64, QString> &labels, qint64 type);

// One client linked to a task.
struct LinkedClient {
    qint64 noidsoc = 0, typesoc = 0;
    QString libsoc, nomcont, prenomcont, adrsoc, adrcompsoc, cpsoc, villesoc, telsoc, mobsoc;
};
// One resource linked to a task.
struct LinkedResource {
    qint64 noid = 0;
    QString libelle, telressource, mobressource;
};

// The clients of the tasks that a sub-query returns (a statement selecting one column of task
// numbers; it may return more tasks than a report lists), each task's clients in client-number
// order; one statement.
bool readTaskClients(const Db::SqlStatement &tasks, QHash<qint64, QVector<LinkedClient>> &out, bool withDescription = false);
// The resources of those tasks, in resource-number order; one statement.
bool readTaskResources(const Db::SqlStatement &tasks, QHash<qint64, QVector<LinkedResource>> &out,
                       bool withDescription = false);

// The names of a task's clients joined with ",", " " when none.
QString clientNames(const QVector<LinkedClient> &clients);
// The labels of a task's resources joined with ",", `none` when none.
QString resourceLabels(const QVector<LinkedResource> &resources, const QString &none = QStringLiteral(" "));

// --- Texts ---------------------------------------------------------------------------------

// "dd/mm/yyyy hh:nn" of a day and its seconds since midnight; "" for an invalid day.
QString dayTimeText(const QDate &day, int seconds);
// The sort key "yyyymmddhhnn" of a day and seconds.
QString sortKey(const QDate &day, int seconds);

// --- The gauge -----------------------------------------------------------------------------

// Advances in equal steps over a known number of rows, drawing only when its integer
// position changes.
class Gauge {
public:
    Gauge(RunContext &context, qint64 rows);
    void advance();
private:
    RunContext &m_context;
    double m_step = 0, m_current = 1, m_drawn = 1;
};

// Prologue of every run: the gauge is cleared and window events run once.
void startRun(RunContext &context);
// Before the row loop: the status line, then window events run once.
void prepareRows(RunContext &context);

// The row loop of a run: the status line, then per source row one gauge step and its rows;
// stops after the row at which the user abandons. True when abandoned.
template <class Record, class Fill>
bool fillRows(RunContext &context, const QVector<Record> &records, Fill fill)
{
    prepareRows(context);
    Gauge gauge(context, records.size());
    for (const Record &r : records) {
        gauge.advance();
        fill(r);
        if (context.abortRequested())
            return true;
    }
    return false;
}

// After the rows: true when the main read failed part-way, after the read-error message.
bool readFailed(ReadOutcome read, bool withDescription = false);
// The end of a run that reached it: "Abandon du traitement" when abandoned; true.
bool finishRun(bool abandoned);

} // namespace Support
} // namespace Statistics
