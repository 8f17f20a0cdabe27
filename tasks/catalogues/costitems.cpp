/*
 * Reads and writes the rows of qx_couts as CostItem values. The reads share one column list and
 * one row mapper, so both fill an item in the same way. A save runs inside the numbering
 * transaction, reads the stored row again when it exists, and lets ListWrite decide which columns
 * reach the row writer.
 */
#include "tasks/catalogues/costitems.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

#include <cmath>

namespace CostItems {
namespace {
// itemOf reads these columns by position, 0 to 3, so a change of order or an added column must be
// made in both.
const char *const kColumns = "select noid,libcout,typecout,mtunit from qx_couts";
CostItem itemOf(const Db::Recordset &rs)
{
    return {rs.toInt(0), rs.text(1), int(rs.toInt(2)), rs.toDouble(3)};
}
}

bool ReadAll(Db::Database &db, int mode, QVector<CostItem> *rows)
{
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where typecout = "));
    // The number breaks ties, so items with the same label come back in a fixed order.
    s.integer(mode).sql(QStringLiteral(" order by libcout, noid"));
    return Db::ReadRows(db, s, rows, itemOf);
}

bool Read(Db::Database &db, qint64 number, CostItem *item, bool *found)
{
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where noid = "));
    s.integer(number);
    return Db::ReadFirst(db, s, item, found, itemOf);
}

namespace {
// Halves go away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
double rounded(double amount) { return std::round(amount * 100.0) / 100.0; }
}

ListWrite::Rows EntryRows(const CostItem &item)
{
    // The keys are the column names used in Save. The amount is compared as text with two
    // decimals, so 12.3 and 12.30 both give "12.30" and do not count as a change.
    return {{QStringLiteral("libcout"), {ListWrite::StoredText(item.label)}},
            {QStringLiteral("typecout"), {QString::number(item.type)}},
            {QStringLiteral("mtunit"), {QString::number(rounded(item.amount), 'f', 2)}}};
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, int mode, double amount, qint64 *saved,
                 const ListWrite::Rows *read, QStringList *conflicts)
{
    const QString table = QStringLiteral("qx_couts");
    return Tx::SaveNumbered(db, table, QStringLiteral("noid"), number, [&](qint64 n, bool exists) {
        // The row found is locked by the numbering.
        CostItem now;
        bool found = false;
        if (exists && !Read(db, n, &now, &found))
            return Tx::Outcome::ReadFailed;
        const ListWrite::Rows stored = EntryRows(now);
        return ListWrite::SaveEntry(read, exists ? &stored : nullptr, EntryRows({n, label, mode, amount}),
                                    {Db::TextColumn("libcout", label), Db::IntegerColumn("typecout", mode),
                                     Db::NumberColumn("mtunit", rounded(amount))},
                                    [&](const QVector<Db::Column> &columns) {
                                        // exists tells RowWrite whether the row is already there,
                                        // and columns holds only what SaveEntry chose to write.
                                        return DbErrors::Execute(db, Db::RowWrite(table, {Db::IntegerColumn("noid", n)}, columns, exists),
                                                                 "cost item write");
                                    },
                                    conflicts);
    }, saved);
}

} // namespace CostItems
