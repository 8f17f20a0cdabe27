/*
 * Exercises INIProfileRead and WriteIniValue on real files, along with AddBackslash and the
 * default file and section. Each test lays down exact bytes with writeFile or lets WriteIniValue
 * create the file, then compares what is read back or, through readFile, the bytes on disk.
 * Failures are judged both by the returned default and by the messages a MsgRecorder collects, so
 * a silent default and a reported one are told apart.
 */
#include "tests/support/pipewithoutwriter.h"
#include "tests/support/testsupport.h"
#include "core/connection/iniprofile.h"
#include "core/helpers/general.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>

using namespace ModProfile;

namespace {
// Opens without the Text flag, so "\r\n" and bytes above 0x7F land on disk as given. The QFile
// closes when it goes out of scope, which flushes the content before the caller uses the returned
// path.
QString writeFile(const QString &name, const QByteArray &content)
{
    const QString path = QxTest::freshDir(QStringLiteral("ini")) + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}

class TestIniProfile : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::freshSettings(); }

    void addBackslash()
    {
        // An empty folder name gives a lone backslash. Only a backslash counts as the ending:
        // "/opt/lang/" still gets one after its slash.
        QCOMPARE(AddBackslash(QString()), QStringLiteral("\\"));
        QCOMPARE(AddBackslash(QStringLiteral("C:\\lang\\")), QStringLiteral("C:\\lang\\"));
        QCOMPARE(AddBackslash(QStringLiteral("C:\\lang")), QStringLiteral("C:\\lang\\"));
        QCOMPARE(AddBackslash(QStringLiteral("/opt/lang/")), QStringLiteral("/opt/lang/\\"));
    }

    void readsLikeTheProfileFunctions()
    {
        // The lines cover blanks around a key and its value, an empty value, quotes, a second "=",
        // a repeated key and a key placed before any section.
        const QString path = writeFile(QStringLiteral("francais.ini"),
            "; language file\r\n"
            "orphan=before any section\r\n"
            "[Principal]\r\n"
            "  MenConnect =  &Connexion  \r\n"
            "Vide=\r\n"
            "Quoted=\"  kept spaces  \"\r\n"
            "Egal=a=b\r\n"
            "MenConnect=second one ignored\r\n"
            "[GesTaches]\r\n"
            "Valider=Valider\r\n");
        QxTest::MsgRecorder rec;
        // Section and key are found whatever their case, outer blanks are dropped, and the first
        // of two MenConnect lines wins.
        QCOMPARE(INIProfileRead(QStringLiteral("menconnect"), QStringLiteral("d"), QStringLiteral("PRINCIPAL"), path), QStringLiteral("&Connexion"));
        // An empty value reads as the default, just as a missing key does.
        QCOMPARE(INIProfileRead(QStringLiteral("Vide"), QStringLiteral("d"), QStringLiteral("Principal"), path), QStringLiteral("d"));
        // The quotes go but the blanks they enclose stay; on the next line only the first "="
        // separates, so "Egal=a=b" gives "a=b".
        QCOMPARE(INIProfileRead(QStringLiteral("Quoted"), QStringLiteral("d"), QStringLiteral("Principal"), path), QStringLiteral("  kept spaces  "));
        QCOMPARE(INIProfileRead(QStringLiteral("Egal"), QStringLiteral("d"), QStringLiteral("Principal"), path), QStringLiteral("a=b"));
        // Valider exists, but under GesTaches: a lookup does not spill into another section.
        QCOMPARE(INIProfileRead(QStringLiteral("Valider"), QStringLiteral("d"), QStringLiteral("Principal"), path), QStringLiteral("d"));
        QCOMPARE(INIProfileRead(QStringLiteral("orphan"), QStringLiteral("d"), QStringLiteral("Principal"), path), QStringLiteral("d"));
        QCOMPARE(INIProfileRead(QStringLiteral("x"), QStringLiteral("d"), QStringLiteral("Missing"), path), QStringLiteral("d"));
        QCOMPARE(INIProfileRead(QStringLiteral("x"), QStringLiteral("d"), QStringLiteral("Principal"), path + QStringLiteral(".none")), QStringLiteral("d"));
        // None of the defaults above is reported, not even the one for a file that does not exist.
        // failuresAreReported covers the cases that do give a message.
        QCOMPARE(rec.count(), 0);
    }

    void longValuesAreReadAs127Characters()
    {
        const QString value(200, QLatin1Char('x'));
        const QString path = QxTest::freshDir() + QStringLiteral("/long.ini");
        QVERIFY(WriteIniValue(QStringLiteral("k"), value, QStringLiteral("s"), path));
        QCOMPARE(INIProfileRead(QStringLiteral("k"), QString(), QStringLiteral("s"), path), value.left(127));
    }

    void olderFilesInWindows1252AreRead()
    {
        // The literal is cut after \xe9 because a hex escape takes every hex digit that follows,
        // and the next letter, "e", is one. In Windows-1252 0xE9 is "é" and 0x80 is "€"; neither
        // is valid UTF-8 where it stands, so reading the file as UTF-8 would not give this text.
        const QString path = writeFile(QStringLiteral("old.ini"), "[Frm]\nTitre=Ann\xe9" "e \x80\n");
        QCOMPARE(INIProfileRead(QStringLiteral("Titre"), QString(), QStringLiteral("Frm"), path), QStringLiteral("Année €"));
    }

    void writeCreatesAndKeepsTheRest()
    {
        // The "sub" folder is not made here: the first write has to create it as well as the file.
        const QString path = QxTest::freshDir() + QStringLiteral("/sub/new.ini");
        QVERIFY(WriteIniValue(QStringLiteral("Valider"), QStringLiteral("Valider"), QStringLiteral("GesTaches"), path));
        QVERIFY(WriteIniValue(QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("GesTaches"), path));
        QVERIFY(WriteIniValue(QStringLiteral("Titre"), QStringLiteral("Tâches"), QStringLiteral("Principal"), path));
        // Both names differ in case from the stored ones, so this replaces the first value in
        // place: "Valider=OK" keeps its spelling and its position, and no second key or section
        // appears.
        QVERIFY(WriteIniValue(QStringLiteral("VALIDER"), QStringLiteral("OK"), QStringLiteral("gestaches"), path));
        QCOMPARE(QString::fromUtf8(readFile(path)),
                 QStringLiteral("[GesTaches]\nValider=OK\nQuitter=Quitter\n\n[Principal]\nTitre=Tâches\n"));
        QCOMPARE(INIProfileRead(QStringLiteral("valider"), QString(), QStringLiteral("GesTaches"), path), QStringLiteral("OK"));

        const QString kept = writeFile(QStringLiteral("kept.ini"), "; comment\n[A]\nx=1\n\n[B]\ny=2\n");
        // The new key goes after the last key of its section and before the blank line that parts
        // it from [B]; the leading comment is untouched.
        QVERIFY(WriteIniValue(QStringLiteral("z"), QStringLiteral("3"), QStringLiteral("a"), kept));
        QCOMPARE(readFile(kept), QByteArray("; comment\n[A]\nx=1\nz=3\n\n[B]\ny=2\n"));
    }

    void defaultsNameTheApplication()
    {
        QCOMPARE(DefaultIniFile(), General::DataFolder() + QStringLiteral("/quibrix.ini"));
        QCOMPARE(DefaultIniSection(), QCoreApplication::applicationName());
        QVERIFY(WriteIniValue(QStringLiteral("Langue"), QStringLiteral("francais")));
        QVERIFY(QFile::exists(DefaultIniFile()));
        QCOMPARE(INIProfileRead(QStringLiteral("Langue"), QString()), QStringLiteral("francais"));
        // The section is spelled out here, yet finds what was written under the default one.
        QCOMPARE(INIProfileRead(QStringLiteral("Langue"), QString(), QStringLiteral("quibrix"), DefaultIniFile()), QStringLiteral("francais"));
    }

    // A language file is the user's: what stands at its name and is no such file (a folder, a
    // pipe nobody writes into, a file far larger than any) is read as nothing, said in French,
    // and never waited on.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a folder") << "folder" << "c'est un dossier, pas un fichier";
        QTest::newRow("a pipe") << "pipe" << "ce n'est pas un fichier ordinaire";
        // The file begins with a valid "k=v", followed by 17 << 20 = 17,825,792 filler bytes.
        // Getting "d" back therefore shows that the start of an oversized file is not used either.
        QTest::newRow("a file of 17 MB") << "large" << "il dépasse 16 Mo";
    }
    void failuresAreReported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QString path = QxTest::freshDir() + QStringLiteral("/langue.lng");
        // Kept outside the branch so that the pipe still exists during the read and can be asked
        // afterwards whether it was waited on.
        std::unique_ptr<QxTest::PipeWithoutWriter> pipe;
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("pipe"))
            QVERIFY((pipe = std::make_unique<QxTest::PipeWithoutWriter>(path))->made());
        else
            path = writeFile(QStringLiteral("langue.lng"), "[s]\nk=v\n" + QByteArray(17 << 20, ';'));
        // Writing to a folder fails too. It is tried before the recorder exists, so whatever it
        // reports stays out of the single text expected from the read.
        if (kind == QLatin1String("folder"))
            QVERIFY(!WriteIniValue(QStringLiteral("k"), QStringLiteral("v"), QStringLiteral("s"), path));
        QxTest::MsgRecorder rec;
        QCOMPARE(INIProfileRead(QStringLiteral("k"), QStringLiteral("d"), QStringLiteral("s"), path), QStringLiteral("d"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("ERREUR INIProfileRead Le fichier « %1 » n'est pas lu : %2.").arg(path, cause)});
        if (pipe)
            QVERIFY2(!pipe->waitedOn(), "the read waited on the pipe");
    }
};
QX_TEST(TestIniProfile)
#include "test_iniprofile.moc"
