/*
 * Makes sure that group 0 has a member and a row of its own, and creates the user, the membership
 * or the group row that is lacking. The public Ensure functions differ only in the two flags they
 * pass to seed. It first looks with plain reads through readNeed and stops there when nothing is
 * missing. Otherwise it checks again with locking reads inside a serialised transaction, because
 * another workstation may have filled the gap in between. A failure shows one message, and the
 * caller gets false.
 */
#include "shell/adminseed.h"

#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "shell/users.h"

namespace lecturesbase {
namespace {
const QString kAdmin = QStringLiteral("Admin");

// Returns false so that a caller can report and leave in one statement. The database is tested
// because seed also comes here when there is none.
bool fail(const QString &text)
{
    if (SharedDatabase)
        SharedDatabase->clearError();
    Msg::MsgBox(text, Msg::Critical, QStringLiteral("Erreur"));
    return false;
}
} // namespace

QString InitialAdminPassword()
{
    return Module1::ReadRegistryValue(QStringLiteral("Connect"), QStringLiteral("MdpAdminInitial"), QString());
}

namespace {

// Failed is kept apart from Seed so that a read error is never taken for an empty group and
// followed by inserts.
enum class Need { Nothing, Seed, Failed };

// What is missing: a member of group 0 (user) and the row of group 0 (group).
Need readNeed(Db::Database &db, bool user, bool group, bool *userReadFailed)
{
    *userReadFailed = false;
    Db::Recordset rs;
    bool missing = false;
    if (user) {
        if (!db.query(Db::SqlStatement(QStringLiteral("select codeutil from qx_utilgroupe where nogroupe = 0") + QLatin1String(Users::MembersWhoAreUsers)), rs)) {
            *userReadFailed = true;
            // The flag set above tells the caller which of the two reads failed, and so which
            // message to show.
            return Need::Failed;
        }
        missing = rs.recordCount() == 0;
    }
    // Once the member is known to be missing the answer is Seed whatever this read would find, and
    // the transaction looks at the group itself.
    if (group && !missing) {
        if (!db.query(Db::SqlStatement(QStringLiteral("select codegroupe from qx_groupes where nogroupe = 0")), rs))
            return Need::Failed;
        missing = rs.recordCount() == 0;
    }
    return missing ? Need::Seed : Need::Nothing;
}

// The check and the writes in one transaction: workstations starting together on a new
// database create one administrator and one group 0 between them.
bool seed(bool user, bool group)
{
    const QString userReadFailed = QStringLiteral("Erreur lors de la lecture des codes utilisateurs");
    const QString userWriteFailed = QStringLiteral("Erreur lors de la lecture des tables utilisateurs");
    const QString groupFailed = QStringLiteral("Erreur lors de la lecture des groupes");
    if (!SharedDatabase)
        return fail(user ? userReadFailed : groupFailed);
    Db::Database &db = *SharedDatabase;
    db.clearError();
    bool userRead = false;
    // Most starts find both: nothing is locked or hashed then.
    switch (readNeed(db, user, group, &userRead)) {
    case Need::Nothing: return true;
    // With both checks asked for, the flag separates the two messages. With the user check alone,
    // only the user message can apply.
    case Need::Failed: return fail(userRead || !group ? userReadFailed : groupFailed);
    case Need::Seed: break;
    }
    // The encoded form is used for the lookups as well as the inserts, so that a row written here
    // is found again by its code.
    const QString admin = Codage::EncodeText(kAdmin);
    // Hashed before the transaction begins, so that the others do not wait for it during this
    // turn.
    const QString hash = user ? Users::HashForStorage(InitialAdminPassword()) : QString();
    // Names the step under way: the lambda sets it before each group of statements, as its outcome
    // alone does not tell users from groups. It stays empty if the transaction fails before the
    // lambda runs, and the last line then uses the user message.
    QString failure;
    // The program's own: a seed left in doubt is looked for again by the next open.
    const Db::OwnWrites own(db);
    const Tx::Outcome r = Tx::RunSerialised(db, QLatin1String(Users::UsersTurn), [&]() {
        Db::Recordset rs;
        if (user) {
            failure = userReadFailed;
            // Any member of group 0 is an administrator: nothing to create then.
            Db::SqlStatement members(QStringLiteral("select codeutil from qx_utilgroupe where nogroupe = 0") + QLatin1String(Users::MembersWhoAreUsers));
            if (!db.query(Tx::ForUpdate(members, db.kind()), rs))
                return Tx::Outcome::ReadFailed;
            if (rs.recordCount() == 0) {
                Db::SqlStatement find(QStringLiteral("select codeutil from qx_utilisateurs where codeutil = "));
                find.rawText(admin);
                if (!db.query(Tx::ForUpdate(find, db.kind()), rs))
                    return Tx::Outcome::ReadFailed;
                failure = userWriteFailed;
                // An "Admin" user that exists without being in group 0 keeps its row and password
                // as they are and only gains the membership below.
                if (rs.recordCount() == 0) {
                    Db::SqlStatement ins(QStringLiteral("insert into qx_utilisateurs (codeutil, libutil, nogroupe, noressource, motutil, "
                                                        "hashmdp, dtsaisie, ordisaisie, dtmodif, ordimodif) values ("));
                    ins.rawText(admin).sql(QStringLiteral(", ")).rawText(admin);
                    // The values follow the column list: the two zeros are nogroupe and
                    // noressource, the empty text is motutil, and the hash goes to hashmdp.
                    ins.sql(QStringLiteral(", 0, 0, ")).rawText(QString()).sql(QStringLiteral(", ")).rawText(hash);
                    ins.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName);
                    ins.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName).sql(QStringLiteral(")"));
                    if (!db.execute(ins))
                        return Tx::Outcome::WriteFailed;
                }
                // A row of its code that outlived an earlier "Admin" makes it a member already.
                Db::SqlStatement kept(QStringLiteral("select codeutil from qx_utilgroupe where nogroupe = 0 and codeutil = "));
                kept.rawText(admin);
                if (!db.query(Tx::ForUpdate(kept, db.kind()), rs))
                    return Tx::Outcome::ReadFailed;
                Db::SqlStatement member(QStringLiteral("insert into qx_utilgroupe (codeutil, nogroupe) values ("));
                member.rawText(admin).sql(QStringLiteral(", 0)"));
                if (rs.recordCount() == 0 && !db.execute(member))
                    return Tx::Outcome::WriteFailed;
            }
        }
        if (group) {
            failure = groupFailed;
            Db::SqlStatement find(QStringLiteral("select codegroupe from qx_groupes where nogroupe = 0"));
            if (!db.query(Tx::ForUpdate(find, db.kind()), rs))
                return Tx::Outcome::ReadFailed;
            // No row means that this workstation is the first to get here: one that waited for its
            // turn finds the row and skips the insert.
            if (rs.recordCount() == 0) {
                Db::SqlStatement ins(QStringLiteral("insert into qx_groupes (codegroupe, nogroupe) values ("));
                ins.rawText(admin).sql(QStringLiteral(", 0)"));
                if (!db.execute(ins))
                    return Tx::Outcome::WriteFailed;
            }
        }
        // Also reached when the locking reads find everything in place, in which case nothing has
        // been written.
        return Tx::Outcome::Done;
    });
    return r == Tx::Outcome::Done || fail(failure.isEmpty() ? userReadFailed : failure);
}

} // namespace

// Looks at the member only: a missing row of group 0 in qx_groupes goes unnoticed here.
bool EnsureAdminUser() { return seed(true, false); }
bool EnsureAdminGroup() { return seed(false, true); }
bool EnsureAdministrators() { return seed(true, true); }

} // namespace lecturesbase
