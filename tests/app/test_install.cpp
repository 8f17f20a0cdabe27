// cmake --install into a new prefix: what lands where, the desktop entry as
// desktop-file-validate reads it, the icon files and the extension from its installed place.
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QMap>

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void installsIntoAPrefix_data()
    {
        // The second row puts a space into the installed paths, which the shell commands, the Exec
        // line and the extension's load command must all cope with.
        QTest::addColumn<QString>("folder");
        QTest::newRow("prefix") << QStringLiteral("local");
        QTest::newRow("prefix with a space") << QStringLiteral("mes programmes");
    }
    void installsIntoAPrefix()
    {
        QFETCH(QString, folder);
        const QString prefix = QxTest::freshDir() + QLatin1Char('/') + folder;
        // The paths reach bash as variables that are expanded inside quotes, so "mes programmes"
        // stays part of one argument.
        const QStringList env = {QStringLiteral("PREFIX=") + prefix, QStringLiteral("CMAKE=") + QStringLiteral(QX_CMAKE),
                                 QStringLiteral("BUILD=") + QStringLiteral(QX_BUILD_DIR)};
        const QxTest::ScriptRun install = QxTest::runBash(QStringLiteral("\"$CMAKE\" --install \"$BUILD\" --prefix \"$PREFIX\""), env);
        QVERIFY2(install.exitCode == 0, qPrintable(install.err));

        // The program sits in its own folder, beside what it loads from there; bin links to it.
        const QString programDir = prefix + QStringLiteral("/lib/quibrix");
        const QFileInfo link(prefix + QStringLiteral("/bin/quibrix"));
        QVERIFY(link.isSymLink());
        // Both sides are resolved, so a relative link passes as well as an absolute one. A missing
        // file resolves to an empty path on either side, and isExecutable, which follows the link,
        // then catches a dangling one.
        QCOMPARE(link.canonicalFilePath(), QFileInfo(programDir + QStringLiteral("/quibrix")).canonicalFilePath());
        QVERIFY(link.isExecutable());

        const QString entry = prefix + QStringLiteral("/share/applications/quibrix.desktop");
        const QxTest::ScriptRun validate = QxTest::runBash(QStringLiteral("desktop-file-validate \"$PREFIX/share/applications/quibrix.desktop\""), env);
        // Compared before the exit code, so that a failure shows the validator's own words and a
        // mere warning fails too.
        QCOMPARE(validate.out + validate.err, QString());
        QCOMPARE(validate.exitCode, 0);
        QMap<QString, QString> values;
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the first "=" splits a line: "Exec=a=b" gives the key Exec and the value "a=b".
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (line.contains(QLatin1Char('=')))
                values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        QCOMPARE(values.value(QStringLiteral("Name")), QStringLiteral("Quibrix"));
        QVERIFY(values.value(QStringLiteral("Comment")).startsWith(QStringLiteral("Planifier le travail : clients")));
        QCOMPARE(values.value(QStringLiteral("Icon")), QStringLiteral("quibrix"));
        QCOMPARE(values.value(QStringLiteral("Categories")), QStringLiteral("Office;"));
        QString exec = values.value(QStringLiteral("Exec"));
        // Only a path with a space may come quoted; one character is cut at each end before the
        // comparison.
        if (folder.contains(QLatin1Char(' '))) {
            QVERIFY2(exec.startsWith(QLatin1Char('"')) && exec.endsWith(QLatin1Char('"')), qPrintable(exec));
            exec = exec.mid(1, exec.size() - 2);
        }
        // filePath does not resolve the link, so Exec has to name the link in bin and not the
        // program in lib.
        QCOMPARE(exec, link.filePath());

        // The icon in the hicolor sizes, 48 x 48 (the theme's one required size) among them.
        const QString theme = prefix + QStringLiteral("/share/icons/hicolor");
        const QStringList sizes = QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(sizes.contains(QStringLiteral("48x48")));
        QVERIFY(sizes.contains(QStringLiteral("256x256")));
        // An image that is missing or unreadable measures 0x0, which matches no folder name
        // checked above. Those two checks also keep this loop from running over an empty list.
        for (const QString &size : sizes) {
            const QImage icon(theme + QLatin1Char('/') + size + QStringLiteral("/apps/quibrix.png"));
            QCOMPARE(QStringLiteral("%1x%2").arg(icon.width()).arg(icon.height()), size);
        }

        // The shells load the installed extension.
        const QxTest::ScriptRun shell = QxTest::runBash(
            QStringLiteral("sqlite3 -cmd \".load '$PREFIX/lib/quibrix/qxnocase'\" :memory: \"select 'Éléonore' like 'eleonore', 'É' = 'é' collate qxnocase\""), env);
        // Plain SQLite folds only ASCII case in LIKE and does not know this collation, so "1|1"
        // needs the extension loaded.
        QCOMPARE(shell.err, QString());
        QCOMPARE(shell.out, QStringLiteral("1|1\n"));
    }
};
QX_TEST(TestInstall)
#include "test_install.moc"
