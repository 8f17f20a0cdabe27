#pragma once
// Record locks and the change stamp, through which several workstations share one database.

#include "core/database.h"
#include <QString>

namespace lecturesbase {

// Lock types: 0 a task or leave entry, 1 a client, 2 none (released at login), 3 a resource.
// True: this computer holds the lock and may open the record. False: a message was shown.
bool TakeLock(int lockType, qint64 recordId);
// The take of a record that this computer has just made (a task its window created): the
// user asked for the record's save, not for its lock, and is told nothing of the take. False
// when not taken: the record is then free, and a row the take may have stored is released
// again as a failed release is.
bool TakeOwnLock(int lockType, qint64 recordId);
// Releases every lock of that type that this computer holds. False when the database did not
// answer: the release is then kept, without a message.
bool ReleaseLocks(int lockType);
// Releases the lock of one record if this computer holds it. False as ReleaseLocks.
bool ReleaseLock(int lockType, qint64 recordId);
// A release that failed (and a take that failed after its row may have been stored) is kept and
// made before the next of these three, as soon as a lost server connection is open again, and
// when the connection closes; never over a lock this computer has taken again since. The
// start-up's clean-up (every type released) makes them too.
// The turn (Tx::RunSerialised) of every write of task rows, which writes the stamp, and of every
// delete of a record that task rows refer to: a task save's check that its references still
// stand and such a delete never pass each other, on one server or across a cluster's nodes.
inline constexpr const char *TaskWritersTurn = "qx_refresh";
// Reads the stamp into LastRefreshStamp (inserts a first one into an empty table). own: a read
// the user did not ask for (the board's tick), which tells nothing when it fails because the
// server went away: the next one tries again.
bool ReadChangeStamp(bool own = false);
// Writes a new stamp, different from the one the table held.
bool WriteChangeStamp();

// The take without messages or shared state, for one connection and one computer name.
enum class LockOutcome { Taken, Busy, ReadFailed, WriteFailed };
// heldBefore: the computer held the record already (its earlier rows stay whatever the outcome).
LockOutcome tryTakeLock(Db::Database &db, const QString &computerName, int lockType, qint64 recordId,
                        bool *heldBefore = nullptr);
// Whether another computer holds the lock of a record (a write that must not change what a
// window open elsewhere shows reads it inside its transaction): Busy then, Taken when the
// record is free or held by this computer, ReadFailed after a failed read. It takes the takes'
// turn until the caller's transaction ends, so that no take of the record passes between the
// check and the caller's commit, on one server or across the nodes of a cluster.
LockOutcome checkLock(Db::Database &db, const QString &computerName, int lockType, qint64 recordId);
// The release without messages: true when the deletion ran.
bool tryReleaseLocks(Db::Database &db, const QString &computerName, int lockType);

// The message shown when another computer holds a record of that type.
QString busyMessage(int lockType);

// A stamp: the computer's name (trimmed, "/" when empty) and the last eight characters of
// "00000000" followed by the seconds since midnight with their hundredths.
QString makeStamp(const QString &computerName, qint64 hundredthsSinceMidnight);

} // namespace lecturesbase
