#include "core/helpers/coderows.h"

#include "core/helpers/transaction.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QSet>

namespace CodeRows {

namespace {
QString rank() { return QLatin1String(Schema::DuplicateRankColumn); }
QString prefixed(const QString &alias, const QString &column) { return alias.isEmpty() ? column : alias + QLatin1Char('.') + column; }
} // namespace

QString RankColumn(const QString &table, const QString &alias)
{
    return Schema::HasRankColumn(table) ? QLatin1Char(',') + prefixed(alias, rank()) : QStringLiteral(",0");
}

QString ThenCode(const QString &table, const QString &alias)
{
    return QLatin1Char(',') + prefixed(alias, QStringLiteral("code")) + (Schema::HasRankColumn(table) ? QLatin1Char(',') + prefixed(alias, rank()) : QString());
}

Db::SqlStatement &AndRank(Db::SqlStatement &st, const QString &table, int r)
{
    if (Schema::HasRankColumn(table))
        st.sql(QStringLiteral(" and ") + rank() + QStringLiteral(" = ")).integer(r);
    return st;
}

Db::SqlStatement &OrderFor(Db::SqlStatement &st, const QString &table, const QString &code, const QString &column)
{
    // hex() gives the stored bytes on both back-ends: equal only for the very same text.
    if (Schema::HasRankColumn(table))
        st.sql(QStringLiteral(" order by case when hex(") + column + QStringLiteral(") = hex(")).text(code)
            .sql(QStringLiteral(") then 0 else 1 end, ") + rank());
    return st;
}

QString JoinOn(const QString &table, const QString &alias, const QString &column, const QString &ref)
{
    QString on = prefixed(alias, column) + QStringLiteral(" = ") + ref;
    if (!Schema::HasRankColumn(table))
        return on;
    // The lowest of the rows' ranks, those stored with ref's very text put first (a subquery's
    // order by may not name the outer row on the file). A server keeps the answer of a subquery
    // for the outer values it was given and compares them under the column's collation: the
    // answer for "TECH" would serve "tech". A subquery that calls rand() is never kept so.
    const QString r = rank();
    const QString uncached = DatabaseKind == Db::BackendKind::SqliteFile ? QString() : QStringLiteral(" and rand() >= 0");
    return on + QStringLiteral(" and %1.%2 = (select min(case when hex(qxr.%4) = hex(%5) then 0 else 1000000 end + qxr.%2) % 1000000 "
                               "from %3 qxr where qxr.%4 = %5%6)")
                    .arg(alias, r, table, column, ref, uncached);
}

Db::SqlStatement &AndSameText(Db::SqlStatement &st, const QString &column, const QString &text)
{
    return st.sql(QStringLiteral(" and hex(") + column + QStringLiteral(") = hex(")).rawText(text).sql(QStringLiteral(")"));
}

namespace {
// The rows of head (a select ending in "where <column> = ") for code, locked until the commit
// with forUpdate; tail follows the code.
bool rowsFor(Db::Database &db, const QString &head, const QString &code, const QString &tail, bool forUpdate, Db::Recordset &rs)
{
    Db::SqlStatement st(head);
    st.text(code).sql(tail);
    if (forUpdate)
        Tx::ForUpdate(st, db.kind());
    return db.query(st, rs);
}

// The rows of table that code finds: their codes and ranks.
bool rowsOf(Db::Database &db, const QString &table, const QString &code, bool forUpdate, Lookup<int> *rows, QSet<int> *ranks)
{
    Db::Recordset rs;
    if (!rowsFor(db, QStringLiteral("select code") + RankColumn(table) + QStringLiteral(" from ") + table + QStringLiteral(" where code = "), code,
                 QString(), forUpdate, rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const int r = int(rs.toInt(1));
        rows->add(rs.text(0), r, r);
        ranks->insert(r);
    }
    return true;
}
} // namespace

bool FindRank(Db::Database &db, const QString &table, const QString &code, int rank, int *found, bool forUpdate)
{
    *found = -1;
    Lookup<int> rows;
    QSet<int> ranks;
    if (!rowsOf(db, table, code, forUpdate, &rows, &ranks))
        return false;
    *found = rank >= 0 ? (ranks.contains(rank) ? rank : -1) : rows.value(code, -1);
    return true;
}

bool References(Db::Database &db, const QString &table, const QString &code, int rank, const QString &refTable,
                const QString &refColumn, QVector<Reference> *out, bool forUpdate)
{
    out->clear();
    if (!Schema::HasRankColumn(table)) {
        // One row per code: every row that stores an equal text is its.
        Db::Recordset rs;
        if (!rowsFor(db, QStringLiteral("select count(*) from ") + refTable + QStringLiteral(" where ") + refColumn + QStringLiteral(" = "), code,
                     QString(), forUpdate, rs))
            return false;
        rs.moveFirst();
        if (rs.recordCount() > 0 && rs.toInt(0) > 0)
            out->append({code, rs.toInt(0), false});
        return true;
    }
    Lookup<int> rows;
    QSet<int> ranks;
    if (!rowsOf(db, table, code, forUpdate, &rows, &ranks))
        return false;
    const int target = rank >= 0 ? rank : rows.value(code, -1);
    // Each stored text once, however many equal texts the comparison finds.
    Db::Recordset rs;
    if (!rowsFor(db, QStringLiteral("select min(") + refColumn + QStringLiteral("), count(*) from ") + refTable + QStringLiteral(" where ") + refColumn
                         + QStringLiteral(" = "),
                 code, QStringLiteral(" group by hex(") + refColumn + QStringLiteral(")"), forUpdate, rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (rows.value(rs.text(0), -1) == target)
            out->append({rs.text(0), rs.toInt(1)});
    return true;
}

} // namespace CodeRows
