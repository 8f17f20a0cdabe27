#include "tests/support/testsupport.h"
#include "core/connection/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

using namespace Module1;

class TestRegistry : public QObject {
    Q_OBJECT
    static bool ownerOnly(const QString &path)
    {
        const QFile::Permissions p = QFileInfo(path).permissions();
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        return (p & others) == 0 && (p & QFile::ReadOwner) && (p & QFile::WriteOwner);
    }
private slots:
    void init() { QxTest::freshSettings(); }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("C:/base/planning.db");
        QTest::newRow("comma") << QStringLiteral("a,b, c");
        QTest::newRow("outer spaces") << QStringLiteral("  x  ");
        QTest::newRow("variant marker") << QStringLiteral("@Variant(abc)");
        QTest::newRow("backslashes") << QStringLiteral("C:\\temp\\");
        QTest::newRow("accents and euro") << QStringLiteral("Éléonore 12 €");
        QTest::newRow("ini syntax") << QStringLiteral("[s]\nk=v;#x");
        QTest::newRow("digits") << QStringLiteral("048112097");
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, value);
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("DSN Name"), value));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("DSN Name"), QStringLiteral("def")), value);
    }

    void missingOrEmptyReadsAsDefault()
    {
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QStringLiteral("0")), QStringLiteral("0"));
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QString()));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Nowhere"), QStringLiteral("x")), QString());
    }

    void namesAndPathsMatchWithoutCase()
    {
        QVERIFY(WriteRegistryValue(QStringLiteral("Protect"), QStringLiteral("MDP"), QStringLiteral("123")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("protect"), QStringLiteral("mdp")), QStringLiteral("123"));
        QVERIFY(WriteRegistryValue(QStringLiteral("PROTECT"), QStringLiteral("Mdp"), QStringLiteral("456")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Protect"), QStringLiteral("MDP")), QStringLiteral("456"));

        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres\\Zone"), QStringLiteral("v"), QStringLiteral("1")));
        for (const char *alias : {"filtres//zone", "Filtres\\\\Zone", "FILTRES/zone", "/Filtres\\/Zone/"})
            QCOMPARE(ReadRegistryValue(QString::fromLatin1(alias), QStringLiteral("V")), QStringLiteral("1"));
        QCOMPARE(BuildKeyPath(QStringLiteral("SOFTWARE"), QStringLiteral("quibrix"), QStringLiteral("a//b"), QStringLiteral("c\\\\/d")),
                 QStringLiteral("SOFTWARE\\quibrix\\a\\b\\c\\d"));
    }

    // A file written by hand (or by an older build, in lower case) is read in any case and
    // written in place: a write leaves one entry a name, in the section the file already has.
    void handWrittenFileInAnyCase_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("section");   // the section line expected after the writes
        QTest::addColumn<QString>("poste");     // the Poste line expected after the writes
        QTest::newRow("[UTIL] Poste") << "[UTIL]\nPoste=poste2\n" << "[UTIL]" << "Poste=poste3";
        QTest::newRow("[Util] POSTE") << "[Util]\nPOSTE=poste2\n" << "[Util]" << "POSTE=poste3";
        QTest::newRow("[util] Poste") << "[util]\nPoste=poste2\n" << "[util]" << "Poste=poste3";
        QTest::newRow("[util] poste") << "[util]\nposte=poste2\n" << "[util]" << "poste=poste3";
        QTest::newRow("by hand beside an older build")
            << "[util]\nposte=hote\npan=1\n\n[UTIL]\nPoste=poste2\n" << "[UTIL]" << "Poste=poste3";
        QTest::newRow("a name spelled twice in one section") << "[UTIL]\nposte=hote\nPoste=poste2\n" << "[UTIL]" << "Poste=poste3";
    }
    void handWrittenFileInAnyCase()
    {
        QFETCH(QString, content);
        QFETCH(QString, section);
        QFETCH(QString, poste);
        QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
        {
            QFile f(SettingsFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste")), QStringLiteral("poste2"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("util"), QStringLiteral("POSTE")), QStringLiteral("poste2"));

        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("CleCodage"), QStringLiteral("Clé Ø")));
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("poste3")));
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("2")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Util"), QStringLiteral("poste")), QStringLiteral("poste3"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("CleCodage")), QStringLiteral("Clé Ø"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Pan")), QStringLiteral("2"));

        QFile f(SettingsFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\[util\\]$"), QRegularExpression::CaseInsensitiveOption)),
                 QStringList{section});
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^poste="), QRegularExpression::CaseInsensitiveOption)),
                 QStringList{poste});
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^pan="), QRegularExpression::CaseInsensitiveOption)).size(), 1);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^clecodage="), QRegularExpression::CaseInsensitiveOption)).size(), 1);

        QVERIFY(DeleteRegistryEntry(QStringLiteral("util"), QStringLiteral("POSTE")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("gone")), QStringLiteral("gone"));
        QVERIFY(DeleteRegistryEntry(QStringLiteral("Util")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("gone")), QStringLiteral("gone"));
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("UTIL")));
    }

    void settingsFileIsPrivateAndFollowsConfigFolder()
    {
        QVERIFY(WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("PasseSMTP"), QStringLiteral("x")));
        const QString first = SettingsFilePath();
        QVERIFY(first.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(first.endsWith(QStringLiteral("/quibrix/quibrix.ini")));
        QVERIFY(ownerOnly(first));
        QVERIFY(WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("Serveur"), QStringLiteral("y")));
        QVERIFY(ownerOnly(first));

        QxTest::freshSettings();
        QVERIFY(SettingsFilePath() != first);
        QCOMPARE(ReadRegistryValue(QStringLiteral("Mail"), QStringLiteral("PasseSMTP"), QStringLiteral("none")), QStringLiteral("none"));
    }

    void changesByAnotherWorkstationProcessAreSeen()
    {
        QVERIFY(WriteRegistryValue(QStringLiteral("Planning"), QStringLiteral("WheelAction"), QStringLiteral("0")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Planning"), QStringLiteral("WheelAction")), QStringLiteral("0"));
        {
            QFile f(SettingsFilePath());
            QVERIFY(f.open(QIODevice::Append));
            f.write("\n[planning]\ndefilrapide=1\n");
        }
        QCOMPARE(ReadRegistryValue(QStringLiteral("Planning"), QStringLiteral("DefilRapide")), QStringLiteral("1"));
    }

    void refusedWriteIsReported()
    {
        // A folder where the file should be: the store cannot be written.
        QVERIFY(QDir().mkpath(SettingsFilePath()));
        QVERIFY(!WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("x"), QStringLiteral("1")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void deletingValuesAndSections()
    {
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), QStringLiteral("/tmp/a.db")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres"), QStringLiteral("top"), QStringLiteral("1")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres\\A"), QStringLiteral("x"), QStringLiteral("2")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres\\A\\B\\C"), QStringLiteral("y"), QStringLiteral("3")));
        QVERIFY(WriteRegistryValue(QStringLiteral("FiltresBis"), QStringLiteral("z"), QStringLiteral("4")));

        QVERIFY(DeleteRegistryEntry(QStringLiteral("BASE"), QStringLiteral("chemin")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), QStringLiteral("gone")), QStringLiteral("gone"));
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("Base"), QStringLiteral("Chemin")));

        QVERIFY(DeleteRegistryEntry(QStringLiteral("filtres")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Filtres"), QStringLiteral("top")), QString());
        QCOMPARE(ReadRegistryValue(QStringLiteral("Filtres\\A\\B\\C"), QStringLiteral("y")), QString());
        QCOMPARE(ReadRegistryValue(QStringLiteral("FiltresBis"), QStringLiteral("z")), QStringLiteral("4"));
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("Filtres")));
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("NeverWritten")));
    }

    void logonEntry()
    {
        QVERIFY(!IsInWindowsStartup());
        QVERIFY(!RemoveFromWindowsStartup());
        QVERIFY(AddToWindowsStartup());
        QVERIFY(IsInWindowsStartup());
        QVERIFY(StartupEntryPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/")));
        QVERIFY(StartupEntryPath().endsWith(QStringLiteral("/Quibrix.desktop")));

        auto execLine = [] {
            QSettings entry(StartupEntryPath(), QSettings::IniFormat);
            return entry.value(QStringLiteral("Desktop Entry/Exec")).toString();
        };
        const QString program = QCoreApplication::applicationFilePath();
        QVERIFY(!program.contains(QLatin1Char(' ')));
        QCOMPARE(execLine(), program);
        QVERIFY(AddToWindowsStartup(QStringLiteral("-min")));
        QCOMPARE(execLine(), program + QStringLiteral(" -min"));

        QVERIFY(RemoveFromWindowsStartup());
        QVERIFY(!IsInWindowsStartup());
    }

    // An entry of the same name counts as ours only when its Exec starts this program; another
    // program's entry is neither reported nor removed.
    void logonEntryOfAnotherProgram_data()
    {
        const QString program = QCoreApplication::applicationFilePath();
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("ours");
        QTest::newRow("this program") << "[Desktop Entry]\nExec=" + program + "\n" << true;
        QTest::newRow("quoted, with an argument") << "[Desktop Entry]\nType=Application\nExec = \"" + program + "\" -min\n" << true;
        QTest::newRow("another program") << "[Desktop Entry]\nExec=/usr/bin/true " + program + "\n" << false;
        QTest::newRow("a name on the path") << "[Desktop Entry]\nExec=true\n" << false;
        QTest::newRow("in another group") << "[Desktop Entry]\nName=x\n[Desktop Action a]\nExec=" + program + "\n" << false;
        QTest::newRow("no Exec") << "[Desktop Entry]\nName=Quibrix\n" << false;
    }
    void logonEntryOfAnotherProgram()
    {
        QFETCH(QString, content);
        QFETCH(bool, ours);
        QDir().mkpath(QFileInfo(StartupEntryPath()).absolutePath());
        QFile f(StartupEntryPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
        f.close();
        QCOMPARE(IsInWindowsStartup(), ours);
        QCOMPARE(RemoveFromWindowsStartup(), ours);
        QCOMPARE(QFileInfo::exists(StartupEntryPath()), !ours);
        QFile::remove(StartupEntryPath());
    }
};
QX_TEST(TestRegistry)
#include "test_registry.moc"
