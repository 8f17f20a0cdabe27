#include "tasks/data/taskwrite.h"

#include "core/helpers/general.h"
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

bool run(const std::function<bool(Failure &)> &body)
{
    if (!SharedDatabase) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture de la base"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    Db::Database &db = *SharedDatabase;
    const bool outermost = db.transactionDepth() == 0;
    Failure f;
    for (int attempt = 0; attempt < 5; ++attempt) {
        f = Failure();
        db.clearError();
        bool ok = db.beginTrans();
        if (!ok) {
            f.lostRace = lostRace(db.lastError());
            f.add(QStringLiteral("Erreur lors de la lecture de la base"));
        } else {
            ok = body(f);
            if (ok) {
                if (db.commitTrans())
                    return true;
                f.lostRace = lostRace(db.lastError());
                f.add(QStringLiteral("Erreur lors de la mise à jour de la base"));
            }
            db.clearError();
            db.rollback();
        }
        db.clearError();
        if (!(f.lostRace && outermost))
            break;
    }
    for (const Message &m : f.messages)
        Msg::MsgBox(m.text, m.flags, m.title);
    return false;
}

} // namespace Tasks::Write
