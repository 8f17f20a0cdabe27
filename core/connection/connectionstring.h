#pragma once
// Connect texts of the data-source kinds the engine knows. Only kind 7 (ODBC) is used.

#include <QString>

namespace Connection {

// kind 1 .. 3: the other engines' texts; 7: "ODBC;DATABASE=..;UID=..;PWD=..;[DSN=..;]";
// 8: the sample MySQL server, from the settings UTIL/SampleMySqlHost, UTIL/SampleMySqlUser
// and the secret UTIL/SampleMySqlPassword (no built-in credentials); any other: "".
// A value holding ';', '{', '}' or '=' is wrapped in braces ('}' doubled), so that a typed
// value cannot add attributes.
QString BuildConnectionString(int kind, const QString &server, const QString &database, const QString &user, const QString &password);

// The value as it goes into a connect text (wrapped when needed).
QString ConnectValue(const QString &value);

} // namespace Connection
