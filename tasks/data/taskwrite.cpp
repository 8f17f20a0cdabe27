#include "tasks/data/taskwrite.h"

#include "core/helpers/general.h"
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
} // namespace

void noteSnapshot(qint64 id)
{
    if (g_runDepth > 0)
        g_snapshots << id;
}

bool run(const std::function<bool(Failure &)> &body)
{
    if (!SharedDatabase) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la base"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    Db::Database &db = *SharedDatabase;
    Failure f;
    bool began = false, bodyDone = false;
    const bool outermost = g_runDepth == 0;
    struct Depth {
        Depth() { ++g_runDepth; }
        ~Depth() { --g_runDepth; }
    } depth;
    // Task writers take their turns on a server from before the change stamp, which every task
    // write takes first: the first stamp of an empty table then has no rival.
    const Tx::Outcome r = Tx::RunSerialised(db, QStringLiteral("qx_refresh"), [&]() {
        f = Failure();
        began = true;
        if (outermost)
            g_snapshots.clear();
        const int noted = g_snapshots.size();
        bodyDone = body(f) && (!outermost || sealSnapshots(g_snapshots, f));
        if (!bodyDone)
            g_snapshots.resize(noted); // rolled back with the body
        return bodyDone ? Tx::Outcome::Done : Tx::Outcome::WriteFailed;
    });
    if (r == Tx::Outcome::Done)
        return true;
    if (!began)
        f.add(QStringLiteral("Erreur lors de la lecture de la base"));
    else if (bodyDone)
        f.add(QStringLiteral("Erreur lors de la mise à jour de la base"));
    for (const Message &m : f.messages)
        Msg::MsgBox(m.text, m.flags, m.title);
    return false;
}

} // namespace Tasks::Write
