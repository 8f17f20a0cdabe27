/*
 * Checks, with no database, how text from the settings becomes a number or a yes or no, and how
 * the platform helpers answer when run offscreen. The slots ending in _data fill a table, and the
 * slot with the same base name runs once per row, so a new case is just a new row. The instance
 * lock test is the one that leaves the process: it works on the real lock file and has to give it
 * back before it ends.
 */
#include "tests/support/testsupport.h"
#include "shell/hotkeys.h"
#include "shell/intro.h"
#include "shell/startup.h"
#include "shell/tray.h"

#include <QLockFile>

// Readings of the settings and the platform mappings that need no database.
class TestStartupSettings : public QObject {
    Q_OBJECT
private slots:
    // The setting is reduced to its digits and must then be one of the offered intervals: "1 2 0"
    // reads as 120 and "x60s" as 60, while "90", though a number, falls back to 30 seconds.
    void pollInterval_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("seconds");
        QTest::newRow("default") << "30" << 30;
        QTest::newRow("five minutes") << "300" << 300;
        QTest::newRow("not in the list") << "90" << 30;
        QTest::newRow("digits kept") << "1 2 0" << 120;
        QTest::newRow("letters around") << "x60s" << 60;
        QTest::newRow("empty") << "" << 30;
        QTest::newRow("too long") << "3000" << 30;
    }
    void pollInterval()
    {
        QFETCH(QString, setting);
        QFETCH(int, seconds);
        QCOMPARE(Startup::PollSecondsFromSetting(setting), seconds);
    }

    // Seconds as text become milliseconds, with a point or a comma for decimals: "0,5" gives 500.
    // Above five seconds the result stays at 5000; zero, a negative or no number gives 1000, so
    // the delay is never nil.
    void splashDelay_data()
    {
        QTest::addColumn<QString>("pan");
        QTest::addColumn<int>("ms");
        QTest::newRow("default") << "2" << 2000;
        QTest::newRow("half a second") << "0.5" << 500;
        QTest::newRow("comma") << "0,5" << 500;
        QTest::newRow("capped") << "10" << 5000;
        QTest::newRow("five") << "5" << 5000;
        QTest::newRow("zero") << "0" << 1000;
        QTest::newRow("negative") << "-3" << 1000;
        QTest::newRow("no number") << "abc" << 1000;
    }
    void splashDelay()
    {
        QFETCH(QString, pan);
        QFETCH(int, ms);
        QCOMPARE(IntroBranding::SplashDelayMs(pan), ms);
    }

    // The stored form is the decimal key code, so the letter P is "80" and the text "P" itself is
    // refused. -1 stands for no usable key.
    void virtualKeys_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("vk");
        QTest::newRow("letter P") << "80" << 80;
        QTest::newRow("digit 5") << "53" << 53;
        QTest::newRow("F12") << "123" << 123;
        QTest::newRow("default 0: no key") << "0" << -1;
        QTest::newRow("default 1: mouse button") << "1" << -1;
        QTest::newRow("default 2: mouse button") << "2" << -1;
        QTest::newRow("default 3: cancel") << "3" << -1;
        QTest::newRow("not a number") << "P" << -1;
        QTest::newRow("unknown code") << "255" << -1;
    }
    void virtualKeys()
    {
        QFETCH(QString, stored);
        QFETCH(int, vk);
        QCOMPARE(HotKeys::ParseVirtualKey(stored), vk);
    }

    void noGlobalKeyStateOffscreen()
    {
        // Offscreen (as Wayland) has no global key state: every key reads up, silently.
        QVERIFY(!HotKeys::PlatformHasGlobalKeyState());
        QVERIFY(!HotKeys::IsKeyDown(17));
    }

    void trayTipIsCutToItsField()
    {
        // The title has 10 + 100 = 110 characters, well over the 63 that are kept.
        const QString longTitle = QStringLiteral("Quibrix - ") + QString(100, QLatin1Char('x'));
        QCOMPARE(Tray::CutTip(longTitle).size(), 63);
        QCOMPARE(Tray::CutTip(QStringLiteral("Quibrix")), QStringLiteral("Quibrix"));
    }

    void secondCopyIsDetected()
    {
        QVERIFY(Startup::AcquireInstanceLock());
        QVERIFY(Startup::AcquireInstanceLock()); // this copy already holds it
        Startup::ReleaseInstanceLock();
        // A second QLockFile on the same path plays the other copy. It can take the lock only
        // because this copy released it just before.
        QLockFile other(Startup::InstanceLockPath());
        QVERIFY(other.tryLock(0));
        QVERIFY(!Startup::AcquireInstanceLock());
        other.unlock();
        QVERIFY(Startup::AcquireInstanceLock());
        // A lock left held would make a later start look like a second copy.
        Startup::ReleaseInstanceLock();
    }

    void introLinksAreWebOrMailOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://example.org/" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("mail") << "mailto:contact@example.org" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("empty") << "" << false;
    }
    void introLinksAreWebOrMailOnly()
    {
        QFETCH(QString, address);
        QFETCH(bool, openable);
        QCOMPARE(IntroBranding::IsOpenableLink(address), openable);
    }
};
QX_TEST(TestStartupSettings)
#include "test_startup_settings.moc"
