// A server restarted while the task window is open: a server of the test's own, on a data
// folder of its own. While it is down Valider shows one notice (no engine text, no statement)
// and the window keeps what was typed; once it is back the same Valider saves, and the record
// lock taken before the restart is still this workstation's.

#include "core/connection/connection.h"
#include "core/helpers/locks.h"
#include "tests/tasks/windowfixture.h"
#include "tests/support/testsupport.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

// mariadbd on a data folder of its own, stopped and started again at will.
class OwnServer {
public:
    // Picks the folder and port, creates the data files, starts the server, then makes the test's
    // account and database. The && chain stops at the first step that fails, and a true result
    // means the server is already running.
    bool install()
    {
        m_dir = QxTest::freshDir(QStringLiteral("server"));
        // Listening on port 0 makes the system choose a free port; the probe is closed so that
        // mariadbd can bind to that number.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
        probe.close();
        QProcess p;
        // With the "normal" method root has no password, which is what lets admin() log in with
        // -uroot alone.
        p.start(QStringLiteral("mariadb-install-db"), {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_dir + QStringLiteral("/data"),
                                                      QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
                                                      QStringLiteral("--user=root")});
        return p.waitForFinished(120000) && p.exitCode() == 0 && start() && admin("CREATE USER 'qxr'@'127.0.0.1' IDENTIFIED BY 'qx-restart'; "
                                                                                  "GRANT ALL PRIVILEGES ON *.* TO 'qxr'@'127.0.0.1'; "
                                                                                  "CREATE DATABASE qxr CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;");
    }
    // Started once it says it is ready for connections.
    bool start()
    {
        // The server logs to standard error while readAll() reads standard output; unmerged, the
        // ready line would not be seen.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // Its temporary tables stay in its own folder, out of reach of whatever cleans /tmp.
        QDir(m_dir).mkpath(QStringLiteral("tmp"));
        m_server.start(QStringLiteral("mariadbd"),
                       {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_dir + QStringLiteral("/data"),
                        QStringLiteral("--tmpdir=") + m_dir + QStringLiteral("/tmp"),
                        QStringLiteral("--socket=") + socket(), QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--bind-address=127.0.0.1"),
                        QStringLiteral("--user=root"), QStringLiteral("--character-set-server=utf8mb4"),
                        QStringLiteral("--collation-server=utf8mb4_general_ci"), QStringLiteral("--innodb-buffer-pool-size=32M"),
                        QStringLiteral("--innodb-flush-log-at-trx-commit=2"), QStringLiteral("--skip-log-bin")});
        // Output is accumulated because the ready line may arrive in pieces. The 60 s limit
        // applies to each wait, and the loop also ends if the process exits.
        QByteArray said;
        while (!said.contains("ready for connections") && m_server.waitForReadyRead(60000))
            said += m_server.readAll();
        return said.contains("ready for connections");
    }
    // Asks for an orderly shutdown and waits for the exit, so that the port and data folder are
    // free for the next start().
    bool stop()
    {
        m_server.terminate();
        return m_server.waitForFinished(60000);
    }
    // Also runs on the successful path, since the test leaves the restarted server running.
    ~OwnServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }
    // Stays valid across a restart because m_port does not change. The numeric address forces TCP,
    // where "localhost" could mean the socket file, and matches the account's host.
    QString connectText() const
    {
        return QStringLiteral("Driver={MariaDB Unicode};Server=127.0.0.1;Port=%1;Database=qxr;UID=qxr;PWD=qx-restart;").arg(m_port);
    }

private:
    QString socket() const { return m_dir + QStringLiteral("/m.sock"); }
    // Runs the statements as root through the socket; the client stops at the first error and
    // exits with a non-zero code.
    bool admin(const char *sql)
    {
        QProcess p;
        p.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-uroot"), QStringLiteral("--socket=") + socket(),
                                           QStringLiteral("-e"), QString::fromUtf8(sql)});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }

    QString m_dir;
    quint16 m_port = 0;
    QProcess m_server;
};

} // namespace

class TestServerRestart : public QObject {
    Q_OBJECT
private slots:
    void taskWindowSavesAcrossARestart()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mariadbd")).isEmpty())
            QSKIP("no MariaDB server on this machine");
        OwnServer server;
        QVERIFY(server.install());
        Db::DbError err;
        SharedDatabase = Db::openOdbc(server.connectText(), &err);
        QVERIFY2(SharedDatabase, qPrintable(err.description));
        // The connection is opened directly, so the test sets these globals itself, before the
        // schema and seed statements run.
        IsAccessDatabase = false;
        IsMySqlDatabase = true;
        DatabaseKind = Db::BackendKind::MySql;
        DateDelimiter = QStringLiteral("'");
        WriteDateFormat = QueryDateFormat = QStringLiteral("yyyy-mm-dd");
        QVERIFY(Connection::CreateOrUpgradeSchema());
        DatabaseReady = true;
        QVERIFY(WindowFixture::seed());
        ComputerName = QStringLiteral("POSTE-A");
        CurrentUserCode = QStringLiteral("dupont");
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 59)));

        QxTest::MsgRecorder rec;
        QVERIFY(lecturesbase::TakeLock(1, 31)); // a client window open here
        // The QPointer turns null when the window is deleted, which tells a window kept after the
        // failed save from one closed by the good one.
        QPointer<GesTaches> w = WindowFixture::openWindow();
        w->Commentaire->setPlainText(QStringLiteral("Après l'arrêt Ø Ł Ω 中"));

        // SharedDatabase is left open, so the click below meets a connection whose server has
        // gone.
        QVERIFY(server.stop());
        w->Valider->click();
        QCOMPARE(rec.texts(), QStringList{Db::serverNotAnswering()});
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->Commentaire->toPlainText(), QStringLiteral("Après l'arrêt Ø Ł Ω 中"));

        // Same port and data folder as before. Nothing here reopens SharedDatabase, so the second
        // click has to recover the connection by itself.
        QVERIFY(server.start());
        QCoreApplication::processEvents(); // the next operation
        rec.clear();
        w->Valider->click();
        QCOMPARE(rec.count(), 0);
        // Deferred deletions wait for their event; without this call w could still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        // Exactly one row: the failed attempt stored nothing and the second click saved once.
        QCOMPARE(TaskFixture::rows(QStringLiteral("select commentaire from qx_taches_desc")),
                 QStringList{QStringLiteral("Après l'arrêt Ø Ł Ω 中")});
        // Asking as another workstation for the same pair (1, 31) gives Busy only if the lock row
        // outlived the restart.
        QCOMPARE(lecturesbase::tryTakeLock(*SharedDatabase, QStringLiteral("POSTE-B"), 1, 31), lecturesbase::LockOutcome::Busy);
        QCOMPARE(rec.count(), 0);
        // Closes the database before the server object leaves scope and kills mariadbd.
        TaskFixture::close();
    }
};

QX_TEST(TestServerRestart)
#include "test_serverrestart.moc"
