#pragma once
// One write path = one transaction: the body runs between begin and a checked commit, a
// failure rolls the whole back, and a server that chose the transaction as the loser of a
// lock conflict gets the whole body run again. Messages are the caller's, shown after the
// rollback, so that no box waits for the user while the database is held.

#include "core/database.h"
#include <QString>
#include <functional>

namespace Tx {

enum class Outcome {
    Done,        // committed
    ReadFailed,  // a read of the body failed (or the transaction could not begin)
    WriteFailed, // a write of the body failed, or the commit
    Refused,     // the body found a reason to write nothing (rolled back, no error)
    Busy,        // another workstation kept the database (or the named writers' turn) for the whole wait
};

// The server rolled the statement's transaction back to break a deadlock or a lock wait.
bool LostRace(const Db::DbError &e);
// Another workstation held the file or the row for the whole wait (SQLite busy or locked, a
// server's lock wait timeout).
bool WaitedTooLong(const Db::DbError &e, Db::BackendKind kind);

// A unique index refused the statement (another workstation stored the same key).
bool DuplicateKey(const Db::DbError &e, Db::BackendKind kind);

// Runs body in a transaction (a savepoint inside the caller's). Done commits; any other
// outcome rolls back. errorText, when given, receives the failing statement's error
// description. The connection's pending error is cleared before returning. A lost race (a
// deadlock, a clash with another node's commit, a lock wait that ran out), in the body or in
// any transaction inside it, runs the whole outermost body again after a short random pause,
// for RetryForMs (and three times at least, unless a lock wait ran out); the messages of what
// failed inside are shown only when the whole is not run again. A server connection that went away before the commit was
// sent (or under a commit that, looked up on the new connection, had not landed) runs the whole
// body once more on a new connection; a commit whose outcome could not be found out is never
// run again.
Outcome Run(Db::Database &db, const std::function<Outcome()> &body, QString *errorText = nullptr);

// Run, with the writers that name the same thing taking turns on a MySQL/MariaDB server, so
// that their reads of a missing row or of a highest number never meet in gap locks that
// deadlock the inserts. The transaction's first statement writes the name's row in the table of
// turns; the other writers of the name wait for it until this transaction ends (Busy when the
// turn did not come within waitSeconds). On a cluster the row's write makes two writers of the
// name on two nodes clash when the second commits, and that one runs again; one that lost twice
// claims the next turn, which the other writers of the name let it take. An empty name takes
// no turn. On the file every writer already takes its turn before its IMMEDIATE transaction.
// Inside the caller's transaction a turn is waited for two seconds at most (the caller may hold
// what the holder waits for); then the caller's whole transaction runs again. A connection
// that went away takes the turn again for the second run.
Outcome RunSerialised(Db::Database &db, const QString &name, const std::function<Outcome()> &body,
                      QString *errorText = nullptr, int waitSeconds = 10);

// How long lost races are run again.
inline constexpr int RetryForMs = 30000;
// Test seam: that time.
void SetRetryTimeForTests(int ms);

// The table of the named turns on a server (one row per name), made by the schema routine's
// index step.
inline constexpr const char *TurnTable = "qx_tours";
// On a cluster, the row of that table by which a writer that lost races claims the next turn of
// a name: the name followed by this.
inline constexpr const char *ClaimSuffix = "#attente";

// Appends what makes a read inside a write transaction lock the rows it read until the
// commit (" for update" on MySQL/MariaDB; on the file the IMMEDIATE transaction already
// holds the write lock).
Db::SqlStatement &ForUpdate(Db::SqlStatement &stmt, Db::BackendKind kind);

// The highest value of column in table plus one (1 for an empty table or a null maximum),
// read under the transaction's write lock. False when the read failed (error pending).
// On a server, run the transaction through RunSerialised with the table's name.
bool NextNumber(Db::Database &db, const QString &table, const QString &column, qint64 *next);
// The same among the rows that where selects (the text after " where ", with its values):
// the next row number of one parent's child rows.
bool NextNumber(Db::Database &db, const QString &table, const QString &column, const Db::SqlStatement &where, qint64 *next);

// A row's number inside the transaction, among the rows that where selects (all when empty): a
// number below 1 becomes the highest plus one (at least 1; found false), any other is looked
// for under lock (found: it is stored). False when the read failed (error pending).
bool NumberRow(Db::Database &db, const QString &table, const QString &column, const Db::SqlStatement &where, qint64 *number,
               bool *found);

// Saves the row of table whose column is number, in one transaction where the table's writers
// take turns, numbered by NumberRow. write(n, exists) then writes the row (and what hangs on
// it). The read that looks for a given number fails as findFailed. saved, when given, receives
// the number once committed.
Outcome SaveNumbered(Db::Database &db, const QString &table, const QString &column, qint64 number,
                     const std::function<Outcome(qint64 n, bool exists)> &write, qint64 *saved = nullptr,
                     Outcome findFailed = Outcome::ReadFailed);

} // namespace Tx
