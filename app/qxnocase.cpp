// The extension that the sqlite3 and sqlcipher shells load (".load qxnocase") to read the
// program's files: it registers the program's own text comparison on the shell's connection.
#include "core/db/sqlitetext.h"

#include <sqlcipher/sqlite3ext.h>
SQLITE_EXTENSION_INIT1

// The name the shells derive from the file name "qxnocase.so".
extern "C" __attribute__((visibility("default"))) int sqlite3_qxnocase_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    return Db::registerTextFunctions(db);
}
