#include "clients/zones.h"

#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

namespace Zones {
namespace {
Zone zoneOf(const Db::Recordset &rs)
{
    return {rs.toInt(0), rs.text(1), qint32(rs.toInt(2)), qint32(rs.toInt(3))};
}
}

bool ReadAll(Db::Database &db, QVector<Zone> *rows)
{
    return Db::ReadRows(db, Db::SqlStatement("select noidzone,libzone,coulfond,coultexte from  qx_zones order by libzone"), rows, zoneOf);
}

bool Read(Db::Database &db, qint64 number, Zone *zone, bool *found)
{
    Db::SqlStatement s("select noidzone,libzone,coulfond,coultexte from  qx_zones where noidzone = ");
    s.integer(number);
    return Db::ReadFirst(db, s, zone, found, zoneOf);
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, qint32 back, qint32 text, qint64 *saved)
{
    const QString table = QStringLiteral("qx_zones");
    return Tx::SaveNumbered(db, table, QStringLiteral("noidzone"), number, [&](qint64 n, bool exists) {
        const Db::SqlStatement w = Db::RowWrite(table, {Db::IntegerColumn("noidzone", n)},
                                                {Db::TextColumn("libzone", label), Db::IntegerColumn("coulfond", back),
                                                 Db::IntegerColumn("coultexte", text)},
                                                exists);
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    }, saved);
}

} // namespace Zones
