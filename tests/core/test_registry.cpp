/*
 * Runs the settings store (reads, writes, deletes of section/name values) and the logon entry
 * against real files in a configuration folder made afresh for each test. Data-driven tests plant
 * a file byte for byte, go through the store's functions, then compare both what those functions
 * answer and what the file holds afterwards. The refusal tests make the file impossible to read or
 * write and check three things together: the call answers false, the change still reads as made,
 * and a single message is recorded. Pending events are processed before the recorded messages are
 * compared.
 */
#include "tests/support/owndisk.h"
#include "tests/support/pipewithoutwriter.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/connection/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSettings>
#include <sys/stat.h>

using namespace Module1;

namespace {

// Streams the file through the hash, so a large file is compared without being held in memory. A
// file that cannot be opened or read gives an empty array instead of a hash.
QByteArray digest(const QString &path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table of
// rows for the slot named without that ending. A helper such as ownerOnly therefore stays outside
// the slots section, or it would be taken for a test.
class TestRegistry : public QObject {
    Q_OBJECT
    static bool ownerOnly(const QString &path)
    {
        const QFile::Permissions p = QFileInfo(path).permissions();
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // No right may be left to group or others, and the owner must both read and write: 0600
        // passes, 0644 fails on the group and other read bits, 0400 fails for want of the owner's
        // write bit.
        return (p & others) == 0 && (p & QFile::ReadOwner) && (p & QFile::WriteOwner);
    }
private slots:
    // Qt Test calls init before each test and again before each data row, so a row starts in a
    // settings folder of its own and sees no value written by the row before it.
    void init() { QxTest::freshSettings(); }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("C:/base/planning.db");
        // A plain INI read through QSettings would split an unquoted comma into a list of strings;
        // the store has to give back one string.
        QTest::newRow("comma") << QStringLiteral("a,b, c");
        QTest::newRow("outer spaces") << QStringLiteral("  x  ");
        // QSettings gives a leading @Variant( a meaning of its own in INI files, so text that
        // merely looks like it has to survive as text.
        QTest::newRow("variant marker") << QStringLiteral("@Variant(abc)");
        QTest::newRow("backslashes") << QStringLiteral("C:\\temp\\");
        QTest::newRow("accents and euro") << QStringLiteral("Éléonore 12 €");
        // The line feed would end the entry, the semicolon start a comment and the bracket look
        // like a section header if the value were written raw.
        QTest::newRow("ini syntax") << QStringLiteral("[s]\nk=v;#x");
        // The leading zero has to stay: the value is text, and read as a number it would come back
        // as 48112097.
        QTest::newRow("digits") << QStringLiteral("048112097");
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, value);
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("DSN Name"), value));
        // The default "def" is the value of no row, so a lost value cannot pass for one read back.
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("DSN Name"), QStringLiteral("def")), value);
    }

    void missingOrEmptyReadsAsDefault()
    {
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QStringLiteral("0")), QStringLiteral("0"));
        // Writing an empty value succeeds, yet the read that follows answers the default "0", as
        // it does for a name not written at all. A caller cannot tell the two apart by reading.
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QString()));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QStringLiteral("0")), QStringLiteral("0"));
        // With no default given, a missing value reads as an empty string.
        QCOMPARE(ReadRegistryValue(QStringLiteral("Nowhere"), QStringLiteral("x")), QString());
    }

    void namesAndPathsMatchWithoutCase()
    {
        QVERIFY(WriteRegistryValue(QStringLiteral("Protect"), QStringLiteral("MDP"), QStringLiteral("123")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("protect"), QStringLiteral("mdp")), QStringLiteral("123"));
        // The write under another spelling must reach the same entry: the read by the first
        // spelling gives 456, not the 123 written before.
        QVERIFY(WriteRegistryValue(QStringLiteral("PROTECT"), QStringLiteral("Mdp"), QStringLiteral("456")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Protect"), QStringLiteral("MDP")), QStringLiteral("456"));

        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres\\Zone"), QStringLiteral("v"), QStringLiteral("1")));
        // Section paths are compared after slashes and backslashes are made alike, runs of them
        // are merged and those at either end are dropped. For example "/Filtres\/Zone/" and
        // "filtres//zone" both name Filtres\Zone.
        for (const char *alias : {"filtres//zone", "Filtres\\\\Zone", "FILTRES/zone", "/Filtres\\/Zone/"})
            QCOMPARE(ReadRegistryValue(QString::fromLatin1(alias), QStringLiteral("V")), QStringLiteral("1"));
        // The same merging applies when a path is built: "a//b" gives a\b, and c followed by two
        // backslashes, a slash and d gives c\d.
        QCOMPARE(BuildKeyPath(QStringLiteral("SOFTWARE"), QStringLiteral("quibrix"), QStringLiteral("a//b"), QStringLiteral("c\\\\/d")),
                 QStringLiteral("SOFTWARE\\quibrix\\a\\b\\c\\d"));
    }

    // A file written by hand (or by an older build, in lower case) is read in any case and
    // written in place: a write leaves one entry a name, in the section the file already has.
    void handWrittenFileInAnyCase_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("sections"); // the section lines after the writes
        QTest::addColumn<QString>("poste");        // the Poste line expected after the writes
        QTest::newRow("[UTIL] Poste") << "[UTIL]\nPoste=poste2\n" << QStringList{"[UTIL]"} << "Poste=poste3";
        // The write passes the name as Poste, but the line already in the file keeps its own
        // spelling, so POSTE=poste2 becomes POSTE=poste3 and no second line appears.
        QTest::newRow("[Util] POSTE") << "[Util]\nPOSTE=poste2\n" << QStringList{"[Util]"} << "POSTE=poste3";
        QTest::newRow("[util] Poste") << "[util]\nPoste=poste2\n" << QStringList{"[util]"} << "Poste=poste3";
        QTest::newRow("[util] poste") << "[util]\nposte=poste2\n" << QStringList{"[util]"} << "poste=poste3";
        // Both spellings of the section are one section, each header kept where it stands.
        QTest::newRow("by hand beside an older build")
            << "[util]\nposte=hote\npan=1\n\n[UTIL]\nPoste=poste2\n" << QStringList{"[util]", "[UTIL]"} << "Poste=poste3";
        // Of two lines for one name the later one counts when read, so poste2 wins over hote. The
        // write keeps that later line with its spelling and drops the other one.
        QTest::newRow("a name spelled twice in one section") << "[UTIL]\nposte=hote\nPoste=poste2\n" << QStringList{"[UTIL]"} << "Poste=poste3";
    }
    void handWrittenFileInAnyCase()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, sections);
        QFETCH(QString, poste);
        // QFile creates a file but not its folder, and nothing has been written through the store
        // yet in this row.
        QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
        {
            // The inner block closes the file, which flushes it, before the store reads it.
            QFile f(SettingsFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste")), QStringLiteral("poste2"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("util"), QStringLiteral("POSTE")), QStringLiteral("poste2"));

        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("CleCodage"), QStringLiteral("Clé Ø")));
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("poste3")));
        // In the row with two section headers pan already stands under [util] with the value 1, so
        // this write has to replace it; in the other rows it adds the entry. Either way one pan
        // line is expected below.
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("2")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Util"), QStringLiteral("poste")), QStringLiteral("poste3"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("CleCodage")), QStringLiteral("Clé Ø"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Pan")), QStringLiteral("2"));

        QFile f(SettingsFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Blank lines are dropped, leaving headers and entries. The filters below then ignore
        // case, so an entry duplicated under another spelling would be caught.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\[util\\]$"), QRegularExpression::CaseInsensitiveOption)),
                 sections);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^poste="), QRegularExpression::CaseInsensitiveOption)),
                 QStringList{poste});
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^pan="), QRegularExpression::CaseInsensitiveOption)).size(), 1);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^clecodage="), QRegularExpression::CaseInsensitiveOption)).size(), 1);

        QVERIFY(DeleteRegistryEntry(QStringLiteral("util"), QStringLiteral("POSTE")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("gone")), QStringLiteral("gone"));
        // Deleting without a name removes the whole section, here both spellings of its header at
        // once. The same call then answers false, because nothing of that section is left to
        // delete.
        QVERIFY(DeleteRegistryEntry(QStringLiteral("Util")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("gone")), QStringLiteral("gone"));
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("UTIL")));
    }

    // The file as an editor leaves it, byte for byte: each form read as written, and a write
    // changes the lines it writes alone (a value written unchanged leaves its line as it stands).
    void handEditedForms_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("poste");    // Poste as read
        QTest::addColumn<QString>("key");      // CleCodage as read
        QTest::addColumn<QString>("written");  // Poste then written (and pan=2)
        QTest::addColumn<QByteArray>("after");
        // Poste is written with the value it already has, so only pan=2 is new. It goes after the
        // last entry of [UTIL], ahead of the blank line that parts it from [Mail], and takes the
        // file's CRLF; the byte order mark stays in front.
        QTest::newRow("BOM, CRLF, ';' comment")
            << QByteArray("\xEF\xBB\xBF; r\xC3\xA9glages\r\n[UTIL]\r\nPoste=Accueil\r\nCleCodage=Cl\xC3\xA9 \xC3\x98\r\n\r\n[Mail]\r\nServeur=smtp\r\n")
            << "Accueil" << "Clé Ø" << "Accueil"
            << QByteArray("\xEF\xBB\xBF; r\xC3\xA9glages\r\n[UTIL]\r\nPoste=Accueil\r\nCleCodage=Cl\xC3\xA9 \xC3\x98\r\npan=2\r\n\r\n[Mail]\r\nServeur=smtp\r\n");
        QTest::newRow("'#' comments")
            << QByteArray("# le poste de l'accueil\n[UTIL]\n# son nom\nPoste=Accueil\nCleCodage=x\n")
            << "Accueil" << "x" << "Bureau"
            << QByteArray("# le poste de l'accueil\n[UTIL]\n# son nom\nPoste=Bureau\nCleCodage=x\npan=2\n");
        // A lone E9 byte is not valid UTF-8, so the file is read one byte a character, with 80 as
        // the euro sign, and written back in that same encoding. The literals are split after \xe9
        // because the letters that follow are hex digits and would be taken into the escape.
        QTest::newRow("Latin-1")
            << QByteArray("[UTIL]\nPoste=R\xe9" "ception\nCleCodage=cl\xe9 \x80\n; \xe9t\xe9 2024\n")
            << "Réception" << "clé €" << "Réception 2"
            << QByteArray("[UTIL]\nPoste=R\xe9" "ception 2\nCleCodage=cl\xe9 \x80\npan=2\n; \xe9t\xe9 2024\n");
        QTest::newRow("a comma and its blank")
            << QByteArray("[UTIL]\nPoste=Accueil, salle 2\n") << "Accueil, salle 2" << "" << "Accueil, salle 2"
            << QByteArray("[UTIL]\nPoste=Accueil, salle 2\npan=2\n");
        // Only the value between the blanks and the comment is replaced, so the indent and the
        // comment stay. The new value holds a comma and is written in quotes, whereas the unquoted
        // comma of the row above stays as it is because its value does not change.
        QTest::newRow("blanks around '=' and a comment after the value")
            << QByteArray("[UTIL]\n  Poste =  Accueil   ; l'entr\xC3\xA9" "e\n") << "Accueil" << "" << "Bureau, 2"
            << QByteArray("[UTIL]\n  Poste =  \"Bureau, 2\"   ; l'entr\xC3\xA9" "e\n" "pan=2\n");
        // The two sections count as one: the later Poste=B is what reads, and the write changes
        // that line to C. The earlier Poste=A is removed, since it is the same name, but its
        // header stays, and pan=2 joins the later section.
        QTest::newRow("a section given twice")
            << QByteArray("[UTIL]\nPoste=A\n\n[Mail]\nServeur=s\n\n[UTIL]\nPoste=B\n") << "B" << "" << "C"
            << QByteArray("[UTIL]\n\n[Mail]\nServeur=s\n\n[UTIL]\nPoste=C\npan=2\n");
        // A lone CR in a file whose lines end in LF belongs to the value and is not a line end.
        QTest::newRow("a CR inside a value, LF lines")
            << QByteArray("[UTIL]\nPoste=Accueil\rsalle 2\nCleCodage=x\n") << "Accueil\rsalle 2" << "x" << "Accueil\rsalle 2"
            << QByteArray("[UTIL]\nPoste=Accueil\rsalle 2\nCleCodage=x\npan=2\n");
        QTest::newRow("a CR inside a value, CRLF lines")
            << QByteArray("[UTIL]\r\nPoste=Accueil\rsalle 2\r\nCleCodage=x\r\n") << "Accueil\rsalle 2" << "x" << "Bureau"
            << QByteArray("[UTIL]\r\nPoste=Bureau\r\nCleCodage=x\r\npan=2\r\n");
        // With no LF in the file at all, CR is the line end, and the added line ends the same way.
        QTest::newRow("CR lines")
            << QByteArray("[UTIL]\rPoste=A\rCleCodage=x\r") << "A" << "x" << "B" << QByteArray("[UTIL]\rPoste=B\rCleCodage=x\rpan=2\r");
        // The missing line end has to be supplied before pan=2 is added, or both entries would run
        // together on one line.
        QTest::newRow("no line end at the end")
            << QByteArray("[UTIL]\nPoste=A") << "A" << "" << "A" << QByteArray("[UTIL]\nPoste=A\npan=2\n");
        // The section does not exist yet, so it is added at the end after a blank line. New
        // section and entry names are written in lower case although the call gives UTIL and
        // Poste.
        QTest::newRow("a section of its own at the end")
            << QByteArray("; vide\n[Mail]\nServeur=s\n") << "" << "" << "Ø, Ł, Ω, 中"
            << QByteArray("; vide\n[Mail]\nServeur=s\n\n[util]\nposte=\"\xC3\x98, \xC5\x81, \xCE\xA9, \xE4\xB8\xAD\"\npan=2\n");
    }
    void handEditedForms()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, poste);
        QFETCH(QString, key);
        QFETCH(QString, written);
        QFETCH(QByteArray, after);
        QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
        {
            QFile f(SettingsFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste")), poste);
        // No default is passed, so the rows without a CleCodage line expect an empty string.
        QCOMPARE(ReadRegistryValue(QStringLiteral("Util"), QStringLiteral("clecodage")), key);
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), written));
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan"), QStringLiteral("2")));
        QFile f(SettingsFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The comparison covers the whole file, so a changed line end, comment, blank or encoding
        // anywhere fails the row even when the values read correctly.
        QCOMPARE(f.readAll(), after);
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste")), written);
    }

    // The earlier builds wrote the file through Qt's INI format: its forms read back as they
    // were written, and a write elsewhere leaves them as they stand.
    void earlierBuildsFilesReadTheSame_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("comma") << QStringLiteral("Accueil, salle 2");
        QTest::newRow("outer blanks") << QStringLiteral("  x  ");
        QTest::newRow("marks") << QStringLiteral("@Variant(abc)");
        QTest::newRow("at sign") << QStringLiteral("@accueil");
        QTest::newRow("backslashes and quotes") << QStringLiteral("C:\\temp\\ \"a\" \\x41");
        QTest::newRow("any script") << QStringLiteral("Ø Ł Ω 中 €");
        QTest::newRow("ini syntax") << QStringLiteral("[s]\nk=v;#x\r\t");
        // The literals are split to end the hex escapes: the value is a, U+0001, 1, b, U+001F, f,
        // U+007F. A digit straight after a control character tests that an escape in the file
        // stops where it should.
        QTest::newRow("control characters and digits") << QStringLiteral("a\x01" "1b\x1f" "f\x7f");
        QTest::newRow("a NUL") << QString(QStringLiteral("a%1" "0b")).arg(QChar(0));
        QTest::newRow("digits") << QStringLiteral("048112097");
    }
    void earlierBuildsFilesReadTheSame()
    {
        QFETCH(QString, value);
        QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
        {
            // QSettings writes its changes out when it is destroyed, so the block has to end
            // before the file is read.
            QSettings earlier(SettingsFilePath(), QSettings::IniFormat);
            earlier.setValue(QStringLiteral("Base/DSN Name"), value);
            earlier.setValue(QStringLiteral("util/poste"), QStringLiteral("P1"));
        }
        QFile f(SettingsFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // Makes sure the planted file really holds the escaped form of the name, with the blank as
        // %20, which the store has to match against a plain "dsn name".
        QVERIFY(before.contains("DSN%20Name="));
        QCOMPARE(ReadRegistryValue(QStringLiteral("BASE"), QStringLiteral("dsn name")), value);
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("P2")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The expected bytes are the old ones with P1 replaced by P2, so the line for DSN Name
        // must keep its escapes exactly as QSettings wrote them.
        QCOMPARE(f.readAll(), QByteArray(before).replace("poste=P1", "poste=P2"));
        f.close();
        // What this build writes, the earlier ones read.
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("DSN Name"), value + QStringLiteral(" 2")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Nouvelle valeur"), value));
        // INI keys of QSettings differ by case on Unix. DSN Name is found under the spelling it
        // already had in the file, while the new Nouvelle valeur has to be asked for in lower
        // case, the form in which the store writes a new name.
        QSettings earlier(SettingsFilePath(), QSettings::IniFormat);
        QCOMPARE(earlier.status(), QSettings::NoError);
        QCOMPARE(earlier.value(QStringLiteral("Base/DSN Name")).toString(), value + QStringLiteral(" 2"));
        QCOMPARE(earlier.value(QStringLiteral("Base/nouvelle valeur")).toString(), value);
    }

    void settingsFileIsPrivateAndFollowsConfigFolder()
    {
        QVERIFY(WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("PasseSMTP"), QStringLiteral("x")));
        const QString first = SettingsFilePath();
        QVERIFY(first.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(first.endsWith(QStringLiteral("/quibrix/quibrix.ini")));
        QVERIFY(ownerOnly(first));
        // The first write creates the file and this one changes it; the private mode has to hold
        // after both.
        QVERIFY(WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("Serveur"), QStringLiteral("y")));
        QVERIFY(ownerOnly(first));

        QxTest::freshSettings();
        // The path follows the configuration folder at the time of the call. After the switch the
        // store must neither write to the first file nor answer with a value it read there.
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
            // The text is added behind the store's back, after a read has already taken place, so
            // a store that kept its first reading would miss it. It also gives a second [planning]
            // header, which counts with the first.
            f.write("\n[planning]\ndefilrapide=1\n");
        }
        QCOMPARE(ReadRegistryValue(QStringLiteral("Planning"), QStringLiteral("DefilRapide")), QStringLiteral("1"));
    }

    // The value the file did not take is read as written for the rest of the run, as a
    // registry's writes are; the write answers false, and nothing reaches the file.
    void refusedWriteIsReported()
    {
        // A folder where the file should be: the store cannot be written.
        QVERIFY(QDir().mkpath(SettingsFilePath()));
        QxTest::MsgRecorder rec;
        QVERIFY(!WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("x"), QStringLiteral("1")));
        // Lets pending events run, so that a message queued for the event loop reaches the
        // recorder before its texts are compared.
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Le fichier des réglages « %1 » n'a pas été enregistré : c'est un dossier, pas un fichier.\n"
                                                         "Les réglages changés ne sont pas gardés.").arg(SettingsFilePath())});
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("1"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("util"), QStringLiteral("X")), QStringLiteral("1"));
        // The deletion answers false like the write, since the file cannot be changed, but it is
        // kept in the same way: the value now reads as the default and no longer as 1.
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("UTIL"), QStringLiteral("x")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(QFileInfo(SettingsFilePath()).isDir());
        // Another settings folder (another run's) holds nothing of it.
        QxTest::freshSettings();
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    }

    // What stands at the settings file's name and is no settings file is not read, nor written
    // over: a pipe or a link to one (a read would wait for a writer that never comes), a file
    // far larger than settings, a file its user may not read (a write would replace values it
    // never read). The values read as their defaults, those written then as written for the rest
    // of the run, that is told once for the reads and the changes, and the name stays as it
    // stood. A pipe at the lock's name leaves the file as it is.
    void whatIsNoSettingsFileIsNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told"); // {file} the settings file, {lock} its lock
        // %1 takes the cause in each row. The braces are filled in the test itself, because init
        // gives each row its settings folder only after this table has been built.
        const QString notRead = QStringLiteral("Le fichier des réglages « {file} » n'est pas lu : %1.\n"
                                               "Les réglages par défaut sont pris et les réglages changés ne sont pas gardés.");
        QTest::newRow("a pipe") << "pipe" << notRead.arg(QStringLiteral("ce n'est pas un fichier ordinaire"));
        QTest::newRow("a link to a pipe") << "link" << notRead.arg(QStringLiteral("ce n'est pas un fichier ordinaire"));
        QTest::newRow("a file of 17 MB") << "large" << notRead.arg(QStringLiteral("il dépasse 16 Mo"));
        QTest::newRow("a file its user may not read") << "0200" << notRead.arg(QStringLiteral("vous n'avez pas le droit de le lire"));
        QTest::newRow("a pipe at its lock's name") << "lock"
            << "Le fichier des réglages « {file} » n'a pas été enregistré : son verrou « {lock} » n'est pas un fichier ordinaire.\n"
               "Les réglages changés ne sont pas gardés.";
    }
    void whatIsNoSettingsFileIsNotRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        const QString path = SettingsFilePath();
        // Written once as it should: a refusal told before is told again.
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("Accueil")));
        const QByteArray settings = "[UTIL]\nPoste=Accueil\n";
        std::unique_ptr<QxTest::PipeWithoutWriter> pipe;
        if (kind == QLatin1String("pipe") || kind == QLatin1String("link") || kind == QLatin1String("lock")) {
            // The pipe stands at the settings file's own name, at the lock's name, or in a
            // separate folder with a link to it put at the settings file's name. In the first and
            // last cases the file just written has to be removed to free that name.
            const QString at = kind == QLatin1String("pipe") ? path : kind == QLatin1String("lock") ? path + QStringLiteral(".lock")
                                                                                                   : QxTest::freshDir() + QStringLiteral("/tube");
            if (at == path)
                QVERIFY(QFile::remove(path));
            pipe = std::make_unique<QxTest::PipeWithoutWriter>(at);
            QVERIFY(pipe->made());
            if (kind == QLatin1String("link")) {
                QVERIFY(QFile::remove(path));
                QVERIFY(QFile::link(at, path));
            }
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(settings);
            // Each added line is 2 + 65533 + 1 = 65536 bytes, and 17 * 16 = 272 of them make 17
            // MB, just over the 16 MB named in the message. They are comment lines, so size alone
            // sets this file apart from an ordinary one.
            if (kind == QLatin1String("large"))
                for (int i = 0; i < 17 * 16; ++i)
                    f.write("; " + QByteArray(65533, 'x') + "\n");
            f.close();
        }
        // The digest is taken before the chmod below, while the file can still be read. For a pipe
        // or a link to one it is left out, as opening the pipe to read would wait for a writer.
        const QByteArray before = pipe && kind != QLatin1String("lock") ? QByteArray() : digest(path);
        if (kind == QLatin1String("0200"))
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0200), 0);
        const QString expected = QString(told).replace(QStringLiteral("{file}"), path).replace(QStringLiteral("{lock}"), path + QStringLiteral(".lock"));
        // A pipe at the lock's name stops writes only, so the file's own value still reads in that
        // row.
        const bool readable = kind == QLatin1String("lock");

        QxTest::MsgRecorder rec;
        {
            // Root may read a file whatever its mode, so under root the 0200 row would refuse
            // nothing. The rights are given up for this block alone.
            QxTest::WithoutRootsFileRights asAnyUser;
            QVERIFY(asAnyUser.holds());
            QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("d")), readable ? QStringLiteral("Accueil") : QStringLiteral("d"));
            QVERIFY(!WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("Bureau")));
            QVERIFY(!WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("Serveur"), QStringLiteral("smtp")));
            QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("d")), QStringLiteral("Bureau"));
            QVERIFY(!DeleteRegistryEntry(QStringLiteral("UTIL"), QStringLiteral("Poste")));
            // The deletion hides both the refused Bureau and, in the lock row, the Accueil still
            // in the file: the default is read.
            QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("d")), QStringLiteral("d"));
            // Kept changes are separate: deleting Poste leaves the refused value of Serveur
            // readable.
            QCOMPARE(ReadRegistryValue(QStringLiteral("Mail"), QStringLiteral("Serveur"), QStringLiteral("d")), QStringLiteral("smtp"));
        }
        QCoreApplication::processEvents();
        if (pipe)
            QVERIFY2(!pipe->waitedOn(), "a read waited on the pipe");
        // Reads, writes and the deletion above all met the same obstacle, and the list must hold
        // one message for them together.
        QCOMPARE(rec.texts(), QStringList{expected});

        struct stat st = {};
        // lstat looks at the name itself. stat would follow the link and report the pipe, so a
        // link replaced by a pipe would go unnoticed.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        if (kind == QLatin1String("pipe"))
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (kind == QLatin1String("link"))
            QVERIFY(S_ISLNK(st.st_mode));
        else
            QCOMPARE(digest(path), before);
        if (kind == QLatin1String("lock")) {
            QCOMPARE(::lstat(QFile::encodeName(path + QStringLiteral(".lock")).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }
    }

    // A full disk, or a settings file its owner made read-only: the file stays byte for byte
    // (its values still read), the change is not made in it but read as made for the rest of the
    // run, and that is told once for all the values written, again only after a write went
    // through.
    void aFileThatCannotBeWrittenStaysAsItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a full disk") << "full" << "le disque est plein";
        QTest::newRow("4 KB left") << "4k" << "le disque est plein";
        QTest::newRow("a file of mode 0400") << "0400" << "il est en lecture seule";
    }
    void aFileThatCannotBeWrittenStaysAsItIs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const QString path = SettingsFilePath();
        const QString dir = QFileInfo(path).absolutePath();
        QVERIFY(QDir().mkpath(dir));
        std::unique_ptr<QxTest::OwnFileSystem> disk;
        if (kind != QLatin1String("0400")) {
            // A small file system mounted on the settings folder can be filled without touching
            // the machine's real disk. The folder is made first because a mount needs an existing
            // place, and the test is skipped where mounting is not allowed.
            disk = std::make_unique<QxTest::OwnFileSystem>(dir, "256k");
            if (!disk->mounted())
                QSKIP("a file system of its own (a full disk) takes the right to mount, which this run does not have");
        }
        QxTest::MsgRecorder rec;
        // These three writes go through while there is still room, so the file has known content
        // to compare with after the refusals.
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), QStringLiteral("/srv/base Ø/quibrix.db")));
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("Accueil")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("Serveur"), QString(2500, QLatin1Char('s'))));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // The mode row and the disk rows part here: one takes away the owner's write right, the
        // others fill the disk, leaving 4096 bytes in the "4k" row and none in the "full" row.
        if (kind == QLatin1String("0400"))
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0400), 0);
        else
            QVERIFY(QxTest::FillDisk(dir, kind == QLatin1String("4k") ? 4096 : 0));

        const QString told = QStringLiteral("Le fichier des réglages « %1 » n'a pas été enregistré : %2.\n"
                                            "Les réglages changés ne sont pas gardés.").arg(path, cause);
        // A longer value, another value and a deletion are refused in turn, and one message is
        // expected for the three of them.
        QVERIFY(!WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("Serveur"), QString(4000, QLatin1Char('t'))));
        QVERIFY(!WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("Bureau")));
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("Base"), QStringLiteral("Chemin")));
        // A value written as it stands changes nothing.
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("Accueil")));
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), QStringList{told});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        // A refused write must leave the mode alone too: 0400 as set by the test, or the 0600 the
        // store gave the file.
        QCOMPARE(QxTest::fileMode(path), kind == QLatin1String("0400") ? 0400 : 0600);
        // Hidden files are listed as well, so a temporary or lock file left by a refused write
        // would show up. On the mounted disk the only other file is rempli, which fills it.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("quibrix.ini")} << (disk ? QStringList{QStringLiteral("rempli")} : QStringList())));
        // The file still holds Chemin, as the byte comparison shows, but the refused deletion is
        // kept for the run and the value reads as missing.
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin")), QString());
        // The last write of Poste replaces the refused Bureau: it asks for what the file already
        // holds, so it answers true and Accueil reads again.
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste")), QStringLiteral("Accueil"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Mail"), QStringLiteral("Serveur")), QString(4000, QLatin1Char('t')));

        // Writable again: the change is made; a later refusal is told again.
        if (kind == QLatin1String("0400"))
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::remove(dir + QStringLiteral("/rempli")));
        // This write goes through, which is what allows the next refusal to be told again. The
        // recorder is cleared afterwards so that the count of 1 below concerns that refusal alone.
        QVERIFY(WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("Bureau")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste")), QStringLiteral("Bureau"));
        rec.clear();
        if (kind == QLatin1String("0400"))
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0400), 0);
        else
            QVERIFY(QxTest::FillDisk(dir));
        QVERIFY(!WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste"), QStringLiteral("Salle 2")));
        QCoreApplication::processEvents();
        QCOMPARE(rec.count(), 1);
    }

    void deletingValuesAndSections()
    {
        QVERIFY(WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), QStringLiteral("/tmp/a.db")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres"), QStringLiteral("top"), QStringLiteral("1")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres\\A"), QStringLiteral("x"), QStringLiteral("2")));
        QVERIFY(WriteRegistryValue(QStringLiteral("Filtres\\A\\B\\C"), QStringLiteral("y"), QStringLiteral("3")));
        // FiltresBis begins with the same letters as Filtres but is a section of its own; it must
        // survive the deletion of Filtres.
        QVERIFY(WriteRegistryValue(QStringLiteral("FiltresBis"), QStringLiteral("z"), QStringLiteral("4")));

        QVERIFY(DeleteRegistryEntry(QStringLiteral("BASE"), QStringLiteral("chemin")));
        QCOMPARE(ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), QStringLiteral("gone")), QStringLiteral("gone"));
        // Deleting what is no longer there answers false, so the result tells whether something
        // was removed.
        QVERIFY(!DeleteRegistryEntry(QStringLiteral("Base"), QStringLiteral("Chemin")));

        // Deleting a section takes the ones below it too, at any depth: Filtres\A\B\C goes with
        // Filtres although Filtres\A\B was not written itself.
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
        // With no entry there is nothing to remove, and the call says so by answering false.
        QVERIFY(!RemoveFromWindowsStartup());
        QVERIFY(AddToWindowsStartup());
        QVERIFY(IsInWindowsStartup());
        QVERIFY(StartupEntryPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/")));
        QVERIFY(StartupEntryPath().endsWith(QStringLiteral("/Quibrix.desktop")));

        // Opens the entry anew on each call, so the Exec line is the one in the file at that
        // moment. A desktop entry is close enough to INI for QSettings to read this key.
        auto execLine = [] {
            QSettings entry(StartupEntryPath(), QSettings::IniFormat);
            return entry.value(QStringLiteral("Desktop Entry/Exec")).toString();
        };
        const QString program = QCoreApplication::applicationFilePath();
        // The comparisons below expect the bare path in Exec, so they hold only when the program's
        // path has no blank in it.
        QVERIFY(!program.contains(QLatin1Char(' ')));
        QCOMPARE(execLine(), program);
        // Adding again while an entry exists replaces its command line, here with the argument
        // appended after a blank.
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
        // The path must be recognised inside quotes, with blanks around the equals sign and with
        // an argument after it.
        QTest::newRow("quoted, with an argument") << "[Desktop Entry]\nType=Application\nExec = \"" + program + "\" -min\n" << true;
        // The first word of Exec decides: this program's path given as an argument to another
        // command does not make the entry ours.
        QTest::newRow("another program") << "[Desktop Entry]\nExec=/usr/bin/true " + program + "\n" << false;
        QTest::newRow("a name on the path") << "[Desktop Entry]\nExec=true\n" << false;
        // Exec counts only in the [Desktop Entry] group; the same line under an action group is
        // passed over.
        QTest::newRow("in another group") << "[Desktop Entry]\nName=x\n[Desktop Action a]\nExec=" + program + "\n" << false;
        QTest::newRow("no Exec") << "[Desktop Entry]\nName=Quibrix\n" << false;
    }
    void logonEntryOfAnotherProgram()
    {
        QFETCH(QString, content);
        QFETCH(bool, ours);
        // The settings folder is new for each row, so the autostart folder may not exist yet and
        // has to be made before the entry is planted.
        QDir().mkpath(QFileInfo(StartupEntryPath()).absolutePath());
        QFile f(StartupEntryPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
        f.close();
        QCOMPARE(IsInWindowsStartup(), ours);
        // Removal has to follow the same test as the report above: an entry that is not ours gives
        // false and, as the next check shows, stays on disk.
        QCOMPARE(RemoveFromWindowsStartup(), ours);
        QCOMPARE(QFileInfo::exists(StartupEntryPath()), !ours);
        QFile::remove(StartupEntryPath());
    }
};
// The class with Q_OBJECT is defined in this .cpp file, so its generated meta-object code has to
// be included at the end, after the class is complete.
QX_TEST(TestRegistry)
#include "test_registry.moc"
