#include "core/db/odbcdatabase.h"
#include "core/msgbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace Db {

namespace {

// Text exchange with the driver, all in this one place: every text goes both ways as UTF-8
// through the narrow entry points and SQL_C_CHAR on a utf8mb4 connection. The MariaDB
// driver mis-measures SQL_C_WCHAR data (a UTF-16 unit whose low byte is D8-DB counts twice,
// so such texts come back cut and bound ones get trailing NULs), whereas byte lengths of
// UTF-8 come back right. A leading U+FEFF is text like any other and is kept.
constexpr SQLSMALLINT TextCType = SQL_C_CHAR;

QByteArray toDriver(const QString &s) { return s.toUtf8(); }
QString fromDriver(const char *p, qsizetype n) { return textFromUtf8(p, n); }
QString fromDriver(const QByteArray &bytes) { return fromDriver(bytes.constData(), bytes.size()); }
QString fromDriver0(const SQLCHAR *p) { return fromDriver(reinterpret_cast<const char *>(p), qstrlen(reinterpret_cast<const char *>(p))); }
SQLCHAR *driverText(QByteArray &bytes) { return reinterpret_cast<SQLCHAR *>(bytes.data()); }

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

QString hideSecret(QString text, const QString &secret)
{
    if (secret.size() >= 3)
        text.replace(secret, QStringLiteral("***"));
    return text;
}

DbError diagError(SQLSMALLINT type, SQLHANDLE h, const QString &secret)
{
    DbError e;
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR msg[4096] = {0};
    SQLSMALLINT len = 0;
    if (h && ok(SQLGetDiagRec(type, h, 1, state, &native, msg, SQLSMALLINT(sizeof msg), &len))) {
        e.sqlState = fromDriver0(state);
        e.description = hideSecret(fromDriver0(msg), secret);
    } else {
        e.sqlState = QStringLiteral("HY000");
        e.description = QStringLiteral("ODBC error");
    }
    e.number = native > 0 ? int(native) : 1;
    static const QStringList missing = {QStringLiteral("42S02"), QStringLiteral("42S22"), QStringLiteral("S0002"), QStringLiteral("S0022")};
    e.missingObject = missing.contains(e.sqlState) || native == 1146 || native == 1054;
    return e;
}

QString wrapValue(const QString &v)
{
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}')) || v.contains(QLatin1Char('=')))
        return QLatin1Char('{') + QString(v).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
    return v;
}

// Buffers of the bound values, alive until the statement has run.
struct BoundParams {
    std::vector<QByteArray> texts;
    std::vector<QByteArray> blobs;
    std::vector<SQLBIGINT> ints;
    std::vector<double> doubles;
    std::vector<SQLLEN> inds;
};

bool bindParams(SQLHSTMT st, const QVariantList &params, BoundParams &b)
{
    const size_t n = size_t(params.size());
    b.texts.reserve(n); b.blobs.reserve(n); b.ints.reserve(n); b.doubles.reserve(n); b.inds.resize(n);
    static char nullBuf[1] = {0};
    for (size_t i = 0; i < n; ++i) {
        const QVariant &v = params[int(i)];
        SQLUSMALLINT no = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        if (v.isNull() || !v.isValid()) {
            b.inds[i] = SQL_NULL_DATA;
            rc = SQLBindParameter(st, no, SQL_PARAM_INPUT, TextCType, SQL_VARCHAR, 1, 0, nullBuf, 0, &b.inds[i]);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
            case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
                b.ints.push_back(v.toLongLong());
                b.inds[i] = 0;
                rc = SQLBindParameter(st, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.ints.back(), 0, &b.inds[i]);
                break;
            case QMetaType::Double: case QMetaType::Float:
                b.doubles.push_back(v.toDouble());
                b.inds[i] = 0;
                rc = SQLBindParameter(st, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.doubles.back(), 0, &b.inds[i]);
                break;
            case QMetaType::QByteArray: {
                b.blobs.push_back(v.toByteArray());
                QByteArray &d = b.blobs.back();
                b.inds[i] = SQLLEN(d.size());
                rc = SQLBindParameter(st, no, SQL_PARAM_INPUT, SQL_C_BINARY, d.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY,
                                      SQLULEN(qMax<qsizetype>(d.size(), 1)), 0, d.data(), SQLLEN(d.size()), &b.inds[i]);
                break;
            }
            default: {
                QString s = v.typeId() == QMetaType::QDateTime ? DateCodec::encode(v.toDateTime())
                          : v.typeId() == QMetaType::QDate   ? DateCodec::encode(v.toDate())
                                                              : v.toString();
                b.texts.push_back(toDriver(s));
                QByteArray &t = b.texts.back();
                b.inds[i] = SQLLEN(t.size());
                rc = SQLBindParameter(st, no, SQL_PARAM_INPUT, TextCType, t.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                      SQLULEN(qMax<qsizetype>(t.size(), 1)), 0, t.data(), SQLLEN(t.size()), &b.inds[i]);
                break;
            }
            }
        }
        if (!ok(rc))
            return false;
    }
    return true;
}

enum class ColKind { Integer, Real, Text, Binary };

ColKind kindOf(SQLSMALLINT type)
{
    switch (type) {
    case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT: case SQL_BIT:
        return ColKind::Integer;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: case SQL_DECIMAL: case SQL_NUMERIC:
        return ColKind::Real;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
        return ColKind::Binary;
    default:
        return ColKind::Text; // texts, dates and times (as "yyyy-mm-dd hh:mm:ss"), others
    }
}

bool readColumn(SQLHSTMT st, SQLUSMALLINT col, ColKind kind, QVariant &out)
{
    SQLLEN ind = 0;
    SQLRETURN rc;
    switch (kind) {
    case ColKind::Integer: {
        SQLBIGINT v = 0;
        rc = SQLGetData(st, col, SQL_C_SBIGINT, &v, 0, &ind);
        if (!ok(rc)) return false;
        out = ind == SQL_NULL_DATA ? QVariant() : QVariant(qint64(v));
        return true;
    }
    case ColKind::Real: {
        double v = 0;
        rc = SQLGetData(st, col, SQL_C_DOUBLE, &v, 0, &ind);
        if (!ok(rc)) return false;
        out = ind == SQL_NULL_DATA ? QVariant() : QVariant(v);
        return true;
    }
    case ColKind::Binary: {
        QByteArray all;
        char buf[8192];
        for (;;) {
            rc = SQLGetData(st, col, SQL_C_BINARY, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA) break;
            if (!ok(rc)) return false;
            if (ind == SQL_NULL_DATA) { out = QVariant(); return true; }
            qsizetype got = (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof buf)) ? qsizetype(sizeof buf) : qsizetype(ind);
            all.append(buf, got);
            if (rc == SQL_SUCCESS) break;
        }
        out = QVariant(all);
        return true;
    }
    case ColKind::Text: {
        QByteArray all;
        char buf[8192];
        const SQLLEN room = SQLLEN(sizeof buf) - 1; // the driver ends each piece with a NUL
        for (;;) {
            rc = SQLGetData(st, col, TextCType, buf, SQLLEN(sizeof buf), &ind);
            if (rc == SQL_NO_DATA) break;
            if (!ok(rc)) return false;
            if (ind == SQL_NULL_DATA) { out = QVariant(); return true; }
            all.append(buf, (ind == SQL_NO_TOTAL || ind > room) ? room : qsizetype(ind));
            if (rc == SQL_SUCCESS) break;
        }
        out = QVariant(fromDriver(all));
        return true;
    }
    }
    return false;
}

// A column of a result as it is described, and how a bound read takes it.
struct ColumnDesc {
    ColKind kind = ColKind::Text;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    bool timestamp() const
    {
        return type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_DATE;
    }
    bool dateOnly() const { return type == SQL_TYPE_DATE || type == SQL_DATE; }
};

// A block of rows fetched at once into bound column buffers (row arrays): the driver fills
// numbers, dates and texts in one call per block instead of one call per cell. Each text
// buffer holds the longest value its column can hold, so no value comes back cut.
class BoundBlock : public RowView {
public:
    static constexpr SQLULEN MaxRows = 256;
    static constexpr SQLULEN BlockBytes = 4 << 20; // buffers of one block, at most

    // The room of a column's buffer; 0 when the column has no bound length (long texts, binary).
    static SQLLEN width(const ColumnDesc &d)
    {
        switch (d.kind) {
        case ColKind::Integer: return SQLLEN(sizeof(SQLBIGINT));
        case ColKind::Real: return SQLLEN(sizeof(double));
        case ColKind::Binary: return 0;
        default:
            if (d.timestamp())
                return SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT));
            // Up to four bytes a character in UTF-8, and the NUL.
            return d.size > 0 && d.size <= 65535 ? SQLLEN(d.size * 4 + 4) : 0;
        }
    }
    static bool bindable(const std::vector<ColumnDesc> &cols)
    {
        for (const ColumnDesc &d : cols)
            if (width(d) == 0)
                return false;
        return !cols.empty();
    }

    BoundBlock(SQLHSTMT st, const std::vector<ColumnDesc> &cols) : m_st(st), m_cols(cols)
    {
        SQLULEN rowBytes = 0;
        for (const ColumnDesc &d : cols)
            rowBytes += SQLULEN(width(d));
        m_rows = qBound<SQLULEN>(1, rowBytes ? BlockBytes / rowBytes : MaxRows, MaxRows);
        m_buffers.resize(cols.size());
        m_inds.resize(cols.size());
        m_widths.resize(cols.size());
        for (size_t c = 0; c < cols.size(); ++c) {
            m_widths[c] = width(cols[c]);
            m_buffers[c].assign(size_t(m_widths[c]) * m_rows, 0);
            m_inds[c].assign(m_rows, 0);
        }
    }
    bool bind()
    {
        if (!ok(SQLSetStmtAttr(m_st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0))
            || !ok(SQLSetStmtAttr(m_st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(m_rows), 0))
            || !ok(SQLSetStmtAttr(m_st, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0)))
            return false;
        for (size_t c = 0; c < m_cols.size(); ++c) {
            const SQLSMALLINT cType = m_cols[c].kind == ColKind::Integer ? SQL_C_SBIGINT
                                      : m_cols[c].kind == ColKind::Real  ? SQL_C_DOUBLE
                                      : m_cols[c].timestamp()            ? SQL_C_TYPE_TIMESTAMP
                                                                         : TextCType;
            if (!ok(SQLBindCol(m_st, SQLUSMALLINT(c + 1), cType, m_buffers[c].data(), m_widths[c], m_inds[c].data())))
                return false;
        }
        return true;
    }
    enum Fetched { Rows, End, Failed, Cut };
    // The next block. Cut: a driver gave a text longer than its column says it can hold.
    Fetched fetch()
    {
        m_fetched = 0;
        const SQLRETURN rc = SQLFetch(m_st);
        if (rc == SQL_NO_DATA)
            return End;
        if (!ok(rc))
            return Failed;
        for (size_t c = 0; c < m_cols.size(); ++c)
            if (m_cols[c].kind == ColKind::Text && !m_cols[c].timestamp())
                for (SQLULEN i = 0; i < m_fetched; ++i)
                    if (m_inds[c][i] == SQL_NO_TOTAL || m_inds[c][i] >= m_widths[c])
                        return Cut;
        return Rows;
    }
    SQLULEN fetched() const { return m_fetched; }
    void select(SQLULEN i) { m_row = i; }

    int columnCount() const override { return int(m_cols.size()); }
    bool isNull(int c) const override { return !inRange(c) || m_inds[size_t(c)][m_row] == SQL_NULL_DATA; }
    QVariant value(int c) const override
    {
        if (isNull(c))
            return QVariant();
        const ColumnDesc &d = m_cols[size_t(c)];
        switch (d.kind) {
        case ColKind::Integer: return QVariant(qint64(*reinterpret_cast<const SQLBIGINT *>(cell(c))));
        case ColKind::Real: return QVariant(*reinterpret_cast<const double *>(cell(c)));
        default:
            if (d.timestamp())
                return QVariant(timestampText(c));
            return QVariant(text(c));
        }
    }
    qint64 toInt(int c) const override
    {
        if (isNull(c))
            return 0;
        if (m_cols[size_t(c)].kind == ColKind::Integer)
            return *reinterpret_cast<const SQLBIGINT *>(cell(c));
        return RowView::toInt(c);
    }
    double toDouble(int c) const override
    {
        if (isNull(c))
            return 0.0;
        if (m_cols[size_t(c)].kind == ColKind::Real)
            return *reinterpret_cast<const double *>(cell(c));
        return RowView::toDouble(c);
    }
    QString text(int c) const override
    {
        if (isNull(c))
            return QString(QLatin1String(""));
        const ColumnDesc &d = m_cols[size_t(c)];
        if (d.kind != ColKind::Text || d.timestamp())
            return RowView::text(c);
        return fromDriver(cell(c), qsizetype(m_inds[size_t(c)][m_row]));
    }
    bool utf8(int c, QByteArrayView *bytes) const override
    {
        if (isNull(c) || m_cols[size_t(c)].kind != ColKind::Text || m_cols[size_t(c)].timestamp())
            return false;
        *bytes = QByteArrayView(cell(c), qsizetype(m_inds[size_t(c)][m_row]));
        return true;
    }
    bool dayTime(int c, QDate *day, int *seconds) const override
    {
        if (!isNull(c) && m_cols[size_t(c)].timestamp()) {
            const auto *t = reinterpret_cast<const SQL_TIMESTAMP_STRUCT *>(cell(c));
            const QDate d(t->year, t->month, t->day);
            if (d.isValid() && t->hour < 24 && t->minute < 60 && t->second < 60) {
                *day = d;
                *seconds = t->hour * 3600 + t->minute * 60 + t->second;
                return true;
            }
        }
        return RowView::dayTime(c, day, seconds);
    }

private:
    bool inRange(int c) const { return c >= 0 && size_t(c) < m_cols.size(); }
    const char *cell(int c) const { return m_buffers[size_t(c)].data() + size_t(m_widths[size_t(c)]) * m_row; }
    // The text the driver gives for the value: "yyyy-mm-dd" for a date, "yyyy-mm-dd hh:mm:ss"
    // (and the fraction the column keeps) for a date and time.
    QString timestampText(int c) const
    {
        const auto *t = reinterpret_cast<const SQL_TIMESTAMP_STRUCT *>(cell(c));
        char buf[48];
        if (m_cols[size_t(c)].dateOnly()) {
            std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(t->year), unsigned(t->month), unsigned(t->day));
        } else {
            const int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02u:%02u:%02u", int(t->year), unsigned(t->month),
                                        unsigned(t->day), unsigned(t->hour), unsigned(t->minute), unsigned(t->second));
            const int digits = qBound(0, int(m_cols[size_t(c)].digits), 9);
            if (digits > 0 && n > 0) {
                char frac[16];
                std::snprintf(frac, sizeof frac, "%09u", unsigned(t->fraction));
                std::snprintf(buf + n, sizeof buf - size_t(n), ".%.*s", digits, frac);
            }
        }
        return QString::fromLatin1(buf);
    }

    SQLHSTMT m_st;
    std::vector<ColumnDesc> m_cols;
    std::vector<std::vector<char>> m_buffers;
    std::vector<std::vector<SQLLEN>> m_inds;
    std::vector<SQLLEN> m_widths;
    SQLULEN m_rows = 1;
    SQLULEN m_fetched = 0;
    SQLULEN m_row = 0;
};

// One row read cell by cell.
class CellRow : public RowView {
public:
    explicit CellRow(const QVariantList &row) : m_row(row) {}
    int columnCount() const override { return m_row.size(); }
    QVariant value(int c) const override { return c >= 0 && c < m_row.size() ? m_row.at(c) : QVariant(); }
private:
    const QVariantList &m_row;
};

} // namespace

namespace {
// A commit whose answer was lost and whose outcome its session's mark could not tell yet (no
// node or server answered): kept for the program's next connection to the same database, the
// same one opened again or a new one (a workstation moved to another node), which settles it
// from the mark and tells the user what became of the operation, unless it was one of the
// program's own writes (told: false), which the program makes good itself. Each is kept until
// settled, in the order they came.
struct Doubt {
    QString where;
    qint64 session = 0, serial = 0;
    QTime at;
    bool told = true;
    QString note, noteTitle; // told once it is found landed (see setNoteIfLanded)
};
QVector<Doubt> g_doubts;
// The marks of sessions whose connection went away and that could not delete their row when
// they closed: the next connection to the same database deletes them when it closes.
struct LeftMark {
    QString where;
    qint64 session = 0;
};
QVector<LeftMark> g_leftMarks;
} // namespace

QList<QPair<QString, QString>> parseConnectText(const QString &text)
{
    QList<QPair<QString, QString>> out;
    qsizetype i = 0, n = text.size();
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(';') || text[i] == QLatin1Char(' ')))
            ++i;
        if (i >= n) break;
        qsizetype eq = text.indexOf(QLatin1Char('='), i);
        qsizetype semi0 = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi0 >= 0 && semi0 < eq)) {
            // A bare word ("ODBC" of the engine's connect text) carries no attribute.
            qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        QString value;
        if (i < n && text[i] == QLatin1Char('{')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) { value += QLatin1Char('}'); i += 2; continue; }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && text[i] != QLatin1Char(';')) ++i;
        } else {
            qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, (semi < 0 ? n : semi) - i);
            i = semi < 0 ? n : semi;
        }
        if (i < n) ++i;
        out.append({key, value});
    }
    return out;
}

OdbcDatabase::~OdbcDatabase() { close(); }

void OdbcDatabase::dropHandles()
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
}

void OdbcDatabase::close()
{
    m_closing = true;
    // What was kept for a reopened connection (a lock release that failed while the server did
    // not answer) is made before the session goes: its statements open the connection again
    // when it went away, unless the server failed to answer in this very turn.
    if (m_open && transactionDepth() == 0)
        runReconnectedWork();
    if (m_open && m_session != 0 && m_markTable)
        deleteMarks();
    m_closing = false;
    dropHandles();
    m_open = false;
    m_transactionLost = false;
    resetTransactionDepth();
}

// The session's commit mark goes with it, and so do those that sessions of this program left
// on the same database when their connection had gone away (a workstation moved to another
// node); when this connection has gone away too and the session wrote a mark, on a new
// connection, else the mark is left to the next.
void OdbcDatabase::deleteMarks()
{
    QVector<qint64> sessions{m_session};
    for (const LeftMark &m : std::as_const(g_leftMarks))
        if (m.where == m_where && m.session != m_session)
            sessions << m.session;
    Db::SqlStatement del(QStringLiteral("delete from ") + QLatin1String(CommitMarkTable) + QStringLiteral(" where noid in "));
    del.inList(sessions);
    bool done = m_dbc && runOnce(del, nullptr, nullptr, nullptr);
    const bool gone = !m_dbc || (!done && lastError().connectionLost);
    if (gone && (m_marked || sessions.size() > 1) && reopen(del))
        done = runOnce(del, nullptr, nullptr, nullptr);
    if (done) {
        g_leftMarks.erase(std::remove_if(g_leftMarks.begin(), g_leftMarks.end(), [&](const LeftMark &m) { return m.where == m_where; }),
                          g_leftMarks.end());
    } else if (m_marked) {
        g_leftMarks.append({m_where, m_session});
    }
}

// The session's mark: false when it could not be read (error pending), serial 0 when it has none.
// On a cluster the node first applies what the cluster committed before the read.
bool OdbcDatabase::readMark(qint64 session, qint64 *serial)
{
    Db::SqlStatement q(m_cluster ? QStringLiteral("set statement wsrep_sync_wait = 1 for ") : QString());
    q.sql(QStringLiteral("select numtx from ") + QLatin1String(CommitMarkTable) + QStringLiteral(" where noid = ")).integer(session);
    Recordset rs;
    bool handed = false;
    if (!runOnce(q, &rs, nullptr, &handed))
        return false;
    rs.moveFirst();
    *serial = rs.recordCount() > 0 ? rs.toInt(0) : 0;
    return true;
}

namespace {
int g_verdictWaitSeconds = 10;
// A server that takes no "set statement" (MySQL): its verdicts wait for its own lock wait timeout.
bool g_plainVerdicts = false;
} // namespace

int verdictWaitSeconds() { return g_verdictWaitSeconds; }
void setVerdictWaitSeconds(int seconds) { g_verdictWaitSeconds = seconds; }

// Whether the commit numbered serial of a session landed, told only once no transaction of that
// session can still commit. The mark is read locking it: the read waits for the lock that the
// old session's mark holds until its transaction ends on this server or node. A mark that does
// not hold serial is then written over, in the same transaction and only while it holds what
// was read, so that the old transaction, were it still to reach the cluster through another
// node, clashes with that write and cannot land; a mark that changed meanwhile (the old commit
// applied on this node, which may end the transaction without telling) is read again. False
// when it cannot be told now (error pending): no answer, or the old session still holding its
// mark after the wait.
bool OdbcDatabase::markVerdict(qint64 session, qint64 serial, bool *landed)
{
    const QString table = QLatin1String(CommitMarkTable);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // On a node, what the cluster committed before is applied first.
        qint64 seen = 0;
        if (m_cluster && !readMark(session, &seen))
            return false;
        if (!runOnce(SqlStatement(QStringLiteral("START TRANSACTION")), nullptr, nullptr, nullptr))
            return false;
        Db::SqlStatement q(g_plainVerdicts ? QString() : QStringLiteral("set statement innodb_lock_wait_timeout = %1 for ").arg(g_verdictWaitSeconds));
        q.sql(QStringLiteral("select numtx from ") + table + QStringLiteral(" where noid = ")).integer(session).sql(QStringLiteral(" for update"));
        Recordset rs;
        bool done = runOnce(q, &rs, nullptr, nullptr);
        bool changed = false;
        if (done) {
            rs.moveFirst();
            const bool marked = rs.recordCount() > 0;
            const qint64 found = marked ? rs.toInt(0) : 0;
            *landed = marked && found == serial;
            if (!*landed && !(marked && found == -serial)) {
                Db::SqlStatement fence;
                if (marked) {
                    fence.sql(QStringLiteral("update ") + table + QStringLiteral(" set numtx = ")).integer(-serial);
                    fence.sql(QStringLiteral(" where noid = ")).integer(session).sql(QStringLiteral(" and numtx = ")).integer(found);
                } else {
                    fence.sql(QStringLiteral("insert into ") + table + QStringLiteral(" (noid, numtx) values ("));
                    fence.integer(session).sql(QStringLiteral(", ")).integer(-serial).sql(QStringLiteral(")"));
                }
                done = runOnce(fence, nullptr, nullptr, nullptr);
                changed = marked ? done && m_rowsAffected == 0 : !done && lastError().number == 1062;
                done = done && !changed;
            }
            if (done && runOnce(SqlStatement(QStringLiteral("COMMIT")), nullptr, nullptr, nullptr)) {
                // The written mark goes with its session when this connection closes.
                if (session == m_session)
                    m_marked = true;
                else if (std::none_of(g_leftMarks.cbegin(), g_leftMarks.cend(), [&](const LeftMark &m) { return m.where == m_where && m.session == session; }))
                    g_leftMarks.append({m_where, session});
                return true;
            }
        }
        const DbError failure = lastError();
        if (!changed && failure.connectionLost)
            return false;
        runOnce(SqlStatement(QStringLiteral("ROLLBACK")), nullptr, nullptr, nullptr);
        setError(failure);
        if (changed)
            continue;
        if (failure.number == 1064 && !g_plainVerdicts) { // a syntax error: no "set statement" here
            g_plainVerdicts = true;
            continue;
        }
        // A deadlock, or a clash with a commit of the cluster's, is read again; a wait that ran
        // out leaves the old session holding its mark.
        if (!failure.lostRace || failure.number == 1205)
            return false;
    }
    return false;
}

// The commits left in doubt on the same database, settled in the order they came, each user's
// operation told once (by the connection that takes this one's place when this one is closing:
// the mark goes with it). A mark that cannot be settled yet keeps it and those after it for the
// next connection.
void OdbcDatabase::settleDoubt()
{
    if (!m_dbc || !m_markTable)
        return;
    const DbError pending = lastError();
    for (auto it = g_doubts.begin(); it != g_doubts.end();) {
        if (it->where != m_where) {
            ++it;
            continue;
        }
        bool landed = false;
        if (!markVerdict(it->session, it->serial, &landed)) {
            if (lastError().connectionLost)
                dropHandles();
            break;
        }
        qWarning("a commit left in doubt %s", landed ? "had landed" : "had not landed");
        if (it->told)
            Msg::TellWhenIdle(commitSettled(landed, it->at), Msg::Ok | (landed ? Msg::Information : Msg::Exclamation),
                              landed ? QStringLiteral("Information") : QStringLiteral("Attention"), m_closing ? 0 : identity());
        if (landed && !it->note.isEmpty()) {
            qWarning("%s", qPrintable(it->note));
            Msg::TellWhenIdle(it->note, Msg::Ok | Msg::Exclamation, it->noteTitle, m_closing ? 0 : identity());
        }
        it = g_doubts.erase(it);
    }
    setError(pending);
}

// Opens the handles with the connect text and sets the session up as every statement of the
// program expects it.
bool OdbcDatabase::connect(DbError *error)
{
    DbError &err = *error;
    err = DbError();
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        err.number = 1; err.sqlState = QStringLiteral("HY001");
        err.description = QStringLiteral("Unable to allocate an ODBC Environment Handle");
        return false;
    }
    m_env = env;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        err = diagError(SQL_HANDLE_ENV, env, m_secret);
        dropHandles();
        return false;
    }
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    // The narrow entry point: the driver then takes every narrow text in the connection's
    // character set (a wide connect would make it read them as Latin-1).
    QByteArray connectBytes = toDriver(m_connectText);
    SQLCHAR outText[2048];
    SQLSMALLINT outLen = 0;
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr, driverText(connectBytes), SQLSMALLINT(connectBytes.size()), outText,
                                    SQLSMALLINT(sizeof outText), &outLen, SQL_DRIVER_NOPROMPT);
    connectBytes.fill('\0');
    std::fill(std::begin(outText), std::end(outText), SQLCHAR(0));
    if (!ok(rc)) {
        err = diagError(SQL_HANDLE_DBC, dbc, m_secret);
        err.connectionLost = true;
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        dropHandles();
        return false;
    }
    m_dbc = dbc;

    SQLCHAR name[256] = {0};
    SQLSMALLINT nameLen = 0;
    if (ok(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &nameLen)))
        m_dbms = fromDriver0(name);
    const QString upper = m_dbms.toUpper();
    m_kind = (upper.contains(QLatin1String("MYSQL")) || upper.contains(QLatin1String("MARIADB"))) ? BackendKind::MySql
                                                                                                : BackendKind::SqlServer;
    SQLCHAR catalog[1024] = {0};
    SQLINTEGER catalogLen = 0;
    if (ok(SQLGetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof catalog - 1, &catalogLen)))
        m_catalog = fromDriver0(catalog);
    if (m_kind == BackendKind::MySql) {
        // A backslash in a literal is a plain character, as on every other engine.
        if (!runOnce(SqlStatement(QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), 'NO_BACKSLASH_ESCAPES')")),
                     nullptr, nullptr, nullptr)) {
            err = lastError();
            dropHandles();
            return false;
        }
        // A node of a cluster (a server without the variable is none).
        Recordset rs;
        m_cluster = false;
        if (runOnce(SqlStatement(QStringLiteral("select @@wsrep_on")), &rs, nullptr, nullptr) && rs.recordCount() > 0) {
            rs.moveFirst();
            m_cluster = rs.toInt(0) == 1;
        }
        // A node certifies the rows a transaction writes, not the other rows it locks: a row or
        // gap locked for a read, or passed over by a search, holds up the applier of another
        // node's commit behind a transaction that waits for its own commit, and the node until the
        // lock wait runs out. Each statement reads what was committed before it, and locks only
        // the rows it takes.
        if (m_cluster)
            runOnce(SqlStatement(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")), nullptr, nullptr, nullptr);
        // Every node of a cluster holds one history, named by the cluster's state.
        m_where = m_connectText;
        if (m_cluster && runOnce(SqlStatement(QStringLiteral("show status like 'wsrep_cluster_state_uuid'")), &rs, nullptr, nullptr)
            && rs.recordCount() > 0) {
            rs.moveFirst();
            m_where = QStringLiteral("cluster ") + rs.text(1);
        }
        m_where += QLatin1Char('/') + m_catalog;
        m_guardMade = false;
        m_guarded = false;
        clearError();
    }
    return true;
}

std::unique_ptr<OdbcDatabase> OdbcDatabase::open(const QString &connectText, DbError *error)
{
    DbError dummy;
    DbError &err = error ? *error : dummy;
    err = DbError();

    std::unique_ptr<OdbcDatabase> d(new OdbcDatabase);
    QString text;
    bool hasCharset = false;
    for (const auto &kv : parseConnectText(connectText)) {
        if (kv.second.isEmpty())
            continue;
        QString key = kv.first.toUpper();
        if (key == QLatin1String("PWD") || key == QLatin1String("PASSWORD"))
            d->m_secret = kv.second;
        if (key == QLatin1String("CHARSET"))
            hasCharset = true;
        const QString pair = kv.first + QLatin1Char('=') + wrapValue(kv.second) + QLatin1Char(';');
        // The data source comes first: some drivers let the values read from the data source
        // override the attributes that precede its name, whereas the typed ones must win.
        if (key == QLatin1String("DSN") || key == QLatin1String("DRIVER"))
            text.prepend(pair);
        else
            text += pair;
    }
    // Texts travel as UTF-8 with four-byte characters (the euro sign, any letter).
    if (!hasCharset)
        text += QStringLiteral("CHARSET=utf8mb4;");
    d->m_connectText = text;
    if (!d->connect(&err)) {
        err.connectionLost = false; // nothing was open
        return nullptr;
    }
    d->m_open = true;
    d->m_session = qint64(QRandomGenerator::system()->generate64() >> 2) + 1;
    d->clearError();
    d->settleDoubt();
    d->resetStatementCount();
    return d;
}

bool OdbcDatabase::reconnect()
{
    if (!m_open)
        return false;
    if (m_dbc)
        return true;
    return reopen(SqlStatement());
}

namespace {
// The turns of the event loop: the statements of one operation (one event handled) see the
// same value, so that a server that does not answer is tried once per operation. A turn ends
// once the loop has gone round, and at each input or timer event that it hands out: those may
// come in the round of the operation before them (a click that waited while a poll's timer
// ran), and each is an operation of its own, which tries the server again first.
quint64 g_turn = 0;
bool g_turnPosted = false;

class TurnEnds : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Timer:
            ++g_turn;
            break;
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Wheel: case QEvent::Drop:
            if (e->spontaneous())
                ++g_turn;
            break;
        default:
            break;
        }
        return false;
    }
};

quint64 currentTurn()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return g_turn;
    static QPointer<TurnEnds> ends;
    if (!ends && QThread::currentThread() == app->thread()) {
        ends = new TurnEnds(app);
        app->installEventFilter(ends);
    }
    if (!g_turnPosted) {
        g_turnPosted = true;
        QMetaObject::invokeMethod(app, [] {
            g_turnPosted = false;
            ++g_turn;
        }, Qt::QueuedConnection);
    }
    return g_turn;
}
// Without an event loop, a server that did not answer is tried again after this long.
constexpr qint64 HoldMs = 2000;

DbError notOpen()
{
    DbError e;
    e.number = 1;
    e.sqlState = QStringLiteral("08003");
    e.description = QStringLiteral("connection not open");
    return e;
}

DbError lostError()
{
    DbError e;
    e.number = 2006;
    e.sqlState = QStringLiteral("08S01");
    e.description = serverNotAnswering();
    e.connectionLost = true;
    return e;
}

QElapsedTimer &monotonic()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}
} // namespace

void OdbcDatabase::failLost() { setError(lostError()); }

// Opens the lost connection again; on failure the error is pending, its driver text logged.
bool OdbcDatabase::reopen(const SqlStatement &cause)
{
    if (m_heldSince >= 0 && m_heldTurn == currentTurn() && monotonic().elapsed() - m_heldSince < HoldMs) {
        failLost();
        // An operation that comes after the failure was told (a program without an event loop
        // whose operations come within the hold) fails on its own, and is told.
        if (troubleTold())
            noteTrouble();
        return false;
    }
    dropHandles();
    DbError err;
    if (!connect(&err)) {
        qWarning("database server unreachable (%s %d): %s%s%s", qPrintable(err.sqlState), err.number, qPrintable(err.description),
                 cause.isEmpty() ? "" : "; statement: ", qPrintable(cause.textSql()));
        m_heldSince = monotonic().elapsed();
        m_heldTurn = currentTurn();
        err.connectionLost = true;
        err.description = serverNotAnswering();
        setError(err);
        noteTrouble();
        return false;
    }
    m_heldSince = -1;
    noteReconnected();
    qWarning("database connection opened again");
    settleDoubt();
    if (!m_dbc) {
        // It went again at once (a node that takes connections but answers no statement).
        m_heldSince = monotonic().elapsed();
        m_heldTurn = currentTurn();
        failLost();
        noteTrouble();
        return false;
    }
    return true;
}

namespace {
bool startsWithWord(const SqlStatement &stmt, std::initializer_list<const char *> words)
{
    const QString t = stmt.textSql().trimmed();
    for (const char *word : words)
        if (t.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}
// A statement that changes nothing: run again on a new connection without harm.
bool isRead(const SqlStatement &stmt) { return startsWithWord(stmt, {"select", "show", "with"}); }
// A statement that changes rows (not the schema, nor the session's settings).
bool changesRows(const SqlStatement &stmt) { return startsWithWord(stmt, {"insert", "update", "delete", "replace"}); }
} // namespace

QString OdbcDatabase::databaseName() const { return m_catalog; }

bool OdbcDatabase::rawExecute(const QString &sql) { return run(SqlStatement(sql), nullptr, nullptr); }

bool OdbcDatabase::execute(const SqlStatement &stmt)
{
    endReadForWrite();
    if (run(stmt, nullptr, nullptr))
        return true;
    if (transactionDepth() == 0 && lastError().connectionLost && m_sent && changesRows(stmt))
        changeLeftInDoubt();
    return false;
}

// A change outside any transaction that went to the server and lost its answer: the server may
// have stored it, and no mark tells whether it did. The user is told so, with how to check
// (unless it is one of the program's own, which the program makes again where it needs to); a
// statement that never reached the server (no connection, or the driver could not write it)
// was not made, and is told so.
void OdbcDatabase::changeLeftInDoubt()
{
    DbError e = lastError();
    if (e.number == 2006 || e.number == 5014) // the client's "server has gone away" and its socket write error
        return;
    e.commitInDoubt = true;
    if (!ownWrites()) {
        e.description = serverMayHaveSaved(false);
        noteDoubt(false);
    }
    setError(e);
}

bool OdbcDatabase::query(const SqlStatement &stmt, Recordset &rs)
{
    rs = Recordset();
    recordRead(stmt);
    return run(stmt, &rs, nullptr);
}

bool OdbcDatabase::queryRows(const SqlStatement &stmt, const RowHandler &handler)
{
    recordRead(stmt);
    return run(stmt, nullptr, &handler);
}

namespace {
// The driver's answer when the connection is gone: SQLSTATE class 08 (08S01 for a connection
// cut during a statement, 08003 for a handle whose connection was lost before), the client's
// "server has gone away", "lost connection" and socket read and write errors (the driver gives
// these HY000: a statement longer than the socket's buffer, written to a connection the server
// has closed, fails with "Write error: Broken pipe"), and the server's answers on the way out.
bool connectionGone(const DbError &e)
{
    if (e.sqlState.startsWith(QLatin1String("08")))
        return true;
    switch (e.number) {
    case 2002: case 2003: case 2005: case 2006: case 2013: case 2055: // the client library's
    case 5013: case 5014:            // its read and write errors on the socket
    case 1053: case 1927: case 4031: // shutdown in progress, connection killed, idle timeout
        return true;
    default:
        return false;
    }
}
// A lost connection's error: the driver's text and the statement go to the log, the error
// says in French what the user may be shown.
DbError withLoss(DbError e, const SqlStatement &stmt)
{
    // Deadlock (also a clash with another node's commit), lock wait timeout.
    e.lostRace = e.number == 1213 || e.number == 1205 || e.sqlState == QLatin1String("40001");
    e.connectionLost = connectionGone(e);
    if (e.connectionLost) {
        qWarning("database connection lost (%s %d): %s; statement: %s", qPrintable(e.sqlState), e.number, qPrintable(e.description),
                 qPrintable(stmt.textSql()));
        e.description = serverNotAnswering();
    }
    return e;
}
} // namespace

bool OdbcDatabase::run(const SqlStatement &stmt, Recordset *rs, const RowHandler *handler)
{
    m_sent = false;
    if (!m_open) {
        setError(notOpen());
        return false;
    }
    if (m_transactionLost) {
        failLost();
        return false;
    }
    // The outermost rollback of a transaction that lost a race still goes to the server: a lock
    // wait that ran out ended its statement alone.
    if (m_raced && !(transactionDepth() == 1 && stmt.textSql() == QLatin1String("ROLLBACK"))) {
        setError(m_race);
        return false;
    }
    if (!m_dbc && !reopen(stmt))
        return false;
    reconnectedWorkDue();
    m_sent = false;
    if (!m_dbc) {
        // The connection went again during that work.
        failLost();
        noteTrouble();
        return false;
    }
    const bool inTransaction = transactionDepth() > 0;
    bool handed = false;
    if (runOnce(stmt, rs, handler, &handed)) {
        if (inTransaction && !isRead(stmt))
            m_wrote = true;
        // The table of commit marks may have been created (the schema routine's added step).
        if (!m_markTable && stmt.textSql().startsWith(QLatin1String("create table"), Qt::CaseInsensitive))
            m_markTable = true;
        noteSuccess();
        return true;
    }
    if (!lastError().connectionLost) {
        if (inTransaction && (lastError().lostRace || transactionGone()))
            markRaced(lastError());
        return false;
    }
    dropHandles();
    // A read transaction's state went with it too: a read on a new connection would mix two.
    if (inTransaction || readOpen()) {
        // The server rolled the transaction back: nothing more runs in it, nor outside it in
        // its place, until the caller has ended it.
        m_transactionLost = true;
        noteTrouble();
        return false;
    }
    // A read runs again once on a new connection; a write may have landed and is not run
    // blindly a second time.
    if (!isRead(stmt) || handed) {
        noteTrouble();
        return false;
    }
    if (!reopen(stmt))
        return false;
    if (rs)
        *rs = Recordset();
    if (runOnce(stmt, rs, handler, &handed)) {
        noteSuccess();
        return true;
    }
    if (lastError().connectionLost) {
        dropHandles();
        noteTrouble();
    }
    return false;
}

// The open transaction lost a race: its statements fail with e until the outermost rollback.
void OdbcDatabase::markRaced(DbError e)
{
    e.lostRace = true;
    setError(e);
    m_raced = true;
    m_race = e;
}

// After a failed statement inside a guarded transaction (see beginOutermost): the node no longer
// holds it. Its own error (a key another node's row now holds, a savepoint that is gone) then
// tells nothing of the clash that ended it.
bool OdbcDatabase::transactionGone()
{
    if (!m_guarded || lastError().missingObject)
        return false;
    if (lastError().number == 1305) // a savepoint of this transaction's is gone: so is the transaction
        return true;
    const DbError failure = lastError();
    Recordset rs;
    bool gone = false;
    if (runOnce(SqlStatement(QStringLiteral("select count(*) from ") + QLatin1String(GuardTable)), &rs, nullptr, nullptr)) {
        rs.moveFirst();
        gone = rs.recordCount() > 0 && rs.toInt(0) == 0;
    } else {
        gone = lastError().lostRace;
    }
    setError(failure);
    return gone;
}

// On a cluster node a transaction that clashes with another node's commit is rolled back by the
// node, and the error that says so may never reach the workstation (when it comes during a read
// that has already answered). The statements that follow would then each commit alone, and the
// commit would commit nothing. So, on a node, a transaction runs with autocommit off (the
// statements after such a rollback then wait for the commit in a transaction of their own) and
// first writes one row in a temporary table of the session: the rollback takes the row with it,
// and the commit, finding no row to delete, tells that the transaction was lost and runs nothing.
bool OdbcDatabase::beginOutermost()
{
    // A lost connection is opened again first: whether it reaches a node, and the guard table,
    // are the new session's.
    if (!m_dbc && !reopen(SqlStatement(QStringLiteral("START TRANSACTION"))))
        return false;
    if (!m_cluster)
        return Database::beginOutermost();
    if (!m_guardMade) {
        const QString create = QStringLiteral("create temporary table if not exists ") + QLatin1String(GuardTable) +
                               QStringLiteral(" (n smallint not null) engine = InnoDB");
        if (!rawExecute(create)) {
            if (lastError().connectionLost)
                return false;
            qWarning("no temporary table on this cluster node (%s): transactions run unguarded", qPrintable(lastError().description));
            clearError();
            m_cluster = false;
            return Database::beginOutermost();
        }
        m_guardMade = true;
    }
    if (!rawExecute(QStringLiteral("SET autocommit = 0")))
        return false;
    m_guarded = true;
    if (rawExecute(QStringLiteral("insert into ") + QLatin1String(GuardTable) + QStringLiteral(" (n) values (1)")))
        return true;
    const DbError failure = lastError();
    rawExecute(QStringLiteral("ROLLBACK"));
    setError(failure);
    return false; // outermostEnded() turns autocommit on again
}

bool OdbcDatabase::commitOutermost()
{
    if (m_guarded) {
        const bool wrote = m_wrote;
        if (!run(SqlStatement(QStringLiteral("delete from ") + QLatin1String(GuardTable)), nullptr, nullptr))
            return false;
        m_wrote = wrote;
        if (m_rowsAffected == 0) {
            DbError e;
            e.number = 1213;
            e.sqlState = QStringLiteral("40001");
            e.description = QStringLiteral("the cluster node rolled the transaction back");
            markRaced(e);
            return false;
        }
    }
    const bool mark = m_wrote && m_markTable && m_kind == BackendKind::MySql;
    const qint64 serial = ++m_serial;
    if (mark) {
        // The row's time follows by itself (the column's default and its rule on update).
        Db::SqlStatement s(QStringLiteral("insert into ") + QLatin1String(CommitMarkTable) + QStringLiteral(" (noid, numtx) values ("));
        s.integer(m_session).sql(QStringLiteral(", ")).integer(serial).sql(QStringLiteral(") on duplicate key update numtx = values(numtx)"));
        if (run(s, nullptr, nullptr)) {
            m_marked = true;
        } else {
            if (!lastError().missingObject)
                return false;
            // A database whose schema has not been brought up to date: commits without marks.
            m_markTable = false;
            clearError();
        }
    }
    if (run(SqlStatement(QStringLiteral("COMMIT")), nullptr, nullptr))
        return true;
    if (!lastError().connectionLost)
        return false;
    if (!mark || !m_markTable) {
        // Nothing tells whether it landed.
        DbError e = lastError();
        e.commitInDoubt = m_wrote;
        if (m_wrote && !ownWrites()) {
            e.description = serverMayHaveSaved(false);
            noteDoubt(false);
        }
        setError(e);
        return false;
    }
    // The answer of the commit was lost: the mark, settled on a new connection, tells whether it
    // landed. A server that does not answer at once is given two more tries.
    const DbError lost = lastError();
    m_transactionLost = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_heldSince = -1;
        if (!m_dbc && !reopen(SqlStatement(QStringLiteral("COMMIT"))))
            continue;
        bool landed = false;
        if (markVerdict(m_session, serial, &landed)) {
            qWarning("a commit whose answer was lost %s", landed ? "had landed" : "had not landed");
            clearError();
            if (landed) {
                noteSuccess();
                return true;
            }
            DbError e = lost;
            e.commitInDoubt = false;
            setError(e);
            return false;
        }
        if (!lastError().connectionLost) {
            // The old session still holds its mark: the next statement opens a connection again,
            // which settles it.
            qWarning("a commit whose answer was lost cannot be settled yet: %s", qPrintable(lastError().description));
            dropHandles();
            break;
        }
        dropHandles();
    }
    // Settled once a connection to the database reads the mark: this one opened again, or another.
    const bool told = !ownWrites();
    g_doubts.append(Doubt{m_where, m_session, serial, QTime::currentTime(), told, m_landedNote, m_landedTitle});
    DbError e = lost;
    e.commitInDoubt = true;
    e.description = told ? serverMayHaveSaved(true) : serverNotAnswering();
    setError(e);
    noteTrouble();
    if (told)
        noteDoubt(true);
    return false;
}

void OdbcDatabase::setNoteIfLanded(const QString &text, const QString &title)
{
    m_landedNote = text;
    m_landedTitle = title;
}

void OdbcDatabase::outermostEnded()
{
    m_landedNote.clear();
    m_landedTitle.clear();
    m_transactionLost = false;
    m_raced = false;
    m_wrote = false;
    if (m_guarded) {
        m_guarded = false;
        // Whatever the transaction left in the error stays for its caller.
        const DbError kept = lastError();
        const qint64 rows = m_rowsAffected;
        if (m_dbc) {
            const SqlStatement on(QStringLiteral("SET autocommit = 1"));
            // An error the node kept from the transaction may come first; a session left without
            // autocommit would keep what follows uncommitted: the next statement opens a new one.
            if (!runOnce(on, nullptr, nullptr, nullptr) && (lastError().connectionLost || !runOnce(on, nullptr, nullptr, nullptr)))
                dropHandles();
        }
        setError(kept);
        m_rowsAffected = rows;
    }
}

// One statement on the open connection, as it goes; handedOut: rows reached the handler.
bool OdbcDatabase::runOnce(const SqlStatement &stmt, Recordset *rs, const RowHandler *handler, bool *handedOut)
{
    m_sent = false;
    if (!m_dbc) {
        setError(notOpen());
        return false;
    }
    SQLHSTMT st = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
        setError(withLoss(diagError(SQL_HANDLE_DBC, m_dbc, m_secret), stmt));
        return false;
    }
    auto fail = [&](SQLSMALLINT type, SQLHANDLE h) {
        setError(withLoss(diagError(type, h, m_secret), stmt));
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return false;
    };

    countStatement([&] { return stmt.textSql(); });
    BoundParams bound;
    SQLRETURN rc;
    QByteArray text = toDriver(stmt.textSql());
    if (stmt.params().isEmpty()) {
        m_sent = true;
        rc = SQLExecDirect(st, driverText(text), SQLINTEGER(text.size()));
    } else {
        rc = SQLPrepare(st, driverText(text), SQLINTEGER(text.size()));
        if (!ok(rc))
            return fail(SQL_HANDLE_STMT, st);
        SQLSMALLINT expected = 0;
        if (ok(SQLNumParams(st, &expected)) && expected != SQLSMALLINT(stmt.params().size())) {
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            DbError e;
            e.number = 1;
            e.sqlState = QStringLiteral("07002");
            e.description = QStringLiteral("bound values do not match the placeholders");
            setError(e);
            return false;
        }
        if (!bindParams(st, stmt.params(), bound))
            return fail(SQL_HANDLE_STMT, st);
        m_sent = true;
        rc = SQLExecute(st);
    }
    if (!ok(rc) && rc != SQL_NO_DATA)
        return fail(SQL_HANDLE_STMT, st);

    SQLLEN count = 0;
    m_rowsAffected = ok(SQLRowCount(st, &count)) && count > 0 ? qint64(count) : 0;

    bool haveResult = false;
    QStringList columns;
    QVector<QVariantList> rows;
    for (;;) {
        SQLSMALLINT ncol = 0;
        SQLNumResultCols(st, &ncol);
        if (ncol > 0) {
            if ((rs || handler) && !haveResult) {
                std::vector<ColumnDesc> cols;
                for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(ncol); ++c) {
                    SQLCHAR name[512] = {0};
                    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
                    SQLULEN size = 0;
                    SQLDescribeCol(st, c, name, SQLSMALLINT(sizeof name), &nameLen, &type, &size, &digits, &nullable);
                    columns << fromDriver0(name);
                    ColumnDesc d;
                    d.kind = kindOf(type);
                    d.type = type;
                    d.size = size;
                    d.digits = digits;
                    cols.push_back(d);
                }
                auto take = [&](const RowView &row) {
                    if (handler) {
                        if (handedOut)
                            *handedOut = true;
                        return (*handler)(row);
                    }
                    QVariantList values;
                    values.reserve(ncol);
                    for (int c = 0; c < ncol; ++c)
                        values << row.value(c);
                    rows.append(values);
                    return true;
                };
                // Rows in blocks into bound buffers when every column has a bound length; else
                // cell by cell (long texts, binary values).
                const bool blocks = BoundBlock::bindable(cols);
                BoundBlock block(st, blocks ? cols : std::vector<ColumnDesc>());
                if (blocks && !block.bind())
                    return fail(SQL_HANDLE_STMT, st);
                bool stopped = false;
                while (!stopped) {
                    if (blocks) {
                        const BoundBlock::Fetched f = block.fetch();
                        if (f == BoundBlock::Failed)
                            return fail(SQL_HANDLE_STMT, st);
                        if (f == BoundBlock::Cut) {
                            SQLFreeHandle(SQL_HANDLE_STMT, st);
                            DbError e;
                            e.number = 1;
                            e.sqlState = QStringLiteral("01004");
                            e.description = QStringLiteral("a text is longer than its column");
                            setError(e);
                            return false;
                        }
                        if (f == BoundBlock::End)
                            break;
                        for (SQLULEN i = 0; i < block.fetched() && !stopped; ++i) {
                            block.select(i);
                            stopped = !take(block);
                        }
                        continue;
                    }
                    rc = SQLFetch(st);
                    if (rc == SQL_NO_DATA) break;
                    if (!ok(rc)) return fail(SQL_HANDLE_STMT, st);
                    QVariantList row;
                    row.reserve(ncol);
                    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(ncol); ++c) {
                        QVariant v;
                        if (!readColumn(st, c, cols[c - 1].kind, v))
                            return fail(SQL_HANDLE_STMT, st);
                        row << v;
                    }
                    stopped = !take(CellRow(row));
                }
                if (blocks) {
                    SQLFreeStmt(st, SQL_UNBIND);
                    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
                }
                if (stopped) {
                    SQLFreeHandle(SQL_HANDLE_STMT, st);
                    return true;
                }
                haveResult = true;
            }
        }
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
        if (!ok(rc)) return fail(SQL_HANDLE_STMT, st);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (const StatementObserver &observer = statementObserver(); observer && observer(stmt.textSql(), true)) {
        // What the driver answers when the connection is cut while the answer travels.
        DbError e;
        e.number = 2013;
        e.sqlState = QStringLiteral("08S01");
        e.description = QStringLiteral("Lost connection to server during query");
        setError(withLoss(e, stmt));
        return false;
    }
    if (rs && haveResult)
        *rs = Recordset(columns, rows);
    return true;
}

std::unique_ptr<Database> openOdbc(const QString &connectText, DbError *error)
{
    return OdbcDatabase::open(connectText, error);
}

} // namespace Db
