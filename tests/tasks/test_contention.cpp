// The contention program at a small size: eight workstations (processes, each its own computer
// name) saving new and changed tasks on one database (on a cluster, spread over its three
// nodes), then saves killed with SIGKILL at random points; it fails when a save is lost, a number
// is handed out twice, a record is overwritten, an error is shown or a task is left half written.

#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

class TestTaskContention : public QObject {
    Q_OBJECT
private slots:
    void eightWorkstations_data()
    {
        QxTest::addBackendColumn();
        QxTest::addBackendRows();
        // The workstations spread over the three nodes of a cluster.
        QTest::newRow("galera") << QStringLiteral("galera");
    }
    void eightWorkstations()
    {
        QFETCH(QString, backend);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_contention");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + QStringLiteral(" is not built")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QStringList args{QStringLiteral("--workstations"), QStringLiteral("8"), QStringLiteral("--saves"), QStringLiteral("12"),
                         QStringLiteral("--kills"), QStringLiteral("12"), QStringLiteral("--operations"), QStringLiteral("0")};
        if (backend == QLatin1String("mariadb")) {
            QX_REQUIRE_MARIADB();
            env.insert(QStringLiteral("QX_BENCH_SERVER"), QxTest::mariaDbConnectText());
        } else if (backend == QLatin1String("galera")) {
            QX_REQUIRE_GALERA();
            env.insert(QStringLiteral("QX_BENCH_SERVER"), QxTest::galeraConnectTexts().join(QLatin1Char('\n')));
        } else {
            env.remove(QStringLiteral("QX_BENCH_SERVER"));
            args << QxTest::freshDir(QStringLiteral("contention")) + QStringLiteral("/contention.db");
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForFinished(600000));
        const QString out = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("8 workstations: 96 saves")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("12 saves killed with SIGKILL")), qPrintable(out));
    }
};

QX_TEST(TestTaskContention)
#include "test_contention.moc"
