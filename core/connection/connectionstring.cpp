#include "core/connection/connectionstring.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"

namespace Connection {

QString ConnectValue(const QString &value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}'))
        || value.contains(QLatin1Char('=')))
        return QLatin1Char('{') + QString(value).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
    return value;
}

QString BuildConnectionString(int kind, const QString &server, const QString &database, const QString &user, const QString &password)
{
    const QString s = ConnectValue(server), d = ConnectValue(database), u = ConnectValue(user), p = ConnectValue(password);
    const QString catalog = database.isEmpty() ? QString() : QStringLiteral("Initial Catalog=") + d + QLatin1Char(';');
    switch (kind) {
    case 1:
        return QStringLiteral("Provider=MSDAORA;Data Source=") + s + QStringLiteral(";User ID=") + u + QStringLiteral(";Password=") + p
            + QLatin1Char(';') + catalog;
    case 2:
        return QStringLiteral("DRIVER={Microsoft ODBC for Oracle};SERVER=") + s + QStringLiteral(";UID=") + u + QStringLiteral(";PWD=") + p
            + QLatin1Char(';') + catalog;
    case 3:
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=") + s + QStringLiteral(";User ID=") + u
            + QStringLiteral(";Password=") + p + QLatin1Char(';') + catalog;
    case 7: {
        QString t = QStringLiteral("ODBC;DATABASE=") + d + QStringLiteral(";UID=") + u + QStringLiteral(";PWD=") + p + QLatin1Char(';');
        if (!server.isEmpty())
            t += QStringLiteral("DSN=") + s + QLatin1Char(';');
        return t;
    }
    case 8: {
        const QString host = Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("SampleMySqlHost"), QStringLiteral("127.0.0.1"));
        const QString sampleUser = Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("SampleMySqlUser"));
        const QString samplePassword = Secrets::Load(QStringLiteral("UTIL"), QStringLiteral("SampleMySqlPassword"));
        return QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=") + ConnectValue(host) + QStringLiteral(";PORT=3306;DATABASE=test; USER=")
            + ConnectValue(sampleUser) + QStringLiteral(";PASSWORD=") + ConnectValue(samplePassword) + QStringLiteral(";OPTION=3;");
    }
    default:
        return QString();
    }
}

} // namespace Connection
