// The one writer of the program's files, on disks that refuse it: a full one, one with a few
// kilobytes left, a read-only one, a read-only folder, an older file made immutable. The older
// file stays byte for byte, a new one is never left short under its name, nothing is left
// beside it, and the sentence says why. A file replaced keeps its mode, its owner and its
// group; what a killed writer left beside a name goes at the next write of that name, what a
// live one holds stays.
#include "tests/support/owndisk.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/helpers/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                    && (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Every entry of the folder but the filler.
QStringList entries(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("rempli"));
    return names;
}

struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The file's times moved back by seconds, as if it had been left that long ago.
bool age(const QString &path, int seconds)
{
    struct timeval times[2] = {};
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

// Another writer of the file, in a process of its own (tests/programs/wholewrite.cpp); as
// another user when uid is given, with gid as its group and groups as its others.
class OtherWriter {
public:
    OtherWriter(const QString &path, const QByteArray &text, bool hold, int uid = -1, int gid = -1, QVector<gid_t> groups = {})
    {
        if (uid >= 0)
            m_p.setChildProcessModifier([uid, gid, groups] {
                if (::setgroups(groups.size(), groups.constData()) != 0 || ::setgid(gid_t(gid)) != 0 || ::setuid(uid_t(uid)) != 0)
                    ::_exit(3);
            });
        QStringList args{path, QString::fromUtf8(text)};
        if (hold)
            args << QStringLiteral("--hold");
        m_p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qx_wholewrite"), args);
    }
    ~OtherWriter()
    {
        m_p.kill();
        m_p.waitForFinished(QxTest::EventWaitMs);
    }
    // The line it prints next (its part's "P path", "ok", "failed ...").
    QString line()
    {
        while (!m_p.canReadLine() && m_p.waitForReadyRead(QxTest::EventWaitMs)) {
        }
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    void goOn() { m_p.write("\n"); }
    void kill()
    {
        m_p.kill();
        m_p.waitForFinished(QxTest::EventWaitMs);
    }

private:
    QProcess m_p;
};

// A folder of its own that other users reach (the run's own folder is the tester's alone),
// with no sticky or set-group bit: a plain folder anyone may write into.
class SharedFolder {
public:
    SharedFolder() : m_dir(QDir::tempPath() + QStringLiteral("/qx-shared-XXXXXX"))
    {
        m_ok = m_dir.isValid() && ::chmod(QFile::encodeName(m_dir.path()).constData(), 0777) == 0;
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

constexpr int Alice = 4321, Bob = 4322, Carol = 4323; // users; Alice and Bob share group Staff
constexpr int Staff = 100;

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void refusedWritesKeepTheOlderFile_data()
    {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<bool>("older");
        QTest::addColumn<QString>("cause"); // {dir}: the folder
        for (bool older : {true, false}) {
            const char *o = older ? ", an older file" : ", no file before";
            QTest::addRow("a full disk%s", o) << "full" << older << "le disque est plein";
            QTest::addRow("4 KB left%s", o) << "4k" << older << "le disque est plein";
            QTest::addRow("a read-only disk%s", o) << "read-only" << older << "le dossier « {dir} » est en lecture seule";
            QTest::addRow("a read-only folder%s", o) << "folder 0500" << older << "le dossier « {dir} » est en lecture seule";
        }
        QTest::newRow("an immutable older file") << "immutable" << true << "il est protégé contre toute modification";
        QTest::newRow("an older file its owner made read-only") << "file 0400" << true << "il est en lecture seule";
    }
    void refusedWritesKeepTheOlderFile()
    {
        QFETCH(QString, disk);
        QFETCH(bool, older);
        QFETCH(QString, cause);
        const QString dir = QxTest::freshDir(QStringLiteral("disk"));
        const QString path = dir + QStringLiteral("/export.txt");
        std::unique_ptr<QxTest::OwnFileSystem> fs;
        if (disk == QLatin1String("full") || disk == QLatin1String("4k") || disk == QLatin1String("read-only")
            || disk == QLatin1String("immutable")) {
            fs = std::make_unique<QxTest::OwnFileSystem>(dir, "1m");
            if (!fs->mounted())
                QSKIP("a file system of its own (a full or read-only disk) takes the right to mount, which this run does not have");
        }
        const QByteArray before = QByteArray("ligne d'avant Ø Ł Ω 中\r\n").repeated(400);
        if (older) {
            QVERIFY(writeFile(path, before));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        }
        const QByteArray data = QByteArray("ligne nouvelle\r\n").repeated(2000); // 32 KB
        if (disk == QLatin1String("full"))
            QVERIFY(QxTest::FillDisk(dir));
        else if (disk == QLatin1String("4k"))
            QVERIFY(QxTest::FillDisk(dir, 4096));
        else if (disk == QLatin1String("read-only"))
            QVERIFY(fs->readOnly());
        else if (disk == QLatin1String("immutable") && !setImmutable(path, true))
            QSKIP("this file system takes no immutable flag");
        else if (disk == QLatin1String("file 0400"))
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0400), 0);
        else if (disk.startsWith(QLatin1String("folder ")))
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), disk.mid(7).toUInt(nullptr, 8)), 0);

        QxTest::UsualUmask umask;
        QString why;
        bool written = true;
        {
            QxTest::WithoutRootsFileRights asAnyUser;
            QVERIFY(asAnyUser.holds());
            written = WholeFile::Write(path, data, &why);
        }
        if (disk == QLatin1String("immutable"))
            QVERIFY(setImmutable(path, false));
        ::chmod(QFile::encodeName(dir).constData(), 0700);
        QVERIFY(!written);
        QCOMPARE(why, QStringLiteral("Le fichier « %1 » n'a pas été enregistré : %2.").arg(path, QString(cause).replace(QStringLiteral("{dir}"), dir)));
        QCOMPARE(readAll(path), older ? before : QByteArray("<none>"));
        QCOMPARE(entries(dir), older ? QStringList{QStringLiteral("export.txt")} : QStringList());

        // With room again, the file is replaced whole, its permissions kept.
        if (disk != QLatin1String("read-only")) {
            QFile::remove(dir + QStringLiteral("/rempli"));
            ::chmod(QFile::encodeName(path).constData(), 0640);
            QVERIFY2(WholeFile::Write(path, data, &why), qPrintable(why));
            QCOMPARE(readAll(path), data);
            QCOMPARE(QxTest::fileMode(path), older ? 0640 : 0644);
            QCOMPARE(entries(dir), QStringList{QStringLiteral("export.txt")});
        }
    }

    // A file that takes a name (the printer's) is checked whole before it takes the name.
    void aFileFoundShortIsNotRenamed()
    {
        const QString dir = QxTest::freshDir();
        const QString path = dir + QStringLiteral("/doc.pdf");
        QVERIFY(writeFile(path, "older"));
        WholeFile::Pending file(path);
        QVERIFY(file.open());
        QVERIFY(file.partPath().endsWith(QStringLiteral(".doc.pdf")));
        QVERIFY(writeFile(file.partPath(), "short"));
        QVERIFY(!file.commit([](int) { return false; }));
        QCOMPARE(file.sentence(), QStringLiteral("Le fichier « %1 » n'a pas été enregistré : le document n'a pas pu être écrit en entier.").arg(path));
        QCOMPARE(readAll(path), QByteArray("older"));
        QCOMPARE(entries(dir), QStringList{QStringLiteral("doc.pdf")});
    }

    // An export over a file of a colleague's group, in a plain folder: the file stays his
    // group's and keeps its mode, and its owner when the writer may give it back (the
    // super-user, as a program run with sudo over a user's files). A writer outside the
    // group, which others' rights let write, cannot give the file a group it has not: the
    // file is written, its owner and group the writer's.
    void aReplacedFileKeepsItsOwnerAndGroup_data()
    {
        QTest::addColumn<int>("writer");   // -1: the super-user, in this process
        QTest::addColumn<int>("owner");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("isPrivate");
        QTest::addColumn<QString>("after"); // owner:group
        QTest::newRow("the super-user over a colleague's file") << -1 << Alice << Staff << 0664 << false << "4321:100";
        QTest::newRow("the super-user over a user's private file") << -1 << Alice << Alice << 0600 << true << "4321:4321";
        QTest::newRow("its owner, the group one of his") << Alice << Alice << Staff << 0640 << false << "4321:100";
        QTest::newRow("a colleague of the group") << Bob << Alice << Staff << 0664 << false << "4322:100";
        QTest::newRow("a writer outside the group") << Carol << Alice << Staff << 0666 << false << "4323:4323";
    }
    void aReplacedFileKeepsItsOwnerAndGroup()
    {
        QFETCH(int, writer);
        QFETCH(int, owner);
        QFETCH(int, group);
        QFETCH(int, mode);
        QFETCH(bool, isPrivate);
        QFETCH(QString, after);
        if (::geteuid() != 0)
            QSKIP("files of other users, and writers that are other users, take the super-user to make");
        SharedFolder folder;
        QVERIFY(folder.ok());
        const QString path = folder.path() + QStringLiteral("/planning.html");
        const QByteArray before = "ancien planning\r\n", data = QByteArray("planning Ø Ł Ω 中\r\n").repeated(300);
        QVERIFY(writeFile(path, before));
        const QByteArray name = QFile::encodeName(path);
        QCOMPARE(::chown(name.constData(), uid_t(owner), gid_t(group)), 0);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);

        QxTest::UsualUmask umask;
        if (writer < 0) {
            QString why;
            QVERIFY2(WholeFile::Write(path, data, &why, {isPrivate ? WholeFile::Access::Private : WholeFile::Access::Kept}), qPrintable(why));
        } else {
            const QVector<gid_t> groups = writer == Carol ? QVector<gid_t>{gid_t(Carol)} : QVector<gid_t>{gid_t(writer), gid_t(Staff)};
            OtherWriter other(path, data, false, writer, writer, groups);
            QCOMPARE(other.line(), QStringLiteral("ok"));
        }
        const struct stat st = statOf(path);
        QCOMPARE(readAll(path), data);
        QCOMPARE(QStringLiteral("%1:%2").arg(st.st_uid).arg(st.st_gid), after);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("planning.html")});

        // The group kept, its members go on replacing the file.
        if (writer == Bob) {
            OtherWriter alice(path, "de nouveau", false, Alice, Alice, {gid_t(Alice), gid_t(Staff)});
            QCOMPARE(alice.line(), QStringLiteral("ok"));
            QCOMPARE(readAll(path), QByteArray("de nouveau"));
            QCOMPARE(statOf(path).st_gid, gid_t(Staff));
        }
    }

    // The part a writer leaves beside the name when it is killed goes at the next write of that
    // name; a part another workstation's writer holds stays, however old, and its write ends
    // whole; a part killed a moment ago stays until it is old (its writer might not have locked
    // it yet). A user's hidden file beside the name stays whatever its name.
    void partsOfKilledWritersAreRemoved_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<int>("ago"); // seconds since the part last changed
        QTest::newRow("a writer killed an hour ago") << true << 3600;
        QTest::newRow("a writer killed a moment ago") << true << 0;
        QTest::newRow("another workstation's writer at work, its part an hour old") << false << 3600;
    }
    void partsOfKilledWritersAreRemoved()
    {
        QFETCH(bool, killed);
        QFETCH(int, ago);
        const QString dir = QxTest::freshDir(QStringLiteral("export"));
        const QString path = dir + QStringLiteral("/planning.html");
        const QString users = dir + QStringLiteral("/.1a2b3c.planning.html");
        QVERIFY(writeFile(path, "avant"));
        QVERIFY(writeFile(users, "notes"));
        QVERIFY(age(users, 7200));
        OtherWriter other(path, "l'autre poste", true);
        const QString line = other.line();
        QVERIFY2(line.startsWith(QStringLiteral("P ")), qPrintable(line));
        const QString part = line.mid(2);
        QVERIFY(QFile::exists(part));
        if (killed)
            other.kill();
        if (ago > 0)
            QVERIFY(age(part, ago));

        QString why;
        QVERIFY2(WholeFile::Write(path, "ce poste", &why), qPrintable(why));
        QCOMPARE(readAll(path), QByteArray("ce poste"));
        QStringList stay{QStringLiteral(".1a2b3c.planning.html"), QStringLiteral("planning.html")};
        if (!killed || ago == 0)
            stay << QFileInfo(part).fileName();
        stay.sort();
        QCOMPARE(entries(dir), stay);
        QCOMPARE(readAll(users), QByteArray("notes"));

        if (!killed) {
            other.goOn();
            QCOMPARE(other.line(), QStringLiteral("ok"));
            QCOMPARE(readAll(path), QByteArray("l'autre poste"));
        } else if (ago == 0) {
            QVERIFY(age(part, 3600));
            QVERIFY2(WholeFile::Write(path, "plus tard", &why), qPrintable(why));
            QCOMPARE(readAll(path), QByteArray("plus tard"));
        }
        QCOMPARE(entries(dir), (QStringList{QStringLiteral(".1a2b3c.planning.html"), QStringLiteral("planning.html")}));
    }

    // What stands at the name and is no file (a pipe, or a link to one, as to /dev/zero) is
    // not replaced by one: the writer says so and it stays as it stood.
    void whatIsNoFileIsNotReplaced_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a pipe") << false;
        QTest::newRow("a link to a pipe") << true;
    }
    void whatIsNoFileIsNotReplaced()
    {
        QFETCH(bool, link);
        const QString dir = QxTest::freshDir();
        const QString pipe = dir + QStringLiteral("/tube");
        const QString path = link ? dir + QStringLiteral("/export.txt") : pipe;
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (link)
            QVERIFY(QFile::link(pipe, path));
        QString why;
        QVERIFY(!WholeFile::Write(path, "texte", &why));
        QCOMPARE(why, QStringLiteral("Le fichier « %1 » n'a pas été enregistré : ce n'est pas un fichier ordinaire.").arg(pipe));
        QVERIFY(S_ISFIFO(statOf(pipe).st_mode));
        QCOMPARE(S_ISLNK(statOf(path).st_mode), link);
        QCOMPARE(entries(dir).size(), link ? 2 : 1);
    }

    // A cause the system gives is told in French, with its number.
    void aCauseOfTheSystemIsToldInFrench()
    {
        const QString dir = QxTest::freshDir();
        const QString path = dir + QLatin1Char('/') + QString(250, QLatin1Char('n')); // its part's name is too long
        QString why;
        QVERIFY(!WholeFile::Write(path, "texte", &why));
        QCOMPARE(why, QStringLiteral("Le fichier « %1 » n'a pas été enregistré : erreur 36 du système (le nom est trop long).").arg(path));
        QVERIFY(entries(dir).isEmpty());
    }
};

QX_TEST(TestWholeFile)
#include "test_wholefile.moc"
