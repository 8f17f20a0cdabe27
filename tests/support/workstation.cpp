/*
 * Drives another copy of the program as a child process over its standard streams, and prepares
 * and reads the database it shares with the test. The constructor starts the process and reads its
 * first answer; run() and value() then write one command line and block in answer() until the
 * closing "." line, so no command goes out before the previous answer has been read. On the way,
 * answer() moves message box lines into m_messages. The free functions below work in the test's
 * own process, on SharedDatabase.
 */
#include "tests/support/workstation.h"
#include "tests/support/actionworkstation.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/sharedstate.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace QxTest {

Workstation::Workstation(const QString &name, const QString &db, const QString &configHome)
{
    // The child starts from this process's environment, then gets its own settings and data
    // folders, so it never shares them with the test unless configHome says so.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.isEmpty() ? freshDir(QStringLiteral("config")) : configHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), freshDir(QStringLiteral("data")));
    env.insert(QStringLiteral("QX_WORKSTATION_DB"), db);
    m_p.setProcessEnvironment(env);
    m_p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qx_workstation"), {name, QStringLiteral("windows")});
    // The process speaks first. QList::endsWith compares the whole last line, so a timeout's "no
    // answer: ..." line or an empty answer leaves the workstation not ready.
    m_ready = answer().endsWith(QLatin1String("ok"));
    if (!m_ready)
        m_failure = QStringLiteral("the workstation did not start: ") + QString::fromUtf8(m_p.readAllStandardError());
}

Workstation::~Workstation()
{
    // The end of its input asks the process to finish; one still running after EventWaitMs is
    // killed, and the last wait collects it before QProcess is destroyed.
    m_p.closeWriteChannel();
    if (!m_p.waitForFinished(EventWaitMs))
        m_p.kill();
    m_p.waitForFinished();
}

bool Workstation::run(const QStringList &commands)
{
    for (const QString &c : commands) {
        m_p.write((c + QLatin1Char('\n')).toUtf8());
        const QStringList said = answer();
        // The commands after a failed one are not sent, as they may depend on it.
        if (said.isEmpty() || said.last() != QLatin1String("ok")) {
            m_failure = c + QStringLiteral(": ") + said.join(QLatin1Char('\n')) + QString::fromUtf8(m_p.readAllStandardError());
            return false;
        }
    }
    return true;
}

QString Workstation::value(const QString &command)
{
    m_p.write((command + QLatin1Char('\n')).toUtf8());
    const QStringList said = answer();
    for (const QString &l : said)
        if (l.startsWith(QLatin1String("= ")))
            return l.mid(2);
    return QStringLiteral("<none>");
}

// The lines of one answer, up to its ".", the boxes kept apart.
QStringList Workstation::answer()
{
    QStringList lines;
    for (;;) {
        // A read may bring half a line, hence the second test of canReadLine(). The time limit
        // holds for each wait, not for the whole answer.
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(EventWaitMs))
                return lines << QStringLiteral("no answer: ") + QString::fromUtf8(m_p.readAllStandardError());
        const QString line = QString::fromUtf8(m_p.readLine()).chopped(1);
        if (line == QLatin1String("."))
            return lines;
        // The questions (a user says yes to them) are not kept.
        if (line.startsWith(QLatin1String("M ")))
            m_messages << line.mid(2).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        else if (!line.startsWith(QLatin1String("Q ")))
            lines << line;
    }
}

QStringList runAction(const QString &db, const QStringList &args)
{
    ActionWorkstation w(db, args);
    return w.end();
}

bool withoutUserManagement()
{
    return SharedDatabase->execute(Db::SqlStatement("delete from qx_description"))
           && SharedDatabase->execute(Db::SqlStatement("insert into qx_description (description, geslogin, afflogin, blocauto) values ('/', 0, 1, 0)"));
}

bool openForWorkstations(const QString &backend, QString *db)
{
    if (backend == QLatin1String("mariadb")) {
        QString name;
        if (!openFreshMariaDb(&name))
            return false;
        *db = mariaDbConnectText(name);
    } else if (!openFreshSqlite(db)) {
        return false;
    }
    // Rights are not what these tests are about.
    return withoutUserManagement();
}

QStringList storedRowList(const QString &sql)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(sql), rs)) {
        SharedDatabase->clearError();
        return {QStringLiteral("<failed>")};
    }
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList r;
        for (int c = 0; c < rs.columnCount(); ++c)
            r << rs.text(c);
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

QString storedRows(const QString &sql) { return storedRowList(sql).join(QLatin1Char(';')); }

} // namespace QxTest
