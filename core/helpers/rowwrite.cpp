/*
 * Builds the insert or update of one row from a list of columns. Each Column carries its name and
 * a function that binds its value, and RowWrite writes the SQL text and calls those functions in
 * the same order, so values and names stay matched. Only values are bound: table and column names
 * go into the text as they are.
 */
#include "core/helpers/rowwrite.h"

namespace Db {

Column TextColumn(const QString &name, const QString &value)
{
    // The value is captured by copy, so the Column stays valid after the caller's argument is
    // gone.
    return {name, [value](SqlStatement &s) { s.text(value); }};
}

Column RawTextColumn(const QString &name, const QString &value)
{
    return {name, [value](SqlStatement &s) { s.rawText(value); }};
}

Column IntegerColumn(const QString &name, qint64 value)
{
    return {name, [value](SqlStatement &s) { s.integer(value); }};
}

Column NumberColumn(const QString &name, double value)
{
    return {name, [value](SqlStatement &s) { s.number(value); }};
}

Column DateColumn(const QString &name, const QDate &value)
{
    return {name, [value](SqlStatement &s) { s.date(value); }};
}

// An update needs at least one key column, since the where clause comes from the key alone, and at
// least one value. insertOnly plays no part in an update.
SqlStatement RowWrite(const QString &table, const QVector<Column> &key, const QVector<Column> &values, bool exists,
                      const QVector<Column> &insertOnly)
{
    SqlStatement w;
    if (exists) {
        w.sql(QStringLiteral("update ") + table + QStringLiteral(" set "));
        for (int i = 0; i < values.size(); ++i) {
            w.sql((i ? QStringLiteral(", ") : QString()) + values[i].name + QStringLiteral(" = "));
            values[i].bind(w);
        }
        for (int i = 0; i < key.size(); ++i) {
            w.sql((i ? QStringLiteral(" and ") : QStringLiteral(" where ")) + key[i].name + QStringLiteral(" = "));
            key[i].bind(w);
        }
        return w;
    }
    QString names;
    // The same three lists in the same order as in the binding loop below; changing one loop alone
    // would put values under the wrong names.
    for (const QVector<Column> *part : {&key, &values, &insertOnly})
        for (const Column &c : *part)
            names += (names.isEmpty() ? QString() : QStringLiteral(",")) + c.name;
    w.sql(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names + QStringLiteral(") values ("));
    bool first = true;
    for (const QVector<Column> *part : {&key, &values, &insertOnly})
        for (const Column &c : *part) {
            if (!first)
                w.sql(QStringLiteral(","));
            first = false;
            c.bind(w);
        }
    return w.sql(QStringLiteral(")"));
}

// Works on its own copies of values and insertOnly, so the caller's lists do not gain the stamps.
// An insert sets all four stamps; an update sets dtmodif and ordimodif and leaves the entry stamps
// as they were.
SqlStatement StampedRowWrite(const QString &table, const QVector<Column> &key, QVector<Column> values, bool exists,
                             const QString &computerName, const QDate &today, QVector<Column> insertOnly)
{
    values << DateColumn(QStringLiteral("dtmodif"), today) << TextColumn(QStringLiteral("ordimodif"), computerName);
    insertOnly << DateColumn(QStringLiteral("dtsaisie"), today) << TextColumn(QStringLiteral("ordisaisie"), computerName);
    return RowWrite(table, key, values, exists, insertOnly);
}

} // namespace Db
