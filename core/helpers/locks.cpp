#include "core/helpers/locks.h"
#include "core/clock.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace lecturesbase {
namespace {

const QString ErrTitle = QStringLiteral("Erreur");

// A write that lost a race on the server (deadlock, lock wait) is tried again from the start,
// in a new transaction, unless it runs inside the caller's transaction, which the server has
// rolled back already.
bool lostRace(const Db::DbError &e)
{
    return e.sqlState == QLatin1String("40001") || e.number == 1213 || e.number == 1205;
}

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

enum class Tx { Done, ReadFailed, WriteFailed, Retry };

// Runs body inside a transaction; a lost race starts it again (a few times).
template <typename Body> Tx inTransaction(Db::Database &db, Body body)
{
    const bool outermost = db.transactionDepth() == 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!db.beginTrans()) {
            bool retry = outermost && lostRace(db.lastError());
            db.clearError();
            if (retry)
                continue;
            return Tx::ReadFailed;
        }
        Tx r = body();
        if (r == Tx::Done) {
            if (db.commitTrans())
                return Tx::Done;
            r = lostRace(db.lastError()) ? Tx::Retry : Tx::WriteFailed;
        }
        db.clearError();
        db.rollback();
        db.clearError();
        if (r == Tx::Retry && outermost)
            continue;
        return r == Tx::Retry ? Tx::WriteFailed : r;
    }
    return Tx::WriteFailed;
}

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

LockOutcome tryTakeLock(Db::Database &db, const QString &computerName, int lockType, qint64 recordId)
{
    // The read and the insertion form one transaction, so that of two computers asking for the
    // same free record at once exactly one obtains it.
    bool busy = false;
    Tx r = inTransaction(db, [&]() {
        busy = false;
        Db::SqlStatement read(lockingSelect(db.kind(), QStringLiteral("nomordi"), QStringLiteral("qx_verrou"),
                                            QStringLiteral(" where typeverrou = %1 and noid = %2").arg(lockType).arg(recordId)));
        Db::Recordset rs;
        if (!db.query(read, rs))
            return lostRace(db.lastError()) ? Tx::Retry : Tx::ReadFailed;
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            if (rs.text(0).compare(trimmedName(computerName), Qt::CaseInsensitive) != 0) {
                busy = true;
                return Tx::Done;
            }
        }
        Db::SqlStatement insert(QStringLiteral("insert into qx_verrou (typeverrou,noid,nomordi) values (%1,%2,").arg(lockType).arg(recordId));
        insert.text(computerName).sql(QStringLiteral(")"));
        if (!db.execute(insert))
            return lostRace(db.lastError()) ? Tx::Retry : Tx::WriteFailed;
        return Tx::Done;
    });
    switch (r) {
    case Tx::Done: return busy ? LockOutcome::Busy : LockOutcome::Taken;
    case Tx::ReadFailed: return LockOutcome::ReadFailed;
    default: return LockOutcome::WriteFailed;
    }
}

bool TakeLock(int lockType, qint64 recordId)
{
    if (!SharedDatabase) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des verrous"), Msg::Ok | Msg::Critical, ErrTitle);
        return false;
    }
    SharedDatabase->clearError();
    switch (tryTakeLock(*SharedDatabase, ComputerName, lockType, recordId)) {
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

bool ReleaseLocks(int lockType)
{
    if (SharedDatabase) {
        SharedDatabase->clearError();
        SharedSqlText = Db::SqlStatement(QStringLiteral("delete from qx_verrou where typeverrou = %1 and  nomordi = ").arg(lockType));
        SharedSqlText.text(ComputerName);
        if (SharedDatabase->execute(SharedSqlText))
            return true;
        SharedDatabase->clearError();
    }
    Msg::MsgBox(QStringLiteral("Erreur lors de la suppression du verrou"), Msg::Ok | Msg::Information, ErrTitle);
    return false;
}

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
bool stampDone(Tx r)
{
    if (r == Tx::ReadFailed)
        readFailedMessage();
    else if (r != Tx::Done)
        writeFailedMessage();
    return r == Tx::Done;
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

bool ReadChangeStamp()
{
    if (!SharedDatabase) {
        readFailedMessage();
        return false;
    }
    Db::Database &db = *SharedDatabase;
    db.clearError();
    SharedSqlText = Db::SqlStatement("select utilmaj from qx_refresh");
    if (!db.query(SharedSqlText, SharedRecordset)) {
        SharedRecordset.close();
        db.clearError();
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
    QString found;
    bool inserted = false;
    Tx r = inTransaction(db, [&]() {
        Db::Recordset rs;
        if (!db.query(Db::SqlStatement(lockingSelect(db.kind(), QStringLiteral("utilmaj"), QStringLiteral("qx_refresh"), QString())), rs))
            return lostRace(db.lastError()) ? Tx::Retry : Tx::ReadFailed;
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            found = rs.text(0);
            inserted = false;
            return Tx::Done;
        }
        Db::SqlStatement insert("insert into qx_refresh(utilmaj) values (");
        insert.rawText(freshStamp(QString())).sql(QStringLiteral(")"));
        if (!db.execute(insert))
            return lostRace(db.lastError()) ? Tx::Retry : Tx::WriteFailed;
        inserted = true;
        return Tx::Done;
    });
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
    Tx r = inTransaction(db, [&]() {
        Db::Recordset rs;
        if (!db.query(Db::SqlStatement(lockingSelect(db.kind(), QStringLiteral("utilmaj"), QStringLiteral("qx_refresh"), QString())), rs))
            return lostRace(db.lastError()) ? Tx::Retry : Tx::ReadFailed;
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
            return lostRace(db.lastError()) ? Tx::Retry : Tx::WriteFailed;
        return Tx::Done;
    });
    if (!stampDone(r))
        return false;
    LastRefreshStamp = ComputerName;
    return true;
}

} // namespace lecturesbase
