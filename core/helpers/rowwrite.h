#pragma once
// The insert or the update of one row, built from its columns with every value bound: one
// statement shape for the saves that write a row whole.

#include "core/database.h"

#include <QDate>
#include <QVector>
#include <functional>

namespace Db {

// A column a save writes and how its value is bound.
struct Column {
    QString name;
    std::function<void(SqlStatement &)> bind;
};

Column TextColumn(const QString &name, const QString &value);    // SqlStatement::text
Column RawTextColumn(const QString &name, const QString &value); // SqlStatement::rawText
Column IntegerColumn(const QString &name, qint64 value);
Column NumberColumn(const QString &name, double value);
Column DateColumn(const QString &name, const QDate &value);

// exists: "update <table> set <values> where <key> = .. and ..";
// otherwise "insert into <table> (<key>,<values>,<insertOnly>) values (..)".
SqlStatement RowWrite(const QString &table, const QVector<Column> &key, const QVector<Column> &values, bool exists,
                      const QVector<Column> &insertOnly = {});

// RowWrite of a row that keeps when and on which workstation it was entered (dtsaisie, ordisaisie:
// set by the insert) and last changed (dtmodif, ordimodif).
SqlStatement StampedRowWrite(const QString &table, const QVector<Column> &key, QVector<Column> values, bool exists,
                             const QString &computerName, const QDate &today, QVector<Column> insertOnly = {});

} // namespace Db
