#include "settings/freedefinitionsavers.h"

#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "core/helpers/dberrors.h"

namespace FreeDefinitionSavers {

namespace {
const QString kReadFailed = QStringLiteral("Erreur lors de la lecture des paramètres");

// Whether the row of kind 0 exists; false after the message when it cannot be read.
bool rowExists(const QString &table, const QString &kindColumn, bool &exists)
{
    Db::Recordset rs;
    if (!SharedDatabase || !SharedDatabase->query(Db::SqlStatement(QStringLiteral("select ") + kindColumn + QStringLiteral(" from ")
                                                                   + table + QStringLiteral(" where ") + kindColumn
                                                                   + QStringLiteral(" = 0")),
                                                  rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        Msg::MsgBox(kReadFailed, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    exists = rs.recordCount() > 0;
    return true;
}

// Runs an update or an insert of (columns, values); the failed statement is shown with its
// placeholders, never the typed texts.
bool write(const QString &table, const QString &kindColumn, bool exists, const QStringList &columns,
           const QVector<Db::SqlStatement> &values, const QString &failure)
{
    Db::SqlStatement st;
    if (exists) {
        st.sql(QStringLiteral("update ") + table + QStringLiteral(" set "));
        for (int i = 0; i < columns.size(); ++i)
            st.sql((i ? QStringLiteral(", ") : QString()) + columns[i] + QStringLiteral(" = ")).append(values[i]);
        st.sql(QStringLiteral(" where ") + kindColumn + QStringLiteral(" = 0"));
    } else {
        st.sql(QStringLiteral("insert into ") + table + QStringLiteral(" (") + kindColumn + QStringLiteral(",")
               + columns.join(QLatin1Char(',')) + QStringLiteral(") values (0"));
        for (const Db::SqlStatement &v : values)
            st.sql(QStringLiteral(",")).append(v);
        st.sql(QStringLiteral(")"));
    }
    if (SharedDatabase->execute(st))
        return true;
    DbErrors::Log("free definitions write", *SharedDatabase, st);
    SharedDatabase->clearError();
    Msg::MsgBox(failure, Msg::Ok | Msg::Critical, QStringLiteral("ERreur"));
    return false;
}

Db::SqlStatement text(const QString &t) { return Db::SqlStatement().text(t); }
Db::SqlStatement flag(bool on) { return Db::SqlStatement().integer(on ? 1 : 0); }
} // namespace

bool SaveFreeFieldDefs(const FreeFields &f)
{
    bool exists = false;
    if (!rowExists(QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), exists))
        return false;
    QStringList columns{QStringLiteral("titre")};
    QVector<Db::SqlStatement> values{text(f.title)};
    for (int i = 0; i < 7; ++i) {
        columns << QStringLiteral("ch%1").arg(i + 1) << QStringLiteral("visch%1").arg(i + 1);
        values << text(f.labels[i]) << flag(f.visible[i]);
    }
    for (int i = 0; i < 4; ++i) {
        columns << QStringLiteral("tb%1").arg(i + 1) << QStringLiteral("vistb%1").arg(i + 1);
        values << text(f.tables[i]) << flag(f.tableVisible[i]);
    }
    return write(QStringLiteral("qx_chlibres"), QStringLiteral("typechlibre"), exists, columns, values,
                 QStringLiteral("Erreur lors de la mise à jour des champs libres"));
}

bool SaveFreeDataDefs(const FreeData &d)
{
    bool exists = false;
    if (!rowExists(QStringLiteral("qx_donneeslibres"), QStringLiteral("typedonnee"), exists))
        return false;
    QStringList columns{QStringLiteral("titre")};
    QVector<Db::SqlStatement> values{text(d.title)};
    for (int i = 0; i < 9; ++i) {
        columns << QStringLiteral("ch%1").arg(i + 1);
        values << text(d.labels[i]);
    }
    return write(QStringLiteral("qx_donneeslibres"), QStringLiteral("typedonnee"), exists, columns, values,
                 QStringLiteral("Erreur lors de la mise à jour des données libres"));
}

} // namespace FreeDefinitionSavers
