#include "core/codetables/codetables.h"

#include "core/helpers/general.h"
#include "core/sharedstate.h"

namespace CodeTables {
namespace {

struct Entry { const char *table; const char *title; };
// Free coded fields (qx_libre1..4) take their titles from the definitions.
const Entry kTables[] = {
    {"qx_fonctions", "Fonctions"},
    {"qx_services", "Services"},
    {"qx_secteurs", "Secteurs"},
    {"qx_libre1", nullptr},
    {"qx_libre2", nullptr},
    {"qx_libre3", nullptr},
    {"qx_libre4", nullptr},
    {"qx_typememo", "Types Mémos"},
    {"qx_domaines", "Domaines ou Niveaux"},
    {"qx_parentes", "Parentés"},
    {"qx_projets", "Projets"},
    {"qx_contrattravail", "Contrat de Travail"},
    {"qx_typedoc", "Types de documents"},
    {"qx_tabledonne1", "Table ????"},
    {"qx_tabledonne2", "Table ????"},
};

QString unknownTable(const QString &table)
{
    return QStringLiteral("Table de codes inconnue : ") + table;
}

} // namespace

QStringList KnownTables()
{
    QStringList out;
    for (const Entry &e : kTables)
        out << QString::fromLatin1(e.table);
    return out;
}

bool IsKnownTable(const QString &table)
{
    for (const Entry &e : kTables)
        if (table == QLatin1String(e.table))
            return true;
    return false;
}

QString Title(const QString &table)
{
    for (const Entry &e : kTables) {
        if (table != QLatin1String(e.table))
            continue;
        if (e.title)
            return QString::fromUtf8(e.title);
        const int n = table.right(1).toInt(); // qx_libre1 .. qx_libre4
        return FreeTableDefs[0][n - 1];
    }
    return QStringLiteral("Table ????");
}

bool ReadAll(Db::Database &db, const QString &table, QVector<CodeRow> *rows, QString *errorText, bool orderByLabel)
{
    rows->clear();
    if (!IsKnownTable(table)) {
        if (errorText)
            *errorText = unknownTable(table);
        return false;
    }
    db.clearError();
    Db::Recordset rs;
    const Db::SqlStatement s(QStringLiteral("select code,libelle from ") + table
                             + (orderByLabel ? QStringLiteral(" order by libelle") : QStringLiteral(" order by code")));
    if (!db.query(s, rs)) {
        if (errorText)
            *errorText = db.lastError().description;
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append({rs.text(0), rs.text(1)});
    return true;
}

namespace {
Db::SqlStatement findCode(const QString &table, const QString &code)
{
    Db::SqlStatement s(QStringLiteral("select libelle from ") + table + QStringLiteral(" where  code = "));
    s.text(code);
    return s;
}
}

bool ReadLabel(Db::Database &db, const QString &table, const QString &code, QString *label, bool *found, QString *errorText)
{
    *found = false;
    if (!IsKnownTable(table)) {
        if (errorText)
            *errorText = unknownTable(table);
        return false;
    }
    db.clearError();
    Db::Recordset rs;
    if (!db.query(findCode(table, code), rs)) {
        if (errorText)
            *errorText = db.lastError().description;
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *label = rs.text(0);
        *found = true;
    }
    return true;
}

Tx::Outcome SaveCode(Db::Database &db, const QString &table, const QString &code, const QString &label, QString *errorText)
{
    if (!IsKnownTable(table)) {
        if (errorText)
            *errorText = unknownTable(table);
        return Tx::Outcome::ReadFailed;
    }
    return Tx::RunSerialised(db, table, [&] {
        Db::SqlStatement find = findCode(table, code);
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        Db::SqlStatement w;
        if (rs.recordCount() > 0) {
            w.sql(QStringLiteral("update ") + table + QStringLiteral(" set libelle = ")).text(label);
            w.sql(QStringLiteral(" where code = ")).text(code);
        } else {
            w.sql(QStringLiteral("insert into ") + table + QStringLiteral(" (code,libelle) values (")).text(code);
            w.sql(QStringLiteral(",")).text(label).sql(QStringLiteral(")"));
        }
        return db.execute(w) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    }, errorText);
}

} // namespace CodeTables
