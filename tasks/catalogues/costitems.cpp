#include "tasks/catalogues/costitems.h"

#include <cmath>

namespace CostItems {
namespace {
const char *const kColumns = "select noid,libcout,typecout,mtunit from qx_couts";
CostItem itemOf(const Db::Recordset &rs)
{
    return {rs.toInt(0), rs.text(1), int(rs.toInt(2)), rs.toDouble(3)};
}
}

bool ReadAll(Db::Database &db, int mode, QVector<CostItem> *rows)
{
    rows->clear();
    db.clearError();
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where typecout = "));
    s.integer(mode).sql(QStringLiteral(" order by libcout"));
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append(itemOf(rs));
    return true;
}

bool Read(Db::Database &db, qint64 number, CostItem *item, bool *found)
{
    *found = false;
    db.clearError();
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where noid = "));
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *item = itemOf(rs);
        *found = true;
    }
    return true;
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, int mode, double amount, qint64 *saved)
{
    const double rounded = std::round(amount * 100.0) / 100.0;
    qint64 n = 0;
    const Tx::Outcome r = Tx::RunSerialised(db, QStringLiteral("qx_couts"), [&] {
        n = number;
        bool exists = false;
        if (n < 1) {
            if (!Tx::NextNumber(db, QStringLiteral("qx_couts"), QStringLiteral("noid"), &n))
                return Tx::Outcome::ReadFailed;
        } else {
            Db::SqlStatement find("select noid from qx_couts where noid = ");
            find.integer(n);
            Tx::ForUpdate(find, db.kind());
            Db::Recordset rs;
            if (!db.query(find, rs))
                return Tx::Outcome::ReadFailed;
            exists = rs.recordCount() > 0;
        }
        Db::SqlStatement w;
        if (exists) {
            w.sql(QStringLiteral("update qx_couts set libcout = ")).text(label);
            w.sql(QStringLiteral(", typecout = ")).integer(mode).sql(QStringLiteral(", mtunit = ")).number(rounded);
            w.sql(QStringLiteral(" where noid = ")).integer(n);
        } else {
            w.sql(QStringLiteral("insert into qx_couts (noid,libcout,typecout,mtunit) values (")).integer(n);
            w.sql(QStringLiteral(",")).text(label).sql(QStringLiteral(",")).integer(mode);
            w.sql(QStringLiteral(",")).number(rounded).sql(QStringLiteral(")"));
        }
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    if (r == Tx::Outcome::Done && saved)
        *saved = n;
    return r;
}

} // namespace CostItems
