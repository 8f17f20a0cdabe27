#pragma once
// Rights of the logged-in user per object type: create, modify, delete, granted to groups
// and combined over the user's groups. Members of group 0 have every right; everybody has
// every right while user management is off.

#include <QString>
#include <array>

namespace ScreenCodes {
inline const QString Ressources = QStringLiteral("RESSOURCES");
inline const QString Societe = QStringLiteral("SOCIETE");
inline const QString Equipe = QStringLiteral("EQUIPE");
inline const QString Etapes = QStringLiteral("ETAPES");
inline const QString DefTaches = QStringLiteral("DEFTACHES");
inline const QString Conges = QStringLiteral("CONGES");
inline const QString JFer = QStringLiteral("JFER");
inline const QString DefCong = QStringLiteral("DEFCONG");
inline const QString TachVois = QStringLiteral("TACHVOIS");
inline const QString UtilGroup = QStringLiteral("UTILGROUP");
inline const QString DefZones = QStringLiteral("DEFZONES");
}

namespace lecturesbase {

// Leaves the three rights of the current user for code in CurrentRights (0 create,
// 1 modify, 2 delete). Silent: a failed read leaves them refused.
void LoadRights(const QString &code);

// LoadRights, then a copy of CurrentRights (what a window keeps for itself).
std::array<bool, 3> RightsFor(const QString &code);

// The logged-in user is a member of group 0, read afresh from qx_utilgroupe (false when
// nobody is logged in or the read fails). Does not look at UserManagementOn.
bool CurrentUserInAdminGroup();

// What administrators alone may do (group 0, the three switches): true when user
// management is off, else the fresh group-0 test.
bool MayActAsAdministrator();

} // namespace lecturesbase
