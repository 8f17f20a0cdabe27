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
