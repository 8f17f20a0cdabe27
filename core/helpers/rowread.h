#pragma once
// The reads of the catalogues: every row of a statement, or its first one, each made by a
// function of the record. A failed read clears its error and returns false.

#include "core/database.h"

#include <QVector>

namespace Db {

template <class T, class RowOf>
bool ReadRows(Database &db, const SqlStatement &s, QVector<T> *rows, RowOf rowOf)
{
    rows->clear();
    db.clearError();
    Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append(rowOf(rs));
    return true;
}

// found: the statement gave a row, made into row.
template <class T, class RowOf>
bool ReadFirst(Database &db, const SqlStatement &s, T *row, bool *found, RowOf rowOf)
{
    *found = false;
    db.clearError();
    Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *row = rowOf(rs);
        *found = true;
    }
    return true;
}

} // namespace Db
