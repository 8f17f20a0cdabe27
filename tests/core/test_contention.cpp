// Eight workstations (processes with their own names) at once on one database of each kind, and
// spread over the three nodes of a cluster, through the contention program at a small size: record locks, users, groups, catalogue
// entries, occurrences copied out of a series, first change stamps and first starts. The work
// is counted in operations, so that a slow build does all of it.
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

class TestContention : public QObject {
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
        // The record part alone: the task tests run the task part.
        QStringList args = {QStringLiteral("--workstations"), QStringLiteral("8"), QStringLiteral("--saves"), QStringLiteral("0"),
                            QStringLiteral("--operations"), QStringLiteral("20"), QStringLiteral("--catalogue-entries"),
                            QStringLiteral("3"), QStringLiteral("--rounds"), QStringLiteral("3")};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
        p.start(program, args);
        QVERIFY(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString report = out + err;

        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^SUMMARY (.*)$"), QRegularExpression::MultilineOption).match(out);
        QVERIFY2(m.hasMatch(), qPrintable(report));
        QMap<QString, qint64> v;
        for (const QString &part : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            v[part.section(QLatin1Char('='), 0, 0)] = part.section(QLatin1Char('='), 1).toLongLong();
        QCOMPARE(v.value(QStringLiteral("complete")), 1);
        QVERIFY2(v.value(QStringLiteral("lock_takes")) == 8 * 20, qPrintable(report));
        // Three entries of each of the five numbered catalogues by each, none lost to a deadlock.
        QVERIFY2(v.value(QStringLiteral("catalogue_entries")) == 8 * 3 * 5, qPrintable(report));
        // Eight occurrences copied out by each: four shared, which one workstation wins, and four
        // of its own; every copy a new task of its own number, whole.
        QCOMPARE(v.value(QStringLiteral("copy_outs")), 4 + 8 * 4);
        for (const char *key : {"double_holders", "errors", "duplicate_codes", "failed_group_saves", "duplicate_groups", "locks_left",
                                "stamp_rows_off", "extra_seeds", "copy_outs_lost", "failed_copy_outs", "copied_twice",
                                "copy_numbers_twice", "broken_copies", "failed_catalogue_saves", "catalogue_entries_lost"})
            QVERIFY2(v.value(QLatin1String(key), -1) == 0, qPrintable(QLatin1String(key) + QStringLiteral("\n") + report));
        // A busy record answers, never after minutes of lock waits: how fast a loaded machine
        // answers is the benchmark's figure, not this test's.
        QVERIFY2(v.value(QStringLiteral("longest_wait_ms")) < QxTest::EventWaitMs, qPrintable(report));
        QCOMPARE(p.exitCode(), 0);
    }
};
QX_TEST(TestContention)
#include "test_contention.moc"
