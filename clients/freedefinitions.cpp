#include "clients/freedefinitions.h"

#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"

#include <QVariant>
#include <QVector>

namespace lecturesbase {
namespace {
const QString kReadFailed = QStringLiteral("Erreur lors de la lecture des paramètres");
const QString kFieldsWriteFailed = QStringLiteral("Erreur lors de la mise à jour des champs libres");
const QString kDataWriteFailed = QStringLiteral("Erreur lors de la mise à jour des données libres");

QString label(const Db::Recordset &rs, int c)
{
    const QString t = rs.text(c);
    return t == QLatin1String("/") ? QString() : t;
}

void readFailed()
{
    SharedDatabase->clearError();
    Msg::MsgBox(kReadFailed, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
}

// A definition column and its value: a text (bound as a text, "/" when empty) or a flag.
using Values = QVector<QPair<QString, QVariant>>;

void bindValue(Db::SqlStatement &s, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        s.text(v.toString());
    else
        s.integer(v.toLongLong());
}

// Inserts the row of kind 0 of table unless one exists by now: the read and the insert run
// in one transaction, in turn with the other workstations, so that two of them that found
// no row never insert one each.
bool createRow(const QString &table, const QString &kindColumn, const Values &values, const QString &writeMessage)
{
    Db::SqlStatement shown;
    bool readFault = false;
    const Tx::Outcome o = Tx::RunSerialised(*SharedDatabase, table, [&] {
        Db::SqlStatement find(QStringLiteral("select ") + kindColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                              + kindColumn + QStringLiteral(" = 0"));
        Tx::ForUpdate(find, SharedDatabase->kind());
        Db::Recordset rs;
        readFault = !SharedDatabase->query(find, rs);
        if (readFault)
            return Tx::Outcome::ReadFailed;
        if (rs.recordCount() > 0)
            return Tx::Outcome::Done;
        QString names = kindColumn;
        for (const auto &v : values)
            names += QLatin1Char(',') + v.first;
        Db::SqlStatement w(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names + QStringLiteral(") values (0"));
        for (const auto &v : values) {
            w.sql(QStringLiteral(","));
            bindValue(w, v.second);
        }
        w.sql(QStringLiteral(")"));
        shown = w;
        if (SharedDatabase->execute(w))
            return Tx::Outcome::Done;
        DbErrors::Log("free definitions write", *SharedDatabase, w);
        return Tx::Outcome::WriteFailed;
    });
    SharedDatabase->clearError();
    if (o == Tx::Outcome::Done)
        return true;
    if (readFault) {
        readFailed();
        return false;
    }
    Msg::MsgBox(writeMessage, Msg::Ok | Msg::Critical, QStringLiteral("ERreur"));
    return false;
}

// The free-field row made from memory, with the fixed title.
Values fieldValuesFromMemory()
{
    Values v;
    v.append({QStringLiteral("titre"), QStringLiteral("Champs &Libre")});
    for (int i = 0; i < 7; ++i) {
        v.append({QStringLiteral("ch%1").arg(i + 1), FreeFieldDefs[0][i]});
        v.append({QStringLiteral("visch%1").arg(i + 1), FreeFieldDefs[1][i].trimmed().toLongLong()});
    }
    for (int i = 0; i < 4; ++i) {
        v.append({QStringLiteral("tb%1").arg(i + 1), FreeTableDefs[0][i]});
        v.append({QStringLiteral("vistb%1").arg(i + 1), FreeTableDefs[1][i].trimmed().toLongLong()});
    }
    return v;
}

Values dataValuesFromMemory()
{
    Values v;
    v.append({QStringLiteral("titre"), FreeDataTitle});
    for (int i = 0; i < 9; ++i)
        v.append({QStringLiteral("ch%1").arg(i + 1), FreeDataDefs[i]});
    return v;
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
        readFailed();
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
    // The row is made from memory (the title excepted); memory itself is not changed.
    return createRow(QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), fieldValuesFromMemory(), kFieldsWriteFailed);
}

bool ReadFreeDataDefs()
{
    SharedDatabase->clearError();
    SharedSqlText = Db::SqlStatement("select titre,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9 from qx_donneeslibres where typedonnee = 0");
    SharedRecordset.close();
    if (!SharedDatabase->query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        readFailed();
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
    return createRow(QStringLiteral("qx_donneeslibres"), QStringLiteral("typedonnee"), dataValuesFromMemory(), kDataWriteFailed);
}

} // namespace lecturesbase
