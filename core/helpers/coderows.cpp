#include "core/helpers/coderows.h"

#include "core/helpers/dberrors.h"
#include "core/helpers/general.h"
#include "core/helpers/transaction.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QSet>

#include <algorithm>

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

QString ListStatement(const QString &table)
{
    return QStringLiteral("select code,libelle") + RankColumn(table) + QStringLiteral(" from ") + table + QStringLiteral(" order by libelle")
           + ThenCode(table);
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

bool Filter(Db::Database &db, const QString &table, const QString &column, const QVector<Chosen> &chosen, Db::SqlStatement *condition)
{
    *condition = Db::SqlStatement();
    // Codes as the statements bind them (trimmed, "/" for none).
    QVector<Chosen> rowsChosen;
    QStringList codes;
    for (const Chosen &c : chosen) {
        rowsChosen.append({General::NormalizeSqlText(c.code), c.rank});
        codes << rowsChosen.last().code;
    }
    auto plain = [&](const QStringList &list) {
        if (list.size() == 1)
            condition->sql(column + QStringLiteral(" = ")).text(list.first());
        else
            condition->sql(column + QStringLiteral(" in ")).inList(list);
    };
    if (!Schema::HasRankColumn(table)) {
        plain(codes);
        return true;
    }
    // The rows of the chosen codes, by group of equal codes.
    Db::SqlStatement read(QStringLiteral("select code") + RankColumn(table) + QStringLiteral(" from ") + table + QStringLiteral(" where code in "));
    read.inList(codes);
    Db::Recordset rs;
    if (!db.query(read, rs)) {
        DbErrors::Log("code rows read", db, read);
        return false;
    }
    struct Row {
        QString code;
        int rank;
    };
    QHash<QString, QVector<Row>> groups;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        groups[Db::textKey(rs.text(0))].append({rs.text(0), int(rs.toInt(1))});
    QStringList whole;           // codes whose every text names a chosen row
    QVector<Db::SqlStatement> parts;
    QSet<QString> done;
    for (const QString &code : codes) {
        const QString key = Db::textKey(code);
        if (done.contains(key))
            continue;
        done.insert(key);
        const QVector<Row> rows = groups.value(key);
        if (rows.isEmpty()) {
            whole << code;
            continue;
        }
        // The rows each text names: the lowest rank of that very text; any other equal text,
        // the lowest rank of all.
        QHash<QString, int> named;
        int first = rows.first().rank;
        for (const Row &r : rows) {
            auto it = named.find(r.code);
            if (it == named.end())
                named.insert(r.code, r.rank);
            else if (r.rank < *it)
                *it = r.rank;
            first = qMin(first, r.rank);
        }
        Lookup<int> lookup;
        for (const Row &r : rows)
            lookup.add(r.code, r.rank, r.rank);
        QSet<int> wanted;
        for (const Chosen &c : rowsChosen) {
            if (Db::textKey(c.code) != key)
                continue;
            bool listed = false;
            for (const Row &r : rows)
                listed = listed || (r.code == c.code && r.rank == c.rank);
            // A list row gone since stands for the row its code names.
            wanted.insert(listed ? c.rank : lookup.value(c.code, -1));
        }
        QStringList kept, left;
        for (auto it = named.constBegin(); it != named.constEnd(); ++it)
            (wanted.contains(*it) ? kept : left) << it.key();
        const bool others = wanted.contains(first);
        if (left.isEmpty() && others) {
            whole << code;
            continue;
        }
        if (kept.isEmpty())
            continue;
        std::sort(kept.begin(), kept.end());
        std::sort(left.begin(), left.end());
        // Equal codes whose bytes are those of a chosen row's text, or, for the first ranked,
        // of no other row's.
        Db::SqlStatement part(QStringLiteral("(") + column + QStringLiteral(" = "));
        part.text(code).sql(QStringLiteral(" and hex(") + column + (others ? QStringLiteral(") not in (") : QStringLiteral(") in (")));
        const QStringList &texts = others ? left : kept;
        for (int i = 0; i < texts.size(); ++i)
            part.sql(i ? QStringLiteral(",hex(") : QStringLiteral("hex(")).rawText(texts.at(i)).sql(QStringLiteral(")"));
        part.sql(QStringLiteral("))"));
        parts << part;
    }
    if (!whole.isEmpty()) {
        Db::SqlStatement w;
        std::swap(w, *condition);
        plain(whole);
        std::swap(w, *condition);
        parts.prepend(w);
    }
    if (parts.isEmpty()) {
        condition->sql(QStringLiteral("1 = 0"));
        return true;
    }
    if (parts.size() > 1)
        condition->sql(QStringLiteral("("));
    for (int i = 0; i < parts.size(); ++i) {
        if (i)
            condition->sql(QStringLiteral(" or "));
        condition->append(parts.at(i));
    }
    if (parts.size() > 1)
        condition->sql(QStringLiteral(")"));
    return true;
}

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
