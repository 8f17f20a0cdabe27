#pragma once
// Another workstation doing one user action in a process of its own (tests/programs/workstation.cpp,
// whose head lists the actions and their lines), on a database file or a server's connect text.

#include "core/database.h"
#include "core/sharedstate.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

namespace QxTest {

class ActionWorkstation {
public:
    ActionWorkstation(const QString &db, const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QX_WORKSTATION_DB"), db);
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qx_workstation"), args);
    }
    ~ActionWorkstation()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    // Waits for a line that begins with prefix; false when the process ended first.
    bool waitFor(const QString &prefix)
    {
        for (QDeadlineTimer deadline(EventWaitMs);;) {
            read();
            for (const QString &l : m_lines)
                if (l.startsWith(prefix))
                    return true;
            if (m_p.state() == QProcess::NotRunning || deadline.hasExpired()) {
                qWarning("no line %s from the workstation (status %d): %s", qPrintable(prefix), m_p.exitCode(),
                         qPrintable(m_lines.join(QStringLiteral(" | "))));
                return false;
            }
            m_p.waitForReadyRead(50);
        }
    }
    bool finished()
    {
        read();
        return m_p.state() == QProcess::NotRunning;
    }
    void release() { m_p.write("\n"); }
    // Everything it printed, once it has ended; empty when it failed.
    QStringList end()
    {
        if (m_p.state() != QProcess::NotRunning)
            m_p.waitForFinished(EventWaitMs);
        const bool ended = m_p.state() == QProcess::NotRunning && m_p.exitStatus() == QProcess::NormalExit && m_p.exitCode() == 0;
        read();
        if (!ended)
            qWarning("the workstation failed (status %d): %s", m_p.exitCode(), qPrintable(m_lines.join(QStringLiteral(" | "))));
        return ended ? m_lines : QStringList();
    }

private:
    void read()
    {
        m_out += m_p.readAllStandardOutput();
        for (qsizetype e; (e = m_out.indexOf('\n')) >= 0; m_out.remove(0, e + 1))
            m_lines << QString::fromUtf8(m_out.left(e));
    }
    QProcess m_p;
    QByteArray m_out;
    QStringList m_lines;
};

// On a server, whether a workstation of SharedDatabase's database is writing a turn's row: it
// waits for the row, since such a write takes no time otherwise.
inline bool turnWaitSeen()
{
    Db::Recordset rs;
    const Db::SqlStatement st("select count(*) from information_schema.processlist where db = database() "
                              "and id <> connection_id() and info like '%insert into qx_tours%'");
    if (!SharedDatabase->query(st, rs)) {
        SharedDatabase->clearError();
        return false;
    }
    rs.moveFirst();
    return rs.toInt(0) > 0;
}

// A fresh database of the road ("sqlite", "mariadb" or "galera", whose server the caller has
// required) opened into SharedDatabase, and what two workstations connect to: one database, or
// two nodes of the cluster (the first's node 1, the second's node 0).
inline bool openForTwoWorkstations(const QString &road, QString *first, QString *second)
{
    if (road == QLatin1String("sqlite")) {
        if (!openFreshSqlite(first))
            return false;
        *second = *first;
        return true;
    }
    QString name;
    if (road == QLatin1String("mariadb")) {
        if (!openFreshMariaDb(&name))
            return false;
        *first = *second = mariaDbConnectText(name);
        return true;
    }
    if (!openFreshGalera(&name))
        return false;
    const QStringList nodes = galeraConnectTexts(name);
    *first = nodes.value(1);
    *second = nodes.value(0);
    return true;
}

// With the first workstation held, lets the second go as far as it can (on another node to its
// end, on one server to its wait for a turn; the file keeps it out until the first's commit,
// past its "S", its reads done), then releases the first.
inline void letSecondComeIn(const QString &road, ActionWorkstation &first, ActionWorkstation &second)
{
    const auto asFarAsItGoes = [&] {
        if (road == QLatin1String("sqlite"))
            return second.waitFor(QStringLiteral("S"));
        return second.finished() || (road == QLatin1String("mariadb") && turnWaitSeen());
    };
    QDeadlineTimer deadline(EventWaitMs);
    while (!asFarAsItGoes() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (deadline.hasExpired())
        qWarning("the second workstation did not come as far as its wait");
    first.release();
}

} // namespace QxTest
