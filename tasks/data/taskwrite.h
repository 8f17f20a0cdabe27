#pragma once
// What the task writers share: one transaction per write with its messages held until the
// rollback, and a try again from the start when a server chose the transaction as the loser
// of a lock conflict.

#include "core/database.h"
#include "core/helpers/dberrors.h"
#include "core/msgbox.h"

#include <QList>
#include <QVector>
#include <QString>
#include <functional>

namespace Tasks::Write {

struct Message {
    QString text;
    int flags = Msg::Ok;
    QString title;
};

// What a failed write shows once it has been rolled back.
struct Failure {
    QList<Message> messages;
    bool lostRace = false;
    void add(const QString &text, int flags = Msg::Ok | Msg::Critical, const QString &title = QStringLiteral("Erreur"))
    {
        messages.append({text, flags, title});
    }
    // A failed statement: the engine's words, the statement and its values go to the log, the
    // user reads text (the program's own message).
    void addFailed(const Db::Database &db, const Db::SqlStatement &st, const QString &text)
    {
        DbErrors::Log("task write", db, st);
        add(text);
    }
};

// A deadlock or a lock wait that ran out on a server.
bool lostRace(const Db::DbError &e);

// Runs a statement on SharedDatabase; a failure records whether it lost a race.
bool exec(const Db::SqlStatement &st, Failure &f);
bool query(const Db::SqlStatement &st, Db::Recordset &rs, Failure &f);

// " for update" on a server that takes it (the read locks what it read until the commit);
// the file's IMMEDIATE transaction already holds the write lock.
QString forUpdate();

// This computer's name as the history stores it (trimmed, "/" when empty).
QString computer();

// Whether a failed write is told.
enum class Told {
    Always, // its messages, or, when nothing told of it, one of its own
    Never,  // the caller's operation shows no message
};

// Runs body in a transaction of SharedDatabase: commit when it returns true, rollback and its
// messages otherwise. Outermost, a lost race starts it again (a few times) before anything
// is shown. A failure is told once, whichever of its statements failed.
bool run(const std::function<bool(Failure &)> &body, Told told = Told::Always);

// The change stamp inside the running transaction; false aborts the write (the stamp has
// shown its message).
bool stamp(Failure &f);

// The snapshot of task id, taken inside the running transaction after its stamp. What the
// write leaves of the task is written beside it when the outermost run's body has done, so
// that its undo can tell a later change of the task.
bool snapshot(qint64 id, int kind, Failure &f);

// The tasks whose snapshots the running write took, in order, the last under number newest
// (noted by snapshot), and the step that writes beside them what the write left of them, run
// at the end of the outermost body; false after a failed statement.
void noteSnapshot(qint64 id, qint64 newest);
bool sealSnapshots(const QVector<qint64> &tasks, qint64 newest, Failure &f);

} // namespace Tasks::Write
