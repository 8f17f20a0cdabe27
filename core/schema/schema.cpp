/*
 * Builds the SQL that creates or upgrades the database, in the dialect of the open connection, and
 * runs it step by step. The functions in Schema only produce text; those in Connection probe,
 * execute and show messages. CreateOrUpgradeSchema sets the connection's words, then hands each
 * pending step to the function of its kind, and the version step must come first because the
 * number it reads decides which later steps are skipped. Reads go through the shared
 * SharedRecordset, which is closed before the next statement runs. The first failing step ends the
 * run before the stamp, so the same steps are pending at the next open.
 */
#include "core/schema/schema.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace Schema {

TypeWords wordsFor(Db::BackendKind kind)
{
    // The lists below fill TypeWords by position: short text, long text, money, small integer,
    // integer, text collation, table options. A field moved in the struct would silently shift the
    // words.
    TypeWords w;
    switch (kind) {
    case Db::BackendKind::SqliteFile:
        // "memo" and "money" would take NUMERIC affinity on the file and turn "0123" into 123.
        w = {QStringLiteral("varchar"), QStringLiteral("text"), QStringLiteral("real"), QStringLiteral("smallint"),
             QStringLiteral("integer"), QStringLiteral(" collate ") + QLatin1String(Db::SqliteNoCaseCollation), QString()};
        break;
    case Db::BackendKind::MySql:
        // The character set goes on the whole table here, so the column collation stays empty; on
        // the file it is the reverse, and each text column names its collation.
        w = {QStringLiteral("varchar"), QStringLiteral("text"), QStringLiteral("double"), QStringLiteral("smallint"),
             QStringLiteral("int"), QString(), QStringLiteral(" character set utf8mb4 collate utf8mb4_general_ci")};
        break;
    case Db::BackendKind::SqlServer:
        w = {QStringLiteral("varchar"), QStringLiteral("text"), QStringLiteral("money"), QStringLiteral("smallint"),
             QStringLiteral("int"), QString(), QString()};
        break;
    }
    return w;
}

// A ShortText of size 30 gives "varchar(30)" on a server and the same followed by the collation on
// the file. The size is used for ShortText alone.
QString typeText(const ColumnDef &c, const TypeWords &w)
{
    switch (c.cls) {
    case ColumnClass::ShortText: return w.shortText + QLatin1Char('(') + QString::number(c.size) + QLatin1Char(')') + w.textCollation;
    case ColumnClass::LongText: return w.longText + w.textCollation;
    case ColumnClass::Money: return w.money;
    case ColumnClass::SmallInt: return w.smallInt;
    case ColumnClass::Integer: return w.integer;
    case ColumnClass::DateTime: return QStringLiteral("datetime");
    // Differs from Integer on the servers: Integer takes the dialect's word, "int" there, while
    // this class writes "integer" in every dialect.
    case ColumnClass::IntegerWord: return QStringLiteral("integer");
    }
    return QString();
}

// With the default layout, a table t holding a (ShortText, 10) and b (Integer, nullable) gives on
// SQL Server "create table t(a varchar(10) not null,b int null)".
QString createStatement(const TableDef &t, const TypeWords &w)
{
    QStringList cols;
    for (const ColumnDef &c : t.columns)
        cols << t.columnPrefix + c.name + t.nameGap + typeText(c, w) + (c.extraBlank ? QStringLiteral(" ") : QString())
                    + (c.nullable ? QStringLiteral(" null") : QStringLiteral(" not null"));
    return QStringLiteral("create table ") + t.name + (t.blankBeforeBracket ? QStringLiteral(" (") : QStringLiteral("("))
           + cols.join(QLatin1Char(',')) + QLatin1Char(')') + w.tableOptions;
}

QString addColumnStatement(const Step &s, const TypeWords &w)
{
    // notNullDefaultZero is tested first and so wins over nullable. Its default gives a value to
    // the rows already stored, which a bare "not null" would not.
    QString tail = s.notNullDefaultZero ? QStringLiteral(" not null default 0")
                   : s.column.nullable  ? QStringLiteral(" null")
                                        : QStringLiteral(" not null");
    // Nothing is inserted between the two parts, so alterPrefix must already hold the column's
    // name and the blank after it.
    return s.alterPrefix + typeText(s.column, w) + tail;
}

QString expandTerms(const QString &message)
{
    if (!message.contains(QLatin1Char('{')))
        return message;
    QString m = message;
    // The braces are part of each search text, so "{ressource}" cannot match inside "{ressources}"
    // and the order of the pair does not matter. Index 0 holds the singular, 1 the plural.
    m.replace(QLatin1String("{ressources}"), ResourceTerms[1]);
    m.replace(QLatin1String("{ressource}"), ResourceTerms[0]);
    m.replace(QLatin1String("{clients}"), ClientTerms[1]);
    m.replace(QLatin1String("{client}"), ClientTerms[0]);
    m.replace(QLatin1String("{societes}"), CompanyTerms[1]);
    m.replace(QLatin1String("{societe}"), CompanyTerms[0]);
    m.replace(QLatin1String("{taches}"), TaskTerms[1]);
    m.replace(QLatin1String("{tache}"), TaskTerms[0]);
    return m;
}

} // namespace Schema

namespace Connection {
namespace {

using namespace Schema;

// Exists means that the probe statement ran, even if it found no row.
enum class Probe { Exists, Missing, Failed };

// A failed step's message names only its table: the server's own words go to the log.
void logFailure(const QString &sql)
{
    // Reads the pending error, so callers must log before they call clearError.
    const Db::DbError e = SharedDatabase->lastError();
    qWarning("schema statement failed: %s: %d %s %s", qPrintable(sql.left(120)), e.number, qPrintable(e.sqlState),
             qPrintable(e.description));
}

void stepMessage(const QString &text, const QString &title)
{
    Msg::MsgBox(expandTerms(text), Msg::Ok | Msg::Critical, title);
}

// Only "no such table or column" means missing: a busy file, a lost connection or a refused
// right must never make a step create, alter or drop what is there.
Probe probe(const QString &sql)
{
    Db::Database &db = *SharedDatabase;
    SharedSqlText = Db::SqlStatement(sql);
    SharedRecordset.close();
    bool ok = db.query(SharedSqlText, SharedRecordset);
    // Callers need the outcome alone, and the table probed may be altered or dropped next, so no
    // result is left open on it.
    SharedRecordset.close();
    if (ok)
        return Probe::Exists;
    // Taken before clearError wipes it. A missing object is the normal answer for a pending step
    // and is not logged.
    bool missing = db.lastError().missingObject;
    if (!missing)
        logFailure(sql);
    db.clearError();
    return missing ? Probe::Missing : Probe::Failed;
}

// Logs and clears its own error, so the next statement starts with none pending; telling the user
// is left to the caller.
bool run(const QString &sql)
{
    SharedSqlText = Db::SqlStatement(sql);
    if (SharedDatabase->execute(SharedSqlText))
        return true;
    logFailure(sql);
    SharedDatabase->clearError();
    return false;
}

void setBackendWords()
{
    // Every dialect here takes "%" for any run of characters, MySQL included.
    LikeWildcard = QStringLiteral("%");
    DisplayDateFormat = QStringLiteral("dd/mm/yyyy");
    EmptyDate = QStringLiteral("01/01/1900");
    // DatabaseKind must be set before this point. SQL Server gets day-first dates; the others get
    // year-first text, which also sorts in date order.
    if (DatabaseKind == Db::BackendKind::SqlServer) {
        WriteDateFormat = QStringLiteral("dd/mm/yyyy");
        QueryDateFormat = QStringLiteral("dd/mm/yyyy");
    } else {
        WriteDateFormat = QStringLiteral("yyyy-mm-dd");
        QueryDateFormat = QStringLiteral("yyyy-mm-dd");
    }
}

// Step 1: the version table and its row. Returns false after its message.
bool versionStep(const Step &s, int &version)
{
    // Three cases: a missing table is created and seeded, an empty one is only seeded, and a
    // stored row is read. The first two leave version at 1.
    Db::Database &db = *SharedDatabase;
    SharedSqlText = Db::SqlStatement(s.probe);
    SharedRecordset.close();
    if (!db.query(SharedSqlText, SharedRecordset)) {
        bool missing = db.lastError().missingObject;
        SharedRecordset.close();
        if (!missing)
            logFailure(s.probe);
        db.clearError();
        // The order of the tests matters: a probe that failed for another reason stops here
        // without trying to create the table.
        if (!missing || !run(createStatement(*s.table, wordsFor(DatabaseKind)))) {
            stepMessage(s.message, s.title);
            return false;
        }
    } else if (SharedRecordset.recordCount() > 0) {
        SharedRecordset.moveFirst();
        // Empty or non-numeric text converts to 0, which is below every threshold, so all
        // versioned steps then run.
        version = SharedRecordset.text(QStringLiteral("numver")).trimmed().toInt();
        SharedRecordset.close();
        return true;
    }
    SharedRecordset.close();
    if (!run(s.seedInsert)) {
        // This kind of step has no drop, and its dropMessage serves for a failed seed instead.
        stepMessage(s.dropMessage, QStringLiteral("Erreur"));
        return false;
    }
    version = 1;
    return true;
}

bool civilityStep(const Step &s)
{
    Db::Database &db = *SharedDatabase;
    // The column of Civilities to fill. The field defaults to -1, so a civility step must set it.
    const int n = s.civility;
    SharedSqlText = Db::SqlStatement(s.probe);
    SharedRecordset.close();
    // A missing table counts as a failure here, so the step that creates it must come earlier in
    // the list.
    if (!db.query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        logFailure(s.probe);
        db.clearError();
        stepMessage(s.message, s.title);
        return false;
    }
    if (SharedRecordset.recordCount() == 0) {
        SharedRecordset.close();
        if (!run(s.seedInsert)) {
            stepMessage(s.message + QStringLiteral(" (%1)").arg(n), s.title);
            return false;
        }
        // The seeded words are taken from the step, not read back, so seedShort and seedLong must
        // agree with what seedInsert stores.
        Civilities[0][n] = s.seedShort;
        Civilities[1][n] = s.seedLong;
        return true;
    }
    SharedRecordset.moveFirst();
    Civilities[0][n] = SharedRecordset.text(QStringLiteral("racc"));
    Civilities[1][n] = SharedRecordset.text(QStringLiteral("comp"));
    SharedRecordset.close();
    return true;
}

bool createStep(const Step &s, const TypeWords &w)
{
    switch (probe(s.probe)) {
    // An existing table is left as it is, whatever its columns; later columns arrive through their
    // own steps.
    case Probe::Exists: return true;
    case Probe::Failed: stepMessage(s.message, s.title); return false;
    case Probe::Missing: break;
    }
    // The failed statement went to the log with the engine's words.
    if (run(createStatement(*s.table, w)))
        return true;
    stepMessage(s.message, s.title);
    return false;
}

bool addColumnStep(const Step &s, const TypeWords &w)
{
    switch (probe(s.probe)) {
    // A fill without " is null" in its text is not repeated, since it could overwrite values
    // entered since.
    case Probe::Exists:
        // A fill that failed in the run that added the column is tried again while the
        // upgrade is pending; its condition leaves the rows that have a value alone.
        if (s.fill.contains(QLatin1String(" is null")) && !run(s.fill)) {
            stepMessage(s.message, s.title);
            return false;
        }
        return true;
    case Probe::Failed: stepMessage(s.message, s.title); return false;
    case Probe::Missing: break;
    }
    // The column must exist before the fill can write to it. If the fill fails the column stays,
    // and the next run goes through the Exists case.
    if (!run(addColumnStatement(s, w)) || (!s.fill.isEmpty() && !run(s.fill))) {
        stepMessage(s.message, s.title);
        return false;
    }
    return true;
}

// The reminders of an older layout: dropped only when the column is reported missing, never
// on a busy file or a lost connection.
bool recreateStep(const Step &s, const TypeWords &w)
{
    switch (probe(s.probe)) {
    case Probe::Exists: return true;
    case Probe::Failed: stepMessage(s.dropMessage, QStringLiteral("Erreur")); return false;
    case Probe::Missing: break;
    }
    // The table's rows go with it. The drop comes first because the name is taken until then.
    if (!run(s.dropStatement)) {
        stepMessage(s.dropMessage, QStringLiteral("Erreur"));
        return false;
    }
    if (!run(createStatement(*s.table, w))) {
        stepMessage(s.message, s.title);
        return false;
    }
    return true;
}

// Widens a small-integer column that holds task numbers. The file has no range to widen.
bool widenStep(const Step &s, const TypeWords &w)
{
    QString probeSql, alter;
    switch (DatabaseKind) {
    case Db::BackendKind::SqliteFile:
        return true;
    case Db::BackendKind::MySql:
        // On MySQL this catalogue spans all databases of the server, so the query is limited to
        // the current one; on SQL Server it covers the current database already.
        probeSql = QStringLiteral("select data_type from information_schema.columns where table_schema = database() and ");
        alter = QStringLiteral("alter table %1 modify %2 ");
        break;
    case Db::BackendKind::SqlServer:
        probeSql = QStringLiteral("select data_type from information_schema.columns where ");
        alter = QStringLiteral("alter table %1 alter column %2 ");
        break;
    }
    probeSql += QStringLiteral("table_name = '%1' and column_name = '%2'").arg(s.tableName, s.column.name);
    SharedSqlText = Db::SqlStatement(probeSql);
    SharedRecordset.close();
    if (!SharedDatabase->query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        logFailure(probeSql);
        SharedDatabase->clearError();
        stepMessage(s.message, s.title);
        return false;
    }
    // Stays false when the catalogue has no row for the column, and the step then succeeds without
    // a change.
    bool small = false;
    if (SharedRecordset.recordCount() > 0) {
        SharedRecordset.moveFirst();
        small = SharedRecordset.text(0).trimmed().compare(QLatin1String("smallint"), Qt::CaseInsensitive) == 0;
    }
    SharedRecordset.close();
    // A column already widened reports another type and is left alone, so the step can run again.
    if (!small)
        return true;
    // Both dialects redefine the whole column, so the null words are stated again. For an Integer
    // column c of t, MySQL gets "alter table t modify c int not null".
    if (!run(alter.arg(s.tableName, s.column.name) + typeText(s.column, w)
             + (s.column.nullable ? QStringLiteral(" null") : QStringLiteral(" not null")))) {
        stepMessage(s.message, s.title);
        return false;
    }
    return true;
}

} // namespace

bool CreateOrUpgradeSchema()
{
    setBackendWords();
    // Set again at the very end, so every early return leaves it false.
    DatabaseReady = false;
    ForgetRankColumns();
    if (!SharedDatabase || !SharedDatabase->isOpen())
        return false;
    SharedDatabase->clearError();
    const TypeWords w = wordsFor(DatabaseKind);

    int version = 1;
    for (const Step &s : steps()) {
        // With 4 stored, a step whose doneBy is 4 is skipped, while one with 5, or with 0 (meaning
        // 6), runs. Steps that are not versioned run at each open.
        if (s.versioned && version >= (s.doneBy > 0 ? s.doneBy : CurrentVersion))
            continue;
        bool ok = true;
        switch (s.kind) {
        case StepKind::Version: ok = versionStep(s, version); break;
        case StepKind::Civility: ok = civilityStep(s); break;
        case StepKind::Create: ok = createStep(s, w); break;
        case StepKind::AddColumn: ok = addColumnStep(s, w); break;
        case StepKind::Recreate: ok = recreateStep(s, w); break;
        case StepKind::Widen: ok = widenStep(s, w); break;
        case StepKind::Reindex:
            // On a server the first test is already true and nothing is rebuilt.
            ok = DatabaseKind != Db::BackendKind::SqliteFile || RebuildTextIndexes();
            if (!ok)
                stepMessage(s.message, s.title);
            break;
        }
        if (!ok)
            return false;
    }

    // Comes after the steps because it indexes the tables they create and makes again the unique
    // indexes that the rebuild dropped. Its result is not tested, so it cannot stop the open.
    EnsureIndexes();

    // A database stamped by a newer program keeps its number.
    if (version <= CurrentVersion
        && !run(QStringLiteral("update qx_versions set numver = %1 where  nomtable = 'qx'").arg(CurrentVersion)))
        Msg::MsgBox(QStringLiteral("Impossible de mettre à jour la table version"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));

    // Reached even when the stamp failed: the user has seen the message, the stored number is
    // unchanged, and steps above it are pending again next time.
    DatabaseReady = true;
    return true;
}

} // namespace Connection
