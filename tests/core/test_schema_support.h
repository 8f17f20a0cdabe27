/*
 * Reads the catalog through SharedDatabase, with the query chosen by DatabaseKind, and brings both
 * back-ends to the same lower-case names and type texts. The columns found by columnsOf can thus
 * be compared with those expectedColumns works out from the schema steps. After wrapShared,
 * SharedDatabase is a FaultyDatabase, so the helpers here pass through it as well: a pattern that
 * matches a catalog query makes that query fail too. SharedDatabase has to be set before any
 * helper that runs a statement is called.
 */
#pragma once
// Helpers of the schema and lock tests: the catalog of the open database, and a connection
// that fails chosen statements the way a busy file or a lost server does.

#include "core/database.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QRegularExpression>
#include <QSet>

namespace SchemaTest {

// Takes the first value of each row, in row order. A failed query and a result without rows both
// give an empty list.
inline QStringList readColumn(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs))
        return {};
    QStringList out;
    for (const QVariantList &row : rs.rows())
        out << row.value(0).toString().toLower();
    return out;
}

inline QSet<QString> tableNames()
{
    QStringList names = DatabaseKind == Db::BackendKind::SqliteFile
        ? readColumn(QStringLiteral("select name from sqlite_master where type = 'table'"))
        : readColumn(QStringLiteral("select table_name from information_schema.tables where table_schema = database()"));
    return QSet<QString>(names.begin(), names.end());
}

// The statistics view holds a row for each column of an index, hence the distinct. Primary keys
// there are all named PRIMARY, so on a server they collapse into the single entry "primary".
inline QSet<QString> indexNames()
{
    QStringList names = DatabaseKind == Db::BackendKind::SqliteFile
        ? readColumn(QStringLiteral("select name from sqlite_master where type = 'index'"))
        : readColumn(QStringLiteral("select distinct index_name from information_schema.statistics where table_schema = database()"));
    return QSet<QString>(names.begin(), names.end());
}

// The key of table's numbered rows, named key: on a server, the table's primary key.
inline bool hasKey(const QString &table, const QString &key)
{
    // The set holds lower-case names, so key must be given in lower case to be found.
    if (DatabaseKind == Db::BackendKind::SqliteFile)
        return indexNames().contains(key);
    // The server names every primary key index PRIMARY, so key plays no part here and the table
    // name does the selecting.
    return !readColumn(QStringLiteral("select index_name from information_schema.statistics where table_schema = database() and "
                                      "table_name = '%1' and index_name = 'PRIMARY'").arg(table))
                .isEmpty();
}

// The columns of table's key named key, in key order (on a server, its primary key's).
inline QStringList keyColumns(const QString &table, const QString &key)
{
    if (DatabaseKind == Db::BackendKind::SqliteFile) {
        Db::Recordset rs; // seqno, cid, name
        QStringList out;
        if (SharedDatabase->query(Db::SqlStatement(QStringLiteral("pragma index_info(%1)").arg(key)), rs))
            for (const QVariantList &row : rs.rows())
                out << row.value(2).toString().toLower();
        return out;
    }
    return readColumn(QStringLiteral("select column_name from information_schema.statistics where table_schema = database() and "
                                     "table_name = '%1' and index_name = 'PRIMARY' order by seq_in_index").arg(table));
}

// Each back-end uses one argument: SQLite drops an index by its name alone, while the server drops
// the primary key of the table.
inline QString dropKeySql(const QString &table, const QString &key)
{
    return DatabaseKind == Db::BackendKind::SqliteFile ? QStringLiteral("drop index ") + key
                                                       : QStringLiteral("alter table ") + table + QStringLiteral(" drop primary key");
}

inline bool exec(const QString &sql)
{
    // The result is taken before the error is cleared, so a statement that a test expects to fail
    // leaves no error behind for the next check.
    bool ok = SharedDatabase->execute(Db::SqlStatement(sql));
    SharedDatabase->clearError();
    return ok;
}

inline QString scalar(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs) || rs.recordCount() == 0) {
        SharedDatabase->clearError();
        return QStringLiteral("<none>");
    }
    rs.moveFirst();
    return rs.isNull(0) ? QStringLiteral("<null>") : rs.text(0);
}

// One column as the back-end reports it, reduced to the schema's type classes.
struct ColumnInfo {
    QString name;
    QString cls;        // short(n), long, money, small, integer, datetime
    bool nullable = false;
    bool operator==(const ColumnInfo &o) const { return name == o.name && cls == o.cls && nullable == o.nullable; }
};

// Must produce the same texts as columnsOf, or equal columns would compare as different. A
// ShortText of size 40 gives "short(40)"; Integer and IntegerWord share one text because columnsOf
// has a single "integer" class.
inline QString classText(const Schema::ColumnDef &c)
{
    switch (c.cls) {
    case Schema::ColumnClass::ShortText: return QStringLiteral("short(%1)").arg(c.size);
    case Schema::ColumnClass::LongText: return QStringLiteral("long");
    case Schema::ColumnClass::Money: return QStringLiteral("money");
    case Schema::ColumnClass::SmallInt: return QStringLiteral("small");
    case Schema::ColumnClass::Integer:
    case Schema::ColumnClass::IntegerWord: return QStringLiteral("integer");
    case Schema::ColumnClass::DateTime: return QStringLiteral("datetime");
    }
    return QString();
}

// Columns come in table order, which matters when two lists are compared. A type outside the known
// classes is kept with a leading "?", so it shows up in a failed comparison instead of passing as
// a known one.
inline QVector<ColumnInfo> columnsOf(const QString &table)
{
    QVector<ColumnInfo> out;
    Db::Recordset rs;
    if (DatabaseKind == Db::BackendKind::SqliteFile) {
        if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("pragma table_info(") + table + QLatin1Char(')')), rs))
            return out;
        for (const QVariantList &row : rs.rows()) {
            // cid, name, type, notnull, dflt_value, pk
            QString type = row.value(2).toString().toLower();
            QString cls;
            // The declared length is part of the class: "varchar(50)" captures 50 and becomes
            // "short(50)". The pattern is anchored at both ends, so a bare "varchar" doesn't match
            // and ends as "?varchar".
            QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^varchar\\((\\d+)\\)$")).match(type);
            if (m.hasMatch()) cls = QStringLiteral("short(%1)").arg(m.captured(1));
            else if (type == QLatin1String("text")) cls = QStringLiteral("long");
            else if (type == QLatin1String("real")) cls = QStringLiteral("money");
            else if (type == QLatin1String("smallint")) cls = QStringLiteral("small");
            else if (type == QLatin1String("integer")) cls = QStringLiteral("integer");
            else if (type == QLatin1String("datetime")) cls = QStringLiteral("datetime");
            else cls = QStringLiteral("?") + type;
            out << ColumnInfo{row.value(1).toString().toLower(), cls, row.value(3).toInt() == 0};
        }
    } else {
        Db::SqlStatement q(QStringLiteral("select column_name,data_type,character_maximum_length,is_nullable "
                                          "from information_schema.columns where table_schema = database() and table_name = "));
        q.rawText(table).sql(QStringLiteral(" order by ordinal_position"));
        if (!SharedDatabase->query(q, rs))
            return out;
        for (const QVariantList &row : rs.rows()) {
            QString type = row.value(1).toString().toLower();
            QString cls;
            if (type == QLatin1String("varchar")) cls = QStringLiteral("short(%1)").arg(row.value(2).toString());
            else if (type == QLatin1String("text")) cls = QStringLiteral("long");
            else if (type == QLatin1String("double")) cls = QStringLiteral("money");
            else if (type == QLatin1String("smallint")) cls = QStringLiteral("small");
            else if (type == QLatin1String("int")) cls = QStringLiteral("integer");
            else if (type == QLatin1String("datetime")) cls = QStringLiteral("datetime");
            else cls = QStringLiteral("?") + type;
            // Here is_nullable is a text, YES or NO, not a number.
            out << ColumnInfo{row.value(0).toString().toLower(), cls, row.value(3).toString() == QLatin1String("YES")};
        }
    }
    return out;
}

// The columns every table should have on a database built from nothing, in order:
// the CREATE statement's, then those the column steps add.
inline QMap<QString, QVector<ColumnInfo>> expectedColumns()
{
    QMap<QString, QVector<ColumnInfo>> out;
    for (const Schema::Step &s : Schema::steps()) {
        if ((s.kind == Schema::StepKind::Create || s.kind == Schema::StepKind::Version) && s.table) {
            for (const Schema::ColumnDef &c : s.table->columns)
                out[s.table->name] << ColumnInfo{c.name, classText(c), c.nullable};
        } else if (s.kind == Schema::StepKind::AddColumn) {
            // A column added as not null with default zero is expected to be not nullable even if
            // its definition says nullable: true && !true gives false.
            out[s.tableName] << ColumnInfo{s.column.name, classText(s.column), s.column.nullable && !s.notNullDefaultZero};
        }
    }
    return out;
}

// A connection that forwards to a real one and fails the statements matching a pattern with
// a chosen error (a busy file, a refused right): what a failing engine reports.
class FaultyDatabase : public Db::Database {
public:
    explicit FaultyDatabase(std::unique_ptr<Db::Database> inner) : m_inner(std::move(inner)) {}
    // The pattern is searched for anywhere in the statement text and is case-sensitive unless it
    // says otherwise. A new call replaces the previous fault and restarts the failure count; the
    // number also serves as the SQL state, so 5 becomes "5".
    void failWhen(const QString &pattern, int number = 5, const QString &description = QStringLiteral("database is locked"))
    {
        m_pattern = QRegularExpression(pattern);
        m_fault = Db::DbError();
        m_fault.number = number;
        m_fault.sqlState = QString::number(number);
        m_fault.description = description;
        m_failures = 0;
    }
    // The failure count is kept, so it can still be read after healing.
    void heal() { m_pattern = QRegularExpression(); }
    int failures() const { return m_failures; }
    // Statements run directly on this connection bypass the fault pattern.
    Db::Database &inner() { return *m_inner; }

    Db::BackendKind kind() const override { return m_inner->kind(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    // What was kept for the connection comes first, as on a back-end.
    void close() override
    {
        runReconnectedWork();
        m_inner->close();
    }
    bool execute(const Db::SqlStatement &stmt) override
    {
        // Counted before the fault check, so a statement made to fail counts as well.
        countStatement();
        if (faulty(stmt.textSql()))
            return false;
        return forward(m_inner->execute(stmt));
    }
    bool query(const Db::SqlStatement &stmt, Db::Recordset &rs) override
    {
        countStatement();
        // Emptied first, so an injected failure can't leave the rows of an earlier query in rs.
        rs = Db::Recordset();
        if (faulty(stmt.textSql()))
            return false;
        return forward(m_inner->query(stmt, rs));
    }
    qint64 rowsAffected() const override { return m_inner->rowsAffected(); }
    QString databaseName() const override { return m_inner->databaseName(); }

protected:
    // Applies the same fault check as execute, but doesn't call countStatement.
    bool rawExecute(const QString &sql) override
    {
        if (faulty(sql))
            return false;
        return forward(m_inner->execute(Db::SqlStatement(sql)));
    }

private:
    bool faulty(const QString &sql)
    {
        // An empty expression would match every statement, so it is tested first and means that
        // nothing is to fail.
        if (m_pattern.pattern().isEmpty() || !m_pattern.match(sql).hasMatch())
            return false;
        ++m_failures;
        setError(m_fault);
        return true;
    }
    // Moves the real connection's error to this object, where callers of the wrapper look for it,
    // and clears it on the inner one.
    bool forward(bool ok)
    {
        if (!ok) {
            setError(m_inner->lastError());
            m_inner->clearError();
        }
        return ok;
    }
    std::unique_ptr<Db::Database> m_inner;
    QRegularExpression m_pattern;
    Db::DbError m_fault;
    int m_failures = 0;
};

// Wraps SharedDatabase in a FaultyDatabase and returns it (owned by SharedDatabase).
inline FaultyDatabase *wrapShared()
{
    // SharedDatabase is empty from this move until the wrapper is put in its place. The raw
    // pointer is taken before f is moved away, and stays valid only as long as the wrapper exists.
    // A second call wraps the first wrapper.
    auto f = std::make_unique<FaultyDatabase>(std::move(SharedDatabase));
    FaultyDatabase *raw = f.get();
    SharedDatabase = std::move(f);
    return raw;
}

} // namespace SchemaTest
