/*
 * Writes the rows that board tests start from, through the shared database connection.
 * ensureTables comes first and adds missing tables and columns. The add and link helpers then
 * build a map of column values and hand it to insert, the one place that writes rows. insert looks
 * up the real columns of the table through columnsOf, which caches them per table. Only
 * ensureTables empties that cache, so run it again after another database is opened.
 */
#include "boardfixture.h"
#include "core/sharedstate.h"
#include <QHash>
#include <QtDebug>

namespace BoardFixture {

namespace {

// Decides the value insert gives a column the caller left out: "/" for Text, 0 for Number, 1
// January 1900 for Date.
enum Kind { Text, Number, Date };

struct TableDef {
    const char *name;
    const char *columns; // "name kind,..." with kind t (text), n (number), d (date)
};

// The columns the board reads, for tables the schema routine has not created yet.
const TableDef Tables[] = {
    {"qx_taches_desc", "noid n,noidtache n,urgence t,codeprojet t,commentaire t,codeconge t,blocage n,"
                       "noidper n,dtdebper d,dtfinper d,origine n,noalerte n,effect n,noidprospect n,blocadm n"},
    {"qx_taches_dates", "noid n,noiddate n,datedeb d,datefin d,nbjours n,nbheures n"},
    {"qx_taches_ressources", "noid n,noidressource n"},
    {"qx_taches_clients", "noid n,noidsoc n"},
    {"qx_taches", "noidtache n,libtache t,coulfond n,coultexte n"},
    {"qx_conges", "code t,libelle t,coulfond n,coultexte n"},
    {"qx_urgences", "code t,libelle t,coulfond n,coultexte n"},
    {"qx_projets", "code t,libelle t"},
    {"qx_secteurs", "code t,libelle t"},
    {"qx_zones", "noidzone n,libzone t,coulfond n,coultexte n"},
    {"qx_societes", "noidsoc n,typesoc n,libsoc t,sexecont n,nomcont t,prenomcont t,adrsoc t,cpsoc t,villesoc t,"
                    "coulfond n,coultexte n,noidzone n,cloture n,secteursoc t,nomico t"},
    {"qx_ressources", "noid n,typeressource n,libelle t,nomressource t,prenomressource t,adrressource t,"
                      "cpressource t,villeressource t,coulfond n,coultexte n,nomico t"},
    {"qx_joursferies", "noferie n,dateferie d,libelle t,repet n"},
    {"qx_equipes", "noequipe n,libequipe t"},
    {"qx_equipes_ress", "noequipe n,noressource n"},
    {"qx_etapes", "noetape n,libetape t"},
    {"qx_etapes_taches", "noetape n,notache n,typecrit n"},
    {"qx_tableprospect", "nomtable t"},
    {"qx_paramplan", "hordeb t,horfin t,durjour t,jourstrav t,hordmatmens t,horfmatmens t,hordapmens t,"
                     "horfapmens t,hordmatann t,horfapann t"},
    {"qx_periode", "noid n,hordeb t,horfin t,jourfin n,periodicite n,typequot n,jourquot n,jourhebdo n,jour t,"
                   "typemois n,jourmois n,jourfinmois n,mois t,jourmoisan n,moisan n,datedeb d,datefin d"},
};

// Keys are lower case at both levels, table and column. A table that could not be read is kept
// with an empty set, so it is not asked for again until the cache is cleared.
QHash<QString, QHash<QString, Kind>> g_columns; // per table, filled on first insert

// Works on parts of the declared type, so one test covers both back-ends: "varchar(255)" contains
// "char" and is Text, "datetime" is Date. What matches nothing, such as "integer" or "real",
// counts as Number.
Kind kindOfType(const QString &type)
{
    const QString t = type.toLower();
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return Date;
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")) || t.contains(QLatin1String("clob"))
        || t.contains(QLatin1String("memo")))
        return Text;
    return Number;
}

// Pass the table name in lower case, as the cache is searched with it unchanged. The reference
// points into g_columns: do not keep it across a clear or a lookup that may add a table.
const QHash<QString, Kind> &columnsOf(const QString &table)
{
    auto it = g_columns.find(table);
    if (it != g_columns.end())
        return *it;
    Db::Recordset rs;
    if (SharedDatabase->kind() == Db::BackendKind::SqliteFile) {
        QHash<QString, Kind> cols;
        if (SharedDatabase->query(Db::SqlStatement(QStringLiteral("pragma table_info(") + table + QStringLiteral(")")), rs))
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                cols.insert(rs.text(QStringLiteral("name")).toLower(), kindOfType(rs.text(QStringLiteral("type"))));
        g_columns.insert(table, cols);
    } else {
        // Every table's columns in one statement: the test server has been seen to crash, now
        // and then, in the temporary table of a catalogue query, so the fixture asks once.
        if (SharedDatabase->query(Db::SqlStatement("select table_name,column_name,data_type from information_schema.columns "
                                                   "where table_schema = database()"),
                                  rs))
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                g_columns[rs.text(0).toLower()].insert(rs.text(1).toLower(), kindOfType(rs.text(2)));
        // A table the catalogue does not list still needs an entry, or the find at the end would
        // have nothing to return.
        if (!g_columns.contains(table))
            g_columns.insert(table, {});
    }
    // A failed lookup must not leave its error behind for the statement that follows.
    SharedDatabase->clearError();
    return *g_columns.find(table);
}

// The condition 1 = 0 matches no row, so only the success of the statement counts, and the same
// text serves both back-ends. A query that fails for another reason also reads as a missing table.
bool tableExists(const QString &table)
{
    Db::Recordset rs;
    const bool ok = SharedDatabase->query(Db::SqlStatement(QStringLiteral("select * from ") + table + QStringLiteral(" where 1 = 0")), rs);
    SharedDatabase->clearError();
    return ok;
}

} // namespace

// Goes through Tables in order: an existing table only gains the columns it lacks, an absent one
// is created whole. It stops with false at the first table that cannot be created; those made
// before it stay.
bool ensureTables()
{
    // The cache may still describe a database opened earlier.
    g_columns.clear();
    const bool sqlite = SharedDatabase->kind() == Db::BackendKind::SqliteFile;
    for (const TableDef &t : Tables) {
        const QString name = QLatin1String(t.name);
        if (tableExists(name)) {
            // Add the columns an older table lacks.
            for (const QString &c : QString::fromLatin1(t.columns).split(QLatin1Char(','))) {
                // "noid n" splits into the name "noid" and the kind "n". The entries in Tables
                // need exactly one space and no blank after a comma.
                const QStringList p = c.split(QLatin1Char(' '));
                if (columnsOf(name).contains(p[0]))
                    continue;
                const QString type = p[1] == QLatin1String("t") ? QStringLiteral("varchar(255)")
                                     : p[1] == QLatin1String("d") ? QStringLiteral("datetime") : QStringLiteral("integer");
                SharedDatabase->execute(Db::SqlStatement(QStringLiteral("alter table ") + name + QStringLiteral(" add ") + p[0]
                                                         + QLatin1Char(' ') + type + QStringLiteral(" null")));
                SharedDatabase->clearError();
                // The cached columns no longer match the altered table, so the next check reads
                // them again.
                g_columns.clear();
            }
            continue;
        }
        QStringList defs;
        for (const QString &c : QString::fromLatin1(t.columns).split(QLatin1Char(','))) {
            const QStringList p = c.split(QLatin1Char(' '));
            QString type = p[1] == QLatin1String("t") ? (sqlite ? QStringLiteral("varchar(255) collate qxnocase")
                                                                : QStringLiteral("varchar(255)"))
                           : p[1] == QLatin1String("d") ? QStringLiteral("datetime") : QStringLiteral("real");
            // Numbers are integers unless the name starts with "nb": nbjours and nbheures stay
            // real and can hold 2.5, while noid becomes an integer.
            if (p[1] == QLatin1String("n") && !p[0].startsWith(QLatin1String("nb")))
                type = QStringLiteral("integer");
            defs << p[0] + QLatin1Char(' ') + type + QStringLiteral(" null");
        }
        QString sql = QStringLiteral("create table ") + name + QStringLiteral(" (") + defs.join(QLatin1Char(',')) + QLatin1Char(')');
        if (!SharedDatabase->execute(Db::SqlStatement(sql))) {
            // The collation name may differ: retry without it.
            SharedDatabase->clearError();
            // Only the SQLite text contains this clause; on the other back-end the same statement
            // is simply tried a second time.
            sql.replace(QStringLiteral(" collate qxnocase"), QString());
            if (!SharedDatabase->execute(Db::SqlStatement(sql))) {
                qWarning() << "cannot create" << name << SharedDatabase->lastError().description;
                SharedDatabase->clearError();
                return false;
            }
        }
    }
    // Tables read before they were complete must not stay cached: the first insert reads the final
    // columns.
    g_columns.clear();
    return true;
}

// Loops over the columns of the table, not over the given values, so each column is written
// explicitly and no database default applies.
bool insert(const QString &table, const QVariantMap &values)
{
    // Held by reference for the whole function, so nothing below may clear or extend g_columns.
    const auto &cols = columnsOf(table);
    QStringList names;
    Db::SqlStatement st;
    QStringList marks;
    QVariantList params;
    // Name, mark and parameter are added in the same pass. The hash has no fixed order, but the
    // nth mark still belongs to the nth name.
    for (auto it = cols.constBegin(); it != cols.constEnd(); ++it) {
        names << it.key();
        QVariant v;
        bool given = false;
        // Keys match whatever their case. If two keys differ only by case, the later one in map
        // order wins.
        for (auto vi = values.constBegin(); vi != values.constEnd(); ++vi)
            if (vi.key().toLower() == it.key()) {
                v = vi.value();
                given = true;
            }
        // Tests whether the key was given, not whether its value is valid: an empty QVariant
        // passed on purpose is kept and not replaced by 0.
        if (!given)
            v = it.value() == Text ? QVariant(QStringLiteral("/"))
                : it.value() == Date ? QVariant(QStringLiteral("1900-01-01 00:00:00"))
                                     : QVariant(0);
        // Dates are stored in the form the program's own codec writes. The neutral date is already
        // a string and passes through unchanged.
        if (v.userType() == QMetaType::QDateTime)
            v = Db::DateCodec::encode(v.toDateTime());
        else if (v.userType() == QMetaType::QDate)
            v = Db::DateCodec::encode(v.toDate());
        marks << QStringLiteral("?");
        params << v;
    }
    // A misspelt key only warns: the row is still inserted, with the neutral value in the column
    // that was meant.
    for (auto vi = values.constBegin(); vi != values.constEnd(); ++vi)
        if (!cols.contains(vi.key().toLower()))
            qWarning() << "fixture: no column" << vi.key() << "in" << table;
    Db::SqlStatement ins(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
                             + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                         params);
    if (!SharedDatabase->execute(ins)) {
        qWarning() << "fixture insert into" << table << "failed:" << SharedDatabase->lastError().description;
        SharedDatabase->clearError();
        return false;
    }
    return true;
}

QDateTime at(int y, int m, int d, int h, int min) { return ClockTime::at(QDate(y, m, d), QTime(h, min)); }

// Entries of more are added last and replace the defaults. Write their keys in lower case:
// "Libelle" would stand beside "libelle", and insert would then keep the default, which sorts
// later.
bool addResource(qint64 noid, const QString &libelle, int type, qint64 back, qint64 text, const QVariantMap &more)
{
    QVariantMap v{{"noid", noid}, {"libelle", libelle}, {"typeressource", type}, {"coulfond", back}, {"coultexte", text}};
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        v.insert(it.key(), it.value());
    return insert(QStringLiteral("qx_ressources"), v);
}

bool addClient(qint64 noidsoc, const QString &libsoc, int typesoc, const QVariantMap &more)
{
    // The back colour follows the number, so clients differ: client 2 gets 302.
    QVariantMap v{{"noidsoc", noidsoc}, {"libsoc", libsoc}, {"typesoc", typesoc}, {"coulfond", 300 + noidsoc},
                  {"coultexte", 3}};
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        v.insert(it.key(), it.value());
    return insert(QStringLiteral("qx_societes"), v);
}

bool addTaskType(qint64 noidtache, const QString &libtache, qint64 back, qint64 text)
{
    return insert(QStringLiteral("qx_taches"),
                  {{"noidtache", noidtache}, {"libtache", libtache}, {"coulfond", back}, {"coultexte", text}});
}

// Writes the description row first, then slice 1 if that succeeded. An invalid start gives a task
// without any slice. For a series, pass noidper in more; for an occurrence moved alone, also
// origine 0, which replaces the 1 set here.
bool addTask(qint64 noid, qint64 type, const QDateTime &start, const QDateTime &end, const QVariantMap &more)
{
    QVariantMap v{{"noid", noid}, {"noidtache", type}, {"origine", 1}};
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        v.insert(it.key(), it.value());
    return insert(QStringLiteral("qx_taches_desc"), v) && (!start.isValid() || addSlice(noid, 1, start, end));
}

// Days and hours left out arrive in insert as given but empty values, so they do not become 0.
bool addSlice(qint64 noid, int noiddate, const QDateTime &start, const QDateTime &end, const QVariant &days,
              const QVariant &hours)
{
    return insert(QStringLiteral("qx_taches_dates"), {{"noid", noid}, {"noiddate", noiddate}, {"datedeb", start},
                                                      {"datefin", end}, {"nbjours", days}, {"nbheures", hours}});
}

// Adds one link per call; a task with two resources takes two calls.
bool linkResource(qint64 task, qint64 resource)
{
    return insert(QStringLiteral("qx_taches_ressources"), {{"noid", task}, {"noidressource", resource}});
}

bool linkClient(qint64 task, qint64 client)
{
    return insert(QStringLiteral("qx_taches_clients"), {{"noid", task}, {"noidsoc", client}});
}

// The rule belongs to the task whose noid is master. The mask starts on Monday: "1010100" means
// Monday, Wednesday and Friday.
bool addWeeklyRule(qint64 master, const QDate &from, const QDate &to, const QString &weekdays, const QString &hordeb,
                   const QString &horfin, int jourfin)
{
    // The columns a weekly rule has no argument for are set here too; left out, a text column such
    // as mois would receive "/" instead of its twelve-digit mask.
    return insert(QStringLiteral("qx_periode"),
                  {{"noid", master}, {"hordeb", hordeb}, {"horfin", horfin}, {"jourfin", jourfin}, {"periodicite", 1},
                   {"typequot", 0}, {"jourquot", 1}, {"jourhebdo", 1}, {"jour", weekdays}, {"typemois", 0},
                   {"jourmois", 1}, {"jourfinmois", 0}, {"mois", "111111111111"}, {"jourmoisan", 1}, {"moisan", 0},
                   {"datedeb", QDateTime(from, QTime(0, 0))}, {"datefin", QDateTime(to, QTime(0, 0))}});
}

// Differs from the weekly rule by periodicite 0, with all seven weekdays set and jourfin fixed at
// 0. A rule that needs another typequot has to go through insert directly.
bool addDailyRule(qint64 master, const QDate &from, const QDate &to, const QString &hordeb, const QString &horfin)
{
    return insert(QStringLiteral("qx_periode"),
                  {{"noid", master}, {"hordeb", hordeb}, {"horfin", horfin}, {"jourfin", 0}, {"periodicite", 0},
                   {"typequot", 0}, {"jourquot", 1}, {"jourhebdo", 1}, {"jour", "1111111"}, {"typemois", 0},
                   {"jourmois", 1}, {"jourfinmois", 0}, {"mois", "111111111111"}, {"jourmoisan", 1}, {"moisan", 0},
                   {"datedeb", QDateTime(from, QTime(0, 0))}, {"datefin", QDateTime(to, QTime(0, 0))}});
}

} // namespace BoardFixture
