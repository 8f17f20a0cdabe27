// The server road of the administration page, followed as it stands on the test server: its
// SQL creates the database and the account, its data-source lines make the ODBC source, and two
// workstations connect through the main window's "Connexion" and the real chooser windows.
#include "tests/support/testsupport.h"
#include "tests/shell/test_principal_fixture.h"
#include "core/connection/choixbase.h"
#include "core/connection/listodbc.h"
#include "core/connection/scrambler.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/modal.h"
#include "shell/login.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUuid>

using namespace ShellFixture;

namespace {

// Both tests take commands and data-source lines from this section of the page, so a change in its
// wording there can fail them.
const QString Page = QStringLiteral("docs/administration.md");
const QString Section = QStringLiteral("## Server database");

QxTest::ScriptRun asServerAdministrator(const QByteArray &sql)
{
    return QxTest::runBash(QStringLiteral("mariadb --no-defaults -uroot --socket=\"$SOCK\""),
                           {QStringLiteral("SOCK=") + qEnvironmentVariable("QX_TEST_MARIADB_SOCKET")}, sql);
}

// Step 2: the page's SQL file, run with its password chosen as it says.
QxTest::ScriptRun setUpTheServer(const QString &password)
{
    QString sql = QxTest::sourceFile(QStringLiteral("scripts/server-setup.sql"));
    static const QRegularExpression identified(QStringLiteral("IDENTIFIED BY '[^']*'"));
    // Exactly one password clause must match: with none the chosen password would never reach the
    // account, and with several it would be set in more than one place.
    if (sql.count(identified) != 1)
        return {};
    // A quote inside an SQL string is doubled, so l'été is written as 'l''été'.
    sql.replace(identified, QStringLiteral("IDENTIFIED BY '") + QString(password).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    // Leftovers of an interrupted run would make the set-up start from an existing database or
    // account. IF EXISTS lets this pass on a clean server too.
    asServerAdministrator("DROP DATABASE IF EXISTS quibrix; DROP USER IF EXISTS 'quibrix'@'%';");
    return asServerAdministrator(sql.toUtf8());
}

// Hidden windows are skipped, so a null result means that no window of that name is on screen; the
// workstation steps use it both to find the chooser and to check that it has gone.
QWidget *topLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestServerDatabase : public QObject {
    Q_OBJECT

    QByteArray m_oldOdbcIni;

    // One workstation: its own settings, then the page's steps in the program.
    void workstation(const QString &poste, const QString &password, const QString &description)
    {
        // Both workstations share the server's database but not their settings, so the second one
        // can learn of the first only through the server.
        QxTest::freshSettings();
        // Step 6: the settings written by hand, as the page spells them.
        QVERIFY(QDir().mkpath(QFileInfo(Module1::SettingsFilePath()).absolutePath()));
        QFile settings(Module1::SettingsFilePath());
        // WriteOnly truncates the file, so this has to come before quietStart, whose values would
        // otherwise be lost.
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[UTIL]\nPoste=%1\nCleCodage=Clé de l'agence\n").arg(poste).toUtf8());
        settings.close();
        quietStart();
        // An empty override lets the Poste setting decide the computer name, which is compared
        // with it after the login.
        General::SetComputerNameForTests(QString());
        QxTest::MsgRecorder rec;
        // A failed check returns from the function early; the unique_ptr still deletes the main
        // window then.
        std::unique_ptr<Principal> main(newMain());
        QVERIFY(main->Form_Load());
        QVERIFY(!DatabaseReady);

        main->findChild<QPushButton *>(QStringLiteral("Connection"))->click();
        QWidget *choix = topLevel(QStringLiteral("ChoixBase"));
        QVERIFY(choix);
        QCOMPARE(choix->windowTitle(), QStringLiteral("Connexion à la base de donnée"));
        auto *odbcOption = choix->findChild<QRadioButton *>(QStringLiteral("OptionODBC"));
        QCOMPARE(odbcOption->text(), QStringLiteral("Base ODBC (SQL / MySQL) :"));
        odbcOption->click();

        QStringList shown;
        // The driver must be in place before Btn_ODBC is clicked, because the modal windows are
        // handled while the clicks are still running. It records each window's name, so the order
        // can be compared afterwards.
        QxTest::ModalDriver drive([&](QWidget *w) {
            shown << w->objectName();
            if (w->objectName() == QLatin1String("ListODBC")) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Liste des DNS SQL Server et MySql"));
                auto *dsn = w->findChild<QComboBox *>(QStringLiteral("ListDSN"));
                const int at = dsn->findText(QStringLiteral("quibrix"));
                // findText gives -1 when the data source is not listed, that is, when the file
                // named by ODBCINI was not read as expected.
                QVERIFY(at >= 0);
                dsn->setCurrentIndex(at);
                w->findChild<QLineEdit *>(QStringLiteral("NomBase"))->setText(QStringLiteral("quibrix"));
                w->findChild<QLineEdit *>(QStringLiteral("NomUtil"))->setText(QStringLiteral("quibrix"));
                w->findChild<QLineEdit *>(QStringLiteral("MdpUtil"))->setText(password);
                w->findChild<QPushButton *>(QStringLiteral("Valider"))->click();
            } else if (w->objectName() == QLatin1String("PannConnect")) {
                auto *codes = w->findChild<QComboBox *>(QStringLiteral("CodeUtil"));
                QCOMPARE(codes->currentText(), QStringLiteral("Admin"));
                w->findChild<QPushButton *>(QStringLiteral("Valider"))->click(); // its password is empty
            } else {
                // An unexpected window is closed so that the run goes on; its recorded name then
                // makes the comparison of shown fail.
                w->close();
            }
        });
        choix->findChild<QPushButton *>(QStringLiteral("Btn_ODBC"))->click();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Félicitations"));
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Connexion réussie sur la base - quibrix"));

        auto *desc = choix->findChild<QLineEdit *>(QStringLiteral("Description"));
        // The second workstation passes an empty text and leaves the field alone, yet the same
        // description is expected at the end: it must come from what the first one stored.
        if (!description.isEmpty())
            desc->setText(description);
        choix->findChild<QPushButton *>(QStringLiteral("Valider"))->click();
        // The count is still 1 from the successful connection, so validating brought up no further
        // message; if it did, the texts are printed.
        QVERIFY2(rec.count() == 1, qPrintable(rec.texts().join(QLatin1Char('\n'))));
        QCOMPARE(shown, (QStringList{QStringLiteral("ListODBC"), QStringLiteral("PannConnect")}));
        QVERIFY(!topLevel(QStringLiteral("ChoixBase")));
        QVERIFY(DatabaseReady && IsMySqlDatabase);
        QCOMPARE(CurrentUserCode, QStringLiteral("Admin"));
        QVERIFY(CurrentUserIsAdmin);
        QCOMPARE(ComputerName, poste);
        // The lock row must carry this workstation's name as its holder. It is released again
        // below, so the second workstation can take the same lock, type 1 and id 7.
        QVERIFY(lecturesbase::TakeLock(1, 7));
        Db::Recordset held;
        QVERIFY(SharedDatabase->query(Db::SqlStatement("select nomordi from qx_verrou where typeverrou = 1 and noid = 7"), held));
        QCOMPARE(held.rows().value(0).value(0).toString(), poste);
        QVERIFY(lecturesbase::ReleaseLock(1, 7));
        QCOMPARE(DatabaseDescription, QStringLiteral("Agence de Lyon"));
        // The next workstation starts by checking that DatabaseReady is false, so this one has to
        // be unloaded first.
        main->Form_QueryUnload(3);
    }

private slots:
    // The server test points ODBCINI at a file of its own; the former value is kept here for
    // cleanup.
    void init() { m_oldOdbcIni = qgetenv("ODBCINI"); }
    void cleanup()
    {
        Modal::setDriver({});
        WindowRefs::releaseAll();
        QxTest::closeSharedDatabase();
        General::SetComputerNameForTests(QString());
        qputenv("ODBCINI", m_oldOdbcIni);
        // The anonymous account is dropped as well, since a test that failed halfway would leave
        // it behind to refuse the quibrix account in the next one. The shared connection is closed
        // before its database goes.
        if (QxTest::mariaDbAvailable())
            asServerAdministrator("DROP DATABASE IF EXISTS quibrix; DROP USER IF EXISTS 'quibrix'@'%'; DROP USER IF EXISTS ''@'localhost';");
    }

    // An anonymous account, as mariadb-install-db makes them on a server not installed from
    // Debian's package, refuses the page's account from the server's own host until the
    // page's commands of step 2 drop it.
    void anAnonymousAccountGoesAsThePageSays()
    {
        QX_REQUIRE_MARIADB();
        // The quote, the space and the accents test the quoting on the way to the server; the six
        // random hexadecimal digits make the password differ between runs.
        const QString password = QStringLiteral("l'été ") + QUuid::createUuid().toString(QUuid::Id128).left(6);
        const QxTest::ScriptRun setup = setUpTheServer(password);
        QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
        QCOMPARE(asServerAdministrator("CREATE USER ''@'localhost'").exitCode, 0);
        const QStringList env = {QStringLiteral("SOCK=") + qEnvironmentVariable("QX_TEST_MARIADB_SOCKET"), QStringLiteral("MYSQL_PWD=") + password};
        const QString login = QStringLiteral("mariadb --no-defaults --socket=\"$SOCK\" -u quibrix quibrix -N -e 'select 1'");
        // The server prefers the more specific host: 'localhost' comes before '%', so the login is
        // matched with the anonymous account, whose empty password differs from the one sent.
        const QxTest::ScriptRun refused = QxTest::runBash(login, env);
        QVERIFY2(refused.err.contains(QStringLiteral("Access denied for user 'quibrix'@'localhost'")), qPrintable(refused.err));
        // The other tests' account, of a host of its own, is not taken by it.
        const QxTest::ScriptRun others = QxTest::runBash(QStringLiteral("mariadb --no-defaults -h 127.0.0.1 -P \"$PORT\" -u \"$USER\" -N -e 'select 1'"),
                                                         {QStringLiteral("PORT=") + qEnvironmentVariable("QX_TEST_MARIADB_PORT"),
                                                          QStringLiteral("USER=") + qEnvironmentVariable("QX_TEST_MARIADB_USER"),
                                                          QStringLiteral("MYSQL_PWD=") + qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD")});
        QVERIFY2(others.exitCode == 0, qPrintable(others.err));

        QString commands;
        for (const QString &block : QxTest::readmeBlocks(Section, Page))
            if (block.contains(QLatin1String("drop user ''@'localhost'")))
                commands = block;
        // If no block held the drop command, commands is still empty and this check fails before
        // anything runs.
        QVERIFY(commands.startsWith(QStringLiteral("sudo mariadb -e \"select user, host from mysql.user where user = ''\"\n")));
        // Only the way in is changed, to the test server's socket; the statements run as the page
        // spells them.
        commands.replace(QStringLiteral("sudo mariadb"), QStringLiteral("mariadb --no-defaults -uroot --socket=\"$SOCK\""));
        // Only SOCK is passed on: MYSQL_PWD would make the client offer the quibrix password for
        // root.
        const QxTest::ScriptRun dropped = QxTest::runBash(commands, {env[0]});
        QVERIFY2(dropped.exitCode == 0, qPrintable(dropped.err));
        // The page's query prints user and host separated by a tab, so an anonymous account shows
        // as an empty name, a tab and localhost.
        QVERIFY2(dropped.out.contains(QStringLiteral("\tlocalhost\n")), qPrintable(dropped.out));
        const QxTest::ScriptRun accepted = QxTest::runBash(login, env);
        QVERIFY2(accepted.exitCode == 0, qPrintable(accepted.err));
        QCOMPARE(accepted.out, QStringLiteral("1\n"));
    }

    void followsTheServerRoad()
    {
        QX_REQUIRE_MARIADB();
        // Step 2: the page's SQL file, with its password chosen as it says.
        const QString password = QStringLiteral("l'été 中 ") + QUuid::createUuid().toString(QUuid::Id128).left(6);
        // value(0) gives an empty string when no block matches, so the check below fails cleanly.
        // The command is only compared; setUpTheServer does the work against the test server.
        const QString run = QxTest::readmeBlocks(Section, Page).filter(QStringLiteral("sudo mariadb <")).value(0);
        QVERIFY2(run.startsWith(QStringLiteral("install -m 600 scripts/server-setup.sql ")), qPrintable(run));
        const QxTest::ScriptRun setup = setUpTheServer(password);
        QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
        const QxTest::ScriptRun charset = asServerAdministrator(
            "select default_character_set_name, default_collation_name from information_schema.schemata where schema_name = 'quibrix'");
        QCOMPARE(charset.out.section(QLatin1Char('\n'), 1, 1), QStringLiteral("utf8mb4\tutf8mb4_general_ci"));

        // Step 3: the page's data-source lines (those of the file it shows), pointed at
        // the test server.
        QString source;
        for (const QString &block : QxTest::readmeBlocks(Section, Page))
            if (block.startsWith(QLatin1String("[quibrix]")))
                source = block;
        // Comment and blank lines are left out and each remaining line ends in a newline, so the
        // page must show exactly the file's effective lines, in the same order.
        QString fileLines;
        for (const QString &line : QxTest::sourceFile(QStringLiteral("scripts/quibrix-odbc.ini")).split(QLatin1Char('\n')))
            if (!line.startsWith(QLatin1Char('#')) && !line.isEmpty())
                fileLines += line + QLatin1Char('\n');
        QCOMPARE(source, fileLines);
        // With (?m) the anchors match at every line, so just the Server and Port values change and
        // the other settings reach the driver as the page gives them.
        source.replace(QRegularExpression(QStringLiteral("(?m)^Server *= .*$")), QStringLiteral("Server = 127.0.0.1"));
        source.replace(QRegularExpression(QStringLiteral("(?m)^Port *= .*$")), QStringLiteral("Port = ") + qEnvironmentVariable("QX_TEST_MARIADB_PORT"));
        const QString ini = QxTest::freshDir() + QStringLiteral("/odbc.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(source.toUtf8());
        f.close();
        // This has to be set before a workstation opens the list of data sources.
        qputenv("ODBCINI", QFile::encodeName(ini));

        // Steps 4 and 5: the first workstation creates the tables and the administrator.
        workstation(QStringLiteral("accueil"), password, QStringLiteral("Agence de Lyon"));
        // A failed check inside workstation returns only from that function, so the test has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;
        const QxTest::ScriptRun tables = asServerAdministrator("select count(*) from information_schema.tables where table_schema = 'quibrix'");
        QVERIFY(tables.out.section(QLatin1Char('\n'), 1, 1).toInt() > 50);

        // Step 6: a second workstation finds them, and the same administrator logs in.
        workstation(QStringLiteral("atelier"), password, QString());
        if (QTest::currentTestFailed())
            return;
        const QxTest::ScriptRun admins = asServerAdministrator(
            "select count(*) from quibrix.qx_utilisateurs; select count(*) from quibrix.qx_description");
        // Each select prints its own header and row. One user and one description after two
        // workstations show that the second reused the tables and did not add its own records.
        QCOMPARE(admins.out, QStringLiteral("count(*)\n1\ncount(*)\n1\n"));
    }
};
QX_TEST(TestServerDatabase)
#include "test_serverdatabase.moc"
