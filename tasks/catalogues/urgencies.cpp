#include "tasks/catalogues/urgencies.h"

#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

namespace Urgencies {
namespace {
Db::SqlStatement selectOf(const QString &code)
{
    Db::SqlStatement s("select code,libelle,coulfond,coultexte from qx_urgences where code = ");
    s.text(code);
    return s;
}
Urgency urgencyOf(const Db::Recordset &rs)
{
    return {rs.text(0), rs.text(1), qint32(rs.toInt(2)), qint32(rs.toInt(3))};
}
}

bool ReadAll(Db::Database &db, QVector<Urgency> *rows)
{
    return Db::ReadRows(db, Db::SqlStatement("select code,libelle,coulfond,coultexte from qx_urgences order by code"), rows, urgencyOf);
}

bool Read(Db::Database &db, const QString &code, Urgency *u, bool *found)
{
    return Db::ReadFirst(db, selectOf(code), u, found, urgencyOf);
}

Tx::Outcome Save(Db::Database &db, const Urgency &u)
{
    // Creators of one code take turns, or their reads of the missing row deadlock on a server.
    return Tx::RunSerialised(db, QStringLiteral("qx_urgences"), [&] {
        Db::SqlStatement find = selectOf(u.code);
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        const Db::SqlStatement w = Db::RowWrite(QStringLiteral("qx_urgences"), {Db::TextColumn("code", u.code)},
                                                {Db::TextColumn("libelle", u.label), Db::IntegerColumn("coulfond", u.back),
                                                 Db::IntegerColumn("coultexte", u.text)},
                                                rs.recordCount() > 0);
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

bool CountUses(Db::Database &db, const QString &code, qint64 *uses)
{
    *uses = 0;
    db.clearError();
    Db::SqlStatement s("select count(*) from qx_taches_desc where urgence = ");
    s.text(code);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    rs.moveFirst();
    *uses = rs.toInt(0);
    return true;
}

Tx::Outcome Delete(Db::Database &db, const QString &code)
{
    return Tx::Run(db, [&] {
        Db::SqlStatement del("delete from qx_urgences where code = ");
        del.text(code);
        if (!db.execute(del))
            return Tx::Outcome::WriteFailed;
        Db::SqlStatement tasks("update qx_taches_desc set urgence = '/' where urgence = ");
        tasks.text(code);
        return db.execute(tasks) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

} // namespace Urgencies
