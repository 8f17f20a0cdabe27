#include "clients/zones.h"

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
    qint64 n = number;
    const Tx::Outcome r = Tx::RunSerialised(db, QStringLiteral("qx_zones"), [&] {
        n = number;
        if (n < 1 && !Tx::NextNumber(db, QStringLiteral("qx_zones"), QStringLiteral("noidzone"), &n))
            return Tx::Outcome::ReadFailed;
        Db::SqlStatement find("select libzone from qx_zones where noidzone = ");
        find.integer(n);
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        Db::SqlStatement w;
        if (rs.recordCount() > 0) {
            w.sql(QStringLiteral("update qx_zones set  libzone = ")).text(label);
            w.sql(QStringLiteral(", coulfond = ")).integer(back).sql(QStringLiteral(", coultexte = ")).integer(text);
            w.sql(QStringLiteral(" where  noidzone = ")).integer(n);
        } else {
            w.sql(QStringLiteral("insert into qx_zones(noidzone,libzone,coulfond,coultexte) values (")).integer(n);
            w.sql(QStringLiteral(",")).text(label).sql(QStringLiteral(",")).integer(back);
            w.sql(QStringLiteral(",")).integer(text).sql(QStringLiteral(")"));
        }
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    if (r == Tx::Outcome::Done && saved)
        *saved = n;
    return r;
}

} // namespace Zones
