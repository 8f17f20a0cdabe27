#include "clients/civilities.h"

#include "core/helpers/dberrors.h"
#include "core/sharedstate.h"

namespace CivilitiesTable {

bool Read(Db::Database &db)
{
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select numero,racc,comp from qx_civilites where numero between 0 and 2"), rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const int n = int(rs.toInt(0));
        Civilities[0][n] = rs.text(1);
        Civilities[1][n] = rs.text(2);
    }
    return true;
}

Tx::Outcome Save(Db::Database &db, const std::array<QString, 3> &shortForms, const std::array<QString, 3> &longForms)
{
    const Tx::Outcome r = Tx::Run(db, [&] {
        for (int n = 0; n < 3; ++n) {
            Db::SqlStatement find(QStringLiteral("select racc,comp from qx_civilites where numero = "));
            find.integer(n);
            Tx::ForUpdate(find, db.kind());
            Db::Recordset rs;
            if (!db.query(find, rs))
                return Tx::Outcome::ReadFailed;
            Db::SqlStatement w;
            if (rs.recordCount() > 0) {
                w.sql(QStringLiteral("update qx_civilites set  racc = ")).text(shortForms[n]);
                w.sql(QStringLiteral(", comp = ")).text(longForms[n]);
                w.sql(QStringLiteral(" where  numero = ")).integer(n);
            } else {
                w.sql(QStringLiteral("insert into qx_civilites (numero,racc,comp) values (")).integer(n);
                w.sql(QStringLiteral(",")).text(shortForms[n]).sql(QStringLiteral(",")).text(longForms[n]).sql(QStringLiteral(")"));
            }
            if (!DbErrors::Execute(db, w, "civilities write"))
                return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    });
    if (r == Tx::Outcome::Done)
        for (int n = 0; n < 3; ++n) {
            Civilities[0][n] = shortForms[n];
            Civilities[1][n] = longForms[n];
        }
    return r;
}

} // namespace CivilitiesTable
