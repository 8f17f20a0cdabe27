#pragma once
// The data sources the ODBC driver manager knows (user and system odbc.ini).

#include <QList>
#include <QString>

namespace Connection {

struct DataSource {
    QString name;
    QString driver; // the driver description, as the driver manager gives it
};

enum class DataSourceListing { Ok, NoEnvironment, NoOdbc2 };

// Every data source in the driver manager's order; the listing stops at the first answer
// that is not a plain success.
DataSourceListing EnumerateDataSources(QList<DataSource> &out);

// The data sources the system works with: a driver description beginning, in any case,
// with "SQL Serv" or "MYSQL", or with "MARIADB" (MariaDB's driver counts as MySQL).
bool IsListedDriver(const QString &driver);

} // namespace Connection
