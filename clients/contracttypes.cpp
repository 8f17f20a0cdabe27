#include "clients/contracttypes.h"

#include "core/helpers/rowread.h"
#include "core/helpers/rowwrite.h"

namespace ContractTypes {

QStringList DurationEntries()
{
    return {QStringLiteral("/"), QStringLiteral("1 jour"), QStringLiteral("1 semaine"), QStringLiteral("1 mois"),
            QStringLiteral("2 mois"), QStringLiteral("3 mois"), QStringLiteral("6 mois"), QStringLiteral("1 an"),
            QStringLiteral("2 ans"), QStringLiteral("3 ans"), QStringLiteral("4 ans"), QStringLiteral("5 ans"),
            QStringLiteral("illimité")};
}

QString DurationText(qint64 duree)
{
    const QStringList entries = DurationEntries();
    return duree >= 0 && duree < entries.size() ? entries.at(int(duree)) : QStringLiteral("/");
}

bool ReadAll(Db::Database &db, QVector<ContractType> *rows, QString *errorText)
{
    rows->clear();
    db.clearError();
    Db::Recordset rs;
    if (!db.query(Db::SqlStatement("select code,libelle,duree from qx_contrats order by code "), rs)) {
        if (errorText)
            *errorText = db.lastError().description;
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append({rs.text(0), rs.text(1), rs.toInt(2)});
    return true;
}

namespace {
Db::SqlStatement findType(const QString &code)
{
    Db::SqlStatement s("select code,libelle,duree from qx_contrats where  code = ");
    s.text(code);
    return s;
}
}

bool Read(Db::Database &db, const QString &code, ContractType *row, bool *found)
{
    return Db::ReadFirst(db, findType(code), row, found,
                         [](const Db::Recordset &rs) { return ContractType {rs.text(0), rs.text(1), rs.toInt(2)}; });
}

Tx::Outcome Save(Db::Database &db, const QString &code, const QString &label, int duree)
{
    return Tx::Run(db, [&] {
        Db::SqlStatement find = findType(code);
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        const Db::SqlStatement w = Db::RowWrite(QStringLiteral("qx_contrats"), {Db::TextColumn("code", code)},
                                                {Db::TextColumn("libelle", label), Db::IntegerColumn("duree", duree)},
                                                rs.recordCount() > 0);
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

Tx::Outcome Delete(Db::Database &db, const QString &code, qint64 *inUse)
{
    *inUse = 0;
    return Tx::Run(db, [&] {
        // Locking the type first keeps a new contract of it from arriving between the
        // count and the delete on a server.
        Db::SqlStatement type = findType(code);
        Tx::ForUpdate(type, db.kind());
        Db::Recordset rs;
        if (!db.query(type, rs))
            return Tx::Outcome::ReadFailed;
        Db::SqlStatement count("select count(*) from qx_contratsoc where codecontrat = ");
        count.text(code);
        Tx::ForUpdate(count, db.kind());
        if (!db.query(count, rs))
            return Tx::Outcome::ReadFailed;
        rs.moveFirst();
        *inUse = rs.recordCount() > 0 ? rs.toInt(0) : 0;
        if (*inUse > 0)
            return Tx::Outcome::Refused;
        Db::SqlStatement del("delete from qx_contrats where code = ");
        del.text(code);
        return db.execute(del) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
}

} // namespace ContractTypes
