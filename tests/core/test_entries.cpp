// The test programs as ctest runs them: every class of every program is an entry of ctest (a long
// one as several), the shares of a class's rows run each row once, and a class or a share that
// does not exist ends with status 2 instead of running every class.
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

struct Run {
    int status = -1;
    QStringList lines;
};

Run runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(QxTest::EventWaitMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

QString thisProgram() { return QCoreApplication::applicationFilePath(); }

// The rows a run passed, "function(tag)", the class's own start and end left out.
QStringList passed(const Run &r, const QString &cls)
{
    QStringList rows;
    const QString head = QStringLiteral("PASS   : ") + cls + QStringLiteral("::");
    for (const QString &l : r.lines)
        if (l.startsWith(head) && !l.contains(QLatin1String("::initTestCase()")) && !l.contains(QLatin1String("::cleanupTestCase()")))
            rows << l.mid(head.size());
    return rows;
}

} // namespace

class TestEntries : public QObject {
    Q_OBJECT
private slots:
    // ctest's list names each class of each program once: <folder>.<Class>, or its shares
    // <folder>.<Class>.<i>of<n> for i from 1 to n.
    void everyClassIsAnEntry()
    {
        const QDir build(QCoreApplication::applicationDirPath());
        QProcess ctest;
        ctest.setWorkingDirectory(build.path());
        ctest.start(QStringLiteral("ctest"), {QStringLiteral("-N")});
        QVERIFY(ctest.waitForFinished(QxTest::EventWaitMs));
        QStringList entries;
        const QRegularExpression entry(QStringLiteral("Test +#\\d+: (\\S+)"));
        for (const QString &l : QString::fromUtf8(ctest.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (const auto m = entry.match(l); m.hasMatch())
                entries << m.captured(1);
        QVERIFY2(!entries.filter(QStringLiteral(".NOT_BUILT")).size(), qPrintable(entries.join(QLatin1Char(' '))));

        const QStringList programs = build.entryList({QStringLiteral("test_*")}, QDir::Files | QDir::Executable);
        QVERIFY(programs.contains(QStringLiteral("test_core")));
        int classes = 0;
        for (const QString &program : programs) {
            const Run listing = runProgram(build.filePath(program), {QStringLiteral("-entries")});
            QCOMPARE(listing.status, 0);
            QCOMPARE(QSet<QString>(listing.lines.cbegin(), listing.lines.cend()).size(), listing.lines.size());
            for (const QString &cls : listing.lines) {
                const QString key = program.mid(5) + QLatin1Char('.') + cls;
                const QStringList shares = entries.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(key) + QStringLiteral("(\\.\\d+of\\d+)?$")));
                QVERIFY2(!shares.isEmpty(), qPrintable(key + QStringLiteral(" is no entry")));
                QStringList expected{key};
                if (shares.size() > 1) {
                    expected.clear();
                    for (int i = 1; i <= shares.size(); ++i)
                        expected << QStringLiteral("%1.%2of%3").arg(key).arg(i).arg(shares.size());
                }
                QCOMPARE(shares, expected);
                ++classes;
            }
        }
        QVERIFY(classes > 100);
    }

    // The shares of a class run each of its rows once, whatever their number: more shares than
    // rows leaves some with none, which pass.
    void sharesRunEveryRowOnce_data()
    {
        QTest::addColumn<int>("shares");
        for (int n : {1, 2, 3, 7, 60})
            QTest::addRow("%d", n) << n;
    }
    void sharesRunEveryRowOnce()
    {
        QFETCH(int, shares);
        const QString cls = QStringLiteral("TestHelpersDates");
        const Run whole = runProgram(thisProgram(), {QStringLiteral("-class"), cls});
        QCOMPARE(whole.status, 0);
        const QStringList all = passed(whole, cls);
        QVERIFY(all.size() > 20);
        QStringList dealt;
        for (int i = 1; i <= shares; ++i) {
            const Run part = runProgram(thisProgram(), {QStringLiteral("-class"), cls, QStringLiteral("-part"), QStringLiteral("%1/%2").arg(i).arg(shares)});
            QCOMPARE(part.status, 0);
            const QStringList rows = passed(part, cls);
            QVERIFY2(shares < all.size() || rows.size() <= 1, qPrintable(rows.join(QLatin1Char(' '))));
            dealt << rows;
        }
        QCOMPARE(dealt.size(), all.size());
        dealt.sort();
        QStringList sorted = all;
        sorted.sort();
        QCOMPARE(dealt, sorted);
    }

    // A class that is not in the program, or a share out of range, runs nothing: status 2.
    void whatDoesNotExistRunsNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no such class") << QStringList{QStringLiteral("-class"), QStringLiteral("TestNoSuchClass")};
        QTest::newRow("share without a class") << QStringList{QStringLiteral("-part"), QStringLiteral("1/2")};
        QTest::newRow("share 0") << QStringList{QStringLiteral("-class"), QStringLiteral("TestHelpersDates"), QStringLiteral("-part"), QStringLiteral("0/2")};
        QTest::newRow("share past the last") << QStringList{QStringLiteral("-class"), QStringLiteral("TestHelpersDates"), QStringLiteral("-part"), QStringLiteral("3/2")};
        QTest::newRow("no count") << QStringList{QStringLiteral("-class"), QStringLiteral("TestHelpersDates"), QStringLiteral("-part"), QStringLiteral("1")};
    }
    void whatDoesNotExistRunsNothing()
    {
        QFETCH(QStringList, args);
        const Run r = runProgram(thisProgram(), args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.lines.filter(QStringLiteral("PASS   :")).isEmpty(), qPrintable(r.lines.join(QLatin1Char('\n'))));
    }
};

QX_TEST(TestEntries)
#include "test_entries.moc"
