#include "tasks/catalogues/costitems.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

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
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where typecout = "));
    s.integer(mode).sql(QStringLiteral(" order by libcout, noid"));
    return Db::ReadRows(db, s, rows, itemOf);
}

bool Read(Db::Database &db, qint64 number, CostItem *item, bool *found)
{
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where noid = "));
    s.integer(number);
    return Db::ReadFirst(db, s, item, found, itemOf);
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, int mode, double amount, qint64 *saved)
{
    const double rounded = std::round(amount * 100.0) / 100.0;
    const QString table = QStringLiteral("qx_couts");
    return Tx::SaveNumbered(db, table, QStringLiteral("noid"), number, [&](qint64 n, bool exists) {
        const Db::SqlStatement w = Db::RowWrite(table, {Db::IntegerColumn("noid", n)},
                                                {Db::TextColumn("libcout", label), Db::IntegerColumn("typecout", mode),
                                                 Db::NumberColumn("mtunit", rounded)},
                                                exists);
        return DbErrors::Execute(db, w, "cost item write") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    }, saved);
}

} // namespace CostItems
