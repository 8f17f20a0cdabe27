#include "shell/adminseed.h"

#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "shell/users.h"

namespace lecturesbase {
namespace {
const QString kAdmin = QStringLiteral("Admin");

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

bool EnsureAdminUser()
{
    const QString readFailed = QStringLiteral("Erreur lors de la lecture des codes utilisateurs");
    const QString writeFailed = QStringLiteral("Erreur lors de la lecture des tables utilisateurs");
    if (!SharedDatabase)
        return fail(readFailed);
    const QString admin = Codage::EncodeText(kAdmin);

    // Any member of group 0 is an administrator: nothing to create then.
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select codeutil from qx_utilgroupe where nogroupe = 0")), rs))
        return fail(readFailed);
    if (rs.recordCount() > 0)
        return true;

    Db::SqlStatement find(QStringLiteral("select codeutil from qx_utilisateurs where codeutil = "));
    find.rawText(admin);
    if (!SharedDatabase->query(find, rs))
        return fail(readFailed);
    // The user and its membership go in together.
    SharedDatabase->beginTrans();
    auto abandon = [&](const QString &text) {
        SharedDatabase->rollback();
        return fail(text);
    };
    if (rs.recordCount() == 0) {
        Db::SqlStatement ins(QStringLiteral("insert into qx_utilisateurs (codeutil, libutil, nogroupe, noressource, motutil, hashmdp, "
                                            "dtsaisie, ordisaisie, dtmodif, ordimodif) values ("));
        ins.rawText(admin).sql(QStringLiteral(", ")).rawText(admin);
        ins.sql(QStringLiteral(", 0, 0, ")).rawText(QString()).sql(QStringLiteral(", ")).rawText(Users::HashForStorage(InitialAdminPassword()));
        ins.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName);
        ins.sql(QStringLiteral(", ")).date(Clock::today()).sql(QStringLiteral(", ")).text(ComputerName).sql(QStringLiteral(")"));
        if (!SharedDatabase->execute(ins))
            return abandon(writeFailed);
    }

    Db::SqlStatement member(QStringLiteral("insert into qx_utilgroupe (codeutil, nogroupe) values ("));
    member.rawText(admin).sql(QStringLiteral(", 0)"));
    if (!SharedDatabase->execute(member))
        return abandon(writeFailed);
    if (!SharedDatabase->commitTrans())
        return abandon(writeFailed);
    return true;
}

bool EnsureAdminGroup()
{
    const QString failed = QStringLiteral("Erreur lors de la lecture des groupes");
    if (!SharedDatabase)
        return fail(failed);
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select codegroupe from qx_groupes where nogroupe = 0")), rs))
        return fail(failed);
    if (rs.recordCount() > 0)
        return true;
    Db::SqlStatement ins(QStringLiteral("insert into qx_groupes (codegroupe, nogroupe) values ("));
    ins.rawText(Codage::EncodeText(kAdmin)).sql(QStringLiteral(", 0)"));
    if (!SharedDatabase->execute(ins))
        return fail(failed);
    return true;
}

} // namespace lecturesbase
