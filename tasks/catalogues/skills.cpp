#include "tasks/catalogues/skills.h"

namespace Skills {

bool ReadAll(Db::Database &db, QVector<Skill> *rows)
{
    rows->clear();
    db.clearError();
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select noid,codedomaine,libelle from qx_competences order by codedomaine,libelle"), rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append({rs.toInt(0), rs.text(1), rs.text(2)});
    return true;
}

bool Read(Db::Database &db, qint64 number, Skill *skill, bool *found)
{
    *found = false;
    db.clearError();
    Db::SqlStatement s("select noid,codedomaine,libelle from qx_competences where noid = ");
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *skill = {rs.toInt(0), rs.text(1), rs.text(2)};
        *found = true;
    }
    return true;
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &domainCode, const QString &label, qint64 *saved)
{
    qint64 n = 0;
    const Tx::Outcome r = Tx::RunSerialised(db, QStringLiteral("qx_competences"), [&] {
        n = number;
        bool exists = false;
        if (n < 1) {
            if (!Tx::NextNumber(db, QStringLiteral("qx_competences"), QStringLiteral("noid"), &n))
                return Tx::Outcome::ReadFailed;
        } else {
            Db::SqlStatement find("select noid from qx_competences where noid = ");
            find.integer(n);
            Tx::ForUpdate(find, db.kind());
            Db::Recordset rs;
            if (!db.query(find, rs))
                return Tx::Outcome::ReadFailed;
            exists = rs.recordCount() > 0;
        }
        Db::SqlStatement w;
        if (exists) {
            w.sql(QStringLiteral("update qx_competences set codedomaine = ")).text(domainCode);
            w.sql(QStringLiteral(", libelle = ")).text(label).sql(QStringLiteral(" where noid = ")).integer(n);
        } else {
            w.sql(QStringLiteral("insert into qx_competences (noid,codedomaine,libelle) values (")).integer(n);
            w.sql(QStringLiteral(",")).text(domainCode).sql(QStringLiteral(",")).text(label).sql(QStringLiteral(")"));
        }
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    if (r == Tx::Outcome::Done && saved)
        *saved = n;
    return r;
}

Db::SqlStatement PickListQuery(const QVector<qint64> &excluded)
{
    Db::SqlStatement s("select d.libelle as libdom, c.libelle as libcomp, c.noid from qx_competences c"
                       " inner join qx_domaines d on c.codedomaine = d.code");
    if (!excluded.isEmpty())
        s.sql(QStringLiteral(" where c.noid not in ")).inList(excluded);
    s.sql(QStringLiteral(" order by d.libelle, c.libelle"));
    return s;
}

} // namespace Skills
