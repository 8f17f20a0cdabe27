/*
 * Checks what identifies a workstation and where it keeps its files: its computer name, its data
 * and icon folders, and the starting values of a list window request. The name is read once, from
 * the settings file or else from the host, and then cached in the global ComputerName. Tests that
 * change the setting must therefore clear the cache before they read the name again. One test
 * follows the name into the database, where locks and change stamps carry it.
 */
#include "tests/core/test_schema_support.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/connection/registry.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/sharedstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

using namespace General;

class TestHelpersWorkstation : public QObject {
    Q_OBJECT
private slots:
    // An empty name clears the cache, so the next GetComputerName reads its sources again. The
    // fresh settings keep a name written by one test from reaching the next.
    void init() { QxTest::freshSettings(); SetComputerNameForTests(QString()); }
    void cleanup() { SetComputerNameForTests(QString()); QxTest::closeSharedDatabase(); }

    void computerNameIsTheHostNameOnceReadAndCapped()
    {
        QString host = QSysInfo::machineHostName().trimmed();
        // The expected value then comes from the function itself, so the comparisons below check
        // the 52-character limit and the cache, not the source of the name.
        if (host.isEmpty())
            host = GetComputerName();   // no host name: a fallback name of its own
        QVERIFY(!host.isEmpty());
        QCOMPARE(GetComputerName(), host.left(52));
        QCOMPARE(ComputerName, host.left(52));
        // Cached: a later setting does not change the name within the run.
        QVERIFY(Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("ACCUEIL")));
        QCOMPARE(GetComputerName(), host.left(52));

        // With the cache cleared, the setting is read and wins over the host name.
        SetComputerNameForTests(QString());
        QCOMPARE(GetComputerName(), QStringLiteral("ACCUEIL"));
        SetComputerNameForTests(QString());
        // The limit applies to a name set by hand as well: 60 letters are cut to 52.
        QVERIFY(Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QString(60, QLatin1Char('p'))));
        QCOMPARE(GetComputerName(), QString(52, QLatin1Char('p')));

        // A name that is not empty fills the cache directly, so the 60-letter setting still in the
        // file is not consulted.
        SetComputerNameForTests(QStringLiteral("PC2"));
        QCOMPARE(GetComputerName(), QStringLiteral("PC2"));
        QCOMPARE(ComputerName, QStringLiteral("PC2"));
    }

    // The name set by hand in the settings file, in whatever case its section and value are
    // written, is the one the workstation's record locks and change stamps carry.
    void nameWrittenByHandInAnyCase_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("[UTIL] Poste") << "[UTIL]\nPoste=poste2\n";
        QTest::newRow("[Util] POSTE") << "[Util]\nPOSTE=poste2\n";
        QTest::newRow("[util] Poste") << "[util]\nPoste=poste2\n";
        QTest::newRow("[util] poste") << "[util]\nposte=poste2\n";
    }
    void nameWrittenByHandInAnyCase()
    {
        QFETCH(QString, content);
        // Opening a file for writing does not create its directory, so the path is made first.
        QDir().mkpath(QFileInfo(Module1::SettingsFilePath()).absolutePath());
        QFile f(Module1::SettingsFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
        // Closing writes the content out before GetComputerName reads the file.
        f.close();
        QCOMPARE(GetComputerName(), QStringLiteral("poste2"));
        QCOMPARE(ComputerName, QStringLiteral("poste2"));

        QVERIFY(QxTest::openFreshSqlite());
        // Created before the lock and the stamp so that a message box from either is recorded. The
        // count of 0 at the end means both worked silently.
        QxTest::MsgRecorder rec;
        QVERIFY(lecturesbase::TakeLock(1, 42));
        QCOMPARE(SchemaTest::scalar(QStringLiteral("select nomordi from qx_verrou where typeverrou = 1 and noid = 42")), QStringLiteral("poste2"));
        QVERIFY(lecturesbase::WriteChangeStamp());
        // The beginning alone is compared, so the stamp may hold more text after the name.
        QVERIFY(SchemaTest::scalar(QStringLiteral("select utilmaj from qx_refresh")).startsWith(QStringLiteral("poste2")));
        QCOMPARE(rec.count(), 0);
    }

    void dataAndIconFolders()
    {
        const QString data = DataFolder();
        QVERIFY(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QVERIFY(QFileInfo(data).isDir());
        EnsureIconFolder();
        QVERIFY(QFileInfo(IconFolder()).isDir());
        EnsureIconFolder();   // already there: nothing happens
        QVERIFY(QFileInfo(IconFolder()).isDir());
    }

    // A plain file takes the folder's place. EnsureIconFolder must leave that file as it is and
    // show no message.
    void aFileNamedIconesKeepsTheFolderFromBeingCreated()
    {
        QFile f(IconFolder());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QxTest::MsgRecorder rec;
        EnsureIconFolder();
        QVERIFY(QFileInfo(IconFolder()).isFile());
        QCOMPARE(rec.count(), 0);
    }

    void listWindowRequestStartsEmpty()
    {
        // Three fields are dirtied first, so the checks below show that the assignment really
        // replaces old values.
        ListWindowParams.Caption = QStringLiteral("old");
        ListWindowParams.Used[3] = true;
        ListWindowParams.Chosen = true;
        ListWindowParams = NewListWindowSetup();
        QVERIFY(ListWindowParams.Caption.isEmpty());
        QVERIFY(ListWindowParams.Sql.isEmpty());
        // Goes through each column: unused, without title or result, of kind "L" and 1500 wide.
        // Code that fills a request sets only what differs from this.
        for (int i = 0; i < ListWindowSetup::Columns; ++i) {
            QVERIFY(!ListWindowParams.Used[i]);
            QVERIFY(ListWindowParams.Title[i].isEmpty());
            QCOMPARE(ListWindowParams.Kind[i], QStringLiteral("L"));
            QCOMPARE(ListWindowParams.Width[i], 1500);
            QVERIFY(ListWindowParams.Result[i].isEmpty());
        }
        // Nothing counts as chosen until the list window validates a row.
        QVERIFY(!ListWindowParams.Chosen);
        QCOMPARE(ListWindowParams.Icon, 1);
    }
};
QX_TEST(TestHelpersWorkstation)
#include "test_helpers_workstation.moc"
