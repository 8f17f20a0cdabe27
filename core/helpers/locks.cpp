#include "core/helpers/locks.h"
#include "core/clock.h"
#include "core/msgbox.h"
#include "core/helpers/transaction.h"
#include "core/sharedstate.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace lecturesbase {
namespace {

const QString ErrTitle = QStringLiteral("Erreur");

using Tx::Outcome;

// The read that decides, locking what it reads on a server until the transaction ends.
// On the file the IMMEDIATE transaction already holds the write lock.
QString lockingSelect(Db::BackendKind kind, const QString &columns, const QString &table, const QString &where)
{
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + table;
    if (kind == Db::BackendKind::SqlServer)
        sql += QStringLiteral(" with (updlock, holdlock)");
    sql += where;
    if (kind == Db::BackendKind::MySql)
        sql += QStringLiteral(" for update");
    return sql;
}

// The writers of one table take turns on a server: a locking read of a missing row gives
// every reader a gap lock, and their inserts then deadlock each other.
QString turnOf(const QString &table) { return table; }

// How long a take waits for another workstation's take or release before it answers that
// the record is being consulted.
constexpr int LockTurnSeconds = 2;

QString trimmedName(const QString &name)
{
    QString n = name.trimmed();
    return n.isEmpty() ? QStringLiteral("/") : n;
}

QString demonstrative(const EntityTermArray &terms)
{
    if (terms[2] == QLatin1String("1"))
        return QStringLiteral("Cette");
    if (terms[3] == QLatin1String("1"))
        return QStringLiteral("Cet");
    return QStringLiteral("Ce");
}

qint64 hundredthsNow() { return Clock::timeOfDay().msecsSinceStartOfDay() / 10; }

constexpr qint64 HundredthsPerDay = 8640000;

bool sameComputer(const QString &a, const QString &b) { return trimmedName(a).compare(trimmedName(b), Qt::CaseInsensitive) == 0; }

// Deletes this computer's rows of a lock type: those of one record, or of every record but the
// spared ones. A release that lost a race is run again, so that no row stays behind.
bool deleteLocks(Db::Database &db, const QString &computerName, int lockType, std::optional<qint64> recordId,
                 const QSet<qint64> &spared = {})
{
    // A release whose commit is left in doubt is kept and made again (see keepRelease).
    const Db::OwnWrites own(db);
    const Outcome r = Tx::RunSerialised(db, turnOf(QStringLiteral("qx_verrou")), [&]() {
        Db::SqlStatement del(QStringLiteral("delete from qx_verrou where typeverrou = %1 and ").arg(lockType));
        if (recordId)
            del.sql(QStringLiteral("noid = ")).integer(*recordId).sql(QStringLiteral(" and "));
        del.sql(QStringLiteral(" nomordi = ")).text(computerName);
        if (!spared.isEmpty())
            del.sql(QStringLiteral(" and noid not in ")).inList(QVector<qint64>(spared.cbegin(), spared.cend()));
        return db.execute(del) ? Outcome::Done : Outcome::WriteFailed;
    });
    return r == Outcome::Done;
}

// A release that failed (the server did not answer, the file stayed busy), or a take whose row
// may have been stored although it failed: made before the next lock operation and as soon as a
// lost server connection is back, so that the record is not left locked for every other
// workstation. Without a record, every record of the type but those taken again since.
struct KeptRelease {
    QString computer;
    int type = 0;
    std::optional<qint64> record;
    QSet<qint64> takenAgain;
};

// The releases kept on one connection.
struct KeptReleases {
    quint64 database = 0;
    QVector<KeptRelease> list;
    bool making = false;
};
KeptReleases g_kept;

bool keptOn(const Db::Database &db) { return g_kept.database == db.identity() && !g_kept.list.isEmpty(); }

// Makes the kept releases in the order they were kept; the first that fails again leaves the
// rest kept (the server or the file is not there yet).
void makeKeptReleases(Db::Database &db)
{
    if (g_kept.making || !keptOn(db))
        return;
    g_kept.making = true;
    while (!g_kept.list.isEmpty()) {
        const KeptRelease k = g_kept.list.first();
        if (!deleteLocks(db, k.computer, k.type, k.record, k.takenAgain))
            break;
        g_kept.list.removeFirst();
    }
    g_kept.making = false;
    db.clearError();
}

void keepRelease(Db::Database &db, const QString &computerName, int lockType, std::optional<qint64> recordId)
{
    if (g_kept.database != db.identity()) {
        g_kept.database = db.identity();
        g_kept.list.clear();
    }
    QVector<KeptRelease> &list = g_kept.list;
    const auto ofType = [&](const KeptRelease &k) { return k.type == lockType && sameComputer(k.computer, computerName); };
    if (!recordId) {
        // Every record of the type: it stands for the type's other kept releases.
        list.erase(std::remove_if(list.begin(), list.end(), ofType), list.end());
        list.append({computerName, lockType, std::nullopt, {}});
    } else {
        bool covered = false;
        for (KeptRelease &k : list) {
            if (!ofType(k))
                continue;
            if (!k.record)
                k.takenAgain.remove(*recordId);
            covered = covered || !k.record || *k.record == *recordId;
        }
        if (!covered)
            list.append({computerName, lockType, recordId, {}});
    }
    db.setReconnectedWork([&db] { makeKeptReleases(db); });
}

// A take or a release has run: the kept releases that would undo the take, or that the release
// has made, go.
void settleKept(const Db::Database &db, const QString &computerName, int lockType, std::optional<qint64> recordId, bool taken)
{
    if (!keptOn(db))
        return;
    QVector<KeptRelease> &list = g_kept.list;
    for (auto it = list.begin(); it != list.end();) {
        if (it->type == lockType && sameComputer(it->computer, computerName)) {
            if (taken && !it->record)
                it->takenAgain.insert(*recordId);
            else if (!recordId || (it->record && *it->record == *recordId)) {
                it = list.erase(it);
                continue;
            }
        }
        ++it;
    }
}

} // namespace

QString busyMessage(int lockType)
{
    switch (lockType) {
    case 0:
        return demonstrative(TaskTerms) + QLatin1Char(' ') + TaskTerms[0] + QStringLiteral("/indisponibilité est en cours de consultation");
    case 1:
        return demonstrative(ClientTerms) + QLatin1Char(' ') + ClientTerms[0] + QStringLiteral(" est en cours de consultation");
    case 3:
        return demonstrative(ResourceTerms) + QLatin1Char(' ') + ResourceTerms[0] + QStringLiteral(" est en cours de consultation");
    default:
        return QStringLiteral("Cet enregistrement est en cours de consultation");
    }
}

LockOutcome tryTakeLock(Db::Database &db, const QString &computerName, int lockType, qint64 recordId, bool *heldBefore)
{
    // The read and the insertion form one transaction, so that of two computers asking for the
    // same free record at once exactly one obtains it.
    bool busy = false;
    bool held = false;
    // A take whose commit is left in doubt fails: its row, which may be stored, is released again
    // by the caller (see keepRelease).
    const Db::OwnWrites own(db);
    const Outcome r = Tx::RunSerialised(db, turnOf(QStringLiteral("qx_verrou")), [&]() {
        busy = false;
        held = false;
        Db::SqlStatement read(lockingSelect(db.kind(), QStringLiteral("nomordi"), QStringLiteral("qx_verrou"),
                                            QStringLiteral(" where typeverrou = %1 and noid = %2").arg(lockType).arg(recordId)));
        Db::Recordset rs;
        if (!db.query(read, rs))
            return Outcome::ReadFailed;
        // The record's key lets one row in: a computer that holds it already keeps its row.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            if (rs.text(0).trimmed().compare(trimmedName(computerName), Qt::CaseInsensitive) != 0) {
                busy = true;
                return Outcome::Refused;
            }
            held = true;
        }
        if (held)
            return Outcome::Done;
        Db::SqlStatement insert(QStringLiteral("insert into qx_verrou (typeverrou,noid,nomordi) values (%1,%2,").arg(lockType).arg(recordId));
        insert.text(computerName).sql(QStringLiteral(")"));
        return db.execute(insert) ? Outcome::Done : Outcome::WriteFailed;
    }, nullptr, LockTurnSeconds);
    if (heldBefore)
        *heldBefore = held;
    switch (r) {
    case Outcome::Done: return LockOutcome::Taken;
    case Outcome::Refused: return busy ? LockOutcome::Busy : LockOutcome::WriteFailed;
    // Another workstation kept the table for the whole wait: to the user, the record is in use.
    case Outcome::Busy: return LockOutcome::Busy;
    case Outcome::ReadFailed: return LockOutcome::ReadFailed;
    case Outcome::WriteFailed: return LockOutcome::WriteFailed;
    }
    return LockOutcome::WriteFailed;
}

LockOutcome checkLock(Db::Database &db, const QString &computerName, int lockType, qint64 recordId)
{
    // Inside the caller's transaction, in the takes' turn: a take that comes after waits for the
    // caller's commit (on another node of a cluster, clashes with it and runs again) and then
    // finds what the caller wrote; one that came before is read here once committed.
    bool busy = false;
    const Outcome r = Tx::RunSerialised(db, turnOf(QStringLiteral("qx_verrou")), [&]() {
        busy = false;
        Db::SqlStatement read(lockingSelect(db.kind(), QStringLiteral("nomordi"), QStringLiteral("qx_verrou"),
                                            QStringLiteral(" where typeverrou = %1 and noid = %2").arg(lockType).arg(recordId)));
        Db::Recordset rs;
        if (!db.query(read, rs))
            return Outcome::ReadFailed;
        for (rs.moveFirst(); !rs.eof() && !busy; rs.moveNext())
            busy = rs.text(0).trimmed().compare(trimmedName(computerName), Qt::CaseInsensitive) != 0;
        return Outcome::Done;
    }, nullptr, LockTurnSeconds);
    switch (r) {
    case Outcome::Done: return busy ? LockOutcome::Busy : LockOutcome::Taken;
    // Another workstation kept the takes' turn for the whole wait: to the user, the record is in use.
    case Outcome::Busy: return LockOutcome::Busy;
    default: return LockOutcome::ReadFailed;
    }
}

bool tryReleaseLocks(Db::Database &db, const QString &computerName, int lockType)
{
    return deleteLocks(db, computerName, lockType, std::nullopt);
}

namespace {
// A take, told (a user's opening of a record) or not (a record this computer made itself).
bool take(int lockType, qint64 recordId, bool tell)
{
    if (!SharedDatabase) {
        if (tell)
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des verrous"), Msg::Ok | Msg::Critical, ErrTitle);
        return false;
    }
    Db::Database &db = *SharedDatabase;
    db.clearError();
    makeKeptReleases(db);
    bool held = false;
    const LockOutcome outcome = tryTakeLock(db, ComputerName, lockType, recordId, &held);
    if (outcome == LockOutcome::Taken)
        settleKept(db, ComputerName, lockType, recordId, true);
    else if (outcome == LockOutcome::WriteFailed && !held)
        // A take whose commit's answer was lost may have stored its row, which no window holds.
        keepRelease(db, ComputerName, lockType, recordId);
    if (!tell)
        return outcome == LockOutcome::Taken;
    switch (outcome) {
    case LockOutcome::Taken:
        return true;
    case LockOutcome::Busy:
        Msg::MsgBox(busyMessage(lockType), Msg::Ok | Msg::Information, QStringLiteral("Impossible"));
        return false;
    case LockOutcome::ReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des verrous"), Msg::Ok | Msg::Critical, ErrTitle);
        return false;
    case LockOutcome::WriteFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour du verrou"), Msg::Ok | Msg::Information, ErrTitle);
        return false;
    }
    return false;
}
} // namespace

bool TakeLock(int lockType, qint64 recordId) { return take(lockType, recordId, true); }

bool TakeOwnLock(int lockType, qint64 recordId) { return take(lockType, recordId, false); }

namespace {
// A release of one record or of every record of the type. One that fails is kept and made as
// soon as the database answers again, without a message: nothing is left behind, and telling
// that it was not made would say what is not so.
bool release(int lockType, std::optional<qint64> recordId)
{
    if (!SharedDatabase) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression du verrou"), Msg::Ok | Msg::Information, ErrTitle);
        return false;
    }
    Db::Database &db = *SharedDatabase;
    db.clearError();
    makeKeptReleases(db);
    if (deleteLocks(db, ComputerName, lockType, recordId)) {
        settleKept(db, ComputerName, lockType, recordId, false);
        return true;
    }
    db.clearError();
    keepRelease(db, ComputerName, lockType, recordId);
    return false;
}
} // namespace

bool ReleaseLocks(int lockType) { return release(lockType, std::nullopt); }

bool ReleaseLock(int lockType, qint64 recordId) { return release(lockType, recordId); }

QString makeStamp(const QString &computerName, qint64 hundredthsSinceMidnight)
{
    // 52 characters of name leave room for the clock in the column's 60.
    QString name = trimmedName(computerName).left(52);
    float seconds = float(hundredthsSinceMidnight) / 100.0f;
    QString clock = QString::number(double(seconds), 'g', 7);
    clock.replace(QLatin1Char('.'), DecimalSeparator);
    return name + (QStringLiteral("00000000") + clock).right(8);
}

namespace {

void readFailedMessage()
{
    Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la base"), Msg::Ok | Msg::Critical, ErrTitle);
}
void writeFailedMessage()
{
    Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour du refresh"), Msg::Ok | Msg::Exclamation, ErrTitle);
}

// The outcome of a stamp transaction, with its message when it failed.
bool stampDone(Outcome r)
{
    if (r == Outcome::ReadFailed)
        readFailedMessage();
    else if (r != Outcome::Done)
        writeFailedMessage();
    return r == Outcome::Done;
}

// A new stamp never equals the one the table holds: two writes within one hundredth of a
// second, or at the same clock reading on another day, still tell the boards of a change.
QString freshStamp(const QString &previous)
{
    qint64 t = hundredthsNow();
    QString stamp = makeStamp(ComputerName, t);
    for (int i = 0; i < 100 && stamp == previous; ++i) {
        t = (t + 1) % HundredthsPerDay;
        stamp = makeStamp(ComputerName, t);
    }
    return stamp;
}

} // namespace

bool ReadChangeStamp(bool ownRead)
{
    if (!SharedDatabase) {
        readFailedMessage();
        return false;
    }
    Db::Database &db = *SharedDatabase;
    db.clearError();
    const auto told = [&] { return !(ownRead && db.connectionTrouble()); };
    SharedSqlText = Db::SqlStatement("select utilmaj from qx_refresh");
    if (!db.query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        db.clearError();
        if (told())
            readFailedMessage();
        return false;
    }
    if (SharedRecordset.recordCount() > 0) {
        SharedRecordset.moveFirst();
        LastRefreshStamp = SharedRecordset.text(0);
        SharedRecordset.close();
        return true;
    }
    SharedRecordset.close();

    // The first stamp: inserted once, even when two computers find the table empty together.
    // It is the program's own: one left in doubt is read again by the next reader.
    QString found;
    bool inserted = false;
    const Db::OwnWrites own(db);
    const Outcome r = Tx::RunSerialised(db, turnOf(QLatin1String(TaskWritersTurn)), [&]() {
        Db::Recordset rs;
        if (!db.query(Db::SqlStatement(lockingSelect(db.kind(), QStringLiteral("utilmaj"), QStringLiteral("qx_refresh"), QString())), rs))
            return Outcome::ReadFailed;
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            found = rs.text(0);
            inserted = false;
            return Outcome::Done;
        }
        Db::SqlStatement insert("insert into qx_refresh(utilmaj) values (");
        insert.rawText(freshStamp(QString())).sql(QStringLiteral(")"));
        if (!db.execute(insert))
            return Outcome::WriteFailed;
        inserted = true;
        return Outcome::Done;
    });
    if (r != Outcome::Done && !told())
        return false;
    if (!stampDone(r))
        return false;
    // After a first insertion the boards start from a value that differs from the stamp.
    LastRefreshStamp = inserted ? CurrentUserCode : found;
    return true;
}

bool WriteChangeStamp()
{
    if (!SharedDatabase) {
        readFailedMessage();
        return false;
    }
    Db::Database &db = *SharedDatabase;
    db.clearError();
    // Writers of an existing stamp wait for each other's row; only the first stamp, read as
    // missing by several writers, needs their turns.
    Db::Recordset current;
    if (!db.query(Db::SqlStatement("select utilmaj from qx_refresh"), current)) {
        db.clearError();
        readFailedMessage();
        return false;
    }
    const auto body = [&]() {
        Db::Recordset rs;
        if (!db.query(Db::SqlStatement(lockingSelect(db.kind(), QStringLiteral("utilmaj"), QStringLiteral("qx_refresh"), QString())), rs))
            return Outcome::ReadFailed;
        bool hadRow = rs.recordCount() > 0;
        QString previous;
        if (hadRow) {
            rs.moveFirst();
            previous = rs.text(0);
        }
        Db::SqlStatement write(hadRow ? QStringLiteral("update qx_refresh set  utilmaj = ")
                                      : QStringLiteral("insert into qx_refresh(utilmaj) values ("));
        write.rawText(freshStamp(previous));
        if (!hadRow)
            write.sql(QStringLiteral(")"));
        if (!db.execute(write))
            return Outcome::WriteFailed;
        return Outcome::Done;
    };
    const Outcome r = current.recordCount() > 0 ? Tx::Run(db, body) : Tx::RunSerialised(db, turnOf(QLatin1String(TaskWritersTurn)), body);
    if (!stampDone(r))
        return false;
    LastRefreshStamp = ComputerName;
    return true;
}

} // namespace lecturesbase
