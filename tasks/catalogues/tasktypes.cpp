#include "tasks/catalogues/tasktypes.h"
#include "core/helpers/coderows.h"

#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"
#include "core/helpers/dberrors.h"

namespace TaskTypes {
namespace {
const char *const kColumns = "select noidtache,libtache,coulfond,coultexte,typehor,duree,durde,dura from qx_taches";

TaskType typeOf(const Db::Recordset &rs)
{
    TaskType t;
    static_cast<ColouredRows::Row &>(t) = ColouredRows::Read(rs);
    t.kind = int(rs.toInt(4));
    t.duree = rs.text(5);
    t.durde = rs.text(6);
    t.dura = rs.text(7);
    return t;
}
}

QString Description(const TaskType &t)
{
    if (t.kind == 1)
        return QStringLiteral("Durée : ") + t.duree;
    if (t.kind == 2)
        return QStringLiteral("De : ") + t.durde + QStringLiteral(" A : ") + t.dura;
    return QStringLiteral("Sans durée");
}

bool ReadAll(Db::Database &db, QVector<TaskType> *rows)
{
    return Db::ReadRows(db, Db::SqlStatement(QString::fromLatin1(kColumns) + QStringLiteral(" order by libtache, noidtache")), rows, typeOf);
}

bool Read(Db::Database &db, qint64 number, TaskType *t, bool *found)
{
    Db::SqlStatement s(QString::fromLatin1(kColumns) + QStringLiteral(" where noidtache = "));
    s.integer(number);
    return Db::ReadFirst(db, s, t, found, typeOf);
}

bool ReadSkills(Db::Database &db, qint64 number, QVector<RequiredSkill> *skills, QString *errorText)
{
    skills->clear();
    db.clearError();
    Db::SqlStatement s(QStringLiteral("select d.libelle, c.libelle, t.noidcomp, c.noid from qx_tachescompetences t"
                                      " left join qx_competences c on c.noid = t.noidcomp left join qx_domaines d on ")
                       + CodeRows::JoinOn(QStringLiteral("qx_domaines"), QStringLiteral("d"), QStringLiteral("code"), QStringLiteral("c.codedomaine")) + QStringLiteral(" where t.noidtache = "));
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        DbErrors::Log("required skills read", db, s);
        if (errorText)
            *errorText = QStringLiteral("Erreur lors de la lecture des compétences");
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        skills->append({rs.text(0), rs.text(1), rs.toInt(2), rs.isNull(3)});
    return true;
}

Tx::Outcome Save(Db::Database &db, const TaskType &t, const QVector<qint64> &skills, qint64 *saved)
{
    const QString table = QStringLiteral("qx_taches");
    return Tx::SaveNumbered(db, table, QStringLiteral("noidtache"), t.number, [&](qint64 n, bool exists) {
        const Db::SqlStatement w = Db::RowWrite(table, {Db::IntegerColumn("noidtache", n)},
                                                ColouredRows::Columns(QStringLiteral("libtache"), t)
                                                    + QVector<Db::Column>{Db::IntegerColumn("typehor", t.kind), Db::TextColumn("duree", t.duree),
                                                                          Db::TextColumn("durde", t.durde), Db::TextColumn("dura", t.dura)},
                                                exists);
        if (!DbErrors::Execute(db, w, "task type write"))
            return Tx::Outcome::WriteFailed;
        Db::SqlStatement del("delete from qx_tachescompetences where noidtache = ");
        del.integer(n);
        if (!DbErrors::Execute(db, del, "task type write"))
            return Tx::Outcome::WriteFailed;
        for (qint64 skill : skills) {
            Db::SqlStatement ins("insert into qx_tachescompetences (noidtache,noidcomp) values (");
            ins.integer(n).sql(QStringLiteral(",")).integer(skill).sql(QStringLiteral(")"));
            if (!DbErrors::Execute(db, ins, "task type write"))
                return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    }, saved);
}

Tx::Outcome Delete(Db::Database &db, qint64 number)
{
    return Tx::Run(db, [&] {
        // Counted under the transaction's lock: a task given this type meanwhile waits or is seen.
        for (const char *table : {"qx_tachescompetences", "qx_taches_desc", "histo_taches_desc"}) {
            Db::SqlStatement s(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)
                               + QStringLiteral(" where noidtache = "));
            s.integer(number);
            Tx::ForUpdate(s, db.kind());
            Db::Recordset rs;
            if (!db.query(s, rs))
                return Tx::Outcome::ReadFailed;
            rs.moveFirst();
            if (rs.toInt(0) > 0)
                return Tx::Outcome::Refused;
        }
        Db::SqlStatement del("delete from qx_taches where noidtache = ");
        del.integer(number);
        return DbErrors::Execute(db, del, "task type delete") ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

} // namespace TaskTypes
