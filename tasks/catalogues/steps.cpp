#include "tasks/catalogues/steps.h"

namespace Steps {

bool ReadAll(Db::Database &db, QVector<Step> *rows)
{
    rows->clear();
    db.clearError();
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select libetape,noetape from qx_etapes order by libetape"), rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append({rs.toInt(1), rs.text(0)});
    return true;
}

bool Read(Db::Database &db, qint64 number, QString *label, bool *found, QVector<Criterion> *criteria)
{
    *found = false;
    label->clear();
    criteria->clear();
    db.clearError();
    Db::SqlStatement s("select libetape from qx_etapes where noetape = ");
    s.integer(number);
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *label = rs.text(0);
        *found = true;
    }
    Db::SqlStatement c("select noetape,notache,typecrit from qx_etapes_taches where noetape = ");
    c.integer(number).sql(QStringLiteral(" order by notache"));
    if (!db.query(c, rs)) {
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        criteria->append({rs.toInt(1), int(rs.toInt(2))});
    return true;
}

Tx::Outcome Save(Db::Database &db, qint64 number, const QString &label, const QVector<Criterion> &criteria, qint64 *saved)
{
    qint64 n = 0;
    const Tx::Outcome r = Tx::RunSerialised(db, QStringLiteral("qx_etapes"), [&] {
        n = number;
        bool exists = false;
        if (n < 1) {
            if (!Tx::NextNumber(db, QStringLiteral("qx_etapes"), QStringLiteral("noetape"), &n))
                return Tx::Outcome::ReadFailed;
        } else {
            Db::SqlStatement find("select noetape from qx_etapes where noetape = ");
            find.integer(n);
            Tx::ForUpdate(find, db.kind());
            Db::Recordset rs;
            if (!db.query(find, rs))
                return Tx::Outcome::WriteFailed;
            exists = rs.recordCount() > 0;
        }
        Db::SqlStatement w;
        if (exists) {
            w.sql(QStringLiteral("update qx_etapes set libetape = ")).text(label);
            w.sql(QStringLiteral(" where noetape = ")).integer(n);
        } else {
            w.sql(QStringLiteral("insert into qx_etapes (noetape,libetape) values (")).integer(n);
            w.sql(QStringLiteral(",")).text(label).sql(QStringLiteral(")"));
        }
        if (!db.execute(w))
            return Tx::Outcome::WriteFailed;
        Db::SqlStatement del("delete from qx_etapes_taches where noetape = ");
        del.integer(n);
        if (!db.execute(del))
            return Tx::Outcome::WriteFailed;
        for (const Criterion &c : criteria) {
            Db::SqlStatement ins("insert into qx_etapes_taches (noetape,notache,typecrit) values (");
            ins.integer(n).sql(QStringLiteral(",")).integer(c.taskType).sql(QStringLiteral(","));
            ins.integer(c.kind == 1 ? 1 : 0).sql(QStringLiteral(")"));
            if (!db.execute(ins))
                return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    });
    if (r == Tx::Outcome::Done && saved)
        *saved = n;
    return r;
}

Tx::Outcome Delete(Db::Database &db, qint64 number)
{
    return Tx::Run(db, [&] {
        Db::SqlStatement del("delete from qx_etapes where noetape = ");
        del.integer(number);
        if (!db.execute(del))
            return Tx::Outcome::WriteFailed;
        Db::SqlStatement crit("delete from qx_etapes_taches where noetape = ");
        crit.integer(number);
        return db.execute(crit) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

} // namespace Steps
