#include "clients/freedefinitions.h"

#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace lecturesbase {
namespace {
const QString kReadFailed = QStringLiteral("Erreur lors de la lecture des paramètres");

QString label(const Db::Recordset &rs, int c)
{
    const QString t = rs.text(c);
    return t == QLatin1String("/") ? QString() : t;
}

bool insertFailed(const QString &message)
{
    const QString shape = SharedSqlText.textSql();
    SharedDatabase->clearError();
    Msg::MsgBox(message, Msg::Ok | Msg::Critical, QStringLiteral("ERreur"));
    Msg::MsgBox(shape, Msg::Ok);
    return false;
}
} // namespace

bool ReadFreeFieldDefs()
{
    SharedDatabase->clearError();
    SharedSqlText = Db::SqlStatement("select ch1,visch1,ch2,visch2,ch3,visch3,ch4,visch4,ch5,visch5,ch6,visch6,ch7,visch7,"
                                     "tb1,vistb1,tb2,vistb2,tb3,vistb3,tb4,vistb4,titre from qx_chlibres where typechlibre = 0");
    SharedRecordset.close();
    if (!SharedDatabase->query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        SharedDatabase->clearError();
        Msg::MsgBox(kReadFailed, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (SharedRecordset.recordCount() > 0) {
        SharedRecordset.moveFirst();
        for (int i = 0; i < 7; ++i) {
            FreeFieldDefs[0][i] = label(SharedRecordset, 2 * i);
            FreeFieldDefs[1][i] = SharedRecordset.text(2 * i + 1);
        }
        for (int i = 0; i < 4; ++i) {
            FreeTableDefs[0][i] = label(SharedRecordset, 14 + 2 * i);
            FreeTableDefs[1][i] = SharedRecordset.text(15 + 2 * i);
        }
        const QString title = SharedRecordset.text(22);
        FreeFieldsTitle = title == QLatin1String("/") ? QStringLiteral("Champs &Libres") : title;
        SharedRecordset.close();
        return true;
    }
    SharedRecordset.close();
    SharedSqlText = Db::SqlStatement("insert into qx_chlibres (typechlibre,titre,ch1,visch1,ch2,visch2,ch3,visch3,ch4,visch4,"
                                     "ch5,visch5,ch6,visch6,ch7,visch7,tb1,vistb1,tb2,vistb2,tb3,vistb3,tb4,vistb4) values (0,");
    SharedSqlText.text(QStringLiteral("Champs &Libre"));
    for (int i = 0; i < 7; ++i)
        SharedSqlText.sql(",").text(FreeFieldDefs[0][i]).sql(",").integer(FreeFieldDefs[1][i].trimmed().toLongLong());
    for (int i = 0; i < 4; ++i)
        SharedSqlText.sql(",").text(FreeTableDefs[0][i]).sql(",").integer(FreeTableDefs[1][i].trimmed().toLongLong());
    SharedSqlText.sql(")");
    if (!SharedDatabase->execute(SharedSqlText))
        return insertFailed(QStringLiteral("Erreur lors de la mise à jour des champs libres"));
    return true;
}

bool ReadFreeDataDefs()
{
    SharedDatabase->clearError();
    SharedSqlText = Db::SqlStatement("select titre,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9 from qx_donneeslibres where typedonnee = 0");
    SharedRecordset.close();
    if (!SharedDatabase->query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        SharedDatabase->clearError();
        Msg::MsgBox(kReadFailed, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (SharedRecordset.recordCount() > 0) {
        SharedRecordset.moveFirst();
        FreeDataTitle = label(SharedRecordset, 0);
        for (int i = 0; i < 9; ++i)
            FreeDataDefs[i] = label(SharedRecordset, i + 1);
        SharedRecordset.close();
        return true;
    }
    SharedRecordset.close();
    SharedSqlText = Db::SqlStatement("insert into qx_donneeslibres (typedonnee,titre,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9) values (0,");
    SharedSqlText.text(FreeDataTitle);
    for (const QString &d : FreeDataDefs)
        SharedSqlText.sql(",").text(d);
    SharedSqlText.sql(")");
    if (!SharedDatabase->execute(SharedSqlText))
        return insertFailed(QStringLiteral("Erreur lors de la mise à jour des données libres"));
    return true;
}

} // namespace lecturesbase
