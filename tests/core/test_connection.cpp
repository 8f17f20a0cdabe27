/*
 * Tests how the program opens, creates and describes its database, and the two password dialogs
 * used on the way. A test usually writes settings, calls Connection::OpenDatabase, then checks the
 * returned bool, the messages caught by a MsgRecorder and the globals that the open leaves behind,
 * such as SharedDatabase, DatabaseJustCreated and DateDelimiter. Modal dialogs are worked by a
 * ModalDriver, which has to exist before the call that shows the dialog. Because settings and
 * globals are shared by the whole process, init puts the main ones back before each test of the
 * connection class, while the dialog class sets those it needs itself.
 */
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "tests/support/owndisk.h"
#include "core/connection/connection.h"
#include "core/connection/connectionstring.h"
#include "core/connection/description.h"
#include "core/connection/passworddialogs.h"
#include "core/connection/passwordprompt.h"
#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/connection/secrets.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setBase(const QString &name, const QString &value) { Module1::WriteRegistryValue(QStringLiteral("Base"), name, value); }

// Makes a real database file, keyed when the password is not empty, and returns its path. The
// connection is a local, so it is closed before the caller opens the file. The path comes back
// even if the creation failed; the failure then shows in the test that uses it.
QString newFile(const QString &password)
{
    const QString path = QxTest::freshDir() + QStringLiteral("/base.db");
    Db::DbError err;
    auto db = Db::openSqliteFile(path, password, true, &err);
    if (db) {
        db->execute("create table qx_t (id integer)");
        db->execute("create table qx_description (description varchar(80), geslogin smallint, afflogin smallint, blocauto integer null)");
    }
    return path;
}

// Tells a plain file from a keyed one by the first 15 bytes, the readable text at the head of an
// unencrypted SQLite file. A file that cannot be opened also gives false, so a false result alone
// does not prove that a password is set.
bool fileIsPlain(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(15) == "SQLite format 3";
}

// Probes by reading the table, so false means either no table or no open database. The error of a
// failed probe is cleared so that it does not linger on the shared connection and upset a later
// hasError check.
bool hasTable(const char *table)
{
    Db::Recordset rs;
    bool ok = SharedDatabase && SharedDatabase->query(Db::SqlStatement(QStringLiteral("select * from ") + QLatin1String(table)), rs);
    if (SharedDatabase)
        SharedDatabase->clearError();
    return ok;
}

// Works GesMdpAccess: types text and validates, or quits when text is null.
QxTest::ModalDriver *typePassword(const QString &text, int *shown)
{
    // The caller owns the returned driver and must keep both it and the counter alive while a
    // dialog may open, since the lambda writes through the pointer. Counting comes first, so a
    // dialog of the wrong type is counted too. QVERIFY expands to a plain return, which leaves
    // this lambda but not the test that called it.
    return new QxTest::ModalDriver([text, shown](QWidget *w) {
        ++*shown;
        auto *d = qobject_cast<GesMdpAccess *>(w);
        QVERIFY(d);
        // A null string and an empty one differ here: QString() presses Quitter, while QString("")
        // goes on to validate an empty field. Data rows rely on that difference.
        if (text.isNull()) {
            d->findChild<QPushButton *>("Quitter")->click();
            return;
        }
        d->findChild<QLineEdit *>("MotDePasse")->setText(text);
        d->findChild<QPushButton *>("Valider")->click();
    });
}

// Another process on the file: runs sql with the engine alone, waiting for no lock; "ok", "busy"
// or the engine's text.
QString otherProcess(const QString &path, const QString &sql)
{
    // A separate process is needed because POSIX file locks do not conflict inside one process.
    // The SQL goes as one element of the argument list, so it needs no shell quoting. A helper
    // that cannot be started also ends as "did not end", since waitForFinished returns false for
    // it.
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qx_sqlitestep"), {path, sql});
    if (!p.waitForFinished(QxTest::EventWaitMs))
        return QStringLiteral("did not end");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and again before each data row. DateDelimiter starts as a
    // hash sign so that a test finding an apostrophe afterwards knows that an open changed it.
    // DialogExchange and the user management switches are not assigned here; tests that depend on
    // them set them first.
    void init()
    {
        QxTest::freshSettings();
        QxTest::closeSharedDatabase();
        DatabaseJustCreated = false;
        DateDelimiter = QStringLiteral("#");
    }
    void cleanup() { QxTest::closeSharedDatabase(); }

    // The plain road: a path in the settings and no password gives a file connection, with the two
    // kind flags opposed and the delimiter changed from the hash sign to an apostrophe.
    void existingPlainFileOpens()
    {
        const QString path = newFile(QString());
        setBase("Chemin", path);
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::OpenDatabase(false));
        QVERIFY(SharedDatabase && SharedDatabase->kind() == Db::BackendKind::SqliteFile);
        QVERIFY(IsAccessDatabase);
        QVERIFY(!IsMySqlDatabase);
        QCOMPARE(AccessDatabasePath, path);
        QCOMPARE(DateDelimiter, QStringLiteral("'"));
        QVERIFY(hasTable("qx_t"));
    }

    // Only the exact text "1" chooses the data source. The value is compared as text, not as a
    // number: "01" and "1 " would both convert to one, yet they lead to the file. The driver name
    // is set to a MySQL one in the test, to show that it has no say once the file is chosen.
    void odbcValueOtherThanOneMeansFile_data()
    {
        QTest::addColumn<QString>("odbc");
        QTest::newRow("trailing blank") << "1 ";
        QTest::newRow("leading zero") << "01";
        QTest::newRow("two") << "2";
        QTest::newRow("empty") << "";
    }
    void odbcValueOtherThanOneMeansFile()
    {
        QFETCH(QString, odbc);
        setBase("ODBC", odbc);
        setBase("Driver", "MariaDB Unicode");
        setBase("Chemin", newFile(QString()));
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::OpenDatabase(false));
        QVERIFY(IsAccessDatabase);
        QVERIFY(!IsMySqlDatabase);
    }

    // With no path in the settings the open returns false before it touches anything: no message,
    // and the earlier connection is still the same object. Compare
    // missingOrHiddenFileWithoutCreation, where a path that leads nowhere does close the earlier
    // one.
    void emptyPathLeavesThePreviousConnection()
    {
        QString path;
        QVERIFY(QxTest::openFreshSqlite(&path, false));
        Db::Database *before = SharedDatabase.get();
        DateDelimiter = QStringLiteral("'");
        setBase("ODBC", "0");
        QxTest::MsgRecorder rec;
        // Creation is allowed in this call, so the result also shows that an empty path does not
        // lead to the question about creating a file.
        QVERIFY(!Connection::OpenDatabase(true));
        QCOMPARE(rec.count(), 0);
        QCOMPARE(SharedDatabase.get(), before);
        QCOMPARE(AccessDatabasePath, path);
    }

    // The hidden row makes a genuine database under a name starting with a dot, and the open must
    // still treat it as missing. Both rows therefore expect the same message and no connection
    // left.
    void missingOrHiddenFileWithoutCreation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "none.db";
        QTest::newRow("hidden") << ".hidden.db";
    }
    void missingOrHiddenFileWithoutCreation()
    {
        QFETCH(QString, name);
        const QString dir = QxTest::freshDir();
        if (name.startsWith(QLatin1Char('.'))) {
            Db::DbError err;
            QVERIFY(Db::openSqliteFile(dir + QLatin1Char('/') + name, QString(), true, &err));
        }
        QVERIFY(QxTest::openFreshSqlite(nullptr, false)); // something open before
        setBase("Chemin", dir + QLatin1Char('/') + name);
        QxTest::MsgRecorder rec;
        QVERIFY(!Connection::OpenDatabase(false));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].text, QStringLiteral("La base de donnée est mal définie ou inaccessible"));
        QCOMPARE(rec.messages()[0].title, QStringLiteral("QUIBRIX"));
        QCOMPARE(rec.messages()[0].icon, int(Msg::Critical));
        QVERIFY(!SharedDatabase);
        QCOMPARE(DateDelimiter, QStringLiteral("'")); // from the earlier open, not touched
    }

    void refusedPasswordThenTheRightOneIsStored()
    {
        const QString path = newFile(QStringLiteral("juste"));
        setBase("Chemin", path);
        // A wrong password is stored first, so the open has to fail with it, show the dialog, try
        // the typed one and replace the stored one.
        Secrets::Store(QStringLiteral("Protect"), QStringLiteral("MDP"), QStringLiteral("faux"));
        int shown = 0;
        QxTest::MsgRecorder rec;
        {
            // The inner block destroys this driver before a second one is made further down, so
            // the two are never installed together.
            std::unique_ptr<QxTest::ModalDriver> d(typePassword(QStringLiteral("juste"), &shown));
            QVERIFY(Connection::OpenDatabase(false));
        }
        QCOMPARE(shown, 1);
        QCOMPARE(rec.count(), 0);
        QVERIFY(hasTable("qx_t"));
        QCOMPARE(Secrets::Load(QStringLiteral("Protect"), QStringLiteral("MDP")), QStringLiteral("juste"));
        // Kept scrambled in the settings file, never in the clear.
        const QString stored = Module1::ReadRegistryValue(QStringLiteral("protect"), QStringLiteral("mdp"));
        QVERIFY(stored.startsWith(QStringLiteral("u8:")));
        // The three characters "u8:" are a mark in front of the scrambled text; mid(3) drops them,
        // and the decoded bytes are read as UTF-8. The value was fetched under lower-case names
        // although it was stored as Protect and MDP, so the lookup must ignore case.
        QCOMPARE(QString::fromUtf8(Codage::DecodeBytes(stored.mid(3))), QStringLiteral("juste"));
        QFile ini(Module1::SettingsFilePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("juste"));

        // The next open needs no dialog.
        std::unique_ptr<QxTest::ModalDriver> d(typePassword(QStringLiteral("x"), &shown));
        // The counter is shared with the first driver: had the dialog come up again it would now
        // be 2.
        QVERIFY(Connection::OpenDatabase(false));
        QCOMPARE(shown, 1);
    }

    // Quitting and validating an empty field end alike, with no second attempt at the file. A
    // typed password is tried, and when the file refuses it the message is another one. The dialog
    // is shown once in each case, so there is no loop of retries.
    void refusedPasswordFailures_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("dialog quit") << QString() << "Mot de passe non valide" << "Incorrect";
        QTest::newRow("nothing typed") << QString("") << "Mot de passe non valide" << "Incorrect";
        QTest::newRow("typed password refused") << QString("encore faux")
            << "Ce fichier n'est pas une base de données, ou son mot de passe est incorrect :" << "Erreur";
    }
    void refusedPasswordFailures()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        setBase("Chemin", newFile(QStringLiteral("juste")));
        int shown = 0;
        QxTest::MsgRecorder rec;
        std::unique_ptr<QxTest::ModalDriver> d(typePassword(typed, &shown));
        QVERIFY(!Connection::OpenDatabase(false));
        QCOMPARE(shown, 1);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.messages()[0].text.startsWith(message), qPrintable(rec.messages()[0].text));
        QCOMPARE(rec.messages()[0].title, title);
        QVERIFY(!SharedDatabase);
        // A password is stored only after it has opened the file; a refused one must leave nothing
        // behind for the next start.
        QVERIFY(Secrets::Load(QStringLiteral("Protect"), QStringLiteral("MDP")).isEmpty());
    }

    // A database file is a whole number of pages, so sizes 0, 300 and 5000 are refused without
    // asking for a password. At 4096 bytes the content cannot be told from a keyed file, whose
    // head is unreadable too, so the dialog has to come up and the message has to allow for both
    // causes.
    void aFileThatIsNotADatabase_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("asksPassword");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("shorter than a page") << 300 << false;
        QTest::newRow("not whole pages") << 5000 << false;
        QTest::newRow("whole pages: could be a keyed file") << 4096 << true;
    }
    void aFileThatIsNotADatabase()
    {
        QFETCH(int, size);
        QFETCH(bool, asksPassword);
        const QString path = QxTest::freshDir() + QStringLiteral("/notes.db");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray line("Liste des courses : pain, lait\n");
            // The text line is 31 bytes and is repeated until the size is reached, then cut: for
            // 4096 the loop stops at 133 lines, 4123 bytes, and left() keeps the first 4096. For 0
            // the loop does not run and the file stays empty.
            QByteArray text;
            while (text.size() < size)
                text += line;
            f.write(text.left(size));
        }
        setBase("Chemin", path);
        int shown = 0;
        QxTest::MsgRecorder rec;
        std::unique_ptr<QxTest::ModalDriver> d(typePassword(QStringLiteral("peut-être"), &shown));
        // Creation is allowed here on purpose of the check: a file that exists but is no database
        // must be refused, not replaced by a new one, which the size at the end confirms.
        QVERIFY(!Connection::OpenDatabase(true));
        QCOMPARE(shown, asksPassword ? 1 : 0);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].text, (asksPassword ? QStringLiteral("Ce fichier n'est pas une base de données, ou son mot de passe est incorrect :\n")
                                                       : QStringLiteral("Ce fichier n'est pas une base de données :\n")) + path);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur"));
        QVERIFY(!SharedDatabase);
        QCOMPARE(QFileInfo(path).size(), qint64(size)); // left as it was
    }

    // Locks on a file belong to the process, and closing any descriptor of the file ends them
    // all: a second connection opened and closed in a process leaves the first one's locks
    // held, whichever road opens it (the program's own reads the file's head to tell a file that
    // is no database). Three processes, one step after the other: the first holds a read, then
    // its write; the others write and close meanwhile, and the last one finds the file locked.
    void aSecondConnectionLeavesTheFirstOnesLocks_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("a connection of the library") << "library";
        QTest::newRow("the program's opening of the database") << "program";
    }
    void aSecondConnectionLeavesTheFirstOnesLocks()
    {
        QFETCH(QString, second);
        const QString path = newFile(QString());
        Db::DbError err;
        auto first = Db::openSqliteFile(path, QString(), false, &err);
        QVERIFY2(first, qPrintable(err.description));
        // A plain begin takes no lock in SQLite. The select after it is what starts the read and
        // takes the shared locks this test is about, so the two belong together.
        QVERIFY(first->execute("begin"));
        Db::Recordset rs;
        QVERIFY(first->query("select count(*) from qx_t", rs));
        if (second == QLatin1String("program")) {
            setBase("Chemin", path);
            QxTest::MsgRecorder rec;
            QVERIFY(Connection::OpenDatabase(false));
            QxTest::closeSharedDatabase();
        } else {
            // The connection returned here is a temporary: it is opened, tested and closed again
            // within this one statement, which is the event under test.
            QVERIFY(Db::openSqliteFile(path, QString(), false, &err));
        }
        // The first connection is still reading, and a writer can get through beside it because
        // the database uses a write-ahead log. The helper then closes the file; if the first one's
        // locks were lost it could take itself for the last user and remove the log that is still
        // being read. The second insert repeats this on what the first one left.
        QCOMPARE(otherProcess(path, QStringLiteral("insert into qx_t values (1)")), QStringLiteral("ok"));
        QCOMPARE(otherProcess(path, QStringLiteral("insert into qx_t values (2)")), QStringLiteral("ok"));
        // The read must end before the write begins. It sees the table as it was before rows 1 and
        // 2, and SQLite refuses to turn such an outdated read into a write.
        QVERIFY(first->execute("commit"));
        QVERIFY(first->beginTrans());
        QVERIFY(first->execute("insert into qx_t values (3)"));
        // Now the first connection holds the write lock, so another process must be told "busy".
        // An "ok" here would mean that the lock had been dropped when the second connection was
        // closed.
        QCOMPARE(otherProcess(path, QStringLiteral("insert into qx_t values (4)")), QStringLiteral("busy"));
        QVERIFY(first->commitTrans());
        first.reset();

        auto again = Db::openSqliteFile(path, QString(), false, &err);
        QVERIFY2(again, qPrintable(err.description));
        // The ids tell the whole story: 1 and 2 came from the other processes, 3 from the first
        // connection, and 4 is absent because it was refused. The inner select sorts the rows
        // before they are joined.
        QVERIFY(again->query("select group_concat(id, ' ') from (select id from qx_t order by id)", rs));
        QCOMPARE(rs.text(0), QStringLiteral("1 2 3"));
    }

    // Every reason a file does not open is told in a sentence that names the file and the
    // cause, followed by the engine's text and number, and in one line of the log.
    void aFileThatDoesNotOpenSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause"); // {db} the database, {dir} its folder
        QTest::addColumn<QString>("engine");
        const QString cantOpen = QStringLiteral("unable to open database file 14");
        QTest::newRow("a link at the log") << "link -wal" << "« {db}-wal » est un lien vers un autre fichier" << cantOpen;
        QTest::newRow("a second name at the log's index") << "hardlink -shm" << "« {db}-shm » est un second nom d'un autre fichier" << cantOpen;
        QTest::newRow("a link at the journal") << "link -journal" << "« {db}-journal » est un lien vers un autre fichier" << cantOpen;
        QTest::newRow("a folder at the log") << "folder -wal" << "« {db}-wal » est un dossier, pas un fichier" << cantOpen;
        QTest::newRow("a folder at the database") << "folder" << "« {db} » est un dossier, pas un fichier" << cantOpen;
        QTest::newRow("no right to read the file") << "mode 0000" << "vous n'avez pas le droit de lire « {db} »" << cantOpen;
        QTest::newRow("no right to write the file") << "mode 0400"
            << "vous n'avez pas le droit d'écrire dans « {db} »" << "attempt to write a readonly database 8";
        QTest::newRow("no right to open the folder") << "folder mode 0600" << "vous n'avez pas le droit d'ouvrir le dossier « {dir} »" << cantOpen;
        // The database file itself is readable and writable in this row. The open still fails
        // because the write-ahead log and its index have to be created beside it, in a folder that
        // takes no new file.
        QTest::newRow("a read-only folder") << "folder mode 0500" << "le dossier « {dir} » est en lecture seule" << cantOpen;
        QTest::newRow("another user's folder") << "folder of another user"
            << "vous n'avez pas le droit de créer un fichier dans le dossier « {dir} »" << cantOpen;
        QTest::newRow("a read-only disk") << "read-only disk" << "le dossier « {dir} » est en lecture seule" << "attempt to write a readonly database 8";
        QTest::newRow("a full disk") << "full disk" << "le disque du dossier « {dir} » est plein" << "disk I/O error 10";
    }
    void aFileThatDoesNotOpenSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QFETCH(QString, engine);
        const QString made = newFile(QString());
        QString dir = QxTest::freshDir(QStringLiteral("open"));
        QString path = dir + QStringLiteral("/base.db");
        const QString other = QxTest::freshDir() + QStringLiteral("/autre.txt");
        {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("le texte d'un autre fichier. ").repeated(200));
        }
        std::unique_ptr<QxTest::OwnFileSystem> disk;
        // The file system has to be mounted before the database is copied, because a mount hides
        // whatever the folder already held. A run without the right to mount skips these two rows
        // instead of failing them.
        if (kind.endsWith(QLatin1String(" disk"))) {
            disk = std::make_unique<QxTest::OwnFileSystem>(dir, kind == QLatin1String("full disk") ? "64k" : "1m");
            if (!disk->mounted())
                QSKIP("a file system of its own (a full or read-only disk) takes the right to mount, which this run does not have");
        }
        // For the bare "folder" kind a directory is made where the database should be, and none of
        // the branches below applies. Other kinds get a copy of a sound database, so the obstacle
        // added next is the only thing wrong. Copying the one file is enough, as its log is folded
        // in when newFile closes it.
        QVERIFY(kind == QLatin1String("folder") ? QDir().mkpath(path) : QFile::copy(made, path));
        // The prefix is cut off by its length: "hardlink -shm".mid(9) leaves "-shm", and "folder
        // mode 0500".mid(12) leaves "0500", read in base 8. Each prefix includes its blank, and
        // the tests use startsWith, so "hardlink " is not caught by the "link " branch.
        const QByteArray name = QFile::encodeName(path);
        if (kind.startsWith(QLatin1String("link ")))
            QVERIFY(QFile::link(other, path + kind.mid(5)));
        else if (kind.startsWith(QLatin1String("hardlink ")))
            QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(path + kind.mid(9)).constData()), 0);
        else if (kind.startsWith(QLatin1String("folder -")))
            QVERIFY(QDir().mkpath(path + kind.mid(7)));
        else if (kind.startsWith(QLatin1String("mode ")))
            QCOMPARE(::chmod(name.constData(), kind.mid(5).toUInt(nullptr, 8)), 0);
        else if (kind.startsWith(QLatin1String("folder mode ")))
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), kind.mid(12).toUInt(nullptr, 8)), 0);
        else if (kind == QLatin1String("folder of another user")) {
            // Only the super-user may give a folder away. Mode 0755 then lets others enter and
            // read it but not create files in it, which is why the expected cause speaks of
            // creating a file and not of a read-only folder.
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user takes the super-user");
            QCOMPARE(::chown(QFile::encodeName(dir).constData(), 4242, 4242), 0);
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
        } else if (kind == QLatin1String("read-only disk")) {
            // The disk is made read-only, or filled, only now, after the database has been copied
            // onto it.
            QVERIFY(disk->readOnly());
        } else if (kind == QLatin1String("full disk")) {
            QVERIFY(QxTest::FillDisk(dir));
        }

        setBase("Chemin", path);
        const QString sentence = QStringLiteral("La base de données « {db} » ne s'ouvre pas : ") + cause + QLatin1Char('.');
        // For a database at /d/base.db, "« {db}-wal » est un lien vers un autre fichier" becomes
        // "« /d/base.db-wal » est un lien vers un autre fichier". The suffix stays outside the
        // braces so that one placeholder serves the file and its companions.
        const QString expected = QString(sentence).replace(QStringLiteral("{db}"), path).replace(QStringLiteral("{dir}"), dir);
        // Has to be set before the open. Besides silencing the warning, it makes the test fail if
        // exactly this line does not arrive. The log joins sentence and engine text with a blank,
        // the message box with a line break.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(expected + QLatin1Char(' ') + engine));
        QxTest::MsgRecorder rec;
        // The result is kept and checked only after the folder has its mode back: a failing
        // QVERIFY returns at once and would leave behind a folder that cannot be emptied.
        bool opened = true;
        {
            // The super-user passes over file modes, so without this guard the permission rows
            // would open normally when run as root. The block ends before the chmod that follows,
            // which needs the full rights again for a folder given to another user.
            QxTest::WithoutRootsFileRights asAnyUser;
            QVERIFY(asAnyUser.holds());
            opened = Connection::OpenDatabase(false);
        }
        ::chmod(QFile::encodeName(dir).constData(), 0700);
        QVERIFY(!opened);
        QVERIFY(!SharedDatabase);
        QCOMPARE(rec.texts(), QStringList{expected + QLatin1Char('\n') + engine});
        QCOMPARE(rec.messages()[0].title, Msg::applicationTitle());
    }

    // Leading blanks of a new password are dropped before use, so "  clé;x=1" must be stored as
    // "clé;x=1"; the semicolon and the equals sign have to survive. The empty row must end with
    // nothing stored, although an older password was there.
    void creationRoad_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::newRow("with password") << "  clé;x=1" << "clé;x=1";
        QTest::newRow("without password") << "" << "";
    }
    void creationRoad()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        const QString path = QxTest::freshDir() + QStringLiteral("/nouvelle.db");
        setBase("Chemin", path);
        // Leftovers are planted in both the stored password and DialogExchange. The first must be
        // replaced by the outcome of the dialog, the second emptied before the dialog is shown, or
        // an old text could pass for the new description.
        Secrets::Store(QStringLiteral("Protect"), QStringLiteral("MDP"), QStringLiteral("ancien"));
        DialogExchange = QStringLiteral("avant");
        QString seenPath;
        // The dialog is driven by object names: the path must already be shown in LaBase, and both
        // password fields get the same text, since a mismatch would not be accepted. The lambda
        // writes to locals of the test, which outlive the call.
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *d = qobject_cast<SaisMotdePasse *>(w);
            QVERIFY(d);
            seenPath = d->findChild<QLineEdit *>("LaBase")->text();
            QVERIFY(DialogExchange.isEmpty());
            d->findChild<QLineEdit *>("Description")->setText(QStringLiteral("Base d'essai"));
            d->findChild<QLineEdit *>("MotDePasse_0")->setText(password);
            d->findChild<QLineEdit *>("MotDePasse_1")->setText(password);
            d->findChild<QPushButton *>("Valider")->click();
        });
        QxTest::MsgRecorder rec;
        // A strict umask in the environment could produce mode 0600 by itself; with an ordinary
        // one the modes checked below have to come from the program. The two journals are checked
        // while the connection is open, because SQLite normally removes them at the last close.
        QxTest::UsualUmask umask;
        QVERIFY(Connection::OpenDatabase(true));
        // The file and its journals are its owner's alone, wherever it was put.
        for (const char *suffix : {"", "-wal", "-shm"})
            QCOMPARE(QxTest::fileMode(path + QLatin1String(suffix)), 0600);
        QCOMPARE(seenPath, path);
        QCOMPARE(rec.messages().first().text, QStringLiteral("Voulez vous créer cette base de donnée ?\n") + path);
        QCOMPARE(rec.messages().first().title, QStringLiteral("Création"));
        QCOMPARE(rec.messages().first().buttons, int(Msg::YesNo));
        QCOMPARE(rec.messages().first().icon, int(Msg::Question));
        QVERIFY(DatabaseJustCreated);
        QVERIFY(SharedDatabase);
        QCOMPARE(Secrets::Load(QStringLiteral("Protect"), QStringLiteral("MDP")), stored);
        // Both directions are checked at once: with a password the head of the file must be
        // unreadable, without one it must be the plain SQLite text.
        QCOMPARE(fileIsPlain(path), stored.isEmpty());
        if (hasTable("qx_description")) { // written once the schema makes the table
            QCOMPARE(DatabaseDescription, QStringLiteral("Base d'essai"));
        }
        // The file opens again with what was stored, with no dialog.
        Modal::setDriver([](QWidget *) { QFAIL("no dialog expected"); });
        DatabaseJustCreated = false;
        // Proves that the key used for the file and the stored password are the same text, both
        // without the leading blanks. Otherwise the file would be refused and the driver set just
        // above would fail the test.
        QVERIFY(Connection::OpenDatabase(false));
    }

    // A file that cannot be made says why, as a file that does not open.
    void creationInAFolderThatTakesNoFileSaysWhy()
    {
        const QString dir = QxTest::freshDir();
        const QString path = dir + QStringLiteral("/nouvelle.db");
        setBase("Chemin", path);
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0500), 0);
        // The dialog is validated untouched. Two empty passwords count as equal, so the creation
        // goes on to the file itself and fails there.
        QxTest::ModalDriver drive([](QWidget *w) { w->findChild<QPushButton *>("Valider")->click(); });
        const QString expected = QStringLiteral("La base de données « %1 » ne peut pas être créée : le dossier « %2 » est en lecture seule.")
                                     .arg(path, dir);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(expected + QStringLiteral(" unable to open database file 14")));
        QxTest::MsgRecorder rec;
        bool opened = true;
        {
            QxTest::WithoutRootsFileRights asAnyUser;
            QVERIFY(asAnyUser.holds());
            opened = Connection::OpenDatabase(true);
        }
        ::chmod(QFile::encodeName(dir).constData(), 0700);
        QVERIFY(!opened);
        // The first message is the question whether to create the file, the second the reason for
        // the failure. The failed attempt must not leave an empty file at the path either, since a
        // later open would find it and report something that is no database.
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages()[1].text, expected + QStringLiteral("\nunable to open database file 14"));
        QCOMPARE(rec.messages()[1].title, QStringLiteral("Erreur"));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Answering No stops before the dialog, so only the question is recorded. Quitting the dialog
    // adds a second message saying that the creation was cancelled. Neither way may leave a file
    // or a connection.
    void creationDeclined_data()
    {
        QTest::addColumn<bool>("answerNo");
        QTest::addColumn<int>("messages");
        QTest::newRow("question answered No") << true << 1;
        QTest::newRow("dialog cancelled") << false << 2;
    }
    void creationDeclined()
    {
        QFETCH(bool, answerNo);
        QFETCH(int, messages);
        const QString path = QxTest::freshDir() + QStringLiteral("/nouvelle.db");
        setBase("Chemin", path);
        QxTest::MsgRecorder rec;
        if (answerNo)
            rec.answer(Msg::ResNo);
        int shown = 0;
        QxTest::ModalDriver drive([&](QWidget *w) {
            ++shown;
            // The cancel marker is already in DialogResult while the dialog is up, so leaving it
            // without validating reads as a cancellation. An empty string could not play that
            // part, because it is the valid result for a database without a password.
            QCOMPARE(DialogResult, Connection::CreationCancelMarker());
            w->findChild<QPushButton *>("Quitter")->click();
        });
        QVERIFY(!Connection::OpenDatabase(true));
        QCOMPARE(shown, answerNo ? 0 : 1);
        QCOMPARE(rec.count(), messages);
        if (!answerNo) {
            QCOMPARE(rec.messages()[1].text, QStringLiteral("Création de la base de données annulée"));
            QCOMPARE(rec.messages()[1].title, QStringLiteral("Annulation"));
            QCOMPARE(rec.messages()[1].icon, int(Msg::Information));
        }
        QVERIFY(!QFile::exists(path));
        QVERIFY(!SharedDatabase);
        QVERIFY(!DatabaseJustCreated);
    }

    void dataSourceRoad()
    {
        // Needs a MariaDB server described by environment variables. A fresh database is made and
        // its connection closed first, so that what follows is opened by OpenDatabase from the
        // settings alone.
        QX_REQUIRE_MARIADB();
        QString name;
        QVERIFY(QxTest::openFreshMariaDb(&name, false));
        QxTest::closeSharedDatabase();
        setBase("ODBC", "1");
        setBase("Driver", "MariaDB Unicode");
        setBase("DSN Name", qEnvironmentVariable("QX_TEST_MARIADB_DSN"));
        setBase("NomBase", name);
        setBase("Utilisateur", qEnvironmentVariable("QX_TEST_MARIADB_USER"));
        Secrets::Store(QStringLiteral("Base"), QStringLiteral("Pass"), qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD"));
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::OpenDatabase(false));
        QVERIFY(!IsAccessDatabase);
        QVERIFY(IsMySqlDatabase);
        QCOMPARE(DatabaseKind, Db::BackendKind::MySql);
        QCOMPARE(SharedDatabase->databaseName(), name);
        QCOMPARE(DateDelimiter, QStringLiteral("'"));

        // The wrong password holds a semicolon and an equals sign, both of which have a meaning in
        // a connection string. The refusal must still be an ordinary error, must drop the
        // connection that was open, and must not repeat the password in the message.
        const QString wrong = QStringLiteral("pas;le=bon");
        Secrets::Store(QStringLiteral("Base"), QStringLiteral("Pass"), wrong);
        rec.clear();
        QVERIFY(!Connection::OpenDatabase(false));
        QVERIFY(!SharedDatabase);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur"));
        QCOMPARE(rec.messages()[0].icon, int(Msg::Exclamation));
        QVERIFY(!rec.messages()[0].text.isEmpty());
        QVERIFY(!rec.messages()[0].text.contains(wrong));
    }

    void mySqlDrivers_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("mysql");
        QTest::newRow("mysql 3.51") << "MySQL ODBC 3.51 Driver" << true;
        QTest::newRow("mariadb") << "MariaDB Unicode" << true;
        QTest::newRow("sql server") << "SQL Server" << false;
        QTest::newRow("empty") << "" << false;
    }
    void mySqlDrivers()
    {
        QFETCH(QString, driver);
        QFETCH(bool, mysql);
        QCOMPARE(Connection::IsMySqlDriver(driver), mysql);
    }

    void connectionStrings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // The arguments are server, database, user and password, in that order. An empty database
        // leaves out its whole entry in kinds 2 and 3, while kind 7 keeps DATABASE, UID and PWD
        // even when empty and leaves out only DSN.
        const QStringList full = {"srv", "base", "moi", "pw"};
        const QStringList noDb = {"srv", "", "moi", "pw"};
        QTest::newRow("7") << 7 << full << "ODBC;DATABASE=base;UID=moi;PWD=pw;DSN=srv;";
        QTest::newRow("7 no dsn") << 7 << QStringList{"", "base", "moi", "pw"} << "ODBC;DATABASE=base;UID=moi;PWD=pw;";
        QTest::newRow("7 all empty") << 7 << QStringList{"", "", "", ""} << "ODBC;DATABASE=;UID=;PWD=;";
        // A value with a semicolon is put in braces so that it stays one value; bare, the part
        // after the semicolon would be read as a DRIVER entry of its own. A closing brace inside
        // the value is doubled, so a}b is written {a}}b}.
        QTest::newRow("7 hostile password") << 7 << QStringList{"srv", "base", "moi", "x;DRIVER=/tmp/evil.so"}
                                            << "ODBC;DATABASE=base;UID=moi;PWD={x;DRIVER=/tmp/evil.so};DSN=srv;";
        QTest::newRow("7 brace in value") << 7 << QStringList{"srv", "base", "moi", "a}b"} << "ODBC;DATABASE=base;UID=moi;PWD={a}}b};DSN=srv;";
        QTest::newRow("1") << 1 << full << "Provider=MSDAORA;Data Source=srv;User ID=moi;Password=pw;Initial Catalog=base;";
        QTest::newRow("2 no database") << 2 << noDb << "DRIVER={Microsoft ODBC for Oracle};SERVER=srv;UID=moi;PWD=pw;";
        QTest::newRow("3 no database") << 3 << noDb << "Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=srv;User ID=moi;Password=pw;";
        // Kinds without a string of their own give an empty result, whatever the arguments are.
        for (int k : {0, 4, 5, 6, 9})
            QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(k))) << k << full << "";
        // Kind 8 takes nothing from the arguments, as neither srv nor base appears in the result.
        // The blank before USER belongs to the expected text, which is compared exactly.
        QTest::newRow("8 without settings") << 8 << full << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=3306;DATABASE=test; USER=;PASSWORD=;OPTION=3;";
    }
    void connectionStrings()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(Connection::BuildConnectionString(kind, args[0], args[1], args[2], args[3]), expected);
    }

    // One long scenario in which each step starts from the row left by the one before: no table,
    // an empty table, a first write, a rewrite, then values from older data. Steps cannot be
    // reordered. The recorder lives through all of it, so the count of 1 at the end shows that
    // only the missing table gave a message.
    void descriptionRow()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        QxTest::MsgRecorder rec;
        // No table: the read fails closed, user management on.
        UserManagementOn = false;
        QVERIFY(!Connection::ReadDescription());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Erreur lors de la lecture de la description de la base"));
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Erreur"));
        QCOMPARE(rec.messages()[0].icon, int(Msg::Critical));
        QCOMPARE(DatabaseDescription, QStringLiteral("???"));
        QVERIFY(UserManagementOn && OfferUserList && !AutoLockPastTasks);
        QVERIFY(!SharedDatabase->hasError());

        QVERIFY(SharedDatabase->execute("create table qx_description (description varchar(80), geslogin smallint, afflogin smallint, blocauto integer null)"));
        UserManagementOn = false;
        // An empty table is not an error: the read succeeds with an empty description, and user
        // management is switched on again from the false set just before.
        QVERIFY(Connection::ReadDescription());
        QCOMPARE(DatabaseDescription, QString(""));
        QVERIFY(UserManagementOn && OfferUserList);

        auto count = [] { Db::Recordset rs; SharedDatabase->query("select count(*) from qx_description", rs); return rs.toInt(0); };
        // WriteDescription takes its text from DialogExchange. An empty text is stored as "/", and
        // since there is no row yet, this first write also stores the switches held in memory.
        DialogExchange = QString();
        UserManagementOn = false; OfferUserList = true; AutoLockPastTasks = true;
        QVERIFY(Connection::WriteDescription());
        QCOMPARE(count(), 1);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select description, geslogin, afflogin, blocauto from qx_description", rs));
        QCOMPARE(rs.text(0), QStringLiteral("/"));
        QCOMPARE(rs.toInt(1), 0);
        QCOMPARE(rs.toInt(3), 1);

        // The switches as this workstation read them may be older than what another one stored:
        // a description written again leaves them.
        DialogExchange = QStringLiteral("L'agence d'Orléans ");
        // Memory now says on while the row says 0. The rewrite must change the description only,
        // so the read that follows brings back false. It also drops the trailing blank, which
        // DatabaseDescription still had right after the write.
        UserManagementOn = true;
        QVERIFY(Connection::WriteDescription());
        QCOMPARE(count(), 1);
        QCOMPARE(DatabaseDescription, QStringLiteral("L'agence d'Orléans "));
        QVERIFY(Connection::ReadDescription());
        QCOMPARE(DatabaseDescription, QStringLiteral("L'agence d'Orléans"));
        QVERIFY(!UserManagementOn && OfferUserList && AutoLockPastTasks);

        // A row written before blocauto existed, and a switch of 7.
        QVERIFY(SharedDatabase->execute("update qx_description set blocauto = null, geslogin = 7"));
        QVERIFY(Connection::ReadDescription());
        QVERIFY(!AutoLockPastTasks);
        QVERIFY(UserManagementOn);
        QCOMPARE(rec.count(), 1);
    }

    // A failed write is told in the program's words; the statement and its values go to the log.
    void descriptionWriteFailureIsTold()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        // The table lacks the columns of the switches, so the write is bound to fail in the
        // engine. The description in memory must then stay the old one, in step with what is
        // stored, and the error must not remain on the connection.
        QVERIFY(SharedDatabase->execute("create table qx_description (description varchar(80))"));
        DatabaseDescription = QStringLiteral("avant");
        DialogExchange = QStringLiteral("d'ici");
        QxTest::MsgRecorder rec;
        QVERIFY(!Connection::WriteDescription());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la mise à jour de la description de la base")});
        QCOMPARE(DatabaseDescription, QStringLiteral("avant"));
        QVERIFY(!SharedDatabase->hasError());
    }

    void purgeKeepsMessagesDeletedOnOneSide()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        QVERIFY(SharedDatabase->execute("create table qx_messages (nomess integer, suppemett smallint, suppdest smallint)"));
        // Of the four rows only message 1 has both marks set and may go. Messages 2 and 3 are each
        // still kept by one side and 4 by both, so three rows remain, the first being 2.
        QVERIFY(SharedDatabase->execute("insert into qx_messages values (1, 1, 1), (2, 1, 0), (3, 0, 1), (4, 0, 0)"));
        Connection::PurgeDeletedMessages();
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select nomess from qx_messages order by nomess", rs));
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.toInt(0), 2);
        QVERIFY(SharedDatabase->execute("drop table qx_messages"));
        Connection::PurgeDeletedMessages(); // silent
        QVERIFY(!SharedDatabase->hasError());
    }

    void secretsRoundTrip()
    {
        QVERIFY(!Secrets::KeyringEnabled());
        // The value holds a character outside Latin-1, so a conversion through an 8-bit text would
        // spoil it. It is read back under lower-case names, which must find the same entry.
        QVERIFY(Secrets::Store(QStringLiteral("Mail"), QStringLiteral("PasseSMTP"), QStringLiteral("s€cret")));
        QCOMPARE(Secrets::Load(QStringLiteral("mail"), QStringLiteral("passesmtp")), QStringLiteral("s€cret"));
        QFile ini(Module1::SettingsFilePath());
        // Qt may report the rights of the current user beside those of the owner, hence two
        // accepted forms. Both mean that group and others have no access to the file holding the
        // secrets.
        QVERIFY(ini.permissions() == (QFile::ReadOwner | QFile::WriteOwner)
                || ini.permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
        Secrets::Remove(QStringLiteral("Mail"), QStringLiteral("PasseSMTP"));
        QVERIFY(Secrets::Load(QStringLiteral("Mail"), QStringLiteral("PasseSMTP")).isEmpty());
    }
};
QX_TEST(TestConnection)

class TestPasswordDialogs : public QObject {
    Q_OBJECT
private slots:
    // The two entries are compared exactly as typed, and blanks are dropped only from the result.
    // So " abc" twice is accepted and gives "abc", while " abc" against "abc" is refused although
    // both would come out the same.
    void newFilePasswordMustBeConfirmed_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        QTest::newRow("equal with leading blank") << " abc" << " abc" << true << "abc";
        QTest::newRow("blank against none") << " abc" << "abc" << false << "";
        QTest::newRow("case counts") << "Abc" << "abc" << false << "";
        QTest::newRow("both empty") << "" << "" << true << "";
    }
    void newFilePasswordMustBeConfirmed()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        // A foreign value is planted to show that the constructor itself puts the cancel marker in
        // DialogResult, before anything is shown. The marker is 42 times the letter r, longer than
        // the 15 characters a password field takes, so no typed password can equal it.
        DialogResult = QStringLiteral("x");
        DialogExchange.clear();
        SaisMotdePasse d;
        QCOMPARE(DialogResult, QString(42, QLatin1Char('r')));
        d.Description->setText(QStringLiteral("Desc"));
        d.MotDePasse[0]->setText(first);
        d.MotDePasse[1]->setText(second);
        QxTest::MsgRecorder rec;
        d.Valider->click();
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        if (accepted) {
            QCOMPARE(DialogResult, result);
            QCOMPARE(DialogExchange, QStringLiteral("Desc"));
            QCOMPARE(rec.count(), 0);
        } else {
            // After a mismatch the marker is still in place, so closing the dialog now counts as a
            // cancellation. The first entry is kept for correction, and no description is handed
            // over.
            QCOMPARE(DialogResult, Connection::CreationCancelMarker());
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.messages()[0].text, QStringLiteral("Les mots de passe ne correspondent pas"));
            QCOMPARE(rec.messages()[0].title, QStringLiteral("Mauvaise confirmation"));
            QCOMPARE(d.MotDePasse[0]->text(), first);
            QVERIFY(DialogExchange.isEmpty());
        }
    }

    void keysAndLimits()
    {
        SaisMotdePasse d;
        d.show();
        // Focus and key events need a window that is really on screen, so the test waits for it
        // before it sends any.
        QVERIFY(QxTest::waitExposed(&d));
        // The limit matches the varchar(80) column of qx_description.
        QCOMPARE(d.Description->maxLength(), 80);
        QCOMPARE(d.MotDePasse[0]->maxLength(), 15);
        QCOMPARE(d.MotDePasse[0]->echoMode(), QLineEdit::Password);
        d.MotDePasse[1]->setFocus();
        QTest::keyClick(d.MotDePasse[1], Qt::Key_Escape); // back, not cancel
        QVERIFY(d.isVisible());
        QVERIFY(d.MotDePasse[0]->hasFocus());
        QTest::keyClick(d.MotDePasse[0], Qt::Key_Return);
        QVERIFY(d.MotDePasse[1]->hasFocus());
        d.Form_Activate(); // a second activation leaves the focus where it is
        QVERIFY(d.MotDePasse[1]->hasFocus());
        // Escape depends on the field: in the confirmation it goes back one field, while in the
        // first field, Description, it closes the dialog and leaves the marker as result.
        d.Description->setFocus();
        QTest::keyClick(d.Description, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(DialogResult, Connection::CreationCancelMarker());

        DialogResult.clear();
        GesMdpAccess g;
        g.show();
        QVERIFY(QxTest::waitExposed(&g));
        QCOMPARE(g.MotDePasse->maxLength(), 15);
        g.MotDePasse->setFocus();
        // The typed text must not leak into the result when the dialog is left with Escape.
        // DialogResult stays empty, so the caller cannot tell this from validating an empty field,
        // which fits the equal outcomes in refusedPasswordFailures.
        QTest::keyClicks(g.MotDePasse, QStringLiteral("abc"));
        QTest::keyClick(g.MotDePasse, Qt::Key_Escape);
        QVERIFY(!g.isVisible());
        QVERIFY(DialogResult.isEmpty());
    }
};
QX_TEST(TestPasswordDialogs)
#include "test_connection.moc"
