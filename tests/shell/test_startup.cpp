#include "tests/support/pipewithoutwriter.h"
#include "tests/support/testsupport.h"
#include "tests/shell/test_principal_fixture.h"

#include "core/connection/secrets.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/modal.h"
#include "core/schema/schema.h"
#include "shell/intro.h"
#include "shell/startup.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ShellFixture;

// The start-up sequence of the main window, on the real database files.
class TestStartup : public QObject {
    Q_OBJECT
private:
    Principal *m = nullptr;

private slots:
    void init()
    {
        QxTest::freshSettings();
        quietStart();
        Modal::setDriver([](QWidget *w) { w->close(); }); // a window no test expects never blocks
        answerSilently();
        QxTest::closeSharedDatabase();
        DatabaseReady = false;
    }
    void cleanup()
    {
        Modal::setDriver({});
        WindowRefs::releaseAll();
        delete m;
        m = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QxTest::closeSharedDatabase();
        Startup::ReleaseInstanceLock();
        IntroBranding::SetFolder(QString());
        ShuttingDown = false; // a test that quits leaves it for the classes after
    }

    void firstStartCreatesTheDefaultDatabase()
    {
        QxTest::MsgRecorder rec;
        QVERIFY(Startup::NoDatabaseConfigured());
        m = newMain();
        m->setConfigureDefaultDatabase(true);
        QVERIFY(m->Form_Load());
        QCOMPARE(rec.count(), 0); // no question, no password dialog, no login
        QVERIFY(QFile::exists(Startup::DefaultDatabasePath()));
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin")), Startup::DefaultDatabasePath());
        QVERIFY(DatabaseReady);
        QVERIFY(m->isVisible());
        QVERIFY(!m->windowTitle().contains(QStringLiteral("Non connecté")));
        QVERIFY(m->MenClients->isEnabled());
        // The first start of all writes the two start-up values.
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan")), QStringLiteral("0"));
        QVERIFY(m->Combo1->count() > 0);
    }

    // A first start stopped at any moment leaves either no default database or a whole one;
    // the file and its folder are their owner's alone.
    void defaultDatabaseIsWholeOrAbsent()
    {
        const QString path = Startup::DefaultDatabasePath();
        const pid_t child = fork();
        if (child == 0) {
            Startup::ConfigureDefaultDatabase();
            _exit(0);
        }
        QVERIFY(child > 0);
        // Killed as soon as the file is there (or once the start has ended by itself).
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        bool ended = false;
        while (!QFileInfo::exists(path) && clock.elapsed() < 60000) {
            if (waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                break;
            }
            usleep(100);
        }
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        auto descriptionRows = [&]() {
            Db::DbError err;
            std::unique_ptr<Db::Database> db = Db::openSqliteFile(path, QString(), false, &err);
            Db::Recordset rs;
            if (!db || !db->query(Db::SqlStatement("select count(*) from qx_description"), rs))
                return qint64(-1);
            rs.moveFirst();
            return rs.toInt(0);
        };
        if (QFileInfo::exists(path))
            QCOMPARE(descriptionRows(), qint64(1));
        // A start stopped after putting the file in place but before dropping its other name.
        // Killed between the two, its other name is still a link to the file itself, and
        // opening it for writing would empty the database: keep it as the crash left it.
        if (!ended && QFileInfo::exists(path) && !QFileInfo::exists(path + QStringLiteral(".creation"))) {
            QFile stray(path + QStringLiteral(".creation"));
            QVERIFY(stray.open(QIODevice::WriteOnly));
        }

        // The next start makes (or keeps) the whole file, and only it.
        QVERIFY(Startup::ConfigureDefaultDatabase());
        QCOMPARE(descriptionRows(), qint64(1));
        const QString folder = QFileInfo(path).absolutePath();
        // Beside it only its turn file, private as the database.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QFileInfo(path).fileName(), QFileInfo(path).fileName() + QStringLiteral("-turns")}));
        QCOMPARE(QFileInfo(path + QStringLiteral("-turns")).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(folder).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The journal files of a working database take the file's mode.
        Db::DbError err;
        std::unique_ptr<Db::Database> db = Db::openSqliteFile(path, QString(), false, &err);
        QVERIFY(db && db->execute(Db::SqlStatement("update qx_description set afflogin = 1")));
        for (const char *suffix : {"-wal", "-shm"})
            if (QFileInfo::exists(path + QLatin1String(suffix)))
                QCOMPARE(QFileInfo(path + QLatin1String(suffix)).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    }

    void laterStartsOpenTheDefaultFileLikeAnyDatabase()
    {
        m = newMain();
        m->setConfigureDefaultDatabase(true);
        QVERIFY(m->Form_Load());
        QVERIFY(m->Form_QueryUnload(2));
        delete m;
        m = nullptr;
        ShuttingDown = false;
        const QDateTime created = QFileInfo(Startup::DefaultDatabasePath()).birthTime();

        QxTest::MsgRecorder rec;
        m = newMain();
        m->setConfigureDefaultDatabase(true);
        QVERIFY(m->Form_Load());
        QCOMPARE(rec.count(), 0);
        QVERIFY(DatabaseReady);
        QCOMPARE(QFileInfo(Startup::DefaultDatabasePath()).birthTime(), created);
    }

    // A file that older workstations left with a client number held twice and codes that the
    // text comparison now finds equal: the main window's start tells it once, in one box that
    // sits over the main window, its text whole.
    void anOlderFileIsToldOnceOverTheMainWindow()
    {
        QString path;
        QVERIFY(QxTest::openFreshSqlite(&path));
        configure(path);
        setUserManagement(false);
        const QString client = QString(QxTest::ClientRowInsert).arg(7);
        QVERIFY(QxTest::writeAsOlderFile({"drop index ux_qx_secteurs_code", "drop index ux_qx_societes_noidsoc",
                                          "insert into qx_secteurs (code, libelle) values ('CAFÉ', 'Café')",
                                          "insert into qx_secteurs (code, libelle) values ('CAFE', 'Cafés')",
                                          client.arg("Dupont SA"), client.arg("Martin SARL Ø")}));
        QxTest::closeSharedDatabase();
        quietStart(QStringLiteral("1")); // the main window shown
        QStringList told;
        QString owner;
        {
            QxTest::RealMessageBoxes real;
            // The box as the user sees it, then its button.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                told << box->text();
                owner = box->parentWidget() ? box->parentWidget()->objectName() : QStringLiteral("<none>");
                QxTest::saveWindowPicture(box, QStringLiteral("startup-older-file"));
                QTest::keyClick(box, Qt::Key_Return);
            });
            poll.start(20);
            m = newMain();
            QVERIFY(m->Form_Load());
        }
        QCOMPARE(told.size(), 1);
        QCOMPARE(owner, m->objectName());
        QVERIFY(told.first().contains(QStringLiteral("Secteurs :\n«\u00a0CAFE\u00a0», «\u00a0CAFÉ\u00a0»")));
        QVERIFY(told.first().contains(QStringLiteral("\nClient 7 «\u00a0Martin SARL Ø\u00a0» : désormais 8\n")));
        QVERIFY(DatabaseReady);
    }

    void configuredDatabaseIsNeverReplacedByTheDefault()
    {
        const QString path = configuredFile();
        setUserManagement(false);
        QxTest::closeSharedDatabase();
        m = newMain();
        m->setConfigureDefaultDatabase(true);
        QVERIFY(m->Form_Load());
        QVERIFY(!QFile::exists(Startup::DefaultDatabasePath()));
        QCOMPARE(AccessDatabasePath, path);
    }

    void fileThatNeedsAPassword_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("password stored") << true;
        QTest::newRow("password asked") << false;
    }
    void fileThatNeedsAPassword()
    {
        QFETCH(bool, stored);
        const QString path = QxTest::freshDir() + QStringLiteral("/protegee.db");
        {
            Db::DbError err;
            SharedDatabase = Db::openSqliteFile(path, QStringLiteral("s3cret"), true, &err);
            QVERIFY(SharedDatabase);
            QVERIFY(Connection::CreateOrUpgradeSchema());
            setUserManagement(false);
            QxTest::closeSharedDatabase();
        }
        configure(path);
        if (stored)
            Secrets::Store(QStringLiteral("Protect"), QStringLiteral("MDP"), QStringLiteral("s3cret"));
        int dialogs = 0;
        QxTest::ModalDriver drive([&](QWidget *w) {
            if (w->objectName() != QLatin1String("GesMdpAccess")) {
                w->close();
                return;
            }
            ++dialogs;
            auto *box = w->findChild<QLineEdit *>();
            QVERIFY2(box, qPrintable(w->objectName()));
            box->setText(QStringLiteral("s3cret"));
            auto *ok = w->findChild<QPushButton *>(QStringLiteral("Valider"));
            QVERIFY(ok);
            ok->click();
        });
        QxTest::MsgRecorder rec;
        m = newMain();
        QVERIFY(m->Form_Load());
        QCOMPARE(dialogs, stored ? 0 : 1);
        QVERIFY(DatabaseReady);
        QVERIFY(SharedDatabase);
        QCOMPARE(AccessDatabasePath, path);
    }

    void secondCopyAnsweredNoEndsBeforeAnything()
    {
        QLockFile other(Startup::InstanceLockPath());
        QVERIFY(other.tryLock(0));
        QxTest::MsgRecorder rec;
        rec.answer(Msg::ResNo);
        m = newMain();
        m->setConfigureDefaultDatabase(true);
        QVERIFY(!m->Form_Load());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("L'application est déjà lancée !\nVoulez-vous continuer ?")});
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default2));
        QVERIFY(!SharedDatabase);
        QVERIFY(!QFile::exists(Startup::DefaultDatabasePath()));
        QVERIFY(Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("presentation")) == QStringLiteral("1"));
    }

    void secondCopyAnsweredYesStarts()
    {
        QLockFile other(Startup::InstanceLockPath());
        QVERIFY(other.tryLock(0));
        QxTest::MsgRecorder rec;
        rec.answer(Msg::ResYes);
        m = newMain();
        m->setConfigureDefaultDatabase(true);
        QVERIFY(m->Form_Load());
        QVERIFY(DatabaseReady);
    }

    void firstStartValuesAreWritten()
    {
        Module1::DeleteRegistryEntry(QStringLiteral("UTIL"), QStringLiteral("pan"));
        Module1::DeleteRegistryEntry(QStringLiteral("UTIL"), QStringLiteral("presentation"));
        int splashes = 0;
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *intro = qobject_cast<Intro *>(w);
            QVERIFY(intro);
            ++splashes;
            QVERIFY(intro->Tag.isEmpty());
            QVERIFY(!intro->Quitter->isVisible());
            QVERIFY(intro->Timer1->isActive());
            QCOMPARE(intro->Timer1->interval(), 1000);
            intro->Timer1_Timer();
        });
        m = newMain();
        m->setConfigureDefaultDatabase(true);
        QVERIFY(m->Form_Load());
        QCOMPARE(splashes, 1);
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("pan")), QStringLiteral("1"));
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("presentation")), QStringLiteral("0"));
        QCOMPARE(PresentationMode, 0);
        // No tray on this desktop: the window stands in, never an invisible process.
        QVERIFY(m->isVisible());
        QVERIFY(m->isTrayFallback());
    }

    // The settings file as an administrator's editor leaves it, byte for byte: the start reads
    // each form as written (the workstation's name that its locks hold, the scrambler's key
    // phrase), and its own write (the presentation, missing from the file) keeps every other
    // line as it stood.
    void handEditedSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("head");    // before the first line
        QTest::addColumn<QByteArray>("ending");  // of every line
        QTest::addColumn<QByteArray>("util");    // the lines of [UTIL] before pan
        QTest::addColumn<QString>("poste");
        QTest::addColumn<QString>("key");
        QTest::newRow("a BOM and CRLF") << QByteArray("\xEF\xBB\xBF") << QByteArray("\r\n")
            << QByteArray("Poste=Accueil\r\nCleCodage=Cl\xC3\xA9 de l'atelier\r\n") << "Accueil" << "Clé de l'atelier";
        QTest::newRow("'#' comments") << QByteArray("# Poste de l'accueil\n") << QByteArray("\n")
            << QByteArray("# son nom dans les verrous\nPoste=Accueil\nCleCodage=Cle atelier\n") << "Accueil" << "Cle atelier";
        QTest::newRow("Latin-1") << QByteArray("; r\xe9glages\n") << QByteArray("\n")
            << QByteArray("Poste=R\xe9" "ception\nCleCodage=Cl\xe9 \xc9t\xe9\n") << "Réception" << "Clé Été";
        QTest::newRow("a comma and its blank") << QByteArray() << QByteArray("\n")
            << QByteArray("Poste=Accueil, salle 2\nCleCodage=un, deux\n") << "Accueil, salle 2" << "un, deux";
    }
    void handEditedSettingsFile()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, ending);
        QFETCH(QByteArray, util);
        QFETCH(QString, poste);
        QFETCH(QString, key);
        QString path;
        QVERIFY(QxTest::openFreshSqlite(&path));
        QxTest::closeSharedDatabase();
        const QByteArray before = head + "[Base]" + ending + "ODBC=0" + ending + "Chemin=" + QFile::encodeName(path) + ending
                                  + ending + "[UTIL]" + ending + util + "pan=0" + ending;
        const QString file = Module1::SettingsFilePath();
        QFile::remove(file);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        General::SetComputerNameForTests(QString());
        m = newMain();
        QVERIFY(m->Form_Load());
        QVERIFY(DatabaseReady);
        QCOMPARE(Codage::KeyPhrase(), key);
        QVERIFY(lecturesbase::TakeLock(1, 42));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select nomordi from qx_verrou where typeverrou = 1 and noid = 42"), rs));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(0), poste);
        QVERIFY(m->Form_QueryUnload(2));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before + "presentation=0" + ending);
        General::SetComputerNameForTests(QString());
    }

    // At the settings file's name, a pipe that nobody writes into or a link to /dev/zero, or a
    // settings file of mode 0400: the program's start, in a process of its own, reads neither of
    // the first two (a read would wait for ever, or fill the memory), writes none, tells it once
    // and goes on to its main window on the default database, which the file could not name, at
    // the first start and at the next; the name stays as it stood.
    void aSettingsFileThatKeepsNothingStartsOnTheDefaultDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told"); // {file} the settings file
        const QString notRead = QStringLiteral("M Quibrix|Le fichier des réglages « {file} » n'est pas lu : ce n'est pas un fichier ordinaire.\\n"
                                               "Les réglages par défaut sont pris et les réglages changés ne sont pas gardés.");
        QTest::newRow("a pipe") << "pipe" << notRead;
        QTest::newRow("a link to /dev/zero") << "zero" << notRead;
        QTest::newRow("a file of mode 0400") << "0400"
            << "M Quibrix|Le fichier des réglages « {file} » n'a pas été enregistré : il est en lecture seule.\\n"
               "Les réglages changés ne sont pas gardés.";
    }
    void aSettingsFileThatKeepsNothingStartsOnTheDefaultDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        const QString home = QxTest::freshDir(QStringLiteral("home"));
        for (const char *folder : {"/config/quibrix", "/data", "/runtime"})
            QVERIFY(QDir().mkpath(home + QLatin1String(folder)));
        QVERIFY(QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString file = home + QStringLiteral("/config/quibrix/quibrix.ini");
        const QByteArray kept = "[UTIL]\npresentation=0\n";
        if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kept) == kept.size());
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0400), 0);
        }

        for (int run = 0; run < 2; ++run) {
            QProcess start;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
            env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
            start.setProcessEnvironment(env);
#if !defined(__SANITIZE_ADDRESS__)
            // A read without end runs out of memory at once, not after the machine's.
            start.setChildProcessModifier([] {
                const struct rlimit bound = {rlim_t(1536) << 20, rlim_t(1536) << 20};
                ::setrlimit(RLIMIT_AS, &bound);
            });
#endif
            start.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qx_start"));
            const bool ended = start.waitForFinished(120000);
            if (!ended) {
                start.kill();
                start.waitForFinished(QxTest::EventWaitMs);
            }
            const QStringList lines = QString::fromUtf8(start.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY2(ended, qPrintable(QStringLiteral("the start waited, after: ") + lines.join(QStringLiteral(" / "))));
            QVERIFY2(start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0, qPrintable(start.readAllStandardError()));
            QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^M "))), QStringList{QString(told).replace(QStringLiteral("{file}"), file)});
            QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("B 1"), QStringLiteral("S 1")}));
            QVERIFY(QFileInfo(home + QStringLiteral("/data/quibrix/quibrix.db")).isFile());
        }
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
        if (kind == QLatin1String("pipe")) {
            QVERIFY(S_ISFIFO(st.st_mode));
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(S_ISLNK(st.st_mode));
            QCOMPARE(QFileInfo(file).symLinkTarget(), QStringLiteral("/dev/zero"));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), kept);
            QCOMPARE(int(st.st_mode & 07777), 0400);
        }
    }

    // A NUL in the database's path, typed into the file: the open refuses the name with its
    // message before any file is opened, and the database stays whole.
    void nulInTheDatabasePathOpensNothing()
    {
        QString path;
        QVERIFY(QxTest::openFreshSqlite(&path));
        QxTest::closeSharedDatabase();
        QFile db(path);
        QVERIFY(db.open(QIODevice::ReadOnly));
        const QByteArray header = db.read(100);
        db.close();
        const QString file = Module1::SettingsFilePath();
        QFile::remove(file);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Base]\nODBC=0\nChemin=" + QFile::encodeName(path) + QByteArray("\0x", 2) + "\n[UTIL]\npan=0\npresentation=1\n");
        }
        {
            QxTest::MsgRecorder rec;
            m = newMain();
            m->Form_Load();
            QVERIFY(!DatabaseReady);
            QVERIFY(rec.contains(QStringLiteral("son nom contient un caractère qu'aucun nom de fichier ne peut contenir")));
            QVERIFY(m->Form_QueryUnload(2));
        }
        QVERIFY(db.open(QIODevice::ReadOnly));
        QCOMPARE(db.read(100), header);
        db.close();
        Db::DbError err;
        std::unique_ptr<Db::Database> opened = Db::openSqliteFile(path, QString(), false, &err);
        QVERIFY(opened);
        Db::Recordset rs;
        QVERIFY(opened->query(Db::SqlStatement("pragma integrity_check"), rs));
        QCOMPARE(rs.text(0), QStringLiteral("ok"));
    }

    void aboutPanelAndBranding()
    {
        const QString folder = QxTest::freshDir();
        IntroBranding::SetFolder(folder);
        QFile txt(folder + QStringLiteral("/logo.txt"));
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.write("  Atelier Dupont  \n");
        txt.close();
        m = newMain();
        m->MenApropos->trigger();
        QVERIFY(IntroPanelOpen);
        Intro *about = IntroInstance.peek();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->Tag, QStringLiteral("Accueil"));
        QVERIFY(about->Quitter->isVisible());
        QVERIFY(!about->Timer1->isActive()); // never closes by itself
        QCOMPARE(about->Lbl_Copyright[0]->text(), QStringLiteral("Atelier Dupont"));
        QCOMPARE(about->Label2->text(), QStringLiteral("www.quibrix.fr")); // one line: only the credits change
        QCOMPARE(about->IntroLink, IntroBranding::DefaultLink());
        QVERIFY(about->Lbl_Copyright[2]->text().startsWith(QStringLiteral("V ")));
        QVERIFY(!QxTest::saveWindowPicture(about, QStringLiteral("intro")).isEmpty());
        about->Quitter->click();
        QVERIFY(!IntroPanelOpen);
    }

    void brandingThreeLines()
    {
        const QString folder = QxTest::freshDir();
        IntroBranding::SetFolder(folder);
        QFile txt(folder + QStringLiteral("/logo.txt"));
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.write("Atelier Dupont\n www.dupont.example \nhttps://www.dupont.example/\n");
        txt.close();
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(folder + QStringLiteral("/logo.jpg"), "JPG"));
        Intro intro;
        QVERIFY(intro.logoLoaded());
        QCOMPARE(intro.Label2->text(), QStringLiteral("www.dupont.example"));
        QCOMPARE(intro.IntroLink, QStringLiteral("https://www.dupont.example/"));
    }

    // Branding files that are no files (a pipe nobody writes into, a link to /dev/zero) are left
    // aside: the panel shows its own texts and no logo, and waits on nothing.
    void brandingFilesThatAreNoFiles()
    {
        const QString folder = QxTest::freshDir();
        IntroBranding::SetFolder(folder);
        QxTest::PipeWithoutWriter txt(folder + QStringLiteral("/logo.txt"));
        QVERIFY(txt.made());
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/logo.jpg")));
        Intro intro;
        QVERIFY(!txt.waitedOn());
        QVERIFY(!intro.logoLoaded());
        QCOMPARE(intro.Label2->text(), QStringLiteral("www.quibrix.fr"));
        QCOMPARE(intro.IntroLink, IntroBranding::DefaultLink());
    }
};
QX_TEST(TestStartup)
#include "test_startup.moc"
