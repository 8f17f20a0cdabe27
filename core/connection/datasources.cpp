#include "core/connection/datasources.h"

#include <sql.h>
#include <sqlext.h>

namespace Connection {

DataSourceListing EnumerateDataSources(QList<DataSource> &out)
{
    out.clear();
    SQLHENV env = nullptr;
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) == SQL_ERROR || !env)
        return DataSourceListing::NoEnvironment;
    if (SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0) == SQL_ERROR) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return DataSourceListing::NoOdbc2;
    }
    SQLCHAR name[256];
    SQLCHAR desc[256];
    SQLSMALLINT nameLen = 0, descLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQLDataSources(env, direction, name, 255, &nameLen, desc, 255, &descLen) == SQL_SUCCESS) {
        direction = SQL_FETCH_NEXT;
        DataSource ds;
        ds.name = QString::fromUtf8(reinterpret_cast<const char *>(name), qBound<int>(0, nameLen, 255));
        ds.driver = QString::fromUtf8(reinterpret_cast<const char *>(desc), qBound<int>(0, descLen, 255));
        out.append(ds);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return DataSourceListing::Ok;
}

bool IsListedDriver(const QString &driver)
{
    return driver.startsWith(QLatin1String("SQL Serv"), Qt::CaseInsensitive) || driver.startsWith(QLatin1String("MYSQL"), Qt::CaseInsensitive)
        || driver.startsWith(QLatin1String("MARIADB"), Qt::CaseInsensitive);
}

} // namespace Connection
