#pragma once
// How the SQLite file compares texts: the collation that every text column of the schema
// names (Db::SqliteNoCaseCollation) and the project's own like(). One source for the
// program and for the extension that lets the sqlite3 and sqlcipher shells read the files.

struct sqlite3;

namespace Db {

// Registers both on a connection. SQLITE_OK, else the engine's error code.
int registerTextFunctions(sqlite3 *db);

} // namespace Db
