#include "core/helpers/transaction.h"
#include "core/msgbox.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace Tx {

bool LostRace(const Db::DbError &e)
{
    return e.lostRace || e.sqlState == QLatin1String("40001") || e.number == 1213 || e.number == 1205;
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

// Lost races are run again for this long (and MinRetries times at least): longer than a
// cluster takes to find a node gone, during which the other nodes' commits wait and clash.
int g_retryForMs = RetryForMs;

// A transaction that lost a clash runs again this many times at least, however long its tries
// took: on a cluster slowed by another node's work one try may outlast the time above. A lock
// wait that ran out is not run again past the time: its try waited long already.
constexpr int MinRetries = 3;

// Inside the caller's transaction a turn is not waited for long: the caller may hold what the
// holder waits for. A wait that runs out fails the caller's transaction, which runs again.
constexpr int InnerTurnSeconds = 2;

enum class Turn { Held, TimedOut, Failed };

// A server that takes no "set statement" (MySQL): its turns wait for its own lock wait timeout.
bool g_plainTurns = false;

// Takes the turn of name as the first statement of the open transaction: on a server, the
// write of the name's row, which the other writers of the name wait for until this
// transaction ends. A row lock holds on its own node only: on a cluster two writers of one name
// on two nodes both go on, and the second to commit clashes with the first and runs again. A
// database whose schema has no table of turns yet takes none.
Turn takeTurn(Db::Database &db, const QString &name, int waitSeconds)
{
    if (name.isEmpty() || db.kind() != Db::BackendKind::MySql)
        return Turn::Held;
    for (;;) {
        Db::SqlStatement s(g_plainTurns ? QString()
                                        : QStringLiteral("set statement innodb_lock_wait_timeout = %1 for ").arg(std::max(0, waitSeconds)));
        s.sql(QStringLiteral("insert into ") + QLatin1String(TurnTable) + QStringLiteral(" (nomtour, notour) values ("));
        s.rawText(name).sql(QStringLiteral(", 1) on duplicate key update notour = notour + 1"));
        if (db.execute(s))
            return Turn::Held;
        const Db::DbError e = db.lastError();
        if (e.number == 1064 && !g_plainTurns) { // a syntax error: no "set statement" here
            g_plainTurns = true;
            db.clearError();
            continue;
        }
        if (e.missingObject) {
            db.clearError();
            return Turn::Held;
        }
        return WaitedTooLong(e, db.kind()) ? Turn::TimedOut : Turn::Failed;
    }
}

// The pause before a try that follows a lost race. On one server it grows with the tries, so
// that the workstations that met do not meet again at once. On a cluster node the race was lost
// to another node's commit, which is over: a longer pause only lets the writers that came after
// it pass, and a save that lost a few times waited seconds behind them.
unsigned long pauseBefore(const Db::Database &db, int attempt)
{
    if (db.clusterNode())
        return QRandomGenerator::global()->bounded(0u, 4u);
    return QRandomGenerator::global()->bounded(2u, unsigned(10 + 10 * std::min(attempt, 10)));
}

// On a cluster node the writers of one name on the nodes race for its turn each time it comes
// free, and the first to commit wins: one that lost a few times in a row could go on losing, for
// seconds, to the writers that came after it. It then claims the next turn: it stores a ticket
// of its own in the name's claim row (committed, so on every node), the other writers of the
// name let it pass before they start a try, and its own commit clears the claim. A claim whose
// writer went away holds the others up for ClaimHoldMs at most.
constexpr int ClaimAfterLosses = 2;
constexpr int ClaimHoldMs = 1000;

class Claim {
public:
    Claim(Db::Database &db, const QString &name)
        : m_db(db), m_row(name.isEmpty() || !db.clusterNode() ? QString() : name + QLatin1String(ClaimSuffix))
    {
    }
    ~Claim() { drop(); }

    // Before a try: lets another writer's claim pass, unless it is held longer than ClaimHoldMs.
    void letOthersPass()
    {
        if (m_row.isEmpty())
            return;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const qint64 holder = read();
            if (holder <= 0 || holder == m_ticket)
                return;
            // Cleared, so that the other writers do not wait for it in turn.
            if (stale(holder)) {
                clear(holder);
                m_db.clearError();
                return;
            }
            // Claims one after the other hold a try up no longer than one stale claim does.
            if (waited.elapsed() > ClaimHoldMs + 100)
                return;
            QThread::msleep(1);
        }
    }

    // After a lost race: claims the next turn once the writer lost ClaimAfterLosses times.
    void lost(int losses)
    {
        if (m_row.isEmpty() || m_ticket > 0 || losses < ClaimAfterLosses)
            return;
        // Another writer's claim holds: this one lets it pass, as the others do.
        const qint64 seen = read();
        const bool replacing = seen > 0 && stale(seen);
        if (seen > 0 && !replacing)
            return;
        const qint64 replaced = replacing ? seen : 0;
        const qint64 ticket = QRandomGenerator::global()->bounded(Q_INT64_C(1), Q_INT64_C(1) << 53);
        Db::SqlStatement s(QStringLiteral("insert into ") + QLatin1String(TurnTable) + QStringLiteral(" (nomtour, notour) values ("));
        s.text(m_row).sql(QStringLiteral(", ")).integer(ticket);
        s.sql(QStringLiteral(") on duplicate key update notour = if(notour = 0 or notour = ")).integer(replaced);
        s.sql(QStringLiteral(", values(notour), notour)"));
        const bool stored = m_db.execute(s);
        m_db.clearError();
        if (stored && read() == ticket)
            m_ticket = ticket;
    }

    // Inside the claimant's try, so that its commit clears the claim: true unless the write failed.
    bool clearInTry() { return m_ticket <= 0 || clear(m_ticket); }
    void committed() { m_ticket = 0; }

private:
    // The claim row's ticket, 0 when none or when it cannot be read.
    qint64 read()
    {
        Db::SqlStatement s(QStringLiteral("select notour from ") + QLatin1String(TurnTable) + QStringLiteral(" where nomtour = "));
        s.text(m_row);
        Db::Recordset rs;
        qint64 ticket = 0;
        if (m_db.query(s, rs) && rs.recordCount() > 0) {
            rs.moveFirst();
            ticket = rs.isNull(0) ? 0 : rs.toInt(0);
        }
        m_db.clearError();
        return ticket;
    }
    // A ticket this workstation has seen for longer than ClaimHoldMs: its writer is gone, or
    // took too long over its turn.
    bool stale(qint64 ticket)
    {
        if (ticket != m_seen) {
            m_seen = ticket;
            m_seenFor.start();
            return false;
        }
        return m_seenFor.elapsed() >= ClaimHoldMs;
    }
    // A claim left after a failed run goes at once; after a lost connection it holds the others
    // up until it is stale.
    void drop()
    {
        if (m_ticket <= 0 || m_db.transactionDepth() > 0)
            return;
        clear(m_ticket);
        m_db.clearError();
        m_ticket = 0;
    }
    bool clear(qint64 ticket)
    {
        Db::SqlStatement s(QStringLiteral("update ") + QLatin1String(TurnTable) + QStringLiteral(" set notour = 0 where nomtour = "));
        s.text(m_row).sql(QStringLiteral(" and notour = ")).integer(ticket);
        return m_db.execute(s);
    }

    Db::Database &m_db;
    const QString m_row;
    qint64 m_ticket = 0;
    // Kept over the runs of this workstation, so that a stale ticket costs it one wait.
    static inline qint64 m_seen = 0;
    static inline QElapsedTimer m_seenFor;
};

// One run of the transaction, in the turn of name when one is given, lost races run again.
// *again: the connection went away before the commit was sent, or a commit whose answer was
// lost had not landed, so that nothing of it is stored and the whole may run once more on a new
// connection.
Outcome attempt(Db::Database &db, const QString &name, int waitSeconds, const std::function<Outcome()> &body, QString *errorText,
                bool *again)
{
    const bool outermost = db.transactionDepth() == 0;
    *again = false;
    Outcome r = Outcome::WriteFailed;
    QElapsedTimer clock;
    clock.start();
    auto lostBeforeCommit = [&](const Db::DbError &e) { return outermost && e.connectionLost && !e.commitInDoubt; };
    // What a try that lost a race or its connection left untold is kept for runInTurn, which
    // tells it when the whole fails in the end, also when a later try fails before its body.
    auto ended = [&](Outcome r, bool untold) {
        if (outermost && (r == Outcome::Done || !untold))
            Msg::dropLeftOut();
        return r;
    };
    bool waitedOut = false; // the last try ended in a lock wait that ran out
    Claim claim(db, outermost ? name : QString());
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0)
            QThread::msleep(pauseBefore(db, attempt));
        claim.letOthersPass();
        const bool mayRetry = clock.elapsed() < g_retryForMs || (attempt < MinRetries && !waitedOut);
        db.clearError();
        if (!db.beginTrans()) {
            const Db::DbError failure = db.lastError();
            waitedOut = WaitedTooLong(failure, db.kind());
            if (errorText)
                *errorText = failure.description;
            db.clearError();
            if (outermost && LostRace(failure) && mayRetry)
                continue;
            *again = lostBeforeCommit(failure);
            return ended(WaitedTooLong(failure, db.kind()) ? Outcome::Busy : Outcome::ReadFailed, true);
        }
        const Turn turn = takeTurn(db, name, outermost ? waitSeconds : std::min(waitSeconds, InnerTurnSeconds));
        // The turn did not come within the wait: another workstation kept it all that time.
        const bool turnBusy = outermost && turn == Turn::TimedOut;
        // What an earlier try left untold goes once the body runs again: this run tells its own.
        const auto run = [&] {
            if (outermost)
                Msg::dropLeftOut();
            return body();
        };
        r = turn == Turn::Held ? (claim.clearInTry() ? run() : Outcome::WriteFailed)
                               : turn == Turn::TimedOut ? Outcome::Busy : Outcome::ReadFailed;
        // An inner transaction that failed for a lost connection has cleared its error.
        bool lost = db.transactionLost();
        if (r == Outcome::Done) {
            if (db.commitTrans()) {
                claim.committed();
                return ended(Outcome::Done, false);
            }
            r = Outcome::WriteFailed;
            lost = lostBeforeCommit(db.lastError());
        }
        const Db::DbError failure = db.lastError();
        waitedOut = WaitedTooLong(failure, db.kind());
        // A race lost anywhere inside, an inner transaction's included (which cleared its error).
        const bool raced = db.transactionRaced() || LostRace(failure);
        if (errorText && failure.isError())
            *errorText = failure.description;
        db.clearError();
        db.rollback();
        db.clearError();
        // Only a whole transaction can run again: inside the caller's, the server has rolled
        // the caller's work back (or will), so the failure goes up to the outermost, which runs
        // the whole again.
        if (outermost && raced && !turnBusy && mayRetry) {
            claim.lost(attempt + 1);
            continue;
        }
        *again = outermost && r != Outcome::Refused && (lost || lostBeforeCommit(failure));
        return ended(r, raced || lost);
    }
}

// The transaction, in the turn of name when one is given (see RunSerialised). A connection that
// went away takes the turn again, which went with it, and runs the whole once more.
// What failed inside and was left untold is told once the whole fails in the end.
Outcome runInTurn(Db::Database &db, const QString &name, int waitSeconds, const std::function<Outcome()> &body, QString *errorText)
{
    const bool outermost = db.transactionDepth() == 0;
    if (outermost)
        Msg::dropLeftOut();
    for (int round = 0;; ++round) {
        bool again = false;
        const Outcome r = attempt(db, name, waitSeconds, body, errorText, &again);
        if (!again || round > 0) {
            if (outermost && r != Outcome::Done)
                Msg::showLeftOut();
            return r;
        }
    }
}

} // namespace

Outcome Run(Db::Database &db, const std::function<Outcome()> &body, QString *errorText)
{
    return runInTurn(db, QString(), 0, body, errorText);
}

void SetRetryTimeForTests(int ms) { g_retryForMs = ms; }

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
