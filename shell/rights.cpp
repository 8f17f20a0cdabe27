/*
 * Works out what the logged-in user may do with one object type and leaves the answer in the
 * shared CurrentRights. LoadRights settles the two shortcuts first, user management off and
 * membership of group 0, and then combines the marks of the user's groups. The queries run on
 * SharedDatabase for CurrentUserCode, so with user management on both must be set beforehand.
 */
#include "shell/rights.h"

#include "core/connection/scrambler.h"
#include "core/database.h"
#include "core/sharedstate.h"

namespace lecturesbase {
namespace {

// The rows of qx_utilgroupe of the current user in group 0. -1 on a failed read.
int adminRows()
{
    if (!SharedDatabase || !SharedDatabase->isOpen())
        return -1;
    Db::SqlStatement s(QStringLiteral("select nogroupe from qx_utilgroupe where codeutil = "));
    s.rawText(Codage::EncodeText(CurrentUserCode)).sql(QStringLiteral(" and nogroupe = 0"));
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return -1;
    }
    return rs.recordCount();
}

bool grantedFlag(const Db::Recordset &rs, int column)
{
    if (rs.isNull(column))
        return false; // no group of the user has a row for this code
    return rs.toInt(column) == 1;
}

} // namespace

void LoadRights(const QString &code)
{
    // Refused before anything is read, so that an early return below does not leave the rights of
    // the code asked for before.
    CurrentRights = {false, false, false};
    if (!UserManagementOn) {
        CurrentRights = {true, true, true};
        return;
    }
    const int admin = adminRows();
    if (admin < 0)
        return;
    if (admin > 0) {
        CurrentRights = {true, true, true};
        return;
    }
    // max() merges the groups into one row: create marks 0 and 1 from two groups give 1. Without a
    // matching row it gives NULLs, which grantedFlag turns into refusals.
    Db::SqlStatement s(QStringLiteral(
        "select max(qx_autgroupe.creat), max(qx_autgroupe.modif), max(qx_autgroupe.supp) "
        "from qx_autgroupe inner join qx_utilgroupe on qx_autgroupe.nogroupe = qx_utilgroupe.nogroupe "
        "where qx_utilgroupe.codeutil = "));
    s.rawText(Codage::EncodeText(CurrentUserCode));
    s.sql(QStringLiteral(" and qx_autgroupe.typechoix = ")).text(code);
    Db::Recordset rs;
    if (!SharedDatabase->query(s, rs)) {
        SharedDatabase->clearError();
        return;
    }
    if (rs.recordCount() == 0)
        return;
    rs.moveFirst();
    for (int i = 0; i < 3; ++i)
        CurrentRights[i] = grantedFlag(rs, i);
}

std::array<bool, 3> RightsFor(const QString &code)
{
    LoadRights(code);
    return CurrentRights;
}

bool CurrentUserInAdminGroup()
{
    if (CurrentUserCode.isEmpty())
        return false;
    return adminRows() > 0;
}

bool MayActAsAdministrator()
{
    return !UserManagementOn || CurrentUserInAdminGroup();
}

} // namespace lecturesbase
