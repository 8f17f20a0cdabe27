/*
 * Reads and saves the code and label rows of a fixed set of tables. Table names go into the SQL as
 * plain text, so ReadAll, ReadLabel and SaveCode check them against kTables before building a
 * statement. Rows sharing a code are told apart by a rank, and findCode serves both ReadLabel and
 * SaveCode so that they pick the same row. A false or failed result comes with a message in
 * errorText when the caller passed one.
 */
#include "core/codetables/codetables.h"

#include "core/helpers/coderows.h"
#include "core/helpers/dberrors.h"
#include "core/helpers/general.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

namespace CodeTables {
namespace {

// A null title sends Title to FreeTableDefs. Titles are decoded as UTF-8 and may carry accents,
// while table names are read as Latin-1.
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

// The match is exact, including upper and lower case.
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
        // The last character gives the position: "qx_libre3" yields 3 and reads index 2. An entry
        // without a title must therefore end in a digit from 1 up, or the index would be negative.
        const int n = table.right(1).toInt(); // qx_libre1 .. qx_libre4
        return FreeTableDefs[0][n - 1];
    }
    // An unknown name gets this general title, so messages can be built for it too.
    return QStringLiteral("Table ????");
}

namespace {
QString readError(const QString &table) { return QStringLiteral("Erreur lors de la lecture de la table ") + Title(table); }
}

bool ReadAll(Db::Database &db, const QString &table, QVector<CodeRow> *rows, QString *errorText, bool orderByLabel)
{
    // Cleared before any check, so a caller sees an empty list after each kind of failure and
    // never rows from an earlier call.
    rows->clear();
    if (!IsKnownTable(table)) {
        if (errorText)
            *errorText = unknownTable(table);
        return false;
    }
    db.clearError();
    Db::Recordset rs;
    const bool ranked = Schema::HasRankColumn(table);
    const QString rank = QLatin1String(Schema::DuplicateRankColumn);
    // The rank expression is the third selected column, read back as index 2 below. On a ranked
    // table the rank is also the last sort key, so with orderByLabel false the rows come by code
    // and, within one code, by rank.
    const Db::SqlStatement s(QStringLiteral("select code,libelle") + CodeRows::RankColumn(table) + QStringLiteral(" from ") + table
                             + (orderByLabel ? QStringLiteral(" order by libelle,code") : QStringLiteral(" order by code"))
                             + (ranked ? QLatin1Char(',') + rank : QString()));
    if (!db.query(s, rs)) {
        // Logged while the database still holds the error; clearError follows so that later calls
        // do not meet it.
        DbErrors::Log("code table read", db, s);
        if (errorText)
            *errorText = readError(table);
        db.clearError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append({rs.text(0), rs.text(1), int(rs.toInt(2))});
    return true;
}

// A failed read gives an empty lookup, just as an empty table does, since no error text is
// requested. Callers cannot tell the two apart.
CodeRows::Lookup<QString> Labels(Db::Database &db, const QString &table)
{
    CodeRows::Lookup<QString> out;
    QVector<CodeRow> rows;
    if (ReadAll(db, table, &rows, nullptr))
        for (const CodeRow &r : rows)
            out.add(r.code, r.rank, r.label);
    db.clearError();
    return out;
}

namespace {
// The row of code and rank (-1: the row the code names) first.
Db::SqlStatement findCode(const QString &table, const QString &code, int rank)
{
    // The column order matters to both callers: index 0 is the label, 1 the rank and 2 the code as
    // stored.
    Db::SqlStatement s(QStringLiteral("select libelle") + CodeRows::RankColumn(table) + QStringLiteral(",code from ") + table
                       + QStringLiteral(" where  code = "));
    s.text(code);
    // A rank of 0 or more narrows the search to that one row; a negative one keeps all rows of the
    // code and relies on the ordering, as callers read only the first.
    return rank >= 0 ? CodeRows::AndRank(s, table, rank) : CodeRows::OrderFor(s, table, code);
}
}

// True means the query worked, not that the code exists: an absent code returns true with found
// false, and label and foundRank keep their earlier values.
bool ReadLabel(Db::Database &db, const QString &table, const QString &code, QString *label, bool *found, QString *errorText, int rank,
               int *foundRank)
{
    *found = false;
    if (!IsKnownTable(table)) {
        if (errorText)
            *errorText = unknownTable(table);
        return false;
    }
    db.clearError();
    Db::Recordset rs;
    const Db::SqlStatement s = findCode(table, code, rank);
    if (!db.query(s, rs)) {
        DbErrors::Log("code table read", db, s);
        if (errorText)
            *errorText = readError(table);
        db.clearError();
        return false;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        *label = rs.text(0);
        if (foundRank)
            *foundRank = int(rs.toInt(1));
        *found = true;
    }
    return true;
}

ListWrite::Rows EntryRows(const QString &label) { return {{QStringLiteral("libelle"), {ListWrite::StoredText(label)}}}; }

Tx::Outcome SaveCode(Db::Database &db, const QString &table, const QString &code, const QString &label, QString *errorText, int rank,
                     const ListWrite::Rows *read, QStringList *conflicts)
{
    if (!IsKnownTable(table)) {
        if (errorText)
            *errorText = unknownTable(table);
        // Reported as a failed read before any transaction starts.
        return Tx::Outcome::ReadFailed;
    }
    QString engine;
    // The search and the write belong to one serialised run on the table, so that two saves of the
    // same new code do not both find it absent and both insert it.
    const Tx::Outcome out = Tx::RunSerialised(db, table, [&] {
        Db::SqlStatement find = findCode(table, code, rank);
        // Marks the search as a read for update, in the form the database kind calls for, so the
        // row stays unchanged until it is written.
        Tx::ForUpdate(find, db.kind());
        Db::Recordset rs;
        if (!db.query(find, rs))
            return Tx::Outcome::ReadFailed;
        const bool found = rs.recordCount() > 0;
        if (found)
            rs.moveFirst();
        const ListWrite::Rows stored = EntryRows(found ? rs.text(0) : QString());
        // When no row was found a null stored state is passed, and the entry built from an empty
        // label is not used.
        return ListWrite::SaveEntry(read, found ? &stored : nullptr, EntryRows(label), {Db::TextColumn("libelle", label)},
                                    [&](const QVector<Db::Column> &) {
                                        // The column list is ignored because the label is the only
                                        // field that can change.
                                        Db::SqlStatement w;
                                        if (found) {
                                            // The row found alone, under its code as stored.
                                            w.sql(QStringLiteral("update ") + table + QStringLiteral(" set libelle = ")).text(label);
                                            w.sql(QStringLiteral(" where code = ")).rawText(rs.text(2));
                                            // The rank comes from the row found, not from the
                                            // argument. If a code has rows of rank 0 and 1 and the
                                            // search picked 1, only that one gets the new label.
                                            CodeRows::AndRank(w, table, int(rs.toInt(1)));
                                        } else {
                                            // The insert names no rank, so the table supplies it
                                            // where it has such a column.
                                            w.sql(QStringLiteral("insert into ") + table + QStringLiteral(" (code,libelle) values (")).text(code);
                                            w.sql(QStringLiteral(",")).text(label).sql(QStringLiteral(")"));
                                        }
                                        return db.execute(w);
                                    },
                                    conflicts);
    }, &engine);
    // Refused is a result of the comparison, not a database failure, so it is neither logged nor
    // given a text; the caller finds the details in conflicts.
    if (out != Tx::Outcome::Done && out != Tx::Outcome::Refused) {
        // The engine's own words go to the log only, while errorText names the table by its title.
        if (!engine.isEmpty())
            qWarning("code table save failed: %s: %s", qPrintable(table), qPrintable(engine));
        if (errorText)
            *errorText = out == Tx::Outcome::ReadFailed ? readError(table) : QStringLiteral("Erreur lors de la mise à jour de la table ") + Title(table);
    }
    return out;
}

} // namespace CodeTables
