#pragma once
// The one way to the database: reads section Base of the settings, closes the previous
// connection, opens the SQLite file (asking for its password when the stored one is
// refused, creating it when allowed) or the ODBC data source, runs the schema routine and
// reads (or, for a new file, writes) the description row.

#include <QString>

namespace Connection {

// True: SharedDatabase is open, the schema is current, the description row read (or
// written) and DateDelimiter set. offerCreate allows creating a missing file.
bool OpenDatabase(bool offerCreate);

// True when the driver name stands for MySQL ("MYSQL" or "MARIADB" in it, any case).
bool IsMySqlDriver(const QString &driver);

// Names of the settings (section Base) and of the stored secrets.
inline const QString BaseSection = QStringLiteral("Base");
inline const QString ProtectSection = QStringLiteral("Protect");

} // namespace Connection
