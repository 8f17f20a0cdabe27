// Another workstation in a process of its own, on the database of QX_WORKSTATION_DB (an ODBC
// connect text, or a file's path), doing one user action and saying on its output what the
// user saw:
//
//   qx_workstation NAME [--hold PREFIX] lock TASK
//       opens the task's window: takes its lock, then reads its first slice as the window does
//   qx_workstation NAME [--hold PREFIX] move TASK START END
//       drags the task's first slice on the board to START-END (yyyy-MM-ddTHH:mm), from where
//       the board read it
//
// --hold stops the action once the first statement whose text begins with PREFIX has been
// answered, before the next one: it prints "H" and goes on when a line comes on its standard input, so that another
// workstation's action comes in between at a point of the caller's choosing.
// Lines: "S" the action starts, "T" lock taken, "D start end" the slice read, "M" move done, "R" refused or failed,
// "E text" each message shown. Status 0 when the action ran (granted or refused), 2 otherwise.
#include "core/database.h"
#include "core/helpers/locks.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "tasks/data/boardwrites.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void line(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool open(const QString &target)
{
    Db::DbError err;
    const bool server = target.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive);
    SharedDatabase = server ? Db::openOdbc(target, &err) : Db::openSqliteFile(target, QString(), false, &err);
    if (!SharedDatabase) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(err.description));
        return false;
    }
    IsAccessDatabase = !server;
    IsMySqlDatabase = server;
    DatabaseKind = SharedDatabase->kind();
    DateDelimiter = QStringLiteral("'");
    WriteDateFormat = QueryDateFormat = QStringLiteral("yyyy-mm-dd");
    DatabaseReady = true;
    return true;
}

// The task's first slice: its number and stored dates, as the board and the window read them.
bool firstSlice(qint64 task, Tasks::BoardWrites::SliceRef *ref)
{
    Db::SqlStatement st(QStringLiteral("select noiddate, datedeb, datefin from qx_taches_dates where noid = "));
    st.integer(task).sql(QStringLiteral(" order by noiddate"));
    Db::Recordset rs;
    if (!SharedDatabase->query(st, rs) || rs.recordCount() == 0)
        return false;
    rs.moveFirst();
    *ref = {task, rs.toInt(0), rs.toDateTime(1), rs.toDateTime(2)};
    return true;
}

QString minute(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm")); }

} // namespace

// The action's status, once the connection is closed as the program closes it.
int closed(int status)
{
    Db::setStatementObserver({});
    if (SharedDatabase)
        SharedDatabase->close();
    SharedDatabase.reset();
    return status;
}

// The action of the command line, held as --hold asks.
int act(const QString &hold, const QString &action, qint64 task, const QStringList &args)
{
    Msg::setAnswerer([](const Msg::Message &m) {
        line(QStringLiteral("E ") + QString(m.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return Msg::ResOk;
    });
    // Held before the statement that follows the matching one: that one has been answered then.
    bool held = hold.isEmpty(), matched = false;
    Db::setStatementObserver([&](const QString &sql, bool answered) {
        if (answered || held)
            return false;
        if (!matched) {
            matched = sql.startsWith(hold);
        } else {
            held = true;
            line(QStringLiteral("H"));
            char buf[16];
            if (!std::fgets(buf, sizeof buf, stdin))
                std::exit(2);
        }
        return false;
    });

    Tasks::BoardWrites::SliceRef ref;
    line(QStringLiteral("S"));
    if (action == QLatin1String("lock")) {
        if (!lecturesbase::TakeLock(0, task)) {
            line(QStringLiteral("R"));
            return 0;
        }
        line(QStringLiteral("T"));
        if (!firstSlice(task, &ref))
            return 2;
        line(QStringLiteral("D ") + minute(ref.readStart) + QLatin1Char(' ') + minute(ref.readEnd));
        return 0;
    }
    if (action == QLatin1String("move") && args.size() == 4) {
        const QDateTime start = QDateTime::fromString(args[2], Qt::ISODate), end = QDateTime::fromString(args[3], Qt::ISODate);
        if (!firstSlice(task, &ref) || !start.isValid() || !end.isValid())
            return 2;
        line(Tasks::BoardWrites::MoveSlice(ref, start, end, Tasks::PlanningHours()) ? QStringLiteral("M") : QStringLiteral("R"));
        return 0;
    }
    return 2;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    ComputerName = args.takeFirst();
    QString hold;
    if (args.first() == QLatin1String("--hold") && args.size() > 3) {
        args.removeFirst();
        hold = args.takeFirst();
    }
    if (!open(qEnvironmentVariable("QX_WORKSTATION_DB")))
        return 2;
    return closed(act(hold, args.value(0), args.value(1).toLongLong(), args));
}
