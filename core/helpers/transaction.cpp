#include "core/helpers/transaction.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <optional>

namespace Tx {

bool LostRace(const Db::DbError &e)
{
    return e.sqlState == QLatin1String("40001") || e.number == 1213 || e.number == 1205;
}

bool WaitedTooLong(const Db::DbError &e, Db::BackendKind kind)
{
    if (kind == Db::BackendKind::SqliteFile)
        return e.number == 5 || e.number == 6; // SQLITE_BUSY, SQLITE_LOCKED
    return e.number == 1205 || e.sqlState == QLatin1String("HYT00");
}

bool DuplicateKey(const Db::DbError &e, Db::BackendKind kind)
{
    if (kind == Db::BackendKind::SqliteFile)
        return e.number == 19; // SQLITE_CONSTRAINT
    return e.number == 1062 || e.number == 2627 || e.number == 2601 || e.sqlState == QLatin1String("23000");
}

namespace {
// Lost races are run again for this long at most; the pauses between tries are random, so
// that the workstations that met do not meet again at once.
constexpr int RetryForMs = 5000;
}

namespace {

// One run of the transaction, lost races run again. *again: the connection went away before
// the commit was sent, or a commit whose answer was lost had not landed, so that nothing of it
// is stored and the whole may run once more on a new connection.
Outcome attempt(Db::Database &db, const std::function<Outcome()> &body, QString *errorText, bool *again)
{
    const bool outermost = db.transactionDepth() == 0;
    *again = false;
    Outcome r = Outcome::WriteFailed;
    QElapsedTimer clock;
    clock.start();
    auto lostBeforeCommit = [&](const Db::DbError &e) { return outermost && e.connectionLost && !e.commitInDoubt; };
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0)
            QThread::msleep(QRandomGenerator::global()->bounded(2, 10 + 10 * std::min(attempt, 10)));
        const bool mayRetry = clock.elapsed() < RetryForMs;
        db.clearError();
        if (!db.beginTrans()) {
            const Db::DbError failure = db.lastError();
            if (errorText)
                *errorText = failure.description;
            db.clearError();
            if (outermost && LostRace(failure) && mayRetry)
                continue;
            *again = lostBeforeCommit(failure);
            return WaitedTooLong(failure, db.kind()) ? Outcome::Busy : Outcome::ReadFailed;
        }
        r = body();
        // An inner transaction that failed for a lost connection has cleared its error.
        bool lost = db.transactionLost();
        if (r == Outcome::Done) {
            if (db.commitTrans())
                return Outcome::Done;
            r = Outcome::WriteFailed;
            lost = lostBeforeCommit(db.lastError());
        }
        const Db::DbError failure = db.lastError();
        if (errorText && failure.isError())
            *errorText = failure.description;
        db.clearError();
        db.rollback();
        db.clearError();
        // Only a whole transaction can run again: inside the caller's, the server has
        // already rolled the caller's work back, so the failure goes up.
        if (r != Outcome::Refused && outermost && LostRace(failure) && mayRetry)
            continue;
        *again = outermost && r != Outcome::Refused && (lost || lostBeforeCommit(failure));
        return r;
    }
}

// The transaction, in the turn of name when one is given (see RunSerialised). A connection
// that went away takes the turn again, which went with it, and runs the whole once more.
Outcome runInTurn(Db::Database &db, const QString &name, int waitSeconds, const std::function<Outcome()> &body, QString *errorText)
{
    const bool outermost = db.transactionDepth() == 0;
    for (int round = 0;; ++round) {
        std::optional<ServerTurn> turn;
        if (!name.isEmpty()) {
            turn.emplace(db, name, outermost ? waitSeconds : std::min(waitSeconds, 2));
            if (!turn->ok() && outermost)
                return turn->timedOut() ? Outcome::Busy : Outcome::ReadFailed;
        }
        bool again = false;
        const Outcome r = attempt(db, body, errorText, &again);
        if (!again || round > 0)
            return r;
    }
}

} // namespace

Outcome Run(Db::Database &db, const std::function<Outcome()> &body, QString *errorText)
{
    return runInTurn(db, QString(), 0, body, errorText);
}

ServerTurn::ServerTurn(Db::Database &db, const QString &name, int waitSeconds) : m_db(db)
{
    if (db.kind() != Db::BackendKind::MySql || name.isEmpty())
        return;
    // Lock names are the server's, shared by all its databases: the database's name goes in.
    m_name = QStringLiteral("qx:") + QString::fromLatin1(QCryptographicHash::hash((db.databaseName() + QLatin1Char('/') + name).toUtf8(),
                                                                                   QCryptographicHash::Sha1).toHex());
    Db::SqlStatement s(QStringLiteral("select get_lock("));
    s.rawText(m_name).sql(QStringLiteral(", ")).integer(std::max(0, waitSeconds)).sql(QStringLiteral(")"));
    Db::Recordset rs;
    if (!db.query(s, rs)) {
        db.clearError();
        m_state = State::Failed;
        return;
    }
    m_generation = db.connectionGeneration();
    rs.moveFirst();
    if (rs.recordCount() == 0 || rs.isNull(0))
        m_state = State::Failed;
    else
        m_state = rs.toInt(0) == 1 ? State::Held : State::TimedOut;
}

ServerTurn::~ServerTurn()
{
    // A turn whose connection went away went with it.
    if (m_state != State::Held || m_db.connectionGeneration() != m_generation)
        return;
    const bool hadError = m_db.hasError();
    Db::SqlStatement s(QStringLiteral("select release_lock("));
    s.rawText(m_name).sql(QStringLiteral(")"));
    Db::Recordset rs;
    // A lock that cannot be given back goes with the connection; the caller's error stays.
    m_db.query(s, rs);
    if (!hadError)
        m_db.clearError();
}

Outcome RunSerialised(Db::Database &db, const QString &name, const std::function<Outcome()> &body, QString *errorText,
                      int waitSeconds)
{
    return runInTurn(db, name, waitSeconds, body, errorText);
}

Db::SqlStatement &ForUpdate(Db::SqlStatement &stmt, Db::BackendKind kind)
{
    if (kind == Db::BackendKind::MySql)
        stmt.sql(QStringLiteral(" for update"));
    return stmt;
}

bool NextNumber(Db::Database &db, const QString &table, const QString &column, qint64 *next)
{
    return NextNumber(db, table, column, Db::SqlStatement(), next);
}

bool NextNumber(Db::Database &db, const QString &table, const QString &column, const Db::SqlStatement &where, qint64 *next)
{
    Db::SqlStatement s(QStringLiteral("select max(") + column + QStringLiteral(") from ") + table);
    if (!where.isEmpty())
        s.sql(QStringLiteral(" where ")).append(where);
    ForUpdate(s, db.kind());
    Db::Recordset rs;
    if (!db.query(s, rs))
        return false;
    rs.moveFirst();
    *next = (rs.recordCount() == 0 || rs.isNull(0)) ? 1 : rs.toInt(0) + 1;
    return true;
}

bool NumberRow(Db::Database &db, const QString &table, const QString &column, const Db::SqlStatement &where, qint64 *number,
               bool *found)
{
    *found = false;
    if (*number < 1) {
        // Under the transaction's write lock no other workstation can take this number.
        if (!NextNumber(db, table, column, where, number))
            return false;
        *number = std::max<qint64>(*number, 1);
        return true;
    }
    Db::SqlStatement find(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where "));
    if (!where.isEmpty())
        find.append(where).sql(QStringLiteral(" and "));
    find.sql(column + QStringLiteral(" = ")).integer(*number);
    ForUpdate(find, db.kind());
    Db::Recordset rs;
    if (!db.query(find, rs))
        return false;
    *found = rs.recordCount() > 0;
    return true;
}

Outcome SaveNumbered(Db::Database &db, const QString &table, const QString &column, qint64 number,
                     const std::function<Outcome(qint64, bool)> &write, qint64 *saved, Outcome findFailed)
{
    qint64 n = 0;
    const Outcome r = RunSerialised(db, table, [&] {
        n = number;
        bool exists = false;
        if (!NumberRow(db, table, column, Db::SqlStatement(), &n, &exists))
            return number < 1 ? Outcome::ReadFailed : findFailed;
        return write(n, exists);
    });
    if (r == Outcome::Done && saved)
        *saved = n;
    return r;
}

} // namespace Tx
