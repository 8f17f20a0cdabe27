/*
 * Turns a record into a row, and a row into the columns a save writes.
 */
#include "core/helpers/colouredrows.h"

namespace ColouredRows {

Row Read(const Db::Recordset &rs)
{
    return {rs.toInt(0), rs.text(1), qint32(rs.toInt(2)), qint32(rs.toInt(3))};
}

QVector<Db::Column> Columns(const QString &labelColumn, const Row &row)
{
    // row.number is left out, so these columns alone don't say which row is meant.
    return {Db::TextColumn(labelColumn, row.label), Db::IntegerColumn("coulfond", row.back), Db::IntegerColumn("coultexte", row.text)};
}

} // namespace ColouredRows
