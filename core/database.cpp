/*
 * Holds what the database back-ends share: statements built with bound values, typed reads of
 * results, nested transactions and the date codec. A back-end supplies rawExecute, query and the
 * connection, and the transaction methods here drive it. m_depth counts the open levels: the first
 * begin is a real transaction, deeper ones are savepoints, and a read transaction stands outside
 * that count and gives way to a write. Errors stay pending in m_error, so side work such as ending
 * a read saves the pending one and puts it back.
 */
#include "core/database.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/general.h"
#include "core/sharedstate.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace Db {

namespace {
// A static inside the function is built at first use, so a setter called while other globals are
// still being initialised finds it ready.
StatementObserver &observerSlot()
{
    static StatementObserver o;
    return o;
}
ReadRecorder &recorderSlot()
{
    static ReadRecorder r;
    return r;
}
} // namespace

void setStatementObserver(StatementObserver observer) { observerSlot() = std::move(observer); }
const StatementObserver &statementObserver() { return observerSlot(); }
void setReadRecorder(ReadRecorder recorder) { recorderSlot() = std::move(recorder); }
const ReadRecorder &readRecorder() { return recorderSlot(); }

QString serverNotAnswering()
{
    return QStringLiteral("Le serveur de base de données ne répond pas : l'opération n'a pas été faite. "
                          "Réessayez quand il sera de nouveau accessible.");
}

QString serverMayHaveSaved(bool toldLater)
{
    return QStringLiteral("Le serveur de base de données ne répond pas : l'opération a peut-être été enregistrée. ")
           + (toldLater ? QStringLiteral("Un message dira ce qu'il en est dès qu'il répondra de nouveau. ")
                        : QStringLiteral("Quand il répondra de nouveau, "))
           + (toldLater ? QStringLiteral("Ne la refaites pas avant : vérifiez-la d'abord (rouvrez la fiche ou actualisez le planning).")
                        : QStringLiteral("vérifiez-la (rouvrez la fiche ou actualisez le planning) avant de la refaire."));
}

QString commitSettled(bool landed, const QTime &at)
{
    const QString which = QStringLiteral("L'opération restée sans réponse du serveur de base de données à ") + at.toString(QStringLiteral("HH:mm"));
    return landed ? which + QStringLiteral(" a bien été enregistrée.") : which + QStringLiteral(" n'a pas été enregistrée : il faut la refaire.");
}

QString Database::troubleNotice() const
{
    // A doubt counts only for the failure it was noted on: noteDoubt copies m_trouble, and the
    // next noteTrouble moves the counter on, so the two no longer match. The test above 0 keeps
    // the starting state, where both are 0, from reading as a doubt.
    return m_doubtTrouble == m_trouble && m_trouble > 0 ? serverMayHaveSaved(m_doubtToldLater) : serverNotAnswering();
}

QString describeOpenFailure(const DbError &e)
{
    const QString engine = e.description + QLatin1Char(' ') + QString::number(e.number);
    return e.fileCause.isEmpty() ? engine : e.fileCause + QLatin1Char('\n') + engine;
}

// --- SqlStatement -----------------------------------------------------------

SqlStatement &SqlStatement::text(const QString &value, const QString &defaultValue)
{
    // Same normalisation as General::QuoteSqlText, without the doubling: the value is bound.
    return rawText(General::NormalizeSqlText(value, defaultValue));
}

SqlStatement &SqlStatement::rawText(const QString &value)
{
    m_text += QLatin1Char('?');
    // A null QString would bind as SQL NULL; a text is never null here.
    m_params.append(QVariant(value.isNull() ? QString(QLatin1String("")) : value));
    return *this;
}

SqlStatement &SqlStatement::integer(qint64 value)
{
    m_text += QLatin1Char('?');
    m_params.append(QVariant(value));
    return *this;
}

SqlStatement &SqlStatement::number(double value)
{
    m_text += QLatin1Char('?');
    m_params.append(QVariant(value));
    return *this;
}

SqlStatement &SqlStatement::date(const QDateTime &value)
{
    m_text += QLatin1Char('?');
    m_params.append(QVariant(DateCodec::encode(value)));
    return *this;
}

SqlStatement &SqlStatement::date(const QDate &value)
{
    m_text += QLatin1Char('?');
    m_params.append(QVariant(DateCodec::encode(value)));
    return *this;
}

SqlStatement &SqlStatement::null()
{
    m_text += QLatin1Char('?');
    m_params.append(QVariant());
    return *this;
}

SqlStatement &SqlStatement::inList(const QVector<qint64> &ids)
{
    if (ids.isEmpty()) {
        // IN (NULL) is not true for any row, and neither is NOT IN (NULL): a negated empty list
        // selects nothing either, rather than everything.
        m_text += QStringLiteral("(NULL)");
        return *this;
    }
    // A long list is written out (numbers cannot change the statement), so that it does not
    // run into the engines' limit on bound values (999 on this SQLite).
    const bool writeOut = ids.size() > 500;
    m_text += QLatin1Char('(');
    for (int i = 0; i < ids.size(); ++i) {
        if (i) m_text += QLatin1Char(',');
        // The choice is made per list: 500 ids are still bound, 501 are written out. Bound values
        // of several lists in one statement add up.
        if (writeOut) {
            m_text += QString::number(ids[i]);
        } else {
            m_text += QLatin1Char('?');
            m_params.append(QVariant(ids[i]));
        }
    }
    m_text += QLatin1Char(')');
    return *this;
}

SqlStatement &SqlStatement::inList(const QStringList &values)
{
    if (values.isEmpty()) {
        m_text += QStringLiteral("(NULL)");
        return *this;
    }
    m_text += QLatin1Char('(');
    for (int i = 0; i < values.size(); ++i) {
        if (i) m_text += QLatin1Char(',');
        // Texts are bound as they come, without the trim and the default that text() applies.
        m_text += QLatin1Char('?');
        m_params.append(QVariant(values[i]));
    }
    m_text += QLatin1Char(')');
    return *this;
}

SqlStatement &SqlStatement::append(const SqlStatement &other)
{
    // Values are matched to '?' by position, so text and values must be appended together and in
    // the same order.
    m_text += other.m_text;
    m_params += other.m_params;
    return *this;
}

QString SqlStatement::displayText() const
{
    QString out;
    int next = 0;
    // A '?' inside a quoted literal is text, not a placeholder. A doubled apostrophe flips the
    // flag twice and so leaves it as it was: in 'it''s ?' the mark still counts as quoted.
    // Placeholders left over once the values run out are shown as they stand.
    bool inQuote = false;
    for (QChar c : m_text) {
        if (c == QLatin1Char('\'')) inQuote = !inQuote;
        if (c != QLatin1Char('?') || inQuote || next >= m_params.size()) {
            out += c;
            continue;
        }
        const QVariant &v = m_params[next++];
        if (v.isNull())
            out += QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QString)
            out += QLatin1Char('\'') + v.toString().replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
        else
            out += v.toString();
    }
    return out;
}

// --- Recordset --------------------------------------------------------------

Recordset::Recordset(QStringList columns, QVector<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_pos(0)
{
}

// When two columns of a result bear the same name, the first one is found; the other can be read
// by position.
int Recordset::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(int column) const
{
    // move() accepts any row number, so the position is checked at the read. A column name that is
    // not found arrives below as -1 and gives a null by the same kind of test.
    if (m_pos < 0 || m_pos >= m_rows.size())
        return QVariant();
    const QVariantList &row = m_rows[m_pos];
    if (column < 0 || column >= row.size())
        return QVariant();
    return row[column];
}

QVariant Recordset::value(const QString &name) const { return value(columnIndex(name)); }

namespace Value {
QString text(const QVariant &v)
{
    if (v.isNull())
        return QString(QLatin1String(""));
    if (v.typeId() == QMetaType::Double) {
        // Whole numbers read as "12", not "12.0", as the original's text conversion gave.
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

qint64 wholeOf(double d)
{
    // 2^63 is the first double beyond the range; NaN fails both tests.
    constexpr double limit = 9223372036854775808.0;
    // The range is tested before the cast because converting a double that does not fit is
    // undefined in C++. -2^63 is exact and allowed. The cast drops the fraction towards zero: 3.9
    // gives 3, -3.9 gives -3.
    return d >= -limit && d < limit ? qint64(d) : 0;
}

bool isWholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return true;
    case QMetaType::ULongLong:
        return v.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    case QMetaType::Double:
        // The second test catches what wholeOf turned into 0: 1e300 is its own integer part, but 0
        // is not equal to it. 2.5 fails the first test, and so does NaN, which is not equal to
        // itself.
        return std::trunc(v.toDouble()) == v.toDouble() && double(wholeOf(v.toDouble())) == v.toDouble();
    default:
        break;
    }
    // Catches a null that still carries a type, which the UnknownType case does not.
    if (v.isNull())
        return true;
    bool ok = false;
    v.toString().trimmed().toLongLong(&ok);
    return ok;
}

qint64 toInt(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return wholeOf(v.toDouble());
    bool ok = false;
    qint64 r = v.toLongLong(&ok);
    // A text such as "12.7" does not convert as an integer, so it is read as a real and cut to 12.
    // Text that is no number ends as 0.
    if (!ok)
        r = wholeOf(v.toString().trimmed().toDouble());
    return r;
}

double toDouble(const QVariant &v)
{
    if (v.isNull())
        return 0.0;
    bool ok = false;
    double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}
} // namespace Value

QString Recordset::text(int column) const { return Value::text(value(column)); }
QString Recordset::text(const QString &name) const { return text(columnIndex(name)); }
qint64 Recordset::toInt(int column) const { return Value::toInt(value(column)); }
qint64 Recordset::toInt(const QString &name) const { return toInt(columnIndex(name)); }
double Recordset::toDouble(int column) const { return Value::toDouble(value(column)); }
double Recordset::toDouble(const QString &name) const { return toDouble(columnIndex(name)); }

bool RowView::dayTime(int column, QDate *day, int *seconds) const
{
    QTime t;
    const bool ok = DateCodec::decodeParts(value(column), day, &t);
    // Cleared whatever decodeParts left in it, so that a caller may test the day alone.
    if (!ok)
        *day = QDate();
    *seconds = ok ? t.msecsSinceStartOfDay() / 1000 : 0;
    return ok;
}

QDate RowView::toDate(int column) const
{
    QDate d;
    int s = 0;
    return dayTime(column, &d, &s) ? d : QDate();
}

QDateTime RowView::toDateTime(int column) const
{
    QDate d;
    int s = 0;
    return dayTime(column, &d, &s) ? ClockTime::at(d, s) : QDateTime();
}

namespace {
// The rows of a fully fetched result, one at a time.
class RecordsetRow : public RowView {
public:
    // Borrows the row without copying it: the object is good only as long as the list it points
    // to, which in queryRows means during the handler's call.
    explicit RecordsetRow(const QVariantList *row) : m_row(row) {}
    int columnCount() const override { return m_row->size(); }
    QVariant value(int column) const override
    {
        return column >= 0 && column < m_row->size() ? m_row->at(column) : QVariant();
    }
private:
    const QVariantList *m_row;
};
} // namespace

// General form for a back-end that has no row-by-row reading of its own. The whole result is
// fetched first, so a handler that stops early saves its own work but not the fetch, and the
// handler is not called at all when the query fails.
bool Database::queryRows(const SqlStatement &stmt, const RowHandler &handler)
{
    Recordset rs;
    if (!query(stmt, rs))
        return false;
    for (const QVariantList &row : rs.rows())
        if (!handler(RecordsetRow(&row)))
            break;
    return true;
}

QDateTime Recordset::toDateTime(int column) const { return DateCodec::decode(value(column)); }
QDate Recordset::toDate(int column) const
{
    QDate d;
    QTime t;
    return DateCodec::decodeParts(value(column), &d, &t) ? d : QDate();
}
QDate Recordset::toDate(const QString &name) const { return toDate(columnIndex(name)); }
QDateTime Recordset::toDateTime(const QString &name) const { return toDateTime(columnIndex(name)); }

// --- Connection -------------------------------------------------------------

namespace {
// Atomic, so that connections made on different threads get different numbers. The first one is 1,
// which leaves 0 for "no connection".
std::atomic<quint64> g_identities{0};
}

Database::Database() : m_identity(++g_identities) {}

void Database::setReconnectedWork(std::function<void()> work)
{
    m_reconnectedWork = std::move(work);
    // The present connection counts as served, so reconnectedWorkDue first runs the work after the
    // generation has grown.
    m_workGeneration = m_generation;
}

void Database::reconnectedWorkDue()
{
    if (m_workGeneration != m_generation)
        runReconnectedWork();
}

void Database::runReconnectedWork()
{
    // m_inWork stops the work from starting itself again through its own statements. Inside a
    // transaction it is put off: the generation is not marked yet, so the work stays due until the
    // depth is back to 0.
    if (!m_reconnectedWork || m_inWork || m_depth > 0)
        return;
    m_workGeneration = m_generation;
    m_inWork = true;
    const DbError pending = m_error;
    m_reconnectedWork();
    // This also drops an error raised by the work itself, which the caller's statement did not
    // cause.
    m_error = pending;
    m_inWork = false;
}

// --- Transactions -----------------------------------------------------------

namespace {
// A savepoint bears the depth at which it was opened, and closing it happens one level deeper,
// hence m_depth - 1 in commitTrans and rollback. Example: a second begin at depth 1 makes qx_sp1
// and raises the depth to 2; the commit at depth 2 releases qx_sp1.
QString savepointName(int depth) { return QStringLiteral("qx_sp%1").arg(depth); }
}

bool Database::beginOutermost()
{
    switch (kind()) {
    // IMMEDIATE takes SQLite's write lock at the begin, so a file busy with another writer is
    // found out here and not at a write halfway through.
    case BackendKind::SqliteFile: return rawExecute(QStringLiteral("BEGIN IMMEDIATE"));
    case BackendKind::MySql: return rawExecute(QStringLiteral("START TRANSACTION"));
    case BackendKind::SqlServer: return rawExecute(QStringLiteral("BEGIN TRANSACTION"));
    }
    return false;
}

bool Database::commitOutermost() { return rawExecute(QStringLiteral("COMMIT")); }

bool Database::beginReadOutermost()
{
    switch (kind()) {
    // A plain BEGIN is deferred: it takes no lock by itself, and the state seen is fixed at the
    // first read.
    case BackendKind::SqliteFile: return rawExecute(QStringLiteral("BEGIN"));
    // A cluster node's sessions read committed rows statement by statement: the snapshot needs
    // repeatable reads for this transaction.
    case BackendKind::MySql:
        // Without SESSION the level holds for the next transaction alone, so this must come right
        // before the START and the connection's usual level returns afterwards.
        return rawExecute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"))
               && rawExecute(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
    // Its snapshots need an option of the database: reads go on one by one.
    case BackendKind::SqlServer: return false;
    }
    return false;
}

void Database::beginRead()
{
    // The count goes up before the tests, even when no transaction gets opened, so that endRead
    // can always take its own call back.
    if (m_reads++ > 0 || m_depth > 0 || kind() == BackendKind::SqlServer)
        return;
    if (!isOpen() && !reconnect())
        return;
    // What was pending stays for its owner; a begin that fails leaves the reads as they were,
    // one by one, and their own failures are told. A server connection found gone is opened
    // again by the second try.
    const DbError pending = m_error;
    for (int attempt = 0; attempt < 2 && !m_readOpen; ++attempt) {
        // Errors stay pending until cleared, so an old connectionLost would otherwise win a second
        // try for a begin that failed for another reason.
        clearError();
        m_readOpen = beginReadOutermost();
        if (!m_readOpen && !lastError().connectionLost)
            break;
    }
    if (!m_readOpen)
        outermostEnded();
    m_error = pending;
}

void Database::endRead()
{
    // An endRead too many is ignored, and with nested reads the last one closes. When a write has
    // already ended the transaction, the call below finds nothing open.
    if (m_reads == 0 || --m_reads > 0)
        return;
    endReadForWrite();
}

void Database::endReadForWrite()
{
    if (!m_readOpen)
        return;
    // Lowered before the COMMIT, so that a call back into this method meanwhile returns at once.
    // The COMMIT's result is not needed, as nothing was written in the transaction.
    m_readOpen = false;
    const DbError pending = m_error;
    rawExecute(QStringLiteral("COMMIT"));
    outermostEnded();
    m_error = pending;
}

bool Database::beginTrans()
{
    if (!isOpen() && !reconnect())
        return false;
    bool ok = false;
    if (m_depth == 0) {
        // SQLite refuses a BEGIN inside an open transaction, and MySQL would commit the open one
        // silently. The read count stays as it is, so the rest of an enclosing read runs statement
        // by statement and is not put back into a snapshot.
        endReadForWrite();
        ok = beginOutermost();
        if (!ok)
            outermostEnded();
    } else if (kind() == BackendKind::SqlServer) {
        ok = rawExecute(QStringLiteral("SAVE TRANSACTION ") + savepointName(m_depth));
    } else {
        ok = rawExecute(QStringLiteral("SAVEPOINT ") + savepointName(m_depth));
    }
    // A begin that fails adds no level, so the caller must not answer it with a commit or a
    // rollback: that would close the enclosing level instead.
    if (ok)
        ++m_depth;
    return ok;
}

bool Database::commitTrans()
{
    if (m_depth == 0)
        return true;
    if (m_depth > 1) {
        // An inner commit only folds the savepoint into the outer transaction.
        bool ok = kind() == BackendKind::SqlServer ? true
                                                   : rawExecute(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_depth - 1));
        // When the release fails the level stays counted, and the caller still has to roll it
        // back.
        if (ok)
            --m_depth;
        return ok;
    }
    const bool ok = commitOutermost();
    // A commit that fails leaves nothing half written: the whole transaction goes (with the
    // connection, when that went away).
    if (!ok && !lastError().connectionLost)
        rawExecute(QStringLiteral("ROLLBACK"));
    // The depth falls to 0 whatever the commit answered, so a rollback called after a failed
    // commit does nothing. It is set before outermostEnded, which then sees no open transaction.
    m_depth = 0;
    outermostEnded();
    return ok;
}

bool Database::rollback()
{
    if (m_depth == 0)
        return true;
    if (m_depth > 1) {
        QString sp = savepointName(m_depth - 1);
        bool ok;
        if (kind() == BackendKind::SqlServer) {
            // With a savepoint's name this undoes the work back to that point and leaves the
            // transaction open.
            ok = rawExecute(QStringLiteral("ROLLBACK TRANSACTION ") + sp);
        } else {
            ok = rawExecute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
            // ROLLBACK TO undoes the work but keeps the savepoint itself, so it is released too
            // before its name serves again.
            if (ok)
                ok = rawExecute(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        }
        // Unlike an inner commit, a rollback gives up its level even on failure, so that the outer
        // levels can still be unwound one by one.
        --m_depth;
        return ok;
    }
    bool ok = rawExecute(QStringLiteral("ROLLBACK"));
    m_depth = 0;
    outermostEnded();
    return ok;
}

void Database::resetTransactionDepth()
{
    // No COMMIT is sent, since the engine has already ended the transaction. m_reads is kept for
    // the endRead calls still to come.
    m_readOpen = false;
    if (m_depth == 0)
        return;
    m_depth = 0;
    outermostEnded();
}

// --- Date codec -------------------------------------------------------------

namespace DateCodec {

namespace {
QDateTime emptyDateTime()
{
    QDate d = QDate::fromString(EmptyDate, QStringLiteral("dd/MM/yyyy"));
    // An EmptyDate text that does not parse as dd/MM/yyyy is replaced by 1 January 1900.
    if (!d.isValid())
        d = QDate(1900, 1, 1);
    return ClockTime::at(d, QTime(0, 0));
}
}

QString encode(const QDateTime &value)
{
    // The value's texts, whatever its kind: a local value that the zone made invalid (a time
    // the clock skips) still names its day and time, and is stored as it reads.
    QDateTime v = ClockTime::of(value);
    if (!v.isValid())
        v = emptyDateTime();
    QTime t = v.time();
    // Fixed width with leading zeros: for years of four digits the texts sort in time order, and
    // decodeParts can read them by position.
    return v.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + QTime(t.hour(), t.minute(), t.second()).toString(QStringLiteral("HH:mm:ss"));
}

QString encode(const QDate &value)
{
    return encode(ClockTime::at(value, QTime(0, 0)));
}

// Goes from the cheapest form to the loosest: typed date values, the 19-character stored form,
// then text split into day and time. A missing time reads as midnight, but a time that is there
// and cannot be read refuses the whole value.
bool decodeParts(const QVariant &value, QDate *day, QTime *time)
{
    auto give = [day, time](const QDate &d, const QTime &t) {
        *day = d;
        *time = t;
        return d.isValid() && t.isValid();
    };
    *day = QDate();
    *time = QTime();
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return give(dt.date(), dt.time());
    }
    case QMetaType::QDate: return give(value.toDate(), QTime(0, 0));
    default: break;
    }
    QString s = value.toString().trimmed();
    if (s.isEmpty())
        return false;
    // The stored form, read digit by digit: it is nearly every value a bulk read meets.
    if (s.size() == 19 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') && s[10] == QLatin1Char(' ')
        && s[13] == QLatin1Char(':') && s[16] == QLatin1Char(':')) {
        const QChar *c = s.constData();
        auto dig = [c](int i, int n) {
            int r = 0;
            for (int k = 0; k < n; ++k) {
                const ushort u = c[i + k].unicode();
                if (u < '0' || u > '9')
                    return -1;
                r = r * 10 + (u - '0');
            }
            return r;
        };
        const QDate d(dig(0, 4), dig(5, 2), dig(8, 2));
        const QTime t(dig(11, 2), dig(14, 2), dig(17, 2));
        // A day or time that does not exist, such as month 13, is not refused here; it goes on to
        // the general reading, which turns it down.
        if (d.isValid() && t.isValid())
            return give(d, t);
    }
    // Example: "2024-03-05T08:30:00.123Z" loses its T, its Z and then ".123", and is read as
    // 2024-03-05 08:30:00. The zone mark is dropped without shifting the hour.
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    // Drop fractions of a second and a trailing zone mark.
    if (s.endsWith(QLatin1Char('Z')))
        s.chop(1);
    // The search starts after the ten characters of the day and its separator, and the cut is made
    // only for texts that begin with a four-digit-wide year.
    int dot = s.indexOf(QLatin1Char('.'), 11);
    if (dot > 0 && s.indexOf(QLatin1Char('-')) == 4)
        s.truncate(dot);

    QString datePart = s.section(QLatin1Char(' '), 0, 0);
    // Skipping empty sections lets several blanks stand between the day and the time.
    QString timePart = s.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
    QDate d;
    // The separator decides the order of the parts: "2024-3-5" and "5/3/2024" both give 5 March
    // 2024. A text of neither shape leaves d invalid and is refused.
    if (datePart.indexOf(QLatin1Char('-')) == 4)
        d = QDate::fromString(datePart, QStringLiteral("yyyy-M-d"));
    else if (datePart.count(QLatin1Char('/')) == 2)
        d = QDate::fromString(datePart, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (!timePart.isEmpty()) {
        // Seconds are optional: "8:30" fails this format and is taken by the next one.
        t = QTime::fromString(timePart, QStringLiteral("H:m:s"));
        if (!t.isValid())
            t = QTime::fromString(timePart, QStringLiteral("H:m"));
        if (!t.isValid())
            return false;
    }
    return give(d, t);
}

QDateTime decode(const QVariant &value)
{
    QDate d;
    QTime t;
    return decodeParts(value, &d, &t) ? ClockTime::at(d, t) : QDateTime();
}

} // namespace DateCodec

} // namespace Db
