// Another workstation starting on a database: opens it (a file path, or an ODBC connect text
// after --odbc), runs the schema routine of the open and closes. Prints "M " and each message
// box's text (its line breaks as "\n"), then "ok" (status 0) or "failed" (status 1); status 2
// when the database does not open.
#include "core/database.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool odbc = args.size() == 3 && args.at(1) == QLatin1String("--odbc");
    if (args.size() != 2 && !odbc) {
        std::fprintf(stderr, "usage: %s FILE | --odbc CONNECT\n", argv[0]);
        return 2;
    }
    Db::DbError err;
    if (odbc) {
        SharedDatabase = Db::openOdbc(args.at(2), &err);
        IsAccessDatabase = false;
        IsMySqlDatabase = true;
        DatabaseKind = Db::BackendKind::MySql;
    } else {
        SharedDatabase = Db::openSqliteFile(args.at(1), QString(), false, &err);
        IsAccessDatabase = true;
        IsMySqlDatabase = false;
        DatabaseKind = Db::BackendKind::SqliteFile;
        AccessDatabasePath = args.at(1);
    }
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(err.description));
        return 2;
    }
    DateDelimiter = QStringLiteral("'");
    Msg::setAnswerer([](const Msg::Message &m) {
        std::printf("M %s\n", qPrintable(QString(m.text).replace(QLatin1Char('\n'), QLatin1String("\\n"))));
        std::fflush(stdout);
        return Msg::ResOk;
    });
    const bool ok = Connection::CreateOrUpgradeSchema();
    std::printf("%s\n", ok ? "ok" : "failed");
    SharedDatabase.reset();
    return ok ? 0 : 1;
}
