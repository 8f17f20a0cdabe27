#include "core/helpers/transaction.h"

namespace Tx {

bool LostRace(const Db::DbError &e)
{
    return e.sqlState == QLatin1String("40001") || e.number == 1213 || e.number == 1205;
}

Outcome Run(Db::Database &db, const std::function<Outcome()> &body, QString *errorText)
{
    const bool outermost = db.transactionDepth() == 0;
    Outcome r = Outcome::WriteFailed;
    for (int attempt = 0; attempt < 5; ++attempt) {
        db.clearError();
        if (!db.beginTrans()) {
            const bool retry = outermost && LostRace(db.lastError());
            if (errorText)
                *errorText = db.lastError().description;
            db.clearError();
            if (retry)
                continue;
            return Outcome::ReadFailed;
        }
        r = body();
        if (r == Outcome::Done) {
            if (db.commitTrans())
                return Outcome::Done;
            r = Outcome::WriteFailed;
        }
        const Db::DbError failure = db.lastError();
        if (errorText && failure.isError())
            *errorText = failure.description;
        db.clearError();
        db.rollback();
        db.clearError();
        // Only a whole transaction can run again: inside the caller's, the server has
        // already rolled the caller's work back, so the failure goes up.
        if (r != Outcome::Refused && outermost && LostRace(failure))
            continue;
        return r;
    }
    return r;
}

Db::SqlStatement &ForUpdate(Db::SqlStatement &stmt, Db::BackendKind kind)
{
    if (kind == Db::BackendKind::MySql)
        stmt.sql(QStringLiteral(" for update"));
    return stmt;
}

bool NextNumber(Db::Database &db, const QString &table, const QString &column, qint64 *next)
{
    Db::SqlStatement s(QStringLiteral("select max(") + column + QStringLiteral(") from ") + table);
    ForUpdate(s, db.kind());
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    rs.moveFirst();
    *next = (rs.recordCount() == 0 || rs.isNull(0)) ? 1 : rs.toInt(0) + 1;
    return true;
}

} // namespace Tx
