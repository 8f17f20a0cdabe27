/*
 * Reads and writes skill rows. Reads go through one row mapper, so their selects must return
 * number, domain code and label in that order. A save runs inside the numbering's transaction: it
 * reads the row again, turns it into comparison rows with EntryRows, and lets SaveEntry decide
 * which columns reach the write callback. The pick list is only built here as a statement, for the
 * caller to run.
 */
#include "tasks/catalogues/skills.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/coderows.h"

#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

namespace Skills {

namespace {
Skill skillOf(const Db::Recordset &rs)
{
    return {rs.toInt(0), rs.text(1), rs.text(2)};
}
}

bool ReadAll(Db::Database &db, QVector<Skill> *rows)
{
    return Db::ReadRows(db, Db::SqlStatement("select noid,codedomaine,libelle from qx_competences order by codedomaine,libelle,noid"), rows,
                        skillOf);
}

bool Read(Db::Database &db, qint64 number, Skill *skill, bool *found)
{
    Db::SqlStatement s("select noid,codedomaine,libelle from qx_competences where noid = ");
    s.integer(number);
    return Db::ReadFirst(db, s, skill, found, skillOf);
}

ListWrite::Rows EntryRows(const Skill &skill)
{
    return {{QStringLiteral("codedomaine"), {ListWrite::StoredText(skill.domainCode)}},
            {QStringLiteral("libelle"), {ListWrite::StoredText(skill.label)}}};
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &domainCode, const QString &label, qint64 *saved,
                 const ListWrite::Rows *read, QStringList *conflicts)
{
    const QString table = QStringLiteral("qx_competences");
    return Tx::SaveNumbered(db, table, QStringLiteral("noid"), number, [&](qint64 n, bool exists) {
        // The row found is locked by the numbering.
        Skill now;
        bool found = false;
        // A new number has no row to read, so now stays at its defaults and SaveEntry gets a null
        // stored entry below instead of an empty skill to compare with.
        if (exists && !Read(db, n, &now, &found))
            return Tx::Outcome::ReadFailed;
        const ListWrite::Rows stored = EntryRows(now);
        return ListWrite::SaveEntry(read, exists ? &stored : nullptr, EntryRows({n, domainCode, label}),
                                    {Db::TextColumn("codedomaine", domainCode), Db::TextColumn("libelle", label)},
                                    [&](const QVector<Db::Column> &columns) {
                                        // The columns are those SaveEntry passes on, and exists
                                        // tells RowWrite whether the row is already there.
                                        return DbErrors::Execute(db, Db::RowWrite(table, {Db::IntegerColumn("noid", n)}, columns, exists),
                                                                 "skill write");
                                    },
                                    conflicts);
    }, saved);
}

Db::SqlStatement PickListQuery(const QVector<qint64> &excluded)
{
    Db::SqlStatement s(QStringLiteral("select d.libelle as libdom, c.libelle as libcomp, c.noid from qx_competences c"
                                      " inner join qx_domaines d on ")
                       + CodeRows::JoinOn(QStringLiteral("qx_domaines"), QStringLiteral("d"), QStringLiteral("code"), QStringLiteral("c.codedomaine")));
    // With nothing to exclude the clause is left out, because an empty "in ()" list is not valid
    // standard SQL.
    if (!excluded.isEmpty())
        s.sql(QStringLiteral(" where c.noid not in ")).inList(excluded);
    // The number comes last so that two skills with the same labels keep a fixed order between
    // calls.
    s.sql(QStringLiteral(" order by d.libelle, c.libelle, c.noid"));
    return s;
}

} // namespace Skills
