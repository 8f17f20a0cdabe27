/*
 * Exercises the database chooser and the data source window against real SQLite files, ODBC ini
 * files made on the spot and, for some tests, a MariaDB server. A typical test stores settings
 * with setBase, opens the window, clicks, and then compares the widgets, the stored settings and
 * the shared connection with its global switches. Hooks stands in for the program's reconnect
 * step, so Valider really opens the database that was chosen. Much of this state is global, which
 * is why both classes begin each test with fresh settings.
 */
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/connection/choixbase.h"
#include "core/connection/passworddialogs.h"
#include "core/connection/connection.h"
#include "core/openers.h"
#include "core/connection/listodbc.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <sys/stat.h>

namespace {

// An entry that was not stored reads as an empty string, which the tests use to show that nothing
// was written.
QString base(const QString &name) { return Module1::ReadRegistryValue(QStringLiteral("Base"), name); }
void setBase(const QString &name, const QString &value) { Module1::WriteRegistryValue(QStringLiteral("Base"), name, value); }

// Makes a file with a one-row qx_description and returns its path. The row says geslogin 0,
// afflogin 1 and blocauto 0; descriptionChangedElsewhereIsShownAndKept depends on that 1 when it
// checks that a later 0 is taken over.
QString newFile(const QString &description)
{
    const QString path = QxTest::freshDir() + QStringLiteral("/base.db");
    Db::DbError err;
    auto db = Db::openSqliteFile(path, QString(), true, &err);
    db->execute("create table qx_description (description varchar(80), geslogin smallint, afflogin smallint, blocauto integer null)");
    db->execute(Db::SqlStatement("insert into qx_description values (?, 0, 1, 0)", {description}));
    return path;
}

// Points the driver manager at an odbc.ini of the test's own for its lifetime.
class OdbcIni {
public:
    // unixODBC reads the user's data sources from the file named in ODBCINI. The variable belongs
    // to the whole process, so the object has to be made before the window that lists the sources
    // and stay alive while that window may read them.
    explicit OdbcIni(const QString &content)
    {
        m_old = qgetenv("ODBCINI");
        const QString path = QxTest::freshDir() + QStringLiteral("/odbc.ini");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content.toUtf8());
        qputenv("ODBCINI", QFile::encodeName(path));
    }
    ~OdbcIni() { qputenv("ODBCINI", m_old); }
private:
    QByteArray m_old;
};

// Registers its own Reconnect and TakeInput handlers for its lifetime and counts their calls. The
// handlers hold this, so the object must stay where it was made, and the destructor has to take
// them out again. during runs inside the reconnection, after the count and before the database
// opens, which lets a test act while Valider is still at work.
struct Hooks {
    int jeReviens = 0;
    int activer = 0;
    std::function<void()> during;
    Hooks()
    {
        Openers::set<Openers::Kind::Reconnect>([this] {
            ++jeReviens;
            if (during) during();
            DatabaseJustCreated = false;
            Connection::OpenDatabase(false);
        });
        Openers::set<Openers::Kind::TakeInput>([this] { ++activer; });
    }
    ~Hooks()
    {
        Openers::set<Openers::Kind::Reconnect>({});
        Openers::set<Openers::Kind::TakeInput>({});
    }
};

// The flag is set by hand here, and tests then check that closing clears it. The window has no
// parent, so callers keep it in a QPointer, which turns null if closing deletes it, and delete it
// themselves where it stays open.
ChoixBase *showChoixBase()
{
    auto *w = new ChoixBase;
    DatabaseChoiceOpen = true;
    w->show();
    return w;
}

} // namespace

class TestChoixBase : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and data row. chooseFile is static and replaces the file
    // dialog; some lambdas put there capture locals by reference, so one kept past its test would
    // refer to variables that no longer exist.
    void init()
    {
        QxTest::freshSettings();
        QxTest::closeSharedDatabase();
        DatabaseDescription = QStringLiteral("???");
        ChoixBase::chooseFile = {};
    }
    void cleanup()
    {
        ChoixBase::chooseFile = {};
        QxTest::closeSharedDatabase();
    }

    void pictures()
    {
        // The connection windows as a new user first sees them.
        QxTest::MsgRecorder rec;
        QPointer<ChoixBase> w = showChoixBase();
        QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("choixbase")).isEmpty());
        delete w;
        ListODBC odbc;
        QVERIFY(!QxTest::saveWindowPicture(&odbc, QStringLiteral("listodbc")).isEmpty());
        GesMdpAccess password;
        QVERIFY(!QxTest::saveWindowPicture(&password, QStringLiteral("gesmdpaccess")).isEmpty());
        SaisMotdePasse newPassword;
        QVERIFY(!QxTest::saveWindowPicture(&newPassword, QStringLiteral("saismotdepasse")).isEmpty());
    }

    void openingShowsTheStoredSettings_data()
    {
        QTest::addColumn<QString>("odbc");
        QTest::addColumn<bool>("odbcOption");
        QTest::newRow("nothing stored") << QString() << false;
        // A stored 2 gives the file option just as an empty setting does; of the three cases, 1
        // alone selects ODBC.
        QTest::newRow("two") << "2" << false;
        QTest::newRow("one") << "1" << true;
    }
    void openingShowsTheStoredSettings()
    {
        QFETCH(QString, odbc);
        QFETCH(bool, odbcOption);
        if (!odbc.isEmpty())
            setBase("ODBC", odbc);
        QPointer<ChoixBase> w = showChoixBase();
        QCOMPARE(w->NomFic->text(), QString());
        QCOMPARE(w->NomODBC->text(), QStringLiteral(" ( - )"));
        QCOMPARE(w->OptionODBC->isChecked(), odbcOption);
        QCOMPARE(base("ODBC"), odbc); // opening stores nothing
        QCOMPARE(w->detfic->isEnabled(), !odbcOption);
        QCOMPARE(w->Btn_ODBC->isEnabled(), odbcOption);
        QVERIFY(!w->Description->isEnabled()); // no database ready
        // The same length as the varchar(80) column that holds the text.
        QCOMPARE(w->Description->maxLength(), 80);
        delete w;
    }

    // Clicking an option changes which button is enabled, while IsAccessDatabase and the stored
    // setting go on describing the open file. The user may still leave with Esc, and a setting
    // written too early would send the next start down a road that was not validated.
    void optionClickStoresNothingBeforeValider()
    {
        QVERIFY(QxTest::openFreshSqlite(nullptr, false));
        setBase("ODBC", "0");
        QPointer<ChoixBase> w = showChoixBase();
        Hooks hooks;
        w->OptionODBC->click();
        QCOMPARE(base("ODBC"), QStringLiteral("0"));
        QVERIFY(w->Btn_ODBC->isEnabled());
        QVERIFY(IsAccessDatabase); // still describes the open file
        QVERIFY(SharedDatabase);
        w->NomFic->setFocus();
        QTest::keyClick(w->NomFic, Qt::Key_Escape); // Esc in the first field closes
        QVERIFY(w.isNull() || !w->isVisible());
        QCOMPARE(hooks.activer, 1);
        QVERIFY(!DatabaseChoiceOpen);
        QCOMPARE(hooks.jeReviens, 0);
        QCOMPARE(base("ODBC"), QStringLiteral("0")); // the next start takes the same road
    }

    // Also on a settings file its owner made read-only: the chosen file is the run's, told once
    // that the settings file does not keep it.
    void choosingAFileOpensItAtOnce_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("settings kept") << false;
        QTest::newRow("a read-only settings file") << true;
    }
    // After the click the path setting, AccessDatabasePath, the shared connection and the
    // description all have to name the second file. In the read-only row the same values hold in
    // memory for this run while the bytes on disk stay as they were.
    void choosingAFileOpensItAtOnce()
    {
        QFETCH(bool, readOnly);
        const QString first = newFile(QStringLiteral("Première"));
        const QString second = newFile(QStringLiteral("Seconde"));
        setBase("Chemin", first);
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::OpenDatabase(false));
        const QString settings = Module1::SettingsFilePath();
        QFile kept(settings);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray before = kept.readAll();
        kept.close();
        // 0400 lets the owner read the file but not write it. It comes after setBase and the first
        // opening, so their values are still stored normally.
        if (readOnly)
            QCOMPARE(::chmod(QFile::encodeName(settings).constData(), 0400), 0);
        QPointer<ChoixBase> w = showChoixBase();
        QCOMPARE(w->NomFic->text(), first);
        QVERIFY(w->Description->isEnabled());
        QString offered;
        ChoixBase::chooseFile = [&](QWidget *, const QString &initial) { offered = initial; return second; };
        w->detfic->click();
        QCOMPARE(offered, first);
        QCOMPARE(base("Chemin"), second);
        QCOMPARE(AccessDatabasePath, second);
        QCOMPARE(SharedDatabase->databaseName(), second);
        QCOMPARE(base("ODBC"), QStringLiteral("0")); // the file that opened is the road now
        QVERIFY(DatabaseReady);
        QCOMPARE(w->Description->text(), QStringLiteral("Seconde"));
        // Lets the event loop run before the messages are counted, so that one posted for later is
        // not missed.
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), readOnly ? QStringList{QStringLiteral("Le fichier des réglages « %1 » n'a pas été enregistré : il est en lecture seule.\n"
                                                                    "Les réglages changés ne sont pas gardés.").arg(settings)}
                                       : QStringList());
        if (readOnly) {
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before);
            kept.close();
        }

        // Cancelling the file dialog changes nothing.
        ChoixBase::chooseFile = [](QWidget *, const QString &) { return QString(); };
        // The address is compared and not the name, since a cancelled dialog must not close and
        // reopen the same file.
        Db::Database *open = SharedDatabase.get();
        w->detfic->click();
        QCOMPARE(SharedDatabase.get(), open);
        QCOMPARE(base("Chemin"), second);
        delete w;
        if (readOnly)
            QCOMPARE(::chmod(QFile::encodeName(settings).constData(), 0600), 0);
    }

    // A new name chosen here makes a file that only its owner can read, its journals too.
    void aNewFileChosenIsPrivate()
    {
        const QString path = QxTest::freshDir() + QStringLiteral("/nouvelle.db");
        QxTest::MsgRecorder rec;
        QxTest::ModalDriver drive([](QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("Valider"))->click(); });
        QxTest::UsualUmask umask;
        QPointer<ChoixBase> w = showChoixBase();
        ChoixBase::chooseFile = [&](QWidget *, const QString &) { return path; };
        w->detfic->click();
        QCOMPARE(rec.texts().value(0), QStringLiteral("Voulez vous créer cette base de donnée ?\n") + path);
        QVERIFY(DatabaseReady);
        // In WAL mode SQLite keeps -wal and -shm beside the database, and -wal can hold rows not
        // yet copied into the main file, so its mode matters as much. The loop runs while the
        // database is open, because SQLite normally removes both files at the last close.
        for (const char *suffix : {"", "-wal", "-shm"})
            QCOMPARE(QxTest::fileMode(path + QLatin1String(suffix)), 0600);
        delete w;
        // The flag is global; left on, it would tell the next test that its database is new.
        DatabaseJustCreated = false;
    }

    void aFileThatCannotOpenGoesBack_data()
    {
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("another file") << false;
        QTest::newRow("the same file again") << true;
    }
    // The user picks a file that does not exist and declines to create it. In the first row the
    // chooser returns to the database that was open. In the second the path to go back to is the
    // absent one itself, so the setting is restored but no database is ready.
    void aFileThatCannotOpenGoesBack()
    {
        QFETCH(bool, sameFile);
        const QString previous = sameFile ? QxTest::freshDir() + QStringLiteral("/absent.db") : newFile(QStringLiteral("Avant"));
        const QString missing = sameFile ? previous : QxTest::freshDir() + QStringLiteral("/absent.db");
        setBase("Chemin", previous);
        QxTest::MsgRecorder rec;
        if (!sameFile)
            QVERIFY(Connection::OpenDatabase(false));
        QPointer<ChoixBase> w = showChoixBase();
        ChoixBase::chooseFile = [&](QWidget *, const QString &) { return missing; };
        // Where the old path is absent too, going back meets the same question again, which takes
        // a second No.
        rec.answer(Msg::ResNo); // no creation
        if (sameFile)
            rec.answer(Msg::ResNo);
        w->detfic->click();
        QCOMPARE(w->NomFic->text(), previous);
        QCOMPARE(base("Chemin"), previous);
        QCOMPARE(AccessDatabasePath, previous);
        QCOMPARE(base("ODBC"), QString()); // the stored road is given back
        QCOMPARE(DatabaseReady, !sameFile);
        QCOMPARE(w->Description->isEnabled(), !sameFile);
        QCOMPARE(bool(SharedDatabase), !sameFile);
        if (!sameFile)
            QCOMPARE(w->Description->text(), QStringLiteral("Avant"));
        // SQLite can create a file just by opening it, so this checks that the refusal left no
        // empty one behind.
        QVERIFY(!QFile::exists(missing));
        delete w;
    }

    void validerReconnectsAndWritesTheDescription()
    {
        const QString path = newFile(QStringLiteral("Avant"));
        setBase("Chemin", path);
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::OpenDatabase(false));
        Hooks hooks;
        QPointer<ChoixBase> w = showChoixBase();
        w->Description->setText(QStringLiteral("L'agence"));
        // A close request while validating is refused.
        hooks.during = [&] { QVERIFY(!w->close()); };
        w->Valider->click();
        QCOMPARE(hooks.jeReviens, 1);
        QVERIFY(rec.contains(QStringLiteral("Impossible de valider")));
        QCOMPARE(DatabaseDescription, QStringLiteral("L'agence"));
        QVERIFY(w.isNull() || !w->isVisible());
        QCOMPARE(hooks.activer, 1);
        QVERIFY(!DatabaseChoiceOpen);
        // Read through the connection Valider reopened, which shows that the text is in the file
        // and not just in DatabaseDescription.
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select description from qx_description", rs));
        QCOMPARE(rs.text(0), QStringLiteral("L'agence"));
    }

    // A description another workstation wrote since the open is shown, and Valider unchanged
    // writes it back as it is.
    void descriptionChangedElsewhereIsShownAndKept()
    {
        const QString path = newFile(QStringLiteral("Avant"));
        setBase("Chemin", path);
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::OpenDatabase(false));
        QCOMPARE(DatabaseDescription, QStringLiteral("Avant"));
        {
            // A second connection plays the other workstation and goes out of scope before the
            // window opens. The row changes under a database that is already open, so the window
            // has to read it again rather than show the old DatabaseDescription.
            Db::DbError err;
            auto other = Db::openSqliteFile(path, QString(), false, &err);
            QVERIFY(other);
            QVERIFY(other->execute(Db::SqlStatement("update qx_description set description = 'Agence de Łódź 中', geslogin = 0, afflogin = 0")));
        }
        Hooks hooks;
        QPointer<ChoixBase> w = showChoixBase();
        QCOMPARE(w->Description->text(), QStringLiteral("Agence de Łódź 中"));
        QCOMPARE(DatabaseDescription, QStringLiteral("Agence de Łódź 中"));
        // The switch follows the afflogin 0 just written, where the file was made with 1.
        QVERIFY(!OfferUserList);
        w->Valider->click();
        QCOMPARE(hooks.jeReviens, 1);
        QCOMPARE(rec.count(), 0);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query("select description, afflogin from qx_description", rs));
        QCOMPARE(rs.text(0), QStringLiteral("Agence de Łódź 中"));
        QCOMPARE(rs.toInt(1), 0);
        // Left false, this global would reach the tests that follow.
        OfferUserList = true;
    }

    // Opened from the main window, the chooser sits over it; Enter in the file box validates,
    // Esc in it closes.
    void overItsWindowAndEnterValidates()
    {
        const QString path = newFile(QStringLiteral("Base"));
        setBase("Chemin", path);
        QxTest::MsgRecorder rec;
        QVERIFY(Connection::OpenDatabase(false));
        Hooks hooks;
        QWidget main;
        main.setGeometry(60, 40, 700, 520); // on the screen, away from its corner
        main.show();
        // The owner is set just before get() and cleared right after, ahead of show(): main has to
        // be known at the moment the window is made.
        WindowRefs::owner() = &main;
        DatabaseChoiceOpen = true;
        QPointer<ChoixBase> w = ChoixBaseInstance.get();
        WindowRefs::owner() = nullptr;
        w->show();
        QVERIFY(QxTest::waitExposed(w));
        QVERIFY((w->frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 2);
        w->activateWindow();
        w->NomFic->setFocus();
        QTest::keyClick(w->NomFic, Qt::Key_Return);
        QCOMPARE(hooks.jeReviens, 1);
        QVERIFY(w.isNull() || !w->isVisible());
        QVERIFY(!DatabaseChoiceOpen);
        // Deferred deletions wait for an event loop, and none is running here. They are sent by
        // hand so that the window is gone before main, a local, is destroyed.
        ChoixBaseInstance.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void validerReconnectsOnlyWhenThereIsSomethingToOpen_data()
    {
        QTest::addColumn<bool>("odbcOption");
        QTest::addColumn<int>("reconnections");
        QTest::newRow("file option, no path") << false << 0;
        QTest::newRow("odbc option, nothing stored") << true << 1;
    }
    // With the file option and no path there is nothing to open, so Valider stores 0 and closes.
    // The ODBC option counts as something to open even with no source stored: the reconnection is
    // tried once, and SharedDatabase stays null.
    void validerReconnectsOnlyWhenThereIsSomethingToOpen()
    {
        QFETCH(bool, odbcOption);
        QFETCH(int, reconnections);
        QxTest::MsgRecorder rec;
        Hooks hooks;
        QPointer<ChoixBase> w = showChoixBase();
        if (odbcOption)
            w->OptionODBC->click();
        w->Valider->click();
        QCOMPARE(hooks.jeReviens, reconnections);
        QCOMPARE(base("ODBC"), odbcOption ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(!SharedDatabase);
        QVERIFY(w.isNull() || !w->isVisible());
    }
};
QX_TEST(TestChoixBase)

class TestListODBC : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::freshSettings(); }

    void listsServerAndMySqlSourcesOnly()
    {
        OdbcIni ini(QStringLiteral("[pg]\nDriver=PostgreSQL Unicode\n[srv]\nDriver=SQL Server\n[odbc17]\nDriver=ODBC Driver 17 for SQL Server\n"
                                   "[lower]\nDriver=sql server native\n[my]\nDriver=MYSQL ODBC 5.1 Driver\n[maria]\nDriver=MariaDB Unicode\n"));
        setBase("DSN Name", "MY");
        setBase("Utilisateur", "moi");
        setBase("NomBase", "planning");
        Secrets::Store(QStringLiteral("Base"), QStringLiteral("Pass"), QStringLiteral("secret"));
        ListODBC w;
        w.show();
        QStringList names;
        for (int i = 0; i < w.ListDSN->count(); ++i)
            names << w.ListDSN->itemText(i);
        // The start of the driver name decides, whatever its case: sql server native is in, while
        // ODBC Driver 17 for SQL Server is out although it contains the words. PostgreSQL is out
        // as well, which leaves 4 of the 6 sources, in the order of the file.
        QCOMPARE(names, (QStringList{"srv", "lower", "my", "maria"}));
        QCOMPARE(w.TypeDSN->count(), 4);
        QCOMPARE(w.ListDSN->currentText(), QStringLiteral("my"));
        QCOMPARE(w.Lbl_Desc->text(), QStringLiteral("MYSQL ODBC 5.1 Driver"));
        QCOMPARE(w.NomUtil->text(), QStringLiteral("moi"));
        QCOMPARE(w.MdpUtil->text(), QStringLiteral("secret"));
        QCOMPARE(w.MdpUtil->echoMode(), QLineEdit::Password);
        QCOMPARE(w.NomBase->text(), QStringLiteral("planning"));
        // Esc in the first field leaves without storing.
        w.ListDSN->setFocus();
        QTest::keyClick(w.ListDSN, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(base("ODBC"), QString());
    }

    // A workstation in use has data sources of its own (the server road of the administration
    // page puts one in the system file): the tests' ODBC files read none of them, and still know
    // the drivers. The list tests, run on such a machine, find only the sources they made, whether
    // run by scripts/run-tests or alone (by ctest in build/): a program makes its own files then.
    void theTestsReadNoSourceOfTheMachine()
    {
        // odbcinst -j prints where unixODBC looks for its files, and sed keeps the path on the
        // DRIVERS line. That file is copied so that the imitation machine below knows the same
        // drivers.
        const QxTest::ScriptRun drivers = QxTest::runBash(QStringLiteral("odbcinst -j | sed -n 's/^DRIVERS\\.*: *//p'"), {});
        const QString machine = QxTest::freshDir(QStringLiteral("machine"));
        QVERIFY(QFile::copy(drivers.out.trimmed(), machine + QStringLiteral("/odbcinst.ini")));
        QFile system(machine + QStringLiteral("/odbc.ini"));
        QVERIFY(system.open(QIODevice::WriteOnly));
        system.write(QxTest::sourceFile(QStringLiteral("scripts/quibrix-odbc.ini")).toUtf8());
        system.close();
        const QString run = QxTest::freshDir(QStringLiteral("run"));
        // The script prints five parts divided by --: the sources seen outside the tests, the exit
        // code of this program run alone, the sources left after the isolation script, the
        // drivers, and the output of an isolated run. ODBCSYSINI points unixODBC at the machine
        // folder. The two functions are passed by name, so renaming one has to be followed here,
        // and this test must stay out of that list or the program would keep starting itself.
        const QxTest::ScriptRun seen = QxTest::runBash(
            QStringLiteral("odbcinst -q -s | grep '^\\['; echo --; "
                           "env -u QX_TEST_ODBC -u ODBCINI \"$TESTS\" -class TestListODBC listsServerAndMySqlSourcesOnly noSourceOfThoseDriversCloses"
                           " >\"$RUN/alone.log\" 2>&1; echo \"alone $?\"; echo --; "
                           "set -- \"$RUN\"; eval \"$ISOLATE\"; odbcinst -q -s | grep '^\\['; echo --; "
                           "odbcinst -q -d; echo --; \"$TESTS\" -class TestListODBC listsServerAndMySqlSourcesOnly noSourceOfThoseDriversCloses"),
            {QStringLiteral("ODBCSYSINI=") + machine, QStringLiteral("ISOLATE=") + QxTest::sourceFile(QStringLiteral("scripts/test-odbc-env")),
             QStringLiteral("RUN=") + run, QStringLiteral("TESTS=") + QCoreApplication::applicationFilePath()});
        const QStringList parts = seen.out.split(QStringLiteral("--\n"));
        QVERIFY2(parts.value(0).contains(QStringLiteral("[quibrix]\n")), qPrintable(parts.value(0))); // the machine's, outside the tests
        QFile alone(run + QStringLiteral("/alone.log"));
        QVERIFY(alone.open(QIODevice::ReadOnly));
        QVERIFY2(parts.value(1) == QStringLiteral("alone 0\n"), alone.readAll().constData());
        QCOMPARE(parts.value(2), QString());
        QVERIFY2(parts.value(3).contains(QStringLiteral("[MariaDB Unicode]")), qPrintable(parts.value(3)));
        // The exit code is that of the script's last command, the isolated run, whose output is
        // part 4.
        QVERIFY2(seen.exitCode == 0, qPrintable(parts.value(4)));
    }

    void storedSourceNoLongerDefinedOrNoneStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("user");
        QTest::newRow("no longer defined") << "ancienne" << "moi";
        QTest::newRow("none stored") << "" << "";
    }
    // A stored source that is no longer defined gives way to the first one in the list, but the
    // stored user name is kept. With no source stored, the user box stays empty even though
    // Utilisateur holds moi.
    void storedSourceNoLongerDefinedOrNoneStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, user);
        OdbcIni ini(QStringLiteral("[srv]\nDriver=SQL Server\n[maria]\nDriver=MariaDB Unicode\n"));
        setBase("DSN Name", stored);
        setBase("Utilisateur", "moi");
        ListODBC w;
        w.show();
        QCOMPARE(w.ListDSN->currentText(), QStringLiteral("srv"));
        QCOMPARE(w.Lbl_Desc->text(), QStringLiteral("SQL Server"));
        QCOMPARE(w.NomUtil->text(), user);
    }

    void noSourceOfThoseDriversCloses()
    {
        OdbcIni ini(QStringLiteral("[pg]\nDriver=PostgreSQL Unicode\n[acc]\nDriver=Microsoft Access Driver\n"));
        QxTest::MsgRecorder rec;
        ListODBC w;
        w.show();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Aucun ODBC de défini"));
        QCOMPARE(rec.messages()[0].title, QStringLiteral("Désolé"));
        QCOMPARE(rec.messages()[0].icon, int(Msg::Information));
        // The message is there as soon as show() returns, while the closing may follow from the
        // event loop, so it is waited for.
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(base("ODBC"), QString());
    }

    // Testing a source and using it are kept apart. A successful test stores the source and its
    // login, but the running switches change only when the chooser's Valider opens it. The row 0,
    // 0, 1 has zeros where user management and the user list are switched on below, so values
    // applied too early would show.
    void testedSourceIsStoredButTheRunningSwitchesStay()
    {
        QX_REQUIRE_MARIADB();
        QString name;
        QVERIFY(QxTest::openFreshMariaDb(&name, false));
        QVERIFY(SharedDatabase->execute("create table qx_description (description varchar(80), geslogin smallint, afflogin smallint, blocauto integer null)"));
        QVERIFY(SharedDatabase->execute("insert into qx_description values ('Serveur', 0, 0, 1)"));
        QxTest::closeSharedDatabase();
        DatabaseDescription = QStringLiteral("Base en cours");
        UserManagementOn = true;
        OfferUserList = true;

        setBase("DSN Name", qEnvironmentVariable("QX_TEST_MARIADB_DSN"));
        QxTest::MsgRecorder rec;
        QPointer<ChoixBase> choix = new ChoixBase;
        choix->show();
        // Btn_ODBC is disabled under the file option, and click() on a disabled button does
        // nothing, so the option comes first.
        choix->OptionODBC->click();
        int step = 0;
        // A semicolon separates the parts of an ODBC connection string, so this password also
        // tries a character with a meaning of its own there. The error text must not repeat it.
        const QString wrong = QStringLiteral("pas;bon");
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *l = qobject_cast<ListODBC *>(w);
            QVERIFY(l);
            QCOMPARE(ModalDepth, 1);
            QCOMPARE(ListODBCInstance, l);
            l->NomBase->setText(name);
            l->NomUtil->setText(qEnvironmentVariable("QX_TEST_MARIADB_USER"));
            // A failed test stores nothing and leaves the window open.
            l->MdpUtil->setText(wrong);
            l->Valider->click();
            // step counts how many clicks the driver got past, since a failed check leaves the
            // lambda but not the test.
            ++step;
            QVERIFY(l->isVisible());
            QVERIFY(!rec.messages().last().text.contains(wrong));
            QCOMPARE(base("ODBC"), QString()); // neither the option nor a failed test stores the road
            QCOMPARE(base("NomBase"), QString());
            l->MdpUtil->setText(qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD"));
            l->Valider->click();
            ++step;
        });
        choix->Btn_ODBC->click();
        QCOMPARE(step, 2);
        QCOMPARE(ModalDepth, 0);
        QVERIFY(!ListODBCInstance);
        QCOMPARE(rec.messages().last().text, QStringLiteral("Connexion réussie sur la base - ") + name);
        QCOMPARE(rec.messages().last().title, QStringLiteral("Félicitations"));
        QCOMPARE(base("Driver"), QStringLiteral("MariaDB Unicode"));
        QCOMPARE(base("NomBase"), name);
        QCOMPARE(base("Utilisateur"), qEnvironmentVariable("QX_TEST_MARIADB_USER"));
        QCOMPARE(Secrets::Load(QStringLiteral("Base"), QStringLiteral("Pass")), qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD"));
        QVERIFY(base("Pass") != qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD"));
        QCOMPARE(choix->Description->text(), QStringLiteral("Serveur"));
        QVERIFY(choix->NomODBC->text().contains(name));
        // Nothing of the running connection changed before the new source is opened.
        QCOMPARE(DatabaseDescription, QStringLiteral("Base en cours"));
        QVERIFY(UserManagementOn && OfferUserList);

        // Valider opens it; its description row then applies.
        Hooks hooks;
        choix->Valider->click();
        QCOMPARE(hooks.jeReviens, 1);
        QVERIFY(SharedDatabase);
        QVERIFY(IsMySqlDatabase);
        QCOMPARE(SharedDatabase->databaseName(), name);
        QCOMPARE(DatabaseDescription, QStringLiteral("Serveur"));
        // The stored 0, 0, 1 now applies: no user management, no user list, past tasks locked.
        QVERIFY(!UserManagementOn && !OfferUserList && AutoLockPastTasks);
        QxTest::closeSharedDatabase();
    }

    // The running connection's server stopped (a node down) while another source is tested:
    // the test says its own answer, and the loss is still told for the running connection.
    void aTestWhileTheRunningServerIsLostGivesItsOwnAnswer()
    {
        QX_REQUIRE_MARIADB();
        QString name;
        QVERIFY(QxTest::openFreshMariaDb(&name, false));
        QVERIFY(SharedDatabase->execute("create table qx_description (description varchar(80), geslogin smallint, afflogin smallint, blocauto integer null)"));
        QVERIFY(SharedDatabase->execute("insert into qx_description values ('Autre nœud', 0, 0, 0)"));
        QxTest::ServerOutage outage;
        QVERIFY(outage.ready());
        QVERIFY(outage.down());
        Db::Recordset rs;
        // This failing query is followed by connectionTrouble() being set. In that state
        // Msg::MsgBox shows the lost-server text in place of the one passed in, as the end of the
        // test proves, and the messages of ListODBC must not be replaced that way.
        QVERIFY(!SharedDatabase->query(Db::SqlStatement("select description from qx_description"), rs));
        QVERIFY(SharedDatabase->connectionTrouble());

        QxTest::MsgRecorder rec;
        {
            OdbcIni ini(QStringLiteral("[pg]\nDriver=PostgreSQL Unicode\n"));
            ListODBC none;
            none.show();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("Aucun ODBC de défini")});
            rec.clear();
        }
        setBase("DSN Name", qEnvironmentVariable("QX_TEST_MARIADB_DSN"));
        ListODBC w;
        w.show();
        w.NomBase->setText(name);
        w.NomUtil->setText(qEnvironmentVariable("QX_TEST_MARIADB_USER"));
        w.MdpUtil->setText(QStringLiteral("pas bon"));
        w.Valider->click();
        QCOMPARE(rec.count(), 1);
        // A wrong password has to give the tested source's own refusal, not the text about the
        // lost server.
        QVERIFY2(rec.messages()[0].text != Db::serverNotAnswering(), qPrintable(rec.messages()[0].text));
        QVERIFY(w.isVisible());

        w.MdpUtil->setText(qEnvironmentVariable("QX_TEST_MARIADB_PASSWORD"));
        w.Valider->click();
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages()[1].text, QStringLiteral("Connexion réussie sur la base - ") + name);
        QCOMPARE(rec.messages()[1].title, QStringLiteral("Félicitations"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(w.testSucceeded);
        QCOMPARE(w.testedDescription, QStringLiteral("Autre nœud"));
        QCOMPARE(base("NomBase"), name);

        // The running connection's next failure is told as before.
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture"));
        QCOMPARE(rec.count(), 3);
        // The text passed in was another one, so the successful test of the second connection did
        // not clear the trouble of the running one.
        QCOMPARE(rec.messages()[2].text, Db::serverNotAnswering());
        QxTest::closeSharedDatabase();
    }
};
QX_TEST(TestListODBC)
#include "test_choixbase.moc"
