#include "tasks/data/taskwrite.h"

#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/helpers/transaction.h"
#include "core/sharedstate.h"

namespace Tasks::Write {

bool lostRace(const Db::DbError &e)
{
    return e.sqlState == QLatin1String("40001") || e.number == 1213 || e.number == 1205;
}

bool exec(const Db::SqlStatement &st, Failure &f)
{
    if (SharedDatabase->execute(st))
        return true;
    f.lostRace = f.lostRace || lostRace(SharedDatabase->lastError());
    return false;
}

bool query(const Db::SqlStatement &st, Db::Recordset &rs, Failure &f)
{
    if (SharedDatabase->query(st, rs))
        return true;
    f.lostRace = f.lostRace || lostRace(SharedDatabase->lastError());
    return false;
}

QString forUpdate()
{
    return SharedDatabase && SharedDatabase->kind() == Db::BackendKind::MySql ? QStringLiteral(" for update") : QString();
}

QString computer() { return General::NormalizeSqlText(ComputerName); }

namespace {
int g_runDepth = 0;
QVector<qint64> g_snapshots; // of the outermost run's body, in order
qint64 g_newest = 0;         // the number of the last
} // namespace

void noteSnapshot(qint64 id, qint64 newest)
{
    if (g_runDepth == 0)
        return;
    g_snapshots << id;
    g_newest = newest;
}

bool run(const std::function<bool(Failure &)> &body, Told told)
{
    if (!SharedDatabase) {
        if (told == Told::Always)
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la base"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    Db::Database &db = *SharedDatabase;
    Failure f;
    const bool outermost = g_runDepth == 0;
    const quint64 toldBefore = Msg::toldCount();
    struct Depth {
        Depth() { ++g_runDepth; }
        ~Depth() { --g_runDepth; }
    } depth;
    // Task writers take their turns on a server from before the change stamp, which every task
    // write takes first: the first stamp of an empty table then has no rival.
    const Tx::Outcome r = Tx::RunSerialised(db, QLatin1String(lecturesbase::TaskWritersTurn), [&]() {
        f = Failure();
        if (outermost)
            g_snapshots.clear();
        const qsizetype noted = g_snapshots.size();
        const qint64 newest = g_newest;
        const bool bodyDone = body(f) && (!outermost || sealSnapshots(g_snapshots, g_newest, f));
        if (!bodyDone) {
            // Rolled back with the body.
            g_snapshots.resize(noted);
            g_newest = newest;
        }
        return bodyDone ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    if (r == Tx::Outcome::Done)
        return true;
    if (told == Told::Never)
        return false;
    for (const Message &m : f.messages)
        Msg::MsgBox(m.text, m.flags, m.title);
    // Whatever statement failed, in whichever try: a write that nothing has told of yet (a
    // step without a message of its own, a transaction that could not begin or commit, a
    // second try on a new connection that failed before its body) is told once.
    if (Msg::toldCount() == toldBefore)
        Msg::MsgBox(r == Tx::Outcome::WriteFailed ? QStringLiteral("Erreur lors de la mise à jour de la base")
                                                  : QStringLiteral("Erreur lors de la lecture de la base"),
                    Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
    return false;
}

} // namespace Tasks::Write
