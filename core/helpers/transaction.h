#pragma once
// One write path = one transaction: the body runs between begin and a checked commit, a
// failure rolls the whole back, and a server that chose the transaction as the loser of a
// lock conflict gets the whole body run again. Messages are the caller's, shown after the
// rollback, so that no box waits for the user while the database is held.

#include "core/database.h"
#include <functional>

namespace Tx {

enum class Outcome {
    Done,        // committed
    ReadFailed,  // a read of the body failed (or the transaction could not begin)
    WriteFailed, // a write of the body failed, or the commit
    Refused,     // the body found a reason to write nothing (rolled back, no error)
};

// The server rolled the statement's transaction back to break a deadlock or a lock wait.
bool LostRace(const Db::DbError &e);

// Runs body in a transaction (a savepoint inside the caller's). Done commits; any other
// outcome rolls back. errorText, when given, receives the failing statement's error
// description. The connection's pending error is cleared before returning.
Outcome Run(Db::Database &db, const std::function<Outcome()> &body, QString *errorText = nullptr);

// Appends what makes a read inside a write transaction lock the rows it read until the
// commit (" for update" on MySQL/MariaDB; on the file the IMMEDIATE transaction already
// holds the write lock).
Db::SqlStatement &ForUpdate(Db::SqlStatement &stmt, Db::BackendKind kind);

// The highest value of column in table plus one (1 for an empty table or a null maximum),
// read under the transaction's write lock. False when the read failed (error pending).
bool NextNumber(Db::Database &db, const QString &table, const QString &column, qint64 *next);

} // namespace Tx
