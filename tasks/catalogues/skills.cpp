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

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &domainCode, const QString &label, qint64 *saved)
{
    const QString table = QStringLiteral("qx_competences");
    return Tx::SaveNumbered(db, table, QStringLiteral("noid"), number, [&](qint64 n, bool exists) {
        const Db::SqlStatement w = Db::RowWrite(table, {Db::IntegerColumn("noid", n)},
                                                {Db::TextColumn("codedomaine", domainCode), Db::TextColumn("libelle", label)}, exists);
        return DbErrors::Execute(db, w, "skill write") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    }, saved);
}

Db::SqlStatement PickListQuery(const QVector<qint64> &excluded)
{
    Db::SqlStatement s(QStringLiteral("select d.libelle as libdom, c.libelle as libcomp, c.noid from qx_competences c"
                                      " inner join qx_domaines d on ")
                       + CodeRows::JoinOn(QStringLiteral("qx_domaines"), QStringLiteral("d"), QStringLiteral("code"), QStringLiteral("c.codedomaine")));
    if (!excluded.isEmpty())
        s.sql(QStringLiteral(" where c.noid not in ")).inList(excluded);
    s.sql(QStringLiteral(" order by d.libelle, c.libelle, c.noid"));
    return s;
}

} // namespace Skills
