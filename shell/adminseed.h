#pragma once
// The administrators' group 0 and the first administrator. The administrator "Admin" is
// created only while group 0 has no member at all (a row whose user has gone makes none), so
// that deleting "Admin" never brings back an account with a known password once another
// administrator exists. Its initial
// password comes from the setting Connect/MdpAdminInitial (empty by default) and is stored
// as a salted hash.

#include <QString>

namespace lecturesbase {

bool EnsureAdminUser();
bool EnsureAdminGroup();
// Both in one transaction (what a start runs): checked and written at once, so that
// workstations starting together on a new database create one of each.
bool EnsureAdministrators();

// The initial password of a newly created administrator.
QString InitialAdminPassword();

} // namespace lecturesbase
