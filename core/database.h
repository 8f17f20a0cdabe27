#pragma once
// The one road to the database: a small interface with two back-ends (the SQLite file
// through SQLCipher, and ODBC). Results are fully fetched into memory, so any number of
// them may be open at once and other statements may run while one is walked.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace Db {

// The SQL dialect. The file road (IsAccessDatabase) is always SqliteFile here.
enum class BackendKind { SqliteFile, SqlServer, MySql };

// A statement: text with '?' placeholders and the values bound to them, in order.
// Appenders keep the statement shapes of the callers while every outside value is bound.
class SqlStatement {
public:
    SqlStatement() = default;
    SqlStatement(const QString &text) : m_text(text) {}               // NOLINT: implicit on purpose
    SqlStatement(const char *text) : m_text(QString::fromUtf8(text)) {} // NOLINT
    SqlStatement(const QString &text, const QVariantList &params) : m_text(text), m_params(params) {}

    // Plain SQL text (never outside input).
    SqlStatement &sql(const QString &text) { m_text += text; return *this; }
    // A bound text, normalised as General::QuoteSqlText does but without doubling: trimmed,
    // empty -> defaultValue ("/" unless given).
    SqlStatement &text(const QString &value, const QString &defaultValue = QStringLiteral("/"));
    // A bound text exactly as given (no trim, no "/").
    SqlStatement &rawText(const QString &value);
    SqlStatement &integer(qint64 value);
    SqlStatement &number(double value);
    // A bound date-time through the codec ("yyyy-mm-dd hh:mm:ss"); an invalid date binds EmptyDate.
    SqlStatement &date(const QDateTime &value);
    SqlStatement &date(const QDate &value);
    SqlStatement &null();
    // "(?,?,...)" bound from the list (a list of more than 500 numbers is written out, so
    // that any length runs); an empty list gives "(NULL)", which matches nothing.
    SqlStatement &inList(const QVector<qint64> &ids);
    SqlStatement &inList(const QStringList &values);
    // Appends another statement with its values.
    SqlStatement &append(const SqlStatement &other);

    const QString &textSql() const { return m_text; }
    // The text with each '?' replaced by its value as a literal (texts quoted, apostrophes
    // doubled): for messages that show a failed statement, never for running it.
    QString displayText() const;
    const QVariantList &params() const { return m_params; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); m_params.clear(); }

private:
    QString m_text;
    QVariantList m_params;
};

// The last error of a connection. It stays pending until the caller clears it:
// a later successful statement does not clear it.
struct DbError {
    int number = 0;            // 0 = no error; the engine's code otherwise
    QString sqlState;          // ODBC SQLSTATE, or a SQLite code as text
    QString description;       // never holds a secret
    bool missingObject = false; // "no such table / column" (and nothing else)
    bool passwordRefused = false; // the file's key was refused (stands for the engine's 3031)
    bool notADatabase = false; // the file's size or first bytes are those of no database
    // Why a file of the database did not open: a French sentence that names the file and the
    // cause (empty when the engine's text is all there is).
    QString fileCause;
    // The connection to the server went away (or could not be opened again): the statement's
    // work is not there, except for a commit whose outcome could not be found out.
    bool connectionLost = false;
    // A commit whose answer was lost and whose outcome could not be found out (the server did
    // not answer again): the transaction may have landed.
    bool commitInDoubt = false;
    // The server chose the statement's transaction as the loser of a race: a deadlock, a clash
    // with a transaction committed on another node of a cluster, a lock wait that ran out.
    bool lostRace = false;
    bool isError() const { return number != 0; }
};

// A fully fetched result: a cursor over rows, columns by position (from 0) and by name.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QVector<QVariantList> rows);

    int recordCount() const { return m_rows.size(); }   // exact
    int RecordCount() const { return recordCount(); }
    bool eof() const { return m_pos >= m_rows.size(); }
    bool bof() const { return m_pos < 0; }
    bool EOF_() const { return eof(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    void moveLast() { m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    void move(int row) { m_pos = row; }
    int position() const { return m_pos; }
    void close() { m_rows.clear(); m_columns.clear(); m_pos = 0; }

    int columnCount() const { return m_columns.size(); }
    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // case-blind, -1 when absent

    // Current row. Out of range (or at eof) gives a null value.
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    bool isNull(int column) const { return value(column).isNull(); }
    bool isNull(const QString &name) const { return value(name).isNull(); }
    // Typed reads: null -> "" / 0 / 0.0 / invalid date.
    QString text(int column) const;
    QString text(const QString &name) const;
    qint64 toInt(int column) const;
    qint64 toInt(const QString &name) const;
    double toDouble(int column) const;
    double toDouble(const QString &name) const;
    QDateTime toDateTime(int column) const;   // through the codec: zone-free
    QDateTime toDateTime(const QString &name) const;
    QDate toDate(int column) const;
    QDate toDate(const QString &name) const;

    // Direct row access (for bulk readers).
    const QVector<QVariantList> &rows() const { return m_rows; }

private:
    QStringList m_columns;
    QVector<QVariantList> m_rows;
    int m_pos = 0;
};

// The typed reads of one stored value, as Recordset and RowView give them.
namespace Value {
QString text(const QVariant &v);      // null -> ""; a whole double without ".0"
qint64 toInt(const QVariant &v);      // null -> 0; a number beyond 64 bits -> 0
double toDouble(const QVariant &v);   // null -> 0.0
// The integer part of a stored number; 0 for one that no 64-bit integer holds (beyond the
// range, not a number), which no record number can be.
qint64 wholeOf(double d);
// A null, or a whole number that 64 bits hold (a number as an integer, a fraction-free real
// of that range, or the text of one): what a record number column can hold.
bool isWholeNumber(const QVariant &v);
}

// One row of a result while it is being read: for bulk readers that turn rows straight into
// records of their own, without a fully fetched result in memory. Reads by position give
// what Recordset's typed reads give for the same value.
class RowView {
public:
    virtual ~RowView() = default;
    virtual int columnCount() const = 0;
    virtual QVariant value(int column) const = 0;   // out of range: null
    virtual bool isNull(int column) const { return value(column).isNull(); }
    virtual QString text(int column) const { return Value::text(value(column)); }
    virtual qint64 toInt(int column) const { return Value::toInt(value(column)); }
    virtual double toDouble(int column) const { return Value::toDouble(value(column)); }
    // A date-time column through the codec, split into its day and its seconds since
    // midnight; false (day invalid) when the value is null or not a date.
    virtual bool dayTime(int column, QDate *day, int *seconds) const;
    QDateTime toDateTime(int column) const;
    QDate toDate(int column) const; // the day of a date-time column; invalid when none
    // The bytes of a text column as the back-end holds them in UTF-8, valid until the next
    // row; false when it holds no such bytes (null, another type): read it with text().
    virtual bool utf8(int column, QByteArrayView *bytes) const { return false; }
    // Value::isWholeNumber of the column.
    virtual bool isWholeNumber(int column) const { return Value::isWholeNumber(value(column)); }
};
// Called once per row, in the result's order; false stops the reading (not a failure).
using RowHandler = std::function<bool(const RowView &row)>;

class Database {
public:
    Database();
    virtual ~Database() = default;

    virtual BackendKind kind() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Runs a statement that returns no rows. False on failure (the error is pending).
    virtual bool execute(const SqlStatement &stmt) = 0;
    // Runs a query and fetches every row. False on failure (rs is left empty).
    virtual bool query(const SqlStatement &stmt, Recordset &rs) = 0;
    // Runs a query and hands every row to the handler as it is read, without keeping the
    // result. False on failure (the error is pending; rows already handed stay handed).
    virtual bool queryRows(const SqlStatement &stmt, const RowHandler &handler);
    // Rows changed by the last execute.
    virtual qint64 rowsAffected() const = 0;
    // The name of the database the connection works in (the file path on SQLite,
    // the current catalog on ODBC).
    virtual QString databaseName() const = 0;

    // Transactions nest: the outermost begin is a real one (IMMEDIATE on the file),
    // inner ones are savepoints. Commit or rollback with nothing open is a no-op.
    bool beginTrans();
    bool commitTrans();
    bool rollback();
    int transactionDepth() const { return m_depth; }

    // Reads of several statements that make one result see one state of the database (use
    // ReadState): outside any transaction they run in one read transaction, a deferred one on
    // the file and a consistent snapshot on a server, so that what another workstation commits
    // meanwhile is seen whole or not at all. Inside a transaction, or inside another read, they
    // add nothing. Nothing is written in one: a write, or a write transaction, ends it first.
    // A server connection lost meanwhile fails the reads that follow until the end.
    void beginRead();
    void endRead();
    bool readOpen() const { return m_readOpen; }

    // A server connection that went away is opened again, with the same connect text and
    // session settings, by the next statement: a read outside a transaction runs again once on
    // the new connection; inside a transaction every statement fails until the caller's
    // rollback, and the transaction helper runs the whole transaction again. A file never loses
    // its connection.
    // Opens a lost connection again now (a poll calls it before its tick): true when open.
    virtual bool reconnect() { return isOpen(); }
    // The open transaction went with a lost connection: nothing of it is stored.
    virtual bool transactionLost() const { return false; }
    // The open transaction lost a race (see DbError::lostRace), however deep the statement ran:
    // every statement fails until the outermost rollback, and the transaction helper runs the
    // whole again.
    virtual bool transactionRaced() const { return false; }
    // The last operation failed because the server's connection went away, and no statement has
    // succeeded since: its messages give way to one notice (see Msg::MsgBox).
    bool connectionTrouble() const { return m_trouble > 0 && m_troubleOpen; }
    // The notice of the last such failure has been shown: one notice per failure. An operation
    // that fails after it, without trying the server again (see OdbcDatabase), is a failure of
    // its own.
    bool troubleTold() const { return m_troubleTold; }
    void markTroubleTold() { m_troubleTold = true; }
    // The notice that stands for the failed operation's messages: that the server does not
    // answer and the operation was not made, or, for a commit whose answer was lost and whose
    // outcome could not be found out, that it may have been stored.
    QString troubleNotice() const;
    // Grows with each reopened connection (what the old one held, named locks included, is gone).
    quint64 connectionGeneration() const { return m_generation; }
    // Work that comes first on a lost connection once it is open again (the record locks give
    // the releases that failed while it was away): run once on each new connection, before its
    // first statement outside a transaction, with the pending error kept; and when the
    // connection closes, before it goes (on a server whose connection went away, on a new one).
    void setReconnectedWork(std::function<void()> work);
    // A node of a cluster, whose transactions may clash with those of the other nodes.
    virtual bool clusterNode() const { return false; }
    // Tells this connection object from every other one the program made.
    quint64 identity() const { return m_identity; }
    // While on, the outermost transactions, and the changes made outside any, are the
    // program's own bookkeeping (the record locks), which it makes good itself: one whose commit
    // lost its answer, and whose outcome cannot be found out now, is settled once the database
    // answers again without a word to the user, whose operation it is not (see OwnWrites).
    // Otherwise a change outside any transaction whose answer was lost on the way back is told
    // as one that may have been stored (no mark tells whether it was).
    void setOwnWrites(bool on) { m_ownWrites = on; }
    bool ownWrites() const { return m_ownWrites; }
    // What the open transaction of the program's own changes for the user to know (the caller
    // tells it once the commit answers): kept with the commit when its answer is lost and its
    // outcome cannot be found out, and told once that is settled as landed. Forgotten when the
    // outermost transaction ends. A file never loses an answer.
    virtual void setNoteIfLanded(const QString &text, const QString &title)
    {
        Q_UNUSED(text);
        Q_UNUSED(title);
    }

    // The pending error, kept until clearError().
    const DbError &lastError() const { return m_error; }
    bool hasError() const { return m_error.isError(); }
    void clearError() { m_error = DbError(); }

    // Statements sent to the engine since the last reset (for tests and benchmarks).
    qint64 statementCount() const { return m_statementCount; }
    void resetStatementCount() { m_statementCount = 0; }

protected:
    virtual bool rawExecute(const QString &sql) = 0; // no parameters, used for transaction control
    // The statements of the outermost transaction; a back-end may do more around them.
    virtual bool beginOutermost();
    virtual bool commitOutermost();
    // The statements of a read transaction; false when the back-end has none to offer.
    virtual bool beginReadOutermost();
    // Called by a back-end before a write outside a transaction: the read transaction ends.
    void endReadForWrite();
    // The outermost transaction has ended (committed, rolled back or lost).
    virtual void outermostEnded() {}
    void setError(const DbError &e) { m_error = e; }
    void countStatement() { ++m_statementCount; }
    // The same for a statement about to go to the engine, shown to the statement observer
    // (text() giving its text is called only while one is set).
    template <class Text> void countStatement(const Text &text);
    void resetTransactionDepth(); // the engine ended every transaction (close)
    // A failure for a lost connection (a new trouble), and a statement that succeeded.
    void noteTrouble()
    {
        ++m_trouble;
        m_troubleOpen = true;
        m_troubleTold = false;
    }
    // The last such failure left a commit whose outcome is not known; toldLater: the program
    // tells it once a connection to the database finds it out.
    void noteDoubt(bool toldLater)
    {
        m_doubtTrouble = m_trouble;
        m_doubtToldLater = toldLater;
    }
    void noteSuccess() { m_troubleOpen = false; }
    void noteReconnected() { ++m_generation; }
    // Runs the reconnected work when this connection has not had it yet (a back-end that opens
    // lost connections again calls it before each statement).
    void reconnectedWorkDue();
    // Runs it now, whatever connection it last ran on (a closing connection).
    void runReconnectedWork();

private:
    DbError m_error;
    int m_depth = 0;
    int m_reads = 0;         // beginRead calls not yet ended
    bool m_readOpen = false; // the read transaction they run in
    qint64 m_statementCount = 0;
    quint64 m_trouble = 0;
    bool m_troubleOpen = false;
    bool m_troubleTold = false;
    quint64 m_doubtTrouble = 0;
    bool m_doubtToldLater = false;
    quint64 m_generation = 0;
    const quint64 m_identity;
    std::function<void()> m_reconnectedWork;
    quint64 m_workGeneration = 0;
    bool m_inWork = false;
    bool m_ownWrites = false;
};

// The program's own writes on a connection for its lifetime (see Database::setOwnWrites).
class OwnWrites {
public:
    explicit OwnWrites(Database &db) : m_db(db), m_was(db.ownWrites()) { db.setOwnWrites(true); }
    ~OwnWrites() { m_db.setOwnWrites(m_was); }
    OwnWrites(const OwnWrites &) = delete;
    OwnWrites &operator=(const OwnWrites &) = delete;
private:
    Database &m_db;
    const bool m_was;
};

// One state of the database for the reads of a scope (see Database::beginRead): a report, a
// board's or a print's load. A null database is left alone.
class ReadState {
public:
    explicit ReadState(Database *db) : m_db(db)
    {
        if (m_db)
            m_db->beginRead();
    }
    ~ReadState()
    {
        if (m_db)
            m_db->endRead();
    }
    ReadState(const ReadState &) = delete;
    ReadState &operator=(const ReadState &) = delete;

private:
    Database *m_db;
};

// Tests cut a server's connection at chosen statements: the observer is called before each
// statement goes to the server (answered false; it may cut the connection then) and after the
// server has run it (answered true; true makes the answer count as lost on the way back, as
// when the connection is cut while the answer travels: the observer has cut it).
// Tests also read the statements a piece of work sends through it.
using StatementObserver = std::function<bool(const QString &sql, bool answered)>;
void setStatementObserver(StatementObserver observer);
const StatementObserver &statementObserver();

// Benchmarks read again the rows a piece of work read: the recorder is shown each query (a
// statement whose rows are read) before it runs.
using ReadRecorder = std::function<void(const SqlStatement &stmt)>;
void setReadRecorder(ReadRecorder recorder);
const ReadRecorder &readRecorder();
inline void recordRead(const SqlStatement &stmt)
{
    if (const ReadRecorder &recorder = readRecorder())
        recorder(stmt);
}

template <class Text> void Database::countStatement(const Text &text)
{
    ++m_statementCount;
    if (const StatementObserver &observer = statementObserver())
        observer(text(), false);
}

// The description of an error for a lost server connection (the driver's own goes to the
// log), and the notice that stands for the messages of the failed operation.
QString serverNotAnswering();
// The notice of a commit whose answer was lost and whose outcome could not be found out;
// toldLater: a message will say what became of it once the database answers again.
QString serverMayHaveSaved(bool toldLater);
// That message: whether the operation left in doubt at the time at was stored.
QString commitSettled(bool landed, const QTime &at);

// SQLite file: text columns are declared with this collation (registered on every
// connection), which compares as the server's tables do, without regard to case or accents
// (core/db/textorder.h); LIKE matches the same way.
inline constexpr const char *SqliteNoCaseCollation = "qxnocase";

// A path that names a file as it stands: no NUL, and every character one that the system's
// file names can hold (a NUL would cut the name short, and the shorter name is another file).
bool NamesAFile(const QString &path);

// Opens the file road. password empty = a plain SQLite file. create: make the file when missing.
// On failure returns nullptr and fills *error (passwordRefused set for a wrong key,
// notADatabase for an existing file that cannot be one, when create is false).
std::unique_ptr<Database> openSqliteFile(const QString &path, const QString &password, bool create, DbError *error);
// Creates an empty database file that only its owner can read and write (0600, whatever the
// folder and the umask): its journals take the file's mode. Never takes over a file that
// exists. False with the reason in *error (its fileCause says why, and the log too).
bool createPrivateFile(const QString &path, DbError *error = nullptr);
// The text of a file that did not open: the sentence of its cause when known, a line break,
// then the engine's text, a blank and its number.
QString describeOpenFailure(const DbError &e);
// Opens an ODBC connection with a connect text (never shown in a message).
std::unique_ptr<Database> openOdbc(const QString &connectText, DbError *error);

// UTF-8 bytes of an engine as text. A leading U+FEFF is part of the text, not a byte-order
// mark (QString::fromUtf8 drops it).
QString textFromUtf8(const char *bytes, qsizetype size);

// The one date codec: database form "yyyy-mm-dd hh:mm:ss". A value with no day or time encodes
// EmptyDate; decode gives a zone-free value (core/helpers/clocktime.h).
namespace DateCodec {
QString encode(const QDateTime &value);
QString encode(const QDate &value);
QDateTime decode(const QVariant &value); // accepts the database form, ISO forms, "dd/mm/yyyy[ hh:mm[:ss]]"
// The same as a day and a time, without making a local date-time (each one made asks the C
// library for the local zone): false, both invalid, when the value is no date.
bool decodeParts(const QVariant &value, QDate *day, QTime *time);
}

} // namespace Db
