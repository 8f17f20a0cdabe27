#pragma once
// Start-up services of the main window that need no window: the second-instance lock, the
// first-start default database, and the readings of the settings.

#include <QString>

namespace Startup {

// Takes the lock that tells a second copy of the program that one runs already (a lock
// file in the user's runtime folder). False when another running copy holds it. The lock
// is held until ReleaseInstanceLock or the end of the process; a copy that died leaves a
// stale lock, which is taken over.
bool AcquireInstanceLock();
void ReleaseInstanceLock();
QString InstanceLockPath();

// The numeric value of a setting's text ("2", "0.5", "0,5"); 0 when it is no number.
double NumericValue(const QString &text);

// "," when the regional settings write decimals with a comma, else ".".
QString RegionalDecimalSeparator();

// Seconds between two message polls from UTIL/Messages: its digits must be one of 30,
// 60, 120, 180, 240, 300; anything else gives 30.
int PollSecondsFromSetting(const QString &text);

// The file of the default database: General::DataFolder() + "/quibrix.db".
QString DefaultDatabasePath();
// True when section Base names no database: Chemin empty and ODBC not "1".
bool NoDatabaseConfigured();
// When no database is configured: creates the default database file with the schema (no
// password, no dialog) and records it in section Base, so that the connection opens it like
// any database. True when a database is configured afterwards.
bool ConfigureDefaultDatabase();

} // namespace Startup
