#pragma once
// The rows of a table keyed by a text code, where an older database left codes that the text
// comparison finds equal (or one code twice), ranked by the index step: which row a stored
// code names (the row stored with the very same text first, then the first ranked), and how a
// read or a write reaches that row alone. On a table without the rank column every code names
// one row, and these add nothing to the statements.

#include "core/database.h"
#include "core/db/textorder.h"

#include <QHash>
#include <QString>

namespace CodeRows {

// ",<alias.>nodoublon" on a table holding the rank, ",0" otherwise: the rank of each row a
// select reads, in the same place on every database.
QString RankColumn(const QString &table, const QString &alias = QString());

// ",<alias.>code" and, on a table holding the rank, ",<alias.>nodoublon": what an order by a
// code table's label goes on with, so that equal labels come in one order.
QString ThenCode(const QString &table, const QString &alias = QString());

// "select code,libelle,<rank> from table order by libelle,code<,rank>": a code table's rows in
// the order of a window's list, each with its rank (0 on a table without the rank column).
QString ListStatement(const QString &table);

// " and nodoublon = rank" on a table holding the rank: the one row of the code a write reaches.
Db::SqlStatement &AndRank(Db::SqlStatement &st, const QString &table, int rank);

// " order by" the rows of one code as it names them (the same text first, then by rank), on
// a table holding the rank: a read of the code's first row gets the row the code names.
Db::SqlStatement &OrderFor(Db::SqlStatement &st, const QString &table, const QString &code, const QString &column = QStringLiteral("code"));

// The join condition of alias (a row of table) on the stored code ref: "alias.column = ref",
// and on a table holding the rank the row that ref names alone, so that a join counts each
// referring row once.
QString JoinOn(const QString &table, const QString &alias, const QString &column, const QString &ref);

// " and hex(column) = hex(text)": the rows that store the very same text (hex gives the stored
// bytes on both back-ends), of those that an equality finds.
Db::SqlStatement &AndSameText(Db::SqlStatement &st, const QString &column, const QString &text);

// A row of a code table chosen in a list: its code as stored and its rank (-1: the row the code
// names).
struct Chosen {
    QString code;
    int rank = -1;
};
// The condition that column, which stores codes of table, names one of the chosen rows:
// "column = code" ("column in (...)" for several). Where table holds other rows of an equal
// code (an older database's, ranked), only the texts that name a chosen row (the same text
// first, then the first ranked) are kept, told apart by their bytes; a chosen row that no text
// names keeps none. On a table holding the rank the rows of the chosen codes are read first;
// false when that read failed (logged, the error left pending).
bool Filter(Db::Database &db, const QString &table, const QString &column, const QVector<Chosen> &chosen, Db::SqlStatement *condition);

// The rank of the row of table that code and rank name (rank >= 0 names itself, -1 the row the
// code names) in *found, -1 when there is none; with forUpdate the read locks what it read
// until the commit. False when the read failed.
bool FindRank(Db::Database &db, const QString &table, const QString &code, int rank, int *found, bool forUpdate);

// A text that rows of another table store for a code, and how many rows store it. exact: those
// rows store this very text (AndSameText finds them); otherwise, on a table without the rank
// column, they are every row whose text equals the code.
struct Reference {
    QString text;
    qint64 rows = 0;
    bool exact = true;
};
// The texts that refTable's rows store in refColumn for the row of table that code and rank
// name (rank -1: the row the code names), each once: a referring row belongs to the row its
// text names. On a table without the rank column, one reference for them all. False when a
// read failed.
bool References(Db::Database &db, const QString &table, const QString &code, int rank, const QString &refTable,
                const QString &refColumn, QVector<Reference> *out, bool forUpdate = false);

// The rows of a code table read into memory, matched as the database matches codes.
template <typename T> class Lookup {
public:
    // Rows may come in any order; of equal codes the lowest rank counts.
    void add(const QString &code, int rank, const T &value)
    {
        keep(m_exact, code, rank, value);
        keep(m_folded, Db::textKey(code), rank, value);
    }
    // The row code names, null when none.
    const T *find(const QString &code) const
    {
        auto e = m_exact.constFind(code);
        if (e != m_exact.constEnd())
            return &e->value;
        auto f = m_folded.constFind(Db::textKey(code));
        return f == m_folded.constEnd() ? nullptr : &f->value;
    }
    T value(const QString &code, const T &none = T()) const
    {
        const T *v = find(code);
        return v ? *v : none;
    }
    bool isEmpty() const { return m_exact.isEmpty(); }
    void clear()
    {
        m_exact.clear();
        m_folded.clear();
    }

private:
    struct Ranked {
        int rank;
        T value;
    };
    static void keep(QHash<QString, Ranked> &map, const QString &key, int rank, const T &value)
    {
        auto it = map.find(key);
        if (it == map.end())
            map.insert(key, {rank, value});
        else if (rank < it->rank)
            *it = {rank, value};
    }
    QHash<QString, Ranked> m_exact, m_folded;
};

} // namespace CodeRows
