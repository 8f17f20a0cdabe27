#include "clients/zones.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

namespace Zones {

bool ReadAll(Db::Database &db, QVector<Zone> *rows)
{
    return Db::ReadRows(db, Db::SqlStatement("select noidzone,libzone,coulfond,coultexte from  qx_zones order by libzone, noidzone"), rows,
                        ColouredRows::Read);
}

bool Read(Db::Database &db, qint64 number, Zone *zone, bool *found)
{
    Db::SqlStatement s("select noidzone,libzone,coulfond,coultexte from  qx_zones where noidzone = ");
    s.integer(number);
    return Db::ReadFirst(db, s, zone, found, ColouredRows::Read);
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, qint32 back, qint32 text, qint64 *saved)
{
    const QString table = QStringLiteral("qx_zones");
    return Tx::SaveNumbered(db, table, QStringLiteral("noidzone"), number, [&](qint64 n, bool exists) {
        const Db::SqlStatement w = Db::RowWrite(table, {Db::IntegerColumn("noidzone", n)},
                                                ColouredRows::Columns(QStringLiteral("libzone"), {n, label, back, text}), exists);
        return DbErrors::Execute(db, w, "zone write") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    }, saved);
}

} // namespace Zones
