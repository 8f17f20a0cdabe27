#include "shell/users.h"

#include "core/clock.h"
#include "core/connection/scrambler.h"
#include "core/database.h"
#include "core/helpers/passwordhash.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"

namespace Users {
namespace {

bool dbReady() { return SharedDatabase && SharedDatabase->isOpen(); }

void error(const QString &text)
{
    Msg::MsgBox(text, Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
}

Db::SqlStatement whereCode(const QString &head, const QString &plainCode)
{
    Db::SqlStatement s(head);
    s.rawText(Codage::EncodeText(plainCode));
    return s;
}

// Rolls the open transaction back, clears the error and shows text.
bool failTransaction(const QString &text)
{
    SharedDatabase->rollback();
    SharedDatabase->clearError();
    error(text);
    return false;
}

} // namespace

Lookup ReadUser(const QString &plainCode, UserRecord *out)
{
    if (!dbReady())
        return Lookup::Failed;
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
        out->legacyPassword = rs.text(4);
        out->hash = rs.text(5);
    }
    return Lookup::Found;
}

QString HashForStorage(const QString &plain) { return PasswordHash::Hash(plain.trimmed()); }

bool CheckPassword(const UserRecord &user, const QString &typed)
{
    const QString given = typed.trimmed();
    if (!user.hash.isEmpty() && user.hash != EmptyTextMarker)
        return PasswordHash::Verify(given, user.hash);
    // Legacy row: the scrambled password, compared once, then replaced by a hash.
    if (given != Codage::DecodeText(user.legacyPassword).trimmed())
        return false;
    if (dbReady()) {
        Db::SqlStatement s(QStringLiteral("update qx_utilisateurs set hashmdp = "));
        s.rawText(HashForStorage(given)).sql(QStringLiteral(", motutil = ")).rawText(QString());
        s.sql(QStringLiteral(" where codeutil = ")).rawText(Codage::EncodeText(user.code));
        if (!SharedDatabase->execute(s))
            SharedDatabase->clearError();
    }
    return true;
}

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

int OtherAdminCount(const QString &plainCode)
{
    if (!dbReady())
        return -1;
    Db::Recordset rs;
    Db::SqlStatement s(QStringLiteral("select count(*) from qx_utilgroupe where nogroupe = 0 and codeutil <> "));
    s.rawText(Codage::EncodeText(plainCode));
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return -1;
    }
    rs.moveFirst();
    return int(rs.toInt(0));
}

namespace {
const QString kLastAdmin = QStringLiteral("Il doit rester au moins un membre du groupe des administrateurs");
}

bool SaveUser(const UserEdit &edit)
{
    if (!dbReady()) {
        error(QStringLiteral("Erreur lors de la mise à jour de l'utilisateur"));
        return false;
    }
    const QString code = Codage::EncodeText(edit.code);
    if (!SharedDatabase->beginTrans()) {
        SharedDatabase->clearError();
        error(QStringLiteral("Erreur lors de la mise à jour de l'utilisateur"));
        return false;
    }
    Db::Recordset rs;
    if (!SharedDatabase->query(whereCode(QStringLiteral("select codeutil from qx_utilisateurs where codeutil = "), edit.code), rs))
        return failTransaction(QStringLiteral("Erreur lors de la lecture des codes utilisateurs"));
    const bool exists = rs.recordCount() > 0;

    if (!edit.groups.contains(0)) {
        // Group 0 must keep a member, or the next start would seed a known-password administrator.
        bool failed = false;
        const bool wasAdmin = IsAdminGroupMember(edit.code, &failed);
        const int others = failed ? -1 : OtherAdminCount(edit.code);
        if (failed || others < 0)
            return failTransaction(QStringLiteral("Erreur lors de la lecture des codes utilisateurs"));
        if (wasAdmin && others == 0) {
            SharedDatabase->rollback();
            Msg::MsgBox(kLastAdmin, Msg::Ok | Msg::Critical, QStringLiteral("Impossible"));
            return false;
        }
    }

    Db::SqlStatement w;
    const bool setPassword = edit.setPassword || !exists;
    if (exists) {
        w.sql(QStringLiteral("update qx_utilisateurs set libutil = ")).rawText(Codage::EncodeText(edit.label));
        w.sql(QStringLiteral(", noressource = ")).integer(edit.resource);
        if (setPassword) {
            w.sql(QStringLiteral(", motutil = ")).rawText(QString());
            w.sql(QStringLiteral(", hashmdp = ")).rawText(HashForStorage(edit.password));
        }
        w.sql(QStringLiteral(", dtmodif = ")).date(Clock::today());
        w.sql(QStringLiteral(", ordimodif = ")).text(ComputerName);
        w.sql(QStringLiteral(" where codeutil = ")).rawText(code);
    } else {
        w.sql(QStringLiteral("insert into qx_utilisateurs (codeutil, libutil, nogroupe, noressource, motutil, hashmdp, "
                             "dtsaisie, ordisaisie, dtmodif, ordimodif) values ("));
        w.rawText(code).sql(QStringLiteral(", ")).rawText(Codage::EncodeText(edit.label));
        w.sql(QStringLiteral(", 0, ")).integer(edit.resource);
        w.sql(QStringLiteral(", ")).rawText(QString()).sql(QStringLiteral(", ")).rawText(HashForStorage(edit.password));
        w.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName);
        w.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName).sql(QStringLiteral(")"));
    }
    const QString failed = QStringLiteral("Erreur lors de la mise à jour de l'utilisateur");
    if (!SharedDatabase->execute(w))
        return failTransaction(failed);
    if (!SharedDatabase->execute(whereCode(QStringLiteral("delete from qx_utilgroupe where codeutil = "), edit.code)))
        return failTransaction(failed);
    for (qint64 g : edit.groups) {
        Db::SqlStatement ins(QStringLiteral("insert into qx_utilgroupe (codeutil, nogroupe) values ("));
        ins.rawText(code).sql(QStringLiteral(", ")).integer(g).sql(QStringLiteral(")"));
        if (!SharedDatabase->execute(ins))
            return failTransaction(failed);
    }
    if (!SharedDatabase->commitTrans())
        return failTransaction(failed);
    return true;
}

bool DeleteUser(const QString &plainCode)
{
    const QString failed = QStringLiteral("Erreur lors de la suppression de l'utilisateur");
    if (!dbReady()) {
        error(failed);
        return false;
    }
    if (!SharedDatabase->beginTrans()) {
        SharedDatabase->clearError();
        error(failed);
        return false;
    }
    bool readFailed = false;
    if (IsAdminGroupMember(plainCode, &readFailed)) {
        const int others = OtherAdminCount(plainCode);
        if (others < 0)
            return failTransaction(failed);
        if (others == 0) {
            SharedDatabase->rollback();
            Msg::MsgBox(kLastAdmin, Msg::Ok | Msg::Critical, QStringLiteral("Impossible"));
            return false;
        }
    } else if (readFailed) {
        return failTransaction(failed);
    }
    const QString heads[] = {
        QStringLiteral("delete from qx_utilgroupe where codeutil = "),
        QStringLiteral("delete from qx_alertes where codeutil = "),
        QStringLiteral("delete from qx_alertes where codeutilcreat = "),
        QStringLiteral("delete from histo_alertes where codeutil = "),
        QStringLiteral("delete from histo_alertes where codeutilcreat = "),
        QStringLiteral("delete from qx_utilisateurs where codeutil = "),
    };
    for (const QString &head : heads)
        if (!SharedDatabase->execute(whereCode(head, plainCode)))
            return failTransaction(failed);
    if (!SharedDatabase->commitTrans())
        return failTransaction(failed);
    return true;
}

} // namespace Users

#include "shell/entityterms.h"
#include "shell/rights.h"

namespace Groups {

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

// One try of the save; *retry is set when the server chose this transaction as the loser
// of a lock conflict (MariaDB deadlock), after which the whole save may run again.
Result saveOnce(Db::Database &db, qint64 number, const QString &name, const QList<RightRow> &rights, qint64 *saved,
                bool *retry)
{
    *retry = false;
    auto fail = [&](Result r) {
        const QString state = db.lastError().sqlState;
        *retry = state == QLatin1String("40001") || db.lastError().number == 1213;
        db.rollback();
        db.clearError();
        return r;
    };
    if (!db.beginTrans()) {
        db.clearError();
        return Result::ReadFailed;
    }
    Db::Recordset rs;
    if (number < 0) {
        // Inside the transaction: the file's IMMEDIATE transaction serialises writers; a
        // server locks what it read until the commit.
        Db::SqlStatement s(QStringLiteral("select max(nogroupe) from qx_groupes"));
        if (db.kind() != Db::BackendKind::SqliteFile)
            s.sql(db.kind() == Db::BackendKind::SqlServer ? QString() : QStringLiteral(" for update"));
        if (!db.query(s, rs))
            return fail(Result::ReadFailed);
        rs.moveFirst();
        number = (rs.recordCount() == 0 || rs.isNull(0)) ? 1 : rs.toInt(0) + 1;
    }
    Db::SqlStatement find(QStringLiteral("select nogroupe from qx_groupes where nogroupe = "));
    find.integer(number);
    if (!db.query(find, rs))
        return fail(Result::ReadFailed);
    Db::SqlStatement w;
    if (rs.recordCount() > 0) {
        w.sql(QStringLiteral("update qx_groupes set codegroupe = ")).rawText(Codage::EncodeText(name));
        w.sql(QStringLiteral(" where nogroupe = ")).integer(number);
    } else {
        w.sql(QStringLiteral("insert into qx_groupes (codegroupe, nogroupe) values ("));
        w.rawText(Codage::EncodeText(name)).sql(QStringLiteral(", ")).integer(number).sql(QStringLiteral(")"));
    }
    if (!db.execute(w))
        return fail(Result::WriteFailed);
    Db::SqlStatement del(QStringLiteral("delete from qx_autgroupe where nogroupe = "));
    del.integer(number);
    if (!db.execute(del))
        return fail(Result::WriteFailed);
    for (const RightRow &r : rights) {
        Db::SqlStatement ins(QStringLiteral("insert into qx_autgroupe (nogroupe, typechoix, creat, modif, supp) values ("));
        ins.integer(number).sql(QStringLiteral(", ")).text(r.code);
        ins.sql(QStringLiteral(", ")).integer(r.create ? 1 : 0);
        ins.sql(QStringLiteral(", ")).integer(r.modify ? 1 : 0);
        ins.sql(QStringLiteral(", ")).integer(r.remove ? 1 : 0).sql(QStringLiteral(")"));
        if (!db.execute(ins))
            return fail(Result::WriteFailed);
    }
    if (!db.commitTrans())
        return fail(Result::WriteFailed);
    if (saved)
        *saved = number;
    return Result::Ok;
}

} // namespace

Result SaveGroup(Db::Database &db, qint64 number, const QString &name, const QList<RightRow> &rights, qint64 *saved)
{
    Result r = Result::WriteFailed;
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool retry = false;
        r = saveOnce(db, number, name, rights, saved, &retry);
        if (r == Result::Ok || !retry)
            break;
    }
    return r;
}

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
            db.rollback();
            db.clearError();
            return Result::WriteFailed;
        }
    }
    if (!db.commitTrans()) {
        db.rollback();
        db.clearError();
        return Result::WriteFailed;
    }
    return Result::Ok;
}

} // namespace Groups
