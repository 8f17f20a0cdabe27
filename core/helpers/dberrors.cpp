/*
 * Sends the database's last error to Qt's warning log, and wraps a write so that its failure is
 * logged on the way out.
 */
#include "core/helpers/dberrors.h"

#include <QtGlobal>

namespace DbErrors {

void Log(const char *what, const Db::Database &db, const Db::SqlStatement &st)
{
    const Db::DbError &e = db.lastError();
    qWarning("%s failed: %d %s %s; statement: %s", what, e.number, qPrintable(e.sqlState), qPrintable(e.description),
             qPrintable(st.displayText()));
}

void Log(const char *what, const Db::Database &db)
{
    const Db::DbError &e = db.lastError();
    qWarning("%s failed: %d %s %s", what, e.number, qPrintable(e.sqlState), qPrintable(e.description));
}

bool Execute(Db::Database &db, const Db::SqlStatement &st, const char *what)
{
    if (db.execute(st))
        return true;
    // Logged before returning, while db's last error is still that of this statement.
    Log(what, db, st);
    return false;
}

} // namespace DbErrors
