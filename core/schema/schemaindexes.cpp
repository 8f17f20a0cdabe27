// The index step: run at every open, it creates the indexes and keys that are missing (a key
// over rows that an older database holds twice adds the column that ranks them) and, on a
// server, the tables of commit marks (or adds their time) and of turns, removes the marks of
// sessions gone for a day, and changes nothing else, so that workstations of older builds
// still read and write the database.

#include "core/db/odbcdatabase.h"
#include "core/helpers/locks.h"
#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/schema/indexstep.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <utility>

namespace Schema {

namespace IndexStep {

namespace {
// Runs a statement of the step (its error pending when it fails), again while, outside a
// transaction, it loses a race: on a cluster a change of its table that another workstation
// opening at the same time makes on another node ends it. Inside a transaction the race goes up
// to the transaction, which runs the whole again.
bool again(const std::function<bool()> &statement)
{
    for (int attempt = 0;; ++attempt) {
        if (statement())
            return true;
        if (attempt >= 4 || SharedDatabase->transactionDepth() > 0 || !Tx::LostRace(SharedDatabase->lastError()))
            return false;
        SharedDatabase->clearError();
    }
}
} // namespace

bool DuplicateGroups(const IndexDef &d, QVector<Group> *groups, bool forUpdate)
{
    const QString cols = d.columns.join(QLatin1Char(','));
    SharedSqlText = Db::SqlStatement(QStringLiteral("select ") + cols + QStringLiteral(", count(*) from ") + d.table
                                     + QStringLiteral(" group by ") + cols + QStringLiteral(" having count(*) > 1"));
    if (forUpdate)
        Tx::ForUpdate(SharedSqlText, DatabaseKind);
    Db::Recordset rs;
    if (!again([&] { return SharedDatabase->query(SharedSqlText, rs); })) {
        qWarning("index step read failed: %s: %s", qPrintable(SharedSqlText.textSql().left(160)), qPrintable(SharedDatabase->lastError().description));
        SharedDatabase->clearError();
        return false;
    }
    const int n = int(d.columns.size());
    for (const QVariantList &row : rs.rows())
        groups->append({row.mid(0, n), Db::Value::toInt(row.value(n))});
    return true;
}

bool Execute(const QString &sql, const QVariantList &params)
{
    SharedSqlText = Db::SqlStatement(sql, params);
    if (again([&] { return SharedDatabase->execute(SharedSqlText); }))
        return true;
    qWarning("index step statement failed: %s: %s", qPrintable(sql.left(160)), qPrintable(SharedDatabase->lastError().description));
    SharedDatabase->clearError();
    return false;
}

QString UpdateFirst(const QString &table, const QString &set, const QString &where, bool byRank)
{
    const QString rank = QLatin1String(DuplicateRankColumn);
    switch (DatabaseKind) {
    case Db::BackendKind::SqliteFile:
        return QStringLiteral("update %1 set %2 where rowid = (select rowid from %1 where %3 order by %4rowid limit 1)")
            .arg(table, set, where, byRank ? rank + QStringLiteral(", ") : QString());
    case Db::BackendKind::MySql:
        break;
    case Db::BackendKind::SqlServer:
        return QStringLiteral("update top (1) %1 set %2 where %3").arg(table, set, where);
    }
    return QStringLiteral("update %1 set %2 where %3%4 limit 1").arg(table, set, where, byRank ? QStringLiteral(" order by ") + rank : QString());
}

} // namespace IndexStep

namespace {

IndexDef ix(const char *table, std::initializer_list<const char *> cols)
{
    IndexDef d;
    d.table = QString::fromLatin1(table);
    for (const char *c : cols)
        d.columns << QString::fromLatin1(c);
    d.name = QStringLiteral("ix_") + d.table + QLatin1Char('_') + d.columns.join(QLatin1Char('_'));
    return d;
}

// Names are limited to 64 characters on MariaDB.
IndexDef named(IndexDef d, const char *name)
{
    d.name = QString::fromLatin1(name);
    return d;
}

IndexDef unique(IndexDef d, const char *label = nullptr)
{
    d.unique = true;
    d.replaces = d.name;
    d.label = label ? QString::fromUtf8(label) : QString();
    d.name.replace(0, 2, QStringLiteral("ux"));
    return d;
}

// The key of a table's numbered rows (label: what they are, as the user knows them, for a key
// on text).
IndexDef key(const char *table, std::initializer_list<const char *> cols, const char *label = nullptr)
{
    return unique(ix(table, cols), label);
}

// A key beside the index of its columns, which a statement names.
IndexDef beside(IndexDef d)
{
    d.replaces.clear();
    return d;
}

// The key of the copies of live's rows (the undo snapshots): it takes in the rank with live's key.
IndexDef copiesOf(IndexDef d, const char *live)
{
    d.copiesOf = QString::fromLatin1(live);
    return d;
}

// A key of numbered rows whose windows go by the number: rows stored under one key get numbers of
// their own in column own (see IndexDef), named in the message as what, with the label of the
// columns shown.
IndexDef numbered(IndexDef d, const char *own, const char *what, std::initializer_list<const char *> shown)
{
    d.own = QString::fromLatin1(own);
    d.what = QString::fromUtf8(what);
    for (const char *c : shown)
        d.shown << QString::fromLatin1(c);
    return d;
}

// Rows numbered within the rows that share the columns of the key but the number (a client's
// contacts): a free number within them, the message naming what they belong to.
IndexDef ofParent(IndexDef d, const char *parent)
{
    d.within = d.columns;
    d.within.removeAll(d.own);
    d.parent = QString::fromUtf8(parent);
    return d;
}

using IndexStep::Group;
bool duplicateGroups(const IndexDef &d, QVector<Group> *groups) { return IndexStep::DuplicateGroups(d, groups); }
bool execute(const QString &sql, const QVariantList &params = {}) { return IndexStep::Execute(sql, params); }

// The tables holding the rank column, as the index step of this connection's open left them.
QSet<QString> &rankedTables()
{
    static QSet<QString> tables;
    return tables;
}

// The first column of each table's primary key on a server, as the same step left them.
QHash<QString, QString> &primaryLeads()
{
    static QHash<QString, QString> leads;
    return leads;
}

// Adds the rank column to table when it lacks it (0 in every row).
bool ensureRankColumn(const QString &table)
{
    const QString rank = QLatin1String(DuplicateRankColumn);
    if (SharedDatabase->query(Db::SqlStatement(QStringLiteral("select ") + rank + QStringLiteral(" from ") + table
                                               + QStringLiteral(" where 1 = 0")),
                              SharedRecordset)) {
        SharedRecordset.close();
        return true;
    }
    SharedRecordset.close();
    const bool missing = SharedDatabase->lastError().missingObject;
    SharedDatabase->clearError();
    return missing && execute(QStringLiteral("alter table ") + table + QStringLiteral(" add ") + rank + QStringLiteral(" integer not null default 0"));
}

// Gives every row of each group but the first stored a rank of its own (1, 2 ... in the order
// they were stored), the first keeping 0: a read of the number or code finds first the row it
// found first before. The rank column is added when missing. No row is removed, and none
// changes its number.
bool rankDuplicates(const IndexDef &d, const QVector<Group> &groups)
{
    const QString rank = QLatin1String(DuplicateRankColumn);
    if (!ensureRankColumn(d.table))
        return false;
    // One row of those the condition finds, the first stored.
    auto first = [&](const QString &set, const QString &where) { return IndexStep::UpdateFirst(d.table, set, where, false); };
    qint64 moved = 0;
    for (const Group &g : groups) {
        QString where;
        for (const QString &c : d.columns)
            where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + c + QStringLiteral(" = ?");
        const QString free = where + QStringLiteral(" and ") + rank + QStringLiteral(" = 0");
        // A rank left by an earlier run that stopped half way is given again from 0; the first
        // row stands aside (-1) while the others are ranked after it.
        if (!execute(QStringLiteral("update ") + d.table + QStringLiteral(" set ") + rank + QStringLiteral(" = 0 where ") + where, g.values)
            || !execute(first(rank + QStringLiteral(" = -1"), where), g.values))
            return false;
        for (qint64 i = 1; i < g.rows; ++i) {
            QVariantList params{i};
            params += g.values;
            if (!execute(first(rank + QStringLiteral(" = ?"), free), params))
                return false;
            ++moved;
        }
        if (!execute(QStringLiteral("update ") + d.table + QStringLiteral(" set ") + rank + QStringLiteral(" = 0 where ") + where
                         + QStringLiteral(" and ") + rank + QStringLiteral(" = -1"),
                     g.values))
            return false;
    }
    qWarning("%s: %lld rows whose number an earlier row holds, kept and ranked in %s",
             qPrintable(d.table), static_cast<long long>(moved), DuplicateRankColumn);
    return true;
}

QVector<IndexDef> buildIndexes()
{
    // The task numbers are taken over the live and the history rows, in the turn of the task writers.
    IndexDef tasks = numbered(beside(key("qx_taches_desc", {"noid"})), "noid", "{tache}", {"commentaire"});
    tasks.alsoIn = QStringLiteral("histo_taches_desc");
    tasks.turn = QLatin1String(lecturesbase::TaskWritersTurn);
    // Two workstations never store one user code twice. The codes are stored scrambled.
    IndexDef users = key("qx_utilisateurs", {"codeutil"}, "codes des utilisateurs");
    users.scrambled = true;
    IndexDef groups = numbered(key("qx_groupes", {"nogroupe"}), "nogroupe", "groupe", {"codegroupe"});
    groups.scrambled = true;
    // A message goes to each of its recipients under one number, taken over every message.
    IndexDef messages = numbered(key("qx_messages", {"noidmessage", "utildest"}), "noidmessage", "message", {"titre"});
    return {
        // The board's and the statistics' joins from a task to its parts, and the look-ups.
        // The cost reports name the task index in their statement: it stays beside the key.
        ix("qx_taches_desc", {"noid"}), tasks,
        ix("qx_taches_desc", {"noidper"}), ix("qx_taches_desc", {"noidtache"}),
        ix("qx_taches_dates", {"noid"}), ix("qx_taches_dates", {"datedeb"}),
        // The board reads a period's slices and the tasks' links from these alone, without a
        // look-up of the table's row for each (also the end-date and task-number indexes). Its
        // read of the slices names this one and the task-number index on a server.
        named(ix("qx_taches_dates", {"datefin", "datedeb", "noid", "noiddate", "nbjours", "nbheures"}),
              "ix_qx_taches_dates_period"),
        ix("qx_taches_ressources", {"noid", "noidressource"}), ix("qx_taches_ressources", {"noidressource"}),
        ix("qx_taches_clients", {"noid", "noidsoc"}), ix("qx_taches_clients", {"noidsoc"}),
        ix("qx_taches_couts", {"noidtache"}),
        ix("qx_periode", {"noid"}),
        ix("qx_alertes", {"noid"}), ix("qx_alertes", {"noidtype"}),
        numbered(key("qx_societes", {"noidsoc"}), "noidsoc", "{client}", {"libsoc"}),
        numbered(key("qx_ressources", {"noid"}), "noid", "{ressource}", {"libelle"}),
        // A client's contacts, contracts and free data are read by its number.
        ix("qx_contactsoc", {"noidsoc"}), ix("qx_contratsoc", {"noidsoc"}), ix("qx_donneesoc", {"noidsoc"}),
        ix("qx_equipes_ress", {"noequipe"}), ix("qx_etapes_taches", {"noetape"}),
        // The message poll reads a user's undelivered rows; deliveries and deletes go by
        // number and recipient; the purge by the two delete flags.
        ix("qx_messages", {"utildest", "archivedest"}), messages,
        ix("qx_messages", {"suppdest", "suppemett"}),
        // One holder for a record's lock.
        key("qx_verrou", {"typeverrou", "noid"}),
        // A snapshot of the undo history is read by computer and number, and numbered there.
        copiesOf(key("histo_taches_desc", {"nomordi", "nohisto"}), "qx_taches_desc"), ix("histo_taches_dates", {"nomordi", "nohisto"}),
        ix("histo_taches_ressources", {"nomordi", "nohisto"}), ix("histo_taches_clients", {"nomordi", "nohisto"}),
        ix("histo_taches_couts", {"nomordi", "nohisto"}), ix("histo_periode", {"nomordi", "nohisto"}),
        ix("histo_alertes", {"nomordi", "nohisto"}),
        users, groups,
        // Catalogue numbers and codes taken as the highest plus one, or typed: one row each.
        numbered(key("qx_joursferies", {"noferie"}), "noferie", "jour férié", {"libelle"}),
        numbered(key("qx_horpredef", {"noidpredef"}), "noidpredef", "horaire prédéfini", {"libpredef"}),
        numbered(key("qx_profil", {"noidprofil"}), "noidprofil", "profil horaire", {"libprofil"}),
        key("qx_conges", {"code"}, "types de congé"),
        numbered(key("qx_taches", {"noidtache"}), "noidtache", "type de {tache}", {"libtache"}),
        numbered(key("qx_etapes", {"noetape"}), "noetape", "étape", {"libetape"}),
        numbered(key("qx_couts", {"noid"}), "noid", "coût", {"libcout"}),
        numbered(key("qx_competences", {"noid"}), "noid", "compétence", {"libelle"}),
        key("qx_urgences", {"code"}, "urgences"),
        numbered(key("qx_zones", {"noidzone"}), "noidzone", "zone", {"libzone"}),
        numbered(key("qx_equipes", {"noequipe"}), "noequipe", "équipe", {"libequipe"}),
        key("qx_civilites", {"numero"}), key("qx_contrats", {"code"}, "types de contrat"),
        key("qx_fonctions", {"code"}, "fonctions"), key("qx_services", {"code"}, "services"), key("qx_secteurs", {"code"}, "secteurs"),
        key("qx_typedoc", {"code"}, "types de document"), key("qx_libre1", {"code"}, "valeurs du champ libre 1"),
        key("qx_libre2", {"code"}, "valeurs du champ libre 2"), key("qx_libre3", {"code"}, "valeurs du champ libre 3"),
        key("qx_libre4", {"code"}, "valeurs du champ libre 4"), key("qx_tabledonne1", {"code"}, "valeurs de la donnée libre 1"),
        key("qx_tabledonne2", {"code"}, "valeurs de la donnée libre 2"), key("qx_typememo", {"code"}, "types de mémo"),
        key("qx_contrattravail", {"code"}, "contrats de travail"), key("qx_domaines", {"code"}, "domaines de compétence"),
        key("qx_parentes", {"code"}, "parentés"), key("qx_villes", {"code"}, "villes"), key("qx_projets", {"code"}, "projets"),
        key("qx_chlibres", {"typechlibre"}), key("qx_donneeslibres", {"typedonnee"}),
        // One row a code: of a code an older database stored twice, the later row ranks last.
        key("qx_remplacement", {"code"}, "mots des entités"),
        // A client's free fields, and the rows numbered within their client or resource.
        key("qx_libresoc", {"noidsoc"}),
        ofParent(numbered(key("qx_contactsoc", {"noidsoc", "idcontact"}), "idcontact", "contact", {"nomcont", "prenomcont"}), "{client}"),
        ofParent(numbered(key("qx_contratsoc", {"noidsoc", "rgpcont"}), "rgpcont", "contrat", {"codecontrat", "refinterne"}), "{client}"),
        ofParent(numbered(key("qx_donneesoc", {"noidsoc", "rgdonnee"}), "rgdonnee", "donnée", {"ch1"}), "{client}"),
        ofParent(numbered(key("qx_memosoc", {"noidsoc", "noressource", "rgmemo"}), "rgmemo", "mémo", {"titrememo"}), "fiche"),
        ofParent(numbered(key("qx_documents", {"noidsoc", "noressource", "rgdoc"}), "rgdoc", "document", {"chemin"}), "fiche"),
        ofParent(numbered(key("qx_ayants", {"noidsoc", "noidressource", "rgayant"}), "rgayant", "ayant droit", {"nomayant", "prenomayant"}), "fiche"),
        ofParent(numbered(key("qx_resscontrat", {"noressource", "nocontrat"}), "nocontrat", "contrat de travail", {"codecontrat"}), "{ressource}"),
        // The one change stamp row.
        key("qx_refresh", {"norefresh"}),
        // Whether a leave type is still used.
        ix("qx_taches_desc", {"codeconge"}),
    };
}

struct Catalog {
    QSet<QString> tables;    // lower case
    QSet<QString> indexes;   // lower case
    QSet<QString> primaries; // the tables with a primary key (on a server), lower case
    QHash<QString, QString> primaryLeads; // table: the first column of its primary key, lower case
    QSet<QString> overRank;  // "table:index" of the keys that take in the rank ("table:primary" on a server)
    QSet<QString> ranked;    // the tables holding the rank column

    // A key is there under its name, or as its table's primary key.
    bool keyed(const IndexDef &d) const
    {
        return indexes.contains(d.name) || (d.unique && DatabaseKind == Db::BackendKind::MySql && primaries.contains(d.table));
    }
    QString keyName(const IndexDef &d) const
    {
        return d.table + QLatin1Char(':') + (indexes.contains(d.name) ? d.name : QStringLiteral("primary"));
    }
    bool takesRank(const IndexDef &d) const { return overRank.contains(keyName(d)); }
};

// Runs a catalogue read and hands each row to take.
bool readRows(const QString &sql, const std::function<void(const QVariantList &)> &take)
{
    SharedSqlText = Db::SqlStatement(sql);
    SharedRecordset.close();
    if (!IndexStep::again([&] { return SharedDatabase->query(SharedSqlText, SharedRecordset); })) {
        qWarning("index step read failed: %s: %s", qPrintable(sql.left(160)), qPrintable(SharedDatabase->lastError().description));
        SharedRecordset.close();
        SharedDatabase->clearError();
        return false;
    }
    for (const QVariantList &row : SharedRecordset.rows())
        if (!row.isEmpty())
            take(row);
    SharedRecordset.close();
    return true;
}

bool readNames(const QString &sql, QSet<QString> &into)
{
    return readRows(sql, [&](const QVariantList &row) { into.insert(row.at(0).toString().toLower()); });
}

bool readCatalog(Catalog &c)
{
    const QString rank = QLatin1String(DuplicateRankColumn);
    switch (DatabaseKind) {
    case Db::BackendKind::SqliteFile:
        // type, name, table, statement: the rank shows in the statement of its table and keys.
        return readRows(QStringLiteral("select type, name, tbl_name, sql from sqlite_master where type in ('table', 'index')"),
                        [&](const QVariantList &row) {
                            const QString name = row.value(1).toString().toLower(), table = row.value(2).toString().toLower();
                            const bool withRank = row.value(3).toString().contains(rank, Qt::CaseInsensitive);
                            if (row.value(0).toString() == QLatin1String("table")) {
                                c.tables.insert(name);
                                if (withRank)
                                    c.ranked.insert(name);
                            } else {
                                c.indexes.insert(name);
                                if (withRank)
                                    c.overRank.insert(table + QLatin1Char(':') + name);
                            }
                        });
    case Db::BackendKind::MySql:
        // table, and the rank column when the table holds it.
        return readRows(QStringLiteral("select t.table_name, c.column_name from information_schema.tables t "
                                       "left join information_schema.columns c on c.table_schema = t.table_schema "
                                       "and c.table_name = t.table_name and c.column_name = '")
                            + rank + QStringLiteral("' where t.table_schema = database()"),
                        [&](const QVariantList &row) {
                            const QString table = row.value(0).toString().toLower();
                            c.tables.insert(table);
                            if (!row.value(1).isNull())
                                c.ranked.insert(table);
                        })
               // index, table, column, position: a row per column of each index.
               && readRows(QStringLiteral("select index_name, table_name, column_name, seq_in_index from information_schema.statistics "
                                          "where table_schema = database()"),
                           [&](const QVariantList &row) {
                               const QString name = row.value(0).toString().toLower(), table = row.value(1).toString().toLower();
                               c.indexes.insert(name);
                               if (name == QLatin1String("primary")) {
                                   c.primaries.insert(table);
                                   if (row.value(3).toInt() == 1)
                                       c.primaryLeads.insert(table, row.value(2).toString().toLower());
                               }
                               if (row.value(2).toString().compare(rank, Qt::CaseInsensitive) == 0)
                                   c.overRank.insert(table + QLatin1Char(':') + name);
                           });
    case Db::BackendKind::SqlServer:
        return readNames(QStringLiteral("select name from sys.tables"), c.tables)
               && readNames(QStringLiteral("select name from sys.indexes where name is not null"), c.indexes);
    }
    return false;
}

// What the step changed in the rows of this open, told at its end in one message: the codes
// that the rebuild of the text indexes or a key made now found equal, and the rows given
// numbers of their own.
struct Notes {
    bool reindexed = false;        // the file's text indexes were built under today's comparison
    QStringList codes;             // a part per table: its label, then a line per code
    QSet<QString> named;           // the indexes named already
    QVector<IndexStep::Renumbered> renumbered;
};
Notes &notes()
{
    static Notes n;
    return n;
}

// A part of the message: what the rows are, then a line per group of their spellings.
QString codesPart(const QString &label, const IndexDef &d, const QStringList &groups)
{
    const QString what = label.isEmpty() ? QStringLiteral("table %1 (%2)").arg(d.table, d.columns.join(QStringLiteral(", "))) : label;
    return what.left(1).toUpper() + what.mid(1) + QStringLiteral(" :\n") + groups.join(QLatin1Char('\n'));
}

QString spellingsLine(QStringList spellings)
{
    spellings.sort();
    return QStringLiteral("«\u00a0") + spellings.join(QStringLiteral("\u00a0», «\u00a0")) + QStringLiteral("\u00a0»");
}

// The codes of d's groups as stored, a line per group; false when a read failed.
bool storedSpellings(const IndexDef &d, const QVector<Group> &groups, QStringList *lines)
{
    QString where;
    for (const QString &c : d.columns)
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + c + QStringLiteral(" = ?");
    for (const Group &g : groups) {
        // Stored scrambled, they are not shown.
        if (d.scrambled) {
            *lines << QStringLiteral("%1 lignes sous un même code").arg(g.rows);
            continue;
        }
        Db::Recordset rs;
        if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select ") + d.columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + d.table
                                                        + QStringLiteral(" where ") + where,
                                                    g.values),
                                   rs)) {
            SharedDatabase->clearError();
            return false;
        }
        QStringList spellings;
        for (const QVariantList &row : rs.rows()) {
            QStringList cols;
            for (const QVariant &v : row)
                cols << v.toString();
            spellings << cols.join(QStringLiteral(", "));
        }
        *lines << spellingsLine(spellings);
    }
    return true;
}

// Whether another workstation that opened the database at the same time has made the index or
// key of d since this one read the catalog (then in cat, as that one made it).
bool madeMeanwhile(const IndexDef &d, Catalog &cat)
{
    const QString rank = QLatin1String(DuplicateRankColumn);
    bool found = false;
    switch (DatabaseKind) {
    case Db::BackendKind::SqliteFile:
        readRows(QStringLiteral("select sql from sqlite_master where type = 'index' and name = '%1'").arg(d.name), [&](const QVariantList &row) {
            found = true;
            cat.indexes.insert(d.name);
            if (row.value(0).toString().contains(rank, Qt::CaseInsensitive))
                cat.overRank.insert(cat.keyName(d));
        });
        break;
    case Db::BackendKind::MySql:
        // index, column, position
        readRows(QStringLiteral("select index_name, column_name, seq_in_index from information_schema.statistics where table_schema = database() "
                                "and table_name = '%1' and index_name in (%2'%3')")
                     .arg(d.table, d.unique ? QStringLiteral("'PRIMARY', ") : QString(), d.name),
                 [&](const QVariantList &row) {
                     found = true;
                     const QString name = row.value(0).toString().toLower();
                     cat.indexes.insert(name);
                     if (name == QLatin1String("primary")) {
                         cat.primaries.insert(d.table);
                         if (row.value(2).toInt() == 1)
                             cat.primaryLeads.insert(d.table, row.value(1).toString().toLower());
                     }
                     if (row.value(1).toString().compare(rank, Qt::CaseInsensitive) == 0)
                         cat.overRank.insert(d.table + QLatin1Char(':') + name);
                 });
        break;
    case Db::BackendKind::SqlServer:
        break;
    }
    return found;
}

// Creates the key of d, on its columns, or on its columns and the rank where rows share them
// (or withRank, the key of copies whose rows' key takes it in). On a server a table without a
// primary key gets it as its primary key: the rows are then stored in its order, which the
// reads of a range of numbers and the joins on them go through as quickly as through the older
// index, and a cluster's nodes find each changed row by it.
bool createKey(const IndexDef &d, bool withRank, Catalog &cat)
{
    QVector<Group> groups;
    if (!duplicateGroups(d, &groups))
        return false;
    QStringList cols = d.columns;
    // Codes that this key finds equal, named once: the rebuild of the text indexes has named
    // those of the keys the file had.
    QStringList spellings;
    if (!groups.isEmpty() && !d.label.isEmpty() && !notes().named.contains(d.name) && storedSpellings(d, groups, &spellings)) {
        notes().codes << codesPart(d.label, d, spellings);
        notes().named.insert(d.name);
    }
    if (!groups.isEmpty() || withRank) {
        if (!(groups.isEmpty() ? ensureRankColumn(d.table) : rankDuplicates(d, groups)))
            return false;
        cat.ranked.insert(d.table);
        cols << QLatin1String(DuplicateRankColumn);
    }
    const bool primary = DatabaseKind == Db::BackendKind::MySql && !cat.primaries.contains(d.table);
    bool made = false;
    if (primary && execute(QStringLiteral("alter table %1 add primary key (%2)").arg(d.table, cols.join(QLatin1Char(','))))) {
        cat.primaries.insert(d.table);
        cat.primaryLeads.insert(d.table, cols.first().toLower());
        made = true;
    } else if (madeMeanwhile(d, cat)) {
        return true;
    } else {
        made = execute(QStringLiteral("create unique index %1 on %2 (%3)").arg(d.name, d.table, cols.join(QLatin1Char(','))));
        if (made)
            cat.indexes.insert(d.name);
        else
            return madeMeanwhile(d, cat);
    }
    if (made && cols.size() > d.columns.size())
        cat.overRank.insert(cat.keyName(d));
    return made;
}

// Makes the key of d again, over cols, in one step: on the file inside a transaction, on a
// server in one statement.
bool remakeKey(const IndexDef &d, const QStringList &cols, Catalog &cat)
{
    const QString list = cols.join(QLatin1Char(','));
    bool made = false;
    if (DatabaseKind == Db::BackendKind::SqliteFile) {
        made = Tx::Run(*SharedDatabase, [&] {
                   return execute(QStringLiteral("drop index ") + d.name)
                                  && execute(QStringLiteral("create unique index %1 on %2 (%3)").arg(d.name, d.table, list))
                              ? Tx::Outcome::Done
                              : Tx::Outcome::WriteFailed;
               }) == Tx::Outcome::Done;
    } else if (cat.keyName(d).endsWith(QLatin1String(":primary"))) {
        made = execute(QStringLiteral("alter table %1 drop primary key, add primary key (%2)").arg(d.table, list));
    } else {
        made = execute(QStringLiteral("alter table %1 drop index %2, add unique index %2 (%3)").arg(d.table, d.name, list));
    }
    if (made) {
        if (cols.size() > d.columns.size())
            cat.overRank.insert(cat.keyName(d));
        else
            cat.overRank.remove(cat.keyName(d));
    }
    return made;
}

// A key that is there: one that took in the rank gets its columns alone again once no two rows
// share them (a user made the codes differ, or removed a row of a number held twice); the key
// of copies takes the rank in while its rows' key does. False when a change failed.
bool settleKey(const IndexDef &d, bool withRank, Catalog &cat)
{
    if (DatabaseKind == Db::BackendKind::SqlServer)
        return true;
    const bool over = cat.takesRank(d);
    if (!over && !withRank)
        return true;
    if (over && withRank)
        return true;
    if (withRank) {
        if (!ensureRankColumn(d.table))
            return false;
        cat.ranked.insert(d.table);
        return remakeKey(d, d.columns + QStringList{QLatin1String(DuplicateRankColumn)}, cat);
    }
    QVector<Group> groups;
    if (!duplicateGroups(d, &groups))
        return false;
    return !groups.isEmpty() || remakeKey(d, d.columns, cat);
}

// The commit marks of a server: a connection whose commit's answer is lost looks up its mark
// there to tell whether the commit landed; without the table it cannot tell, and nothing else
// changes. A row holds the time of its session's last mark: one that no session has written for
// a day was left by a session that ended without removing it (its connection lost, its program
// stopped), and goes when a workstation connects.
void ensureCommitMarks(const Catalog &cat)
{
    if (DatabaseKind != Db::BackendKind::MySql)
        return;
    Db::Database &db = *SharedDatabase;
    const QString table = QLatin1String(Db::CommitMarkTable);
    const QString time = QStringLiteral("datemaj datetime not null default current_timestamp on update current_timestamp");
    if (!cat.tables.contains(table)) {
        execute(QStringLiteral("create table if not exists ") + table + QStringLiteral(" (noid bigint not null primary key, numtx bigint not null, ")
                + time + QLatin1Char(')'));
        return;
    }
    if (db.execute(Db::SqlStatement(QStringLiteral("delete from ") + table + QStringLiteral(" where datemaj < now() - interval 1 day"))))
        return;
    // The table of an older build, without the time: its rows take the present one, and the
    // marks of older builds keep filling it.
    const bool older = db.lastError().missingObject;
    db.clearError();
    if (older)
        execute(QStringLiteral("alter table ") + table + QStringLiteral(" add ") + time);
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The unique indexes of the file whose key holds a text column (their columns in key order).
// An index on an expression, or one that the engine made for a constraint, is left out: it
// can be neither read nor dropped here, and the rebuild fails on it.
bool uniqueTextIndexes(QVector<IndexDef> *out)
{
    Db::Recordset tables;
    if (!SharedDatabase->query(Db::SqlStatement("select distinct tbl_name from sqlite_master where type = 'index' and sql is not null"), tables))
        return false;
    for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
        Db::Recordset list; // seq, name, unique, ...
        if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("pragma index_list(") + quotedName(tables.text(0)) + QLatin1Char(')')), list))
            return false;
        for (list.moveFirst(); !list.eof(); list.moveNext()) {
            if (list.toInt(2) != 1 || list.text(1).startsWith(QLatin1String("sqlite_autoindex_")))
                continue;
            IndexDef d;
            d.name = list.text(1);
            d.table = tables.text(0);
            d.unique = true;
            Db::Recordset info; // seqno, cid, name, desc, coll, key
            if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("pragma index_xinfo(") + quotedName(d.name) + QLatin1Char(')')), info))
                return false;
            bool onText = false, onExpression = false;
            for (info.moveFirst(); !info.eof(); info.moveNext()) {
                if (info.toInt(5) != 1)
                    continue;
                onExpression = onExpression || info.isNull(2);
                onText = onText || info.text(4).compare(QLatin1String(Db::SqliteNoCaseCollation), Qt::CaseInsensitive) == 0;
                d.columns << info.text(2);
            }
            if (!onText || onExpression)
                continue;
            for (const IndexDef &known : indexes())
                if (known.name.compare(d.name, Qt::CaseInsensitive) == 0)
                    d.label = known.label;
            *out << d;
        }
    }
    return true;
}

// The rows of a unique index that its key now finds equal: a line per key, its stored
// spellings. The table is read without its indexes, which may hold an older order.
bool equalRows(const IndexDef &d, QStringList *groups)
{
    QStringList cols, present;
    for (const QString &c : d.columns) {
        cols << quotedName(c);
        present << quotedName(c) + QStringLiteral(" is not null");
    }
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select group_concat(") + cols.join(QStringLiteral(" || ', ' || "))
                                                + QStringLiteral(", char(31)) from ") + quotedName(d.table) + QStringLiteral(" not indexed where ")
                                                + present.join(QStringLiteral(" and ")) + QStringLiteral(" group by ") + cols.join(QLatin1Char(','))
                                                + QStringLiteral(" having count(*) > 1")),
                               rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        *groups << spellingsLine(rs.text(0).split(QChar(31)));
    }
    return true;
}

} // namespace

const QVector<IndexDef> &indexes()
{
    static const QVector<IndexDef> all = buildIndexes();
    return all;
}

bool HasRankColumn(const QString &table) { return rankedTables().contains(table); }

bool PrimaryKeyLeadsWith(const QString &table, const QString &column)
{
    return primaryLeads().value(table) == column;
}

void ForgetRankColumns()
{
    rankedTables().clear();
    primaryLeads().clear();
    notes() = Notes();
}

namespace {
// The one message of what this open changed in the rows, once.
void tellNotes()
{
    Notes told = std::exchange(notes(), Notes());
    QStringList parts;
    if (!told.codes.isEmpty())
        parts << (told.reindexed ? QStringLiteral("Les textes de la base sont désormais comparés sans tenir compte des accents ni des majuscules, "
                                                  "comme sur un serveur. Ces valeurs, différentes jusqu'ici, sont maintenant identiques :\n")
                                 : QStringLiteral("Ces valeurs sont enregistrées plusieurs fois, ou identiques sans tenir compte des accents ni "
                                                  "des majuscules :\n"))
                     + QStringLiteral("\n") + told.codes.join(QStringLiteral("\n\n"))
                     + QStringLiteral("\n\nAucune donnée n'a été supprimée, mais chacune de ces valeurs désigne maintenant les mêmes lignes. "
                                      "Remplacez les doublons par des valeurs distinctes.");
    if (!told.renumbered.isEmpty())
        parts << IndexStep::RenumberedText(told.renumbered);
    if (!parts.isEmpty())
        Msg::MsgBox(parts.join(QStringLiteral("\n\n")), Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
}
} // namespace

int EnsureIndexes()
{
    Catalog cat;
    if (!readCatalog(cat)) {
        Msg::MsgBox(QStringLiteral("Impossible de lire la liste des index de la base"), Msg::Ok | Msg::Exclamation,
                    QStringLiteral("Attention"));
        return 0;
    }
    ensureCommitMarks(cat);
    // The named turns of the writers (see Tx::RunSerialised): one row per name.
    if (DatabaseKind == Db::BackendKind::MySql && !cat.tables.contains(QLatin1String(Tx::TurnTable)))
        execute(QStringLiteral("create table if not exists ") + QLatin1String(Tx::TurnTable)
                + QStringLiteral(" (nomtour varchar(64) not null primary key, notour bigint not null)") + wordsFor(DatabaseKind).tableOptions);
    int created = 0;
    QStringList failed;
    for (const IndexDef &d : indexes()) {
        // A table that a current database lacks is not created here, and gets no index.
        if (!cat.tables.contains(d.table))
            continue;
        bool withRank = false;
        if (!d.copiesOf.isEmpty())
            for (const IndexDef &live : indexes())
                if (live.unique && live.table == d.copiesOf)
                    withRank = cat.keyed(live) && cat.takesRank(live);
        // Rows that share a number get numbers of their own first (a key over the number alone
        // holds none such); when that fails they are ranked as before.
        if (d.unique && !d.own.isEmpty() && !(cat.keyed(d) && !cat.takesRank(d))
            && !IndexStep::GiveOwnNumbers(d, cat.ranked.contains(d.table), &notes().renumbered))
            failed << d.name;
        if (cat.keyed(d)) {
            if (d.unique && !settleKey(d, withRank, cat))
                failed << d.name;
            continue;
        }
        bool made = false;
        if (d.unique) {
            made = createKey(d, withRank, cat);
        } else {
            SharedSqlText = Db::SqlStatement(QStringLiteral("create index %1 on %2 (%3)").arg(d.name, d.table, d.columns.join(QLatin1Char(','))));
            made = IndexStep::again([] { return SharedDatabase->execute(SharedSqlText); });
            SharedDatabase->clearError();
            if (made)
                cat.indexes.insert(d.name);
            else if (madeMeanwhile(d, cat))
                continue;
        }
        if (made)
            ++created;
        else
            failed << d.name;
    }
    rankedTables() = cat.ranked;
    primaryLeads() = cat.primaryLeads;
    // The older index of a key's columns only slows the writes down once the key is there.
    for (const IndexDef &d : indexes()) {
        if (!d.unique || !cat.keyed(d) || !cat.indexes.contains(d.replaces))
            continue;
        execute(DatabaseKind == Db::BackendKind::SqliteFile ? QStringLiteral("drop index ") + d.replaces
                                                            : QStringLiteral("drop index %1 on %2").arg(d.replaces, d.table));
    }
    // The indexes only speed the work up: the open goes on without them.
    if (!failed.isEmpty())
        Msg::MsgBox(QStringLiteral("Impossible de créer les index : ") + failed.join(QStringLiteral(", ")),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Attention"));
    tellNotes();
    return created;
}

bool RebuildTextIndexes()
{
    struct Clash {
        IndexDef index;
        QStringList groups;
    };
    QVector<Clash> clashes;
    QString error;
    const Tx::Outcome done = Tx::Run(*SharedDatabase, [&] {
        clashes.clear();
        const Db::SqlStatement reindex(QStringLiteral("reindex ") + QLatin1String(Db::SqliteNoCaseCollation));
        if (SharedDatabase->execute(reindex))
            return Tx::Outcome::Done;
        if (!Tx::DuplicateKey(SharedDatabase->lastError(), Db::BackendKind::SqliteFile))
            return Tx::Outcome::WriteFailed;
        SharedDatabase->clearError();
        QVector<IndexDef> unique;
        if (!uniqueTextIndexes(&unique))
            return Tx::Outcome::ReadFailed;
        for (const IndexDef &d : unique) {
            Clash c{d, {}};
            if (!equalRows(d, &c.groups))
                return Tx::Outcome::ReadFailed;
            if (c.groups.isEmpty())
                continue;
            if (!SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop index ") + quotedName(d.name))))
                return Tx::Outcome::WriteFailed;
            clashes << c;
        }
        return SharedDatabase->execute(reindex) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    }, &error);
    if (done != Tx::Outcome::Done) {
        qWarning("rebuilding the text indexes failed: %s", qPrintable(error));
        return false;
    }
    // Told with what the index step changes next.
    notes().reindexed = true;
    for (const Clash &c : clashes) {
        notes().codes << codesPart(c.index.label, c.index, c.groups);
        notes().named.insert(c.index.name.toLower());
        qWarning("unique index %s dropped: its rows are equal under the text comparison", qPrintable(c.index.name));
    }
    return true;
}

} // namespace Schema
