#include "clients/freedefinitions.h"

#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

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

// Writes the row of kind 0 of table: updated when one exists (replace) or left as it is,
// inserted when there is none. The read and the write run in one transaction, in turn with
// the other workstations, so that two of them never insert a row each.
bool writeDefinitionRow(const QString &table, const QString &kindColumn, const Values &values, bool replace,
                        const QString &writeMessage)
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
        Db::SqlStatement w;
        if (rs.recordCount() > 0) {
            if (!replace)
                return Tx::Outcome::Done;
            w.sql(QStringLiteral("update ") + table + QStringLiteral(" set "));
            for (int i = 0; i < values.size(); ++i) {
                w.sql((i ? QStringLiteral(", ") : QString()) + values[i].first + QStringLiteral(" = "));
                bindValue(w, values[i].second);
            }
            w.sql(QStringLiteral(" where ") + kindColumn + QStringLiteral(" = 0"));
        } else {
            QString names = kindColumn;
            for (const auto &v : values)
                names += QLatin1Char(',') + v.first;
            w.sql(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names + QStringLiteral(") values (0"));
            for (const auto &v : values) {
                w.sql(QStringLiteral(","));
                bindValue(w, v.second);
            }
            w.sql(QStringLiteral(")"));
        }
        shown = w;
        return SharedDatabase->execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    SharedDatabase->clearError();
    if (o == Tx::Outcome::Done)
        return true;
    if (readFault) {
        readFailed();
        return false;
    }
    Msg::MsgBox(writeMessage, Msg::Ok | Msg::Critical, QStringLiteral("ERreur"));
    // The statement's shape: its values stay out of the message.
    Msg::MsgBox(shown.textSql(), Msg::Ok);
    return false;
}

Values fieldValues(const FreeFieldDefinitions &d)
{
    Values v;
    v.append({QStringLiteral("titre"), d.title});
    for (int i = 0; i < 7; ++i) {
        v.append({QStringLiteral("ch%1").arg(i + 1), d.labels[i]});
        v.append({QStringLiteral("visch%1").arg(i + 1), qint64(d.visible[i])});
    }
    for (int i = 0; i < 4; ++i) {
        v.append({QStringLiteral("tb%1").arg(i + 1), d.tableLabels[i]});
        v.append({QStringLiteral("vistb%1").arg(i + 1), qint64(d.tableVisible[i])});
    }
    return v;
}

Values dataValues(const FreeDataDefinitions &d)
{
    Values v;
    v.append({QStringLiteral("titre"), d.title});
    for (int i = 0; i < 9; ++i)
        v.append({QStringLiteral("ch%1").arg(i + 1), d.labels[i]});
    return v;
}

int flagNumber(const QString &flag)
{
    bool ok = false;
    const double n = flag.trimmed().toDouble(&ok);
    return ok && n == 0 ? 0 : 1;
}
} // namespace

FreeFieldDefinitions FreeFieldDefsInMemory()
{
    FreeFieldDefinitions d;
    d.title = FreeFieldsTitle;
    for (int i = 0; i < 7; ++i) {
        d.labels[i] = FreeFieldDefs[0][i];
        d.visible[i] = flagNumber(FreeFieldDefs[1][i]);
    }
    for (int i = 0; i < 4; ++i) {
        d.tableLabels[i] = FreeTableDefs[0][i];
        d.tableVisible[i] = flagNumber(FreeTableDefs[1][i]);
    }
    return d;
}

FreeDataDefinitions FreeDataDefsInMemory()
{
    FreeDataDefinitions d;
    d.title = FreeDataTitle;
    for (int i = 0; i < 9; ++i)
        d.labels[i] = FreeDataDefs[i];
    return d;
}

bool SaveFreeFieldDefs(const FreeFieldDefinitions &d)
{
    return writeDefinitionRow(QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), fieldValues(d), true, kFieldsWriteFailed);
}

bool SaveFreeDataDefs(const FreeDataDefinitions &d)
{
    return writeDefinitionRow(QStringLiteral("qx_donneeslibres"), QStringLiteral("typedonnee"), dataValues(d), true, kDataWriteFailed);
}

bool SaveFreeDefinitions(const FreeFieldDefinitions &fields, const FreeDataDefinitions &data)
{
    if (!SaveFreeFieldDefs(fields) || !ReadFreeFieldDefs())
        return false;
    // Unlike the free fields, a failed free-data save used to close the window and lose what
    // was typed: the window stays open so that the user can validate again.
    return SaveFreeDataDefs(data);
}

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
    // The row is made from memory, with the fixed title; memory itself is not changed.
    FreeFieldDefinitions d;
    d.title = QStringLiteral("Champs &Libre");
    for (int i = 0; i < 7; ++i) {
        d.labels[i] = FreeFieldDefs[0][i];
        d.visible[i] = int(FreeFieldDefs[1][i].trimmed().toLongLong());
    }
    for (int i = 0; i < 4; ++i) {
        d.tableLabels[i] = FreeTableDefs[0][i];
        d.tableVisible[i] = int(FreeTableDefs[1][i].trimmed().toLongLong());
    }
    return writeDefinitionRow(QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), fieldValues(d), false, kFieldsWriteFailed);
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
    return writeDefinitionRow(QStringLiteral("qx_donneeslibres"), QStringLiteral("typedonnee"), dataValues(FreeDataDefsInMemory()),
                              false, kDataWriteFailed);
}

} // namespace lecturesbase
