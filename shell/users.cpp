/*
 * Reads and writes the users, their passwords, the groups and the groups' rights. User codes,
 * labels and group names are stored encoded, so they are encoded before a query and decoded after
 * a read. SaveUser and SaveGroup take the same path: inside a serialised transaction they read the
 * stored state, compare it with what the window read and what it wants, refuse on a conflict and
 * write only the changes. The user functions that save or delete show their own messages, while
 * the group functions return a Result for the caller to report.
 */
#include "shell/users.h"

#include <algorithm>

#include "core/clock.h"
#include "core/connection/scrambler.h"
#include "core/database.h"
#include "core/helpers/locks.h"
#include "core/helpers/passwordhash.h"
#include "core/helpers/transaction.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "shell/entityterms.h"

namespace Users {
namespace {

bool dbReady() { return SharedDatabase && SharedDatabase->isOpen(); }

void error(const QString &text)
{
    Msg::MsgBox(text, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
}

// The head must end where the value belongs, as in "... where codeutil = ". The plain code is
// encoded here, so callers must not pass an encoded one.
Db::SqlStatement whereCode(const QString &head, const QString &plainCode)
{
    Db::SqlStatement s(head);
    s.rawText(Codage::EncodeText(plainCode));
    return s;
}

} // namespace

// Missing and Failed are kept apart so that a database that cannot be read is not taken for an
// unknown code. The record is filled only on Found, and a null out makes the call a mere test of
// existence.
Lookup ReadUser(const QString &plainCode, UserRecord *out)
{
    if (!dbReady())
        return Lookup::Failed;
    // No stored code holds such a character: its scrambled form would meet another code's.
    if (!Codage::FirstUnstorable(plainCode).isEmpty())
        return Lookup::Missing;
    Db::Recordset rs;
    if (!SharedDatabase->query(whereCode(QStringLiteral("select codeutil, libutil, nogroupe, noressource, motutil, hashmdp "
                                                       "from qx_utilisateurs where codeutil = "),
                                         plainCode),
                               rs)) {
        SharedDatabase->clearError();
        return Lookup::Failed;
    }
    if (rs.recordCount() == 0)
        return Lookup::Missing;
    rs.moveFirst();
    if (out) {
        out->code = Codage::DecodeText(rs.text(0));
        out->label = Codage::DecodeText(rs.text(1));
        out->groupNumber = rs.toInt(2);
        out->resource = rs.toInt(3);
        // Kept as stored, still encoded; CheckPassword decodes it when it has to compare.
        out->legacyPassword = rs.text(4);
        out->hash = rs.text(5);
    }
    return Lookup::Found;
}

// Trims as CheckPassword does, so blanks around a password do not count either when it is set or
// when it is typed.
QString HashForStorage(const QString &plain) { return PasswordHash::Hash(plain.trimmed()); }

// A row with a hash is checked against the hash, a row without one against the decoded motutil.
// Whoever passes either check and needs a new hash reaches the update at the end, which stores it
// and empties motutil; the next login then takes the hash branch. A failed update does not change
// the answer, because the password was right.
bool CheckPassword(const UserRecord &user, const QString &typed)
{
    const QString given = typed.trimmed();
    // A hash column holding EmptyTextMarker counts as having no hash, like an empty one.
    // AdministratorsWithoutPassword makes the same test, and the two must stay alike.
    if (!user.hash.isEmpty() && user.hash != EmptyTextMarker) {
        if (!PasswordHash::Verify(given, user.hash))
            return false;
        // A hash of an older kind or cost is rewritten now that the password is at hand.
        if (!PasswordHash::NeedsRehash(user.hash) || !dbReady())
            return true;
    } else if (given != Codage::DecodeText(user.legacyPassword).trimmed()) {
        // Legacy row: the scrambled password, compared once, then replaced by a hash.
        return false;
    }
    if (dbReady()) {
        Db::SqlStatement s(QStringLiteral("update qx_utilisateurs set hashmdp = "));
        s.rawText(HashForStorage(given)).sql(QStringLiteral(", motutil = ")).rawText(QString());
        s.sql(QStringLiteral(" where codeutil = ")).rawText(Codage::EncodeText(user.code));
        // The program's own: a rewrite that did not land is made at the next login.
        const Db::OwnWrites own(*SharedDatabase);
        if (!SharedDatabase->execute(s))
            SharedDatabase->clearError();
    }
    return true;
}

// False means both "not a member" and "could not be read"; only failed tells them apart. Callers
// that protect the last administrator must look at it, or a read error would pass for a user who
// may leave group 0.
bool IsAdminGroupMember(const QString &plainCode, bool *failed)
{
    if (failed) *failed = false;
    if (!dbReady()) {
        if (failed) *failed = true;
        return false;
    }
    Db::Recordset rs;
    Db::SqlStatement s = whereCode(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "), plainCode);
    s.sql(QStringLiteral(" and nogroupe = 0"));
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        if (failed) *failed = true;
        return false;
    }
    return rs.recordCount() > 0;
}

// Callers test for a negative result before they compare with 0: -1 is a failed read, 0 means that
// nobody else would be left.
int OtherAdminCount(const QString &plainCode)
{
    if (!dbReady())
        return -1;
    Db::Recordset rs;
    Db::SqlStatement s(QStringLiteral("select count(*) from qx_utilgroupe where nogroupe = 0 and codeutil <> "));
    s.rawText(Codage::EncodeText(plainCode)).sql(QLatin1String(Users::MembersWhoAreUsers));
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return -1;
    }
    // count(*) without grouping returns one row even when nothing matches, so no test for an empty
    // result is needed.
    rs.moveFirst();
    return int(rs.toInt(0));
}

// Returns plain codes, each once. An empty list has two meanings, nobody found or nothing read,
// and failed tells which.
QStringList AdministratorsWithoutPassword(bool *failed)
{
    if (failed) *failed = false;
    QStringList codes;
    Db::Recordset rs;
    if (!dbReady() || !SharedDatabase->query(Db::SqlStatement(QStringLiteral(
                          "select qx_utilisateurs.codeutil, qx_utilisateurs.motutil, qx_utilisateurs.hashmdp from qx_utilisateurs "
                          "inner join qx_utilgroupe on qx_utilgroupe.codeutil = qx_utilisateurs.codeutil where qx_utilgroupe.nogroupe = 0")),
                      rs)) {
        if (SharedDatabase)
            SharedDatabase->clearError();
        if (failed) *failed = true;
        return codes;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString hash = rs.text(2);
        const bool legacy = hash.isEmpty() || hash == EmptyTextMarker;
        // A hash cannot be turned back into its text, so the empty text is verified against it; an
        // older row can be decoded and looked at directly.
        const bool empty = legacy ? Codage::DecodeText(rs.text(1)).trimmed().isEmpty() : PasswordHash::Verify(QString(), hash);
        const QString code = Codage::DecodeText(rs.text(0));
        if (empty && !codes.contains(code))
            codes << code;
    }
    return codes;
}

// Writes the hash and empties motutil in one update, so the row does not keep an earlier password
// beside the new hash. The statement is built before the transaction, which leaves the slow hash
// out of it.
bool SetPassword(const QString &plainCode, const QString &plain)
{
    if (!dbReady())
        return false;
    Db::SqlStatement s(QStringLiteral("update qx_utilisateurs set hashmdp = "));
    s.rawText(HashForStorage(plain)).sql(QStringLiteral(", motutil = ")).rawText(QString());
    s.sql(QStringLiteral(" where codeutil = ")).rawText(Codage::EncodeText(plainCode));
    // One transaction: a change whose answer is lost is settled like every other save.
    return Tx::Run(*SharedDatabase, [&] { return SharedDatabase->execute(s) ? Tx::Outcome::Done : Tx::Outcome::WriteFailed; })
           == Tx::Outcome::Done;
}

namespace {
const QString kLastAdmin = QStringLiteral("Il doit rester au moins un membre du groupe des administrateurs");
}

// Puts a user in the form that CompareSave works on. Label "Ana", resource 7 and groups 0 and 3
// give libelle = Ana, ressource = 7 and the keys g0 and g3 without values: being there is what
// makes the membership.
ListWrite::Rows UserRows(const QString &label, qint64 resource, const QList<qint64> &groups)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("libelle"), {label});
    rows.insert(QStringLiteral("ressource"), {QString::number(resource)});
    for (qint64 g : groups)
        rows.insert(QStringLiteral("g%1").arg(g), {});
    return rows;
}

// Saves a new or changed user together with its groups. read is what the window loaded, and may be
// null. The two flags are optional and cleared at the start; gone is set only along with
// conflicted, when the user was deleted meanwhile. Nothing is written on a refusal, since the
// checks come before the first write.
bool SaveUser(const UserEdit &edit, const ListWrite::Rows *read, bool *conflicted, bool *gone)
{
    if (conflicted)
        *conflicted = false;
    if (gone)
        *gone = false;
    const QString failed = QStringLiteral("Erreur lors de la mise à jour de l'utilisateur");
    const QString readFailed = QStringLiteral("Erreur lors de la lecture des codes utilisateurs");
    if (!dbReady()) {
        error(failed);
        return false;
    }
    if (!Codage::StorableOrSay(edit.code, QStringLiteral("le code utilisateur"))
        || !Codage::StorableOrSay(edit.label, QStringLiteral("le libellé utilisateur")))
        return false;
    const QString code = Codage::EncodeText(edit.code);
    // Hashed before the transaction: the slow hash does not hold the other workstations.
    const QString hash = HashForStorage(edit.password);
    // The outcome of the transaction is too coarse for the message: Refused alone covers an
    // existing code, the last administrator and a conflict. The transaction body therefore notes
    // the reason here, and the message is shown once the transaction has ended, so that no lock
    // waits for a click.
    enum class Why { None, ReadFailed, LastAdmin, Exists, Conflict };
    Why why = Why::None;
    QStringList conflicts;
    const ListWrite::Rows wanted = UserRows(edit.label, edit.resource, edit.groups);
    Db::Database &db = *SharedDatabase;
    // Savers take turns on a server, so that two workstations creating one code do not both
    // find it free (a database whose stored duplicates keep it from a unique index included).
    const Tx::Outcome r = Tx::RunSerialised(db, QLatin1String(UsersTurn), [&]() {
        // The body can run again after a deadlock, so a reason noted by an earlier run is cleared.
        why = Why::None;
        // The user and its memberships as stored now, locked until the commit (a new code needs
        // no lock: the turn and the unique index keep two creators apart).
        Db::Recordset rs, gs;
        Db::SqlStatement find = whereCode(QStringLiteral("select codeutil, libutil, noressource from qx_utilisateurs where codeutil = "), edit.code);
        if (!edit.creating)
            Tx::ForUpdate(find, db.kind());
        if (!db.query(find, rs)) {
            why = Why::ReadFailed;
            return Tx::Outcome::ReadFailed;
        }
        const bool exists = rs.recordCount() > 0;
        // A creation must not turn into an update of somebody else's user, so a code found here
        // ends the save.
        if (exists && edit.creating) {
            why = Why::Exists;
            return Tx::Outcome::Refused;
        }
        Db::SqlStatement member = whereCode(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "), edit.code);
        if (!db.query(Tx::ForUpdate(member, db.kind()), gs)) {
            why = Why::ReadFailed;
            return Tx::Outcome::ReadFailed;
        }
        if (!edit.groups.contains(0)) {
            // Group 0 must keep a member, or the next start would seed a known-password administrator.
            bool readError = false;
            // Both helpers read through SharedDatabase, which is db here, and so see the state
            // inside this transaction. A member of group 0 with no other member is refused; with
            // one other, or for a user who was not in group 0, the save goes on.
            const bool wasAdmin = IsAdminGroupMember(edit.code, &readError);
            const int others = readError ? -1 : OtherAdminCount(edit.code);
            if (readError || others < 0) {
                why = Why::ReadFailed;
                return Tx::Outcome::ReadFailed;
            }
            if (wasAdmin && others == 0) {
                why = Why::LastAdmin;
                return Tx::Outcome::Refused;
            }
        }
        QList<qint64> storedGroups;
        for (gs.moveFirst(); !gs.eof(); gs.moveNext())
            storedGroups << gs.toInt(0);
        // The empty label and the 0 are mere placeholders. For a stored user the real values
        // replace them; for one that is not stored both keys are removed, so that the comparison
        // does not take them for stored values.
        ListWrite::Rows stored = UserRows(QString(), 0, storedGroups);
        if (exists) {
            rs.moveFirst();
            stored.insert(QStringLiteral("libelle"), {Codage::DecodeText(rs.text(1))});
            stored.insert(QStringLiteral("ressource"), {QString::number(rs.toInt(2))});
        } else {
            stored.remove(QStringLiteral("libelle"));
            stored.remove(QStringLiteral("ressource"));
        }
        // Three states meet here: what the window read, what is stored now and what is wanted. One
        // conflict refuses the whole save, so a user is not left half changed.
        const ListWrite::Comparison c = ListWrite::CompareSave(read, exists, stored, wanted, &conflicts);
        if (!c.conflicts.isEmpty()) {
            why = Why::Conflict;
            return Tx::Outcome::Refused;
        }
        // Tells whether the comparison lists this key among the changes; the statements below
        // leave out columns and groups that it does not list.
        auto changed = [&](const char *key) {
            return std::any_of(c.changes.cbegin(), c.changes.cend(), [&](const ListWrite::Change &ch) { return ch.key == QLatin1String(key); });
        };
        Db::SqlStatement w;
        // A user about to be inserted gets the hash whatever the flag says, as there is no earlier
        // password to keep.
        const bool setPassword = edit.setPassword || !exists;
        if (exists) {
            // Each optional column ends with a comma, which works because dtmodif and ordimodif
            // always follow. With only the label changed the text reads: set libutil = ...,
            // dtmodif = ..., ordimodif = ... where codeutil = ...
            w.sql(QStringLiteral("update qx_utilisateurs set "));
            if (changed("libelle"))
                w.sql(QStringLiteral("libutil = ")).rawText(Codage::EncodeText(edit.label)).sql(QStringLiteral(", "));
            if (changed("ressource"))
                w.sql(QStringLiteral("noressource = ")).integer(edit.resource).sql(QStringLiteral(", "));
            if (setPassword) {
                w.sql(QStringLiteral("motutil = ")).rawText(QString());
                w.sql(QStringLiteral(", hashmdp = ")).rawText(hash).sql(QStringLiteral(", "));
            }
            w.sql(QStringLiteral("dtmodif = ")).date(Clock::today());
            w.sql(QStringLiteral(", ordimodif = ")).text(ComputerName);
            w.sql(QStringLiteral(" where codeutil = ")).rawText(code);
        } else {
            // The 0 fills the nogroupe column of the user row and grants nothing here: the tests
            // for group 0 read qx_utilgroupe, where memberships are added further down.
            w.sql(QStringLiteral("insert into qx_utilisateurs (codeutil, libutil, nogroupe, noressource, motutil, hashmdp, "
                                 "dtsaisie, ordisaisie, dtmodif, ordimodif) values ("));
            w.rawText(code).sql(QStringLiteral(", ")).rawText(Codage::EncodeText(edit.label));
            w.sql(QStringLiteral(", 0, ")).integer(edit.resource);
            w.sql(QStringLiteral(", ")).rawText(QString()).sql(QStringLiteral(", ")).rawText(hash);
            w.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName);
            w.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName).sql(QStringLiteral(")"));
        }
        // When only groups changed, the user row is not written and keeps its dtmodif and
        // ordimodif.
        const bool headChanged = !exists || setPassword || changed("libelle") || changed("ressource");
        if (headChanged && !db.execute(w)) {
            // The unique index caught a code that another workstation has just stored.
            if (!exists && Tx::DuplicateKey(db.lastError(), db.kind()))
                why = Why::Exists;
            return Tx::Outcome::WriteFailed;
        }
        // The groups taken out, then those added in the window's order (the list shows them so).
        for (const ListWrite::Change &ch : c.changes) {
            // Only the group keys begin with g, so libelle and ressource are passed over, as is a
            // membership that stays.
            if (!ch.key.startsWith(QLatin1Char('g')) || ch.kept)
                continue;
            Db::SqlStatement m = whereCode(QStringLiteral("delete from qx_utilgroupe where codeutil = "), edit.code);
            // The number is what follows the first letter: "g12" gives 12.
            m.sql(QStringLiteral(" and nogroupe = ")).integer(ch.key.mid(1).toLongLong());
            if (!db.execute(m))
                return Tx::Outcome::WriteFailed;
        }
        for (qint64 g : edit.groups) {
            // A wanted group that is not among the changes has its row already; inserting it again
            // would double the membership.
            if (!changed(qPrintable(QStringLiteral("g%1").arg(g))))
                continue;
            Db::SqlStatement m(QStringLiteral("insert into qx_utilgroupe (codeutil, nogroupe) values ("));
            m.rawText(code).sql(QStringLiteral(", ")).integer(g).sql(QStringLiteral(")"));
            if (!db.execute(m))
                return Tx::Outcome::WriteFailed;
        }
        return Tx::Outcome::Done;
    });
    if (r == Tx::Outcome::Done)
        return true;
    switch (why) {
    case Why::Conflict: {
        QStringList names;
        // A conflict on the label is named by the label the window had read, or by the typed one
        // when there was no reading.
        for (const QString &key : conflicts)
            names << (key == QLatin1String("libelle") ? (read ? read->value(key).value(0) : edit.label) : EntityTerms::Singular(ResourceTerms));
        // A user deleted meanwhile is never stored again.
        if (ListWrite::IsGone(conflicts)) {
            ListWrite::TellEntryRefused(QStringLiteral("l'utilisateur"), edit.code.trimmed(), conflicts);
            if (gone)
                *gone = true;
        } else {
            ListWrite::TellConflict(QStringLiteral("l'utilisateur"), names);
        }
        if (conflicted)
            *conflicted = true;
        break;
    }
    case Why::Exists:
        Msg::MsgBox(QStringLiteral("Le code utilisateur « ") + edit.code.trimmed() + QStringLiteral(" » existe déjà"),
                    Msg::Ok | Msg::Exclamation, QStringLiteral("Impossible"));
        break;
    case Why::LastAdmin:
        Msg::MsgBox(kLastAdmin, Msg::Ok | Msg::Critical, QStringLiteral("Impossible"));
        break;
    case Why::ReadFailed:
        error(readFailed);
        break;
    // Reached when no reason was noted, as after a failed write or a commit that did not go
    // through.
    case Why::None:
        error(failed);
        break;
    }
    return false;
}

// Deletes the user with its memberships and the rows of the two alert tables in one transaction,
// so a failure at any table keeps them all. It returns true without a message; a refusal or an
// error is shown here.
bool DeleteUser(const QString &plainCode)
{
    const QString failed = QStringLiteral("Erreur lors de la suppression de l'utilisateur");
    if (!dbReady()) {
        error(failed);
        return false;
    }
    Db::Database &db = *SharedDatabase;
    bool lastAdmin = false;
    // In the users' turn, as every write that may take a member from group 0: two workstations
    // deleting the last two administrators at once are told apart, the second refused. And in
    // the task writers' turn: a task given this user as a reminder's recipient meanwhile either
    // commits before the reminders are deleted, or finds the user gone.
    const Tx::Outcome r = Tx::RunSerialised(db, QLatin1String(UsersTurn), [&]() {
        return Tx::RunSerialised(db, QLatin1String(lecturesbase::TaskWritersTurn), [&]() {
            // Cleared at each run, or a repeated run that failed for another reason would still
            // report the last administrator.
            lastAdmin = false;
            bool readFailed = false;
            // A false answer is not enough to go on: the else branch stops on a failed read, so
            // that an administrator is not deleted as an ordinary user.
            if (IsAdminGroupMember(plainCode, &readFailed)) {
                const int others = OtherAdminCount(plainCode);
                if (others < 0)
                    return Tx::Outcome::ReadFailed;
                if (others == 0) {
                    lastAdmin = true;
                    return Tx::Outcome::Refused;
                }
            } else if (readFailed) {
                return Tx::Outcome::ReadFailed;
            }
            // The alert tables are emptied under both codeutil and codeutilcreat, as the user can
            // stand in either column. The user row goes last, after the rows that carry its code.
            const QString heads[] = {
                QStringLiteral("delete from qx_utilgroupe where codeutil = "),
                QStringLiteral("delete from qx_alertes where codeutil = "),
                QStringLiteral("delete from qx_alertes where codeutilcreat = "),
                QStringLiteral("delete from histo_alertes where codeutil = "),
                QStringLiteral("delete from histo_alertes where codeutilcreat = "),
                QStringLiteral("delete from qx_utilisateurs where codeutil = "),
            };
            for (const QString &head : heads)
                if (!db.execute(whereCode(head, plainCode)))
                    return Tx::Outcome::WriteFailed;
            return Tx::Outcome::Done;
        });
    });
    if (r == Tx::Outcome::Done)
        return true;
    if (lastAdmin)
        Msg::MsgBox(kLastAdmin, Msg::Ok | Msg::Critical, QStringLiteral("Impossible"));
    else
        error(failed);
    return false;
}

} // namespace Users

#include "shell/rights.h"

namespace Groups {

// The order matches EditorCaptions position by position: the fourth code, ETAPES, goes with the
// fourth caption. A new code needs its caption at the same place. SaveGroup also uses this list to
// fill in the codes that have no stored row.
QStringList EditorCodes()
{
    return {ScreenCodes::Ressources, ScreenCodes::Societe, ScreenCodes::Equipe, ScreenCodes::Etapes,
            ScreenCodes::DefTaches, ScreenCodes::Conges, ScreenCodes::JFer, ScreenCodes::DefCong,
            ScreenCodes::TachVois, ScreenCodes::UtilGroup};
}

QStringList EditorCaptions()
{
    using namespace EntityTerms;
    return {QStringLiteral("Gestion des ") + Plural(ResourceTerms),
            QStringLiteral("Gestion des ") + Plural(ClientTerms),
            QStringLiteral("Gestion des équipes"),
            QStringLiteral("Gestion des étapes"),
            QStringLiteral("Définition des ") + Plural(TaskTerms),
            QStringLiteral("Gestion des Congés"),
            QStringLiteral("Jours fériés"),
            QStringLiteral("Définition des congés"),
            Plural(TaskTerms) + QStringLiteral(" des autres"),
            QStringLiteral("Utilisateurs et Groupes")};
}

// Found, Missing and Failed mean the same as in ReadUser, and name is written only on Found; it
// may be null.
Users::Lookup ReadGroupName(qint64 number, QString *name)
{
    if (!SharedDatabase || !SharedDatabase->isOpen())
        return Users::Lookup::Failed;
    Db::SqlStatement s(QStringLiteral("select codegroupe from qx_groupes where nogroupe = "));
    s.integer(number);
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return Users::Lookup::Failed;
    }
    if (rs.recordCount() == 0)
        return Users::Lookup::Missing;
    rs.moveFirst();
    if (name)
        *name = Codage::DecodeText(rs.text(0));
    return Users::Lookup::Found;
}

// Missing means that the group has no row for this code, and row is then left as the caller
// prepared it. A mark counts as granted only when it is 1.
Users::Lookup ReadRights(qint64 number, const QString &code, RightRow *row)
{
    if (!SharedDatabase || !SharedDatabase->isOpen())
        return Users::Lookup::Failed;
    Db::SqlStatement s(QStringLiteral("select creat, modif, supp from qx_autgroupe where nogroupe = "));
    s.integer(number).sql(QStringLiteral(" and typechoix = ")).text(code);
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return Users::Lookup::Failed;
    }
    if (rs.recordCount() == 0)
        return Users::Lookup::Missing;
    rs.moveFirst();
    if (row) {
        row->code = code;
        row->create = rs.toInt(0) == 1;
        row->modify = rs.toInt(1) == 1;
        row->remove = rs.toInt(2) == 1;
    }
    return Users::Lookup::Found;
}

namespace {

Result toResult(Tx::Outcome r)
{
    switch (r) {
    case Tx::Outcome::Done: return Result::Ok;
    case Tx::Outcome::ReadFailed: return Result::ReadFailed;
    // Refused would land here too; SaveGroup therefore looks at its own refused flag before it
    // asks for this translation.
    default: return Result::WriteFailed;
    }
}

} // namespace

// The counterpart of UserRows for a group. The name "Atelier" with create and modify for ETAPES
// gives nom = Atelier and ETAPES = 1, 1, 0. The three marks form one value list, so a change to
// one of them makes the whole code a change.
ListWrite::Rows GroupRows(const QString &name, const QList<RightRow> &rights)
{
    ListWrite::Rows rows;
    rows.insert(QStringLiteral("nom"), {name});
    for (const RightRow &r : rights)
        rows.insert(r.code, {r.create ? QStringLiteral("1") : QStringLiteral("0"), r.modify ? QStringLiteral("1") : QStringLiteral("0"),
                             r.remove ? QStringLiteral("1") : QStringLiteral("0")});
    return rows;
}

// A negative number asks for a new group, and saved then receives the number it was given. The
// codes in rights are those of the editor. This function shows no message: conflicts carries the
// keys for the caller's own, and a name that cannot be stored is reported as WriteFailed before
// any transaction starts.
Result SaveGroup(Db::Database &db, qint64 number, const QString &name, const QList<RightRow> &rights, qint64 *saved,
                 const ListWrite::Rows *read, QStringList *conflicts)
{
    // Savers take turns on a server (the highest number is read from a table without an
    // index); a deadlock that still happens runs the whole save again.
    if (!Codage::FirstUnstorable(name).isEmpty())
        return Result::WriteFailed;
    qint64 n = number;
    const ListWrite::Rows wanted = GroupRows(name, rights);
    bool refused = false;
    const Tx::Outcome r = Tx::RunSerialised(db, QStringLiteral("qx_groupes"), [&]() {
        // A rerun has to start from the number asked for. Suppose -1 became 8 in a first run that
        // was undone, and another workstation then took 8: without this line the second run would
        // treat that group as the one to change.
        n = number;
        refused = false;
        Db::Recordset rs;
        if (n < 0) {
            Db::SqlStatement s(QStringLiteral("select max(nogroupe) from qx_groupes"));
            if (db.kind() == Db::BackendKind::MySql)
                s.sql(QStringLiteral(" for update"));
            if (!db.query(s, rs))
                return Tx::Outcome::ReadFailed;
            rs.moveFirst();
            // max() over an empty table gives a row with NULL, hence the first number 1; with 7 as
            // the highest the new group gets 8. Starting at 1 keeps 0 for the administrators.
            n = (rs.recordCount() == 0 || rs.isNull(0)) ? 1 : rs.toInt(0) + 1;
        }
        // The group and its rights as stored now, locked until the commit.
        Db::SqlStatement find(QStringLiteral("select codegroupe from qx_groupes where nogroupe = "));
        find.integer(n);
        if (!db.query(Tx::ForUpdate(find, db.kind()), rs))
            return Tx::Outcome::ReadFailed;
        // Found out by reading, not from the sign of number: a group the window had loaded may
        // have been deleted since.
        const bool exists = rs.recordCount() > 0;
        QString storedName;
        if (exists) {
            rs.moveFirst();
            storedName = Codage::DecodeText(rs.text(0));
        }
        Db::SqlStatement marks(QStringLiteral("select typechoix, creat, modif, supp from qx_autgroupe where nogroupe = "));
        marks.integer(n);
        if (!db.query(Tx::ForUpdate(marks, db.kind()), rs))
            return Tx::Outcome::ReadFailed;
        // A stored group's code without a row has no mark, as the editor shows it.
        QList<RightRow> storedRights;
        // The unmarked entries come first and the stored rows are appended after them, so that
        // GroupRows lets a stored row take the place of the blank one. A group not yet stored gets
        // no such entries: its codes then count as absent, not as stored without marks.
        if (exists)
            for (const QString &code : EditorCodes())
                storedRights.append({code});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            storedRights.append({rs.text(0), rs.toInt(1) == 1, rs.toInt(2) == 1, rs.toInt(3) == 1});
        ListWrite::Rows stored = GroupRows(storedName, storedRights);
        if (!exists)
            stored.remove(QStringLiteral("nom"));
        // A code the editor does not show is left as it is.
        const ListWrite::Comparison c = ListWrite::CompareSave(read, exists, stored, wanted, conflicts);
        // Refused is noted separately because the outcome alone would be reported as a failed
        // write.
        if (!c.conflicts.isEmpty()) {
            refused = true;
            return Tx::Outcome::Refused;
        }
        // Each change is either the name, which lives in qx_groupes, or a code with its three
        // marks in qx_autgroupe. Codes without a change keep their rows.
        for (const ListWrite::Change &ch : c.changes) {
            if (ch.key == QLatin1String("nom")) {
                Db::SqlStatement w;
                if (exists) {
                    w.sql(QStringLiteral("update qx_groupes set codegroupe = ")).rawText(Codage::EncodeText(name));
                    w.sql(QStringLiteral(" where nogroupe = ")).integer(n);
                } else {
                    w.sql(QStringLiteral("insert into qx_groupes (codegroupe, nogroupe) values ("));
                    w.rawText(Codage::EncodeText(name)).sql(QStringLiteral(", ")).integer(n).sql(QStringLiteral(")"));
                }
                if (!db.execute(w))
                    return Tx::Outcome::WriteFailed;
                continue;
            }
            // A code whose marks changed: its stored rows give way to the editor's.
            Db::SqlStatement del(QStringLiteral("delete from qx_autgroupe where nogroupe = "));
            del.integer(n).sql(QStringLiteral(" and typechoix = ")).text(ch.key);
            if (ch.stored && !db.execute(del))
                return Tx::Outcome::WriteFailed;
            // Looks up the wanted marks of the changed code and stops at the first match, so one
            // row is inserted even if rights held the code twice.
            for (const RightRow &r : rights) {
                if (r.code != ch.key)
                    continue;
                Db::SqlStatement ins(QStringLiteral("insert into qx_autgroupe (nogroupe, typechoix, creat, modif, supp) values ("));
                ins.integer(n).sql(QStringLiteral(", ")).text(r.code);
                ins.sql(QStringLiteral(", ")).integer(r.create ? 1 : 0);
                ins.sql(QStringLiteral(", ")).integer(r.modify ? 1 : 0);
                ins.sql(QStringLiteral(", ")).integer(r.remove ? 1 : 0).sql(QStringLiteral(")"));
                if (!db.execute(ins))
                    return Tx::Outcome::WriteFailed;
                break;
            }
        }
        return Tx::Outcome::Done;
    });
    // Handed over only after the save went through; on a failure the caller's variable keeps its
    // value.
    if (r == Tx::Outcome::Done && saved)
        *saved = n;
    return refused ? Result::Conflict : toResult(r);
}

// Group 0 is refused outright, since the administrators' rights hang on that number. Memberships
// and rights go before the group itself, so no moment inside the transaction has them pointing at
// a missing group. Its users stay and lose only this membership.
Result DeleteGroup(Db::Database &db, qint64 number)
{
    if (number == 0)
        return Result::WriteFailed;
    if (!db.beginTrans()) {
        db.clearError();
        return Result::WriteFailed;
    }
    const QString heads[] = {QStringLiteral("delete from qx_utilgroupe where nogroupe = "),
                             QStringLiteral("delete from qx_autgroupe where nogroupe = "),
                             QStringLiteral("delete from qx_groupes where nogroupe = ")};
    for (const QString &head : heads) {
        Db::SqlStatement s(head);
        s.integer(number);
        if (!db.execute(s)) {
            // Undoes the deletes already made: a failure at the third table brings back the
            // members and rights removed by the first two.
            db.rollback();
            db.clearError();
            return Result::WriteFailed;
        }
    }
    // A failed commit is rolled back as well, so that the connection is not left inside an open
    // transaction for the next caller.
    if (!db.commitTrans()) {
        db.rollback();
        db.clearError();
        return Result::WriteFailed;
    }
    return Result::Ok;
}

} // namespace Groups
