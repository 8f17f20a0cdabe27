#pragma once
// A failed statement: the user reads the program's own French message, never the engine's
// words; the engine's text, the statement and its values go to the log (standard error).

#include "core/database.h"

namespace DbErrors {

// Logs the last error of db with what failed ("leave types read") and the statement.
void Log(const char *what, const Db::Database &db, const Db::SqlStatement &st);
void Log(const char *what, const Db::Database &db);

// Runs a write of a transaction's body; when the engine refuses it, logs its words with what
// failed ("zone write") and the statement, the error left pending. Whether it ran.
bool Execute(Db::Database &db, const Db::SqlStatement &st, const char *what);

} // namespace DbErrors
