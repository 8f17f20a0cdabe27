#include "clients/zones.h"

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
    rows->clear();
    db.clearError();
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select noidzone,libzone,coulfond,coultexte from  qx_zones order by libzone"), rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append(zoneOf(rs));
    return true;
}

bool Read(Db::Database &db, qint64 number, Zone *zone, bool *found)
{
    *found = false;
    db.clearError();
    Db::SqlStatement s("select noidzone,libzone,coulfond,coultexte from  qx_zones where noidzone = ");
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *zone = zoneOf(rs);
        *found = true;
    }
    return true;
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
