// The one writer of the program's files, on disks that refuse it: a full one, one with a few
// kilobytes left, a read-only one, a read-only folder, an older file made immutable. The older
// file stays byte for byte, a new one is never left short under its name, nothing is left
// beside it, and the sentence says why.
#include "tests/support/owndisk.h"
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/helpers/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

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
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("rempli"));
    return names;
}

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
};

QX_TEST(TestWholeFile)
#include "test_wholefile.moc"
