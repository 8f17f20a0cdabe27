/*
 * Exercises the settings window and the new-database assistant by driving the real widgets, then
 * reading back the stored settings, the stored secrets, the database rows and the global
 * variables. Both windows are reached through shared instance holders, so a test releases the
 * holder whenever it needs a window that reads everything again. Message boxes are recorded
 * instead of answered by hand, modal dialogs are filled in by a driver, and calls to the main
 * window are counted. Fresh settings and a fresh database isolate the tests, but globals such as
 * the display mode and the entity terms outlive a test, so they are put back by hand.
 */
#include "tests/support/testsupport.h"
#include "tests/support/testdb.h"
#include "tests/shell/test_principal_fixture.h"
#include "core/connection/connection.h"
#include "core/openers.h"
#include "core/connection/passworddialogs.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/sharedstate.h"
#include "settings/frm_aidparam.h"
#include "settings/frmparam.h"
#include "settings/newdatabase.h"
#include "settings/workstationsettings.h"
#include "shell/adminseed.h"
#include "shell/entityterms.h"
#include "core/modal.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// These two go through the same store the windows use, so a test can plant a raw value before
// opening a window and see exactly what a save wrote. The key names are read as Latin-1.
QString util(const char *name, const QString &def = QString()) { return Module1::ReadRegistryValue(QStringLiteral("UTIL"), QString::fromLatin1(name), def); }
void setUtil(const char *name, const QString &v) { Module1::WriteRegistryValue(QStringLiteral("UTIL"), QString::fromLatin1(name), v); }

// Returns -1 when the query fails, so a missing table is not mistaken for an empty one: an
// expected 0 means that the table exists and holds no row. The table name goes into the SQL as it
// is, so pass only fixed names.
qint64 count(const QString &table)
{
    Db::Recordset rs;
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select count(*) from ") + table), rs) || rs.recordCount() == 0)
        return -1;
    return rs.toInt(0);
}

// Gives the raw text, so that a test can search it for values that must not appear in the clear. A
// file that cannot be opened gives an empty string; in secrets() the permission check that follows
// fails if there is no file at all.
QString settingsFileText()
{
    QFile f(Module1::SettingsFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Counts the main window's procedures that the settings window and the assistant call.
struct Hooks {
    int changeAff = 0, relire = 0, activer = 0, jeReviens = 0;
    // The registered functions capture this object's address, so a Hooks has to stay in place,
    // uncopied, for as long as they are registered.
    Hooks()
    {
        Openers::set<Openers::Kind::Redisplay>([this] { ++changeAff; });
        Openers::set<Openers::Kind::RereadTimers>([this] { ++relire; });
        Openers::set<Openers::Kind::TakeInput>([this] { ++activer; });
        Openers::set<Openers::Kind::Reconnect>([this] { ++jeReviens; });
    }
    // Replaces the functions with empty ones before the counters vanish. The local Hooks of a test
    // is already gone when cleanup() releases the window, so a function left behind would then
    // write to dead memory.
    ~Hooks()
    {
        Openers::set<Openers::Kind::Redisplay>({});
        Openers::set<Openers::Kind::RereadTimers>({});
        Openers::set<Openers::Kind::TakeInput>({});
        Openers::set<Openers::Kind::Reconnect>({});
    }
};

} // namespace

// Each test starts from empty settings and a new SQLite database that holds the administrator
// account. A test that needs stored values must write them before it first calls
// FrmParamInstance.get() and show().
class TestFrmParam : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. The settings are emptied
    // first and the database opened next, because the administrator row needs an open database.
    // The entity terms are globals, so a term changed by an earlier test has to be reset here.
    void init()
    {
        QxTest::freshSettings();
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(lecturesbase::EnsureAdministrators());
        EntityTerms::SetDefaults();
    }
    // Runs even when a check in the test has failed. The window goes before the database, so that
    // it is not left alive without the connection it works on.
    void cleanup()
    {
        FrmParamInstance.release();
        QxTest::closeSharedDatabase();
    }

    // A workstation without any value shows the defaults, and validating stores them.
    void firstUse()
    {
        QxTest::MsgRecorder rec;
        Hooks hooks;
        // Set by hand because no main window opened the form. The form has to clear it on closing,
        // which is how the end of this test knows that the save went through.
        SettingsFormOpen = true;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        QVERIFY(w->Activated);
        QCOMPARE(w->windowTitle(), QStringLiteral("Paramétrages de l'application"));
        QCOMPARE(w->DurPan->currentText(), QStringLiteral("2 sec"));
        QVERIFY(w->OuvAuto[0]->isChecked());
        QCOMPARE(w->OuvAuto[0]->text(), QStringLiteral("Liste des Clients"));
        QCOMPARE(w->Scrutation->currentText(), QStringLiteral("30s"));
        for (int i = 0; i < 4; ++i) {
            // With no shortcut ticked the key lists are disabled, yet they already hold a choice:
            // the first shows A, and validating stores that as 65.
            QVERIFY(!w->Raccourci[i]->isChecked());
            QVERIFY(!w->ToucheRacc[i]->isEnabled());
        }
        QCOMPARE(w->ToucheRacc[0]->currentText(), QStringLiteral("A"));
        // Enabled states are checked with the right tab in front, since controls on the other tabs
        // are disabled. The mail server box is therefore off here because the default mail program
        // is chosen, not because of the tab.
        w->SSTab1->setCurrentIndex(4);
        QVERIFY(!w->AutMail->isChecked());
        QVERIFY(w->MessDefaut->isChecked());
        QVERIFY(!w->ServSMTP->isEnabled());
        QCOMPARE(w->NbJoursPlan->text(), QStringLiteral("4"));
        QCOMPARE(w->LargPixHTML->text(), QStringLiteral("1024"));
        w->SSTab1->setCurrentIndex(5);
        // On its own tab this box still stays disabled, because the export choice it depends on is
        // not ticked; storedValues() shows it enabled once HTML1 is set.
        QVERIFY(!w->NbJoursPlan->isEnabled());
        QVERIFY(!w->DemAuto->isChecked());
        QVERIFY(w->ConnectAuto[1]->isChecked());
        w->SSTab1->setCurrentIndex(2);
        QVERIFY(!w->Mdp->isEnabled());
        w->SSTab1->setCurrentIndex(0);
        QCOMPARE(w->CodeUtil->currentText(), QStringLiteral("Admin"));
        QVERIFY(w->OptionAff[0]->isChecked());
        // Index 4 is the task entry. Its default gender is feminine, so the article list beside it
        // starts with "La".
        QCOMPARE(w->remplacementsing[4]->text(), QStringLiteral("Tâche"));
        QCOMPARE(w->lbl_genre[4]->currentText(), QStringLiteral("Féminin"));
        QCOMPARE(w->lbl_voyelle[4]->itemText(0), QStringLiteral("La"));
        QCOMPARE(w->SSTab1->currentIndex(), 0);
        QVERIFY(rec.messages().isEmpty());
        // Goes through the six tabs to save a picture of each. It also shows that merely visiting
        // the tabs leaves the values alone, since the stored results are checked afterwards.
        for (int t = 0; t < 6; ++t) {
            w->SSTab1->setCurrentIndex(t);
            QxTest::saveWindowPicture(w, QStringLiteral("frmparam_%1").arg(t));
        }
        w->Valider->click();
        // Retries while events are processed, so the check passes whether the form closes during
        // the click or shortly after it.
        QTRY_VERIFY(!SettingsFormOpen);
        // The lists show words but numbers are stored: "2 sec" becomes 2, "30s" becomes 30, the
        // key A becomes its code 65 and the first display option becomes 0.
        QCOMPARE(util("pan"), QStringLiteral("2"));
        QCOMPARE(util("Messages"), QStringLiteral("30"));
        QCOMPARE(util("Touche0"), QStringLiteral("65"));
        QCOMPARE(util("presentation"), QStringLiteral("0"));
        QCOMPARE(PresentationMode, 0);
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto")), QStringLiteral("0"));
        // One save must ask the main window exactly once to redraw and once to reread its timers.
        QCOMPARE(hooks.changeAff, 1);
        QCOMPARE(hooks.relire, 1);
        // The save has set this global to 0. It is put back to 1 so that the tests that follow do
        // not inherit the choice, and the other tests that save end in the same way.
        PresentationMode = 1;
    }

    // Without user management there is no login to choose: no user list is read, and the
    // automatic login is switched off.
    void withoutUserManagement()
    {
        // The description row is replaced by one with geslogin at 0, and the users are removed as
        // well, so the window has to open without a message even though there is no user to list.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("delete from qx_description"))));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("insert into qx_description (description, geslogin, afflogin) values ('/', 0, 1)"))));
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("delete from qx_utilisateurs"))));
        // Automatic login and a password are stored first; otherwise finding them off and empty
        // after the save would prove nothing.
        Module1::WriteRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto"), QStringLiteral("1"));
        Secrets::Store(QStringLiteral("Connect"), QStringLiteral("Mdp"), QStringLiteral("x"));
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        QVERIFY(w->Activated);
        QVERIFY(w->Frm_Menu[2]->isHidden());
        // The window must not even load the stored login and password when the login group is
        // hidden. The save then erases the password instead of keeping it.
        QVERIFY(w->StoredLogin.isEmpty() && w->StoredPassword.isEmpty());
        w->Valider_Click();
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto")), QStringLiteral("0"));
        QVERIFY(Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Mdp")).isEmpty());
        QVERIFY(rec.messages().isEmpty());
        // Both globals are put back for the tests that follow.
        UserManagementOn = true;
        PresentationMode = 1;
    }

    // Plants valid, out-of-range and malformed values, checks how the window reads them, then
    // saves and checks that the stored text has been replaced by clean values.
    void storedValues()
    {
        // No duration matches 9, so the list falls back to "Non" and the save writes 0.
        setUtil("pan", QStringLiteral("9"));
        // Only the leading digits count: "120x" is read as 120, shown as "2 min" and written back
        // as "120".
        setUtil("Messages", QStringLiteral("120x"));
        // There is no start view 5, so the first option is chosen and 0 is saved.
        setUtil("ouv", QStringLiteral("5"));
        setUtil("Touche0", QStringLiteral("66"));
        // 66 is the code of B and is kept. 7 is not the code of an offered key, so the list falls
        // back to A and the save writes 65.
        setUtil("Touche1", QStringLiteral("7"));
        // The two kinds of tick box read a stored 2 differently. The shortcut counts it as ticked
        // and saves 1, while the export type below counts it as not ticked and saves 0.
        setUtil("Racc2", QStringLiteral("2"));
        setUtil("HTML1", QStringLiteral("1"));
        setUtil("HTML3", QStringLiteral("2"));
        Module1::WriteRegistryValue(QStringLiteral("Mail"), QStringLiteral("TypeMess"), QStringLiteral("1"));
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        QCOMPARE(w->DurPan->currentText(), QStringLiteral("Non"));
        QCOMPARE(w->Scrutation->currentText(), QStringLiteral("2 min"));
        QVERIFY(w->OuvAuto[0]->isChecked());
        QCOMPARE(w->ToucheRacc[0]->currentText(), QStringLiteral("B"));
        QCOMPARE(w->ToucheRacc[1]->currentText(), QStringLiteral("A"));
        // The shortcuts tab has to be in front before the enabled states mean anything. Shortcut 2
        // is ticked, so its key list is enabled; shortcut 1 is not, so its list stays disabled.
        w->SSTab1->setCurrentIndex(3);
        QVERIFY(w->Raccourci[2]->isChecked());
        QVERIFY(w->ToucheRacc[2]->isEnabled());
        QVERIFY(!w->ToucheRacc[1]->isEnabled());
        w->SSTab1->setCurrentIndex(5);
        QVERIFY(w->TypeExp[1]->isChecked());
        QVERIFY(w->NbJoursPlan->isEnabled());
        QVERIFY(!w->TypeExp[3]->isChecked());
        w->SSTab1->setCurrentIndex(4);
        QVERIFY(w->AutMail->isChecked());
        QVERIFY(!w->MessDefaut->isChecked());
        QVERIFY(w->ServSMTP->isEnabled());
        QVERIFY(!w->NbJoursPlan->isEnabled()); // the other tabs are out of reach

        // The dependent controls follow.
        w->MessDefaut->setChecked(true);
        // The two mail choices exclude each other in both directions: ticking either one unticks
        // the other, and the server fields follow.
        QVERIFY(!w->AutMail->isChecked());
        QVERIFY(!w->PassSMTP->isEnabled());
        w->AutMail->setChecked(true);
        QVERIFY(!w->MessDefaut->isChecked());
        w->SSTab1->setCurrentIndex(2);
        w->ConnectAuto[0]->setChecked(true);
        QVERIFY(w->Mdp->isEnabled());
        // Choosing the second gender rebuilds the article list at once: entry 0 becomes "La",
        // while entry 1 is the elided "L'".
        w->lbl_genre[1]->setCurrentIndex(1);
        QCOMPARE(w->lbl_voyelle[1]->itemText(0), QStringLiteral("La"));
        QCOMPARE(w->lbl_voyelle[1]->itemText(1), QStringLiteral("L'"));
        w->SSTab1->setCurrentIndex(5);
        w->TypeExp[1]->setChecked(false);
        QVERIFY(!w->NbJoursPlan->isEnabled());
        // Sets automatic login back to "Non" before the save, so that the login choice made above
        // only tests the password box.
        w->ConnectAuto[1]->setChecked(true);

        w->Valider_Click();
        QCOMPARE(util("pan"), QStringLiteral("0"));
        QCOMPARE(util("Messages"), QStringLiteral("120"));
        QCOMPARE(util("ouv"), QStringLiteral("0"));
        QCOMPARE(util("Touche1"), QStringLiteral("65"));
        QCOMPARE(util("Racc2"), QStringLiteral("1"));
        QCOMPARE(util("HTML3"), QStringLiteral("0"));
        QVERIFY(rec.messages().isEmpty());
        PresentationMode = 1;
    }

    // The ports follow finer rules than the plain number boxes. An empty SMTP port gives the
    // default 25, but text without a digit gives an empty box. A lone "0" is emptied, while "00"
    // is kept. Blanks and letters are dropped, so "2 5a" becomes "25". The proxy port has no
    // default, so an empty box stays empty.
    void numberBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("empty port") << "PortSMTP" << "" << "25";
        QTest::newRow("port 0") << "PortSMTP" << "0" << "";
        QTest::newRow("port 00") << "PortSMTP" << "00" << "00";
        QTest::newRow("port with letters") << "PortSMTP" << "2 5a" << "25";
        QTest::newRow("port without digits") << "PortSMTP" << "ab" << "";
        QTest::newRow("empty proxy") << "ProxySMTP" << "" << "";
        QTest::newRow("proxy 0") << "ProxySMTP" << "0" << "";
        QTest::newRow("proxy 80a") << "ProxySMTP" << "80a" << "80";
        QTest::newRow("width") << "LargPixHTML" << "1 02" << "102";
        QTest::newRow("days") << "NbJoursPlan" << "x" << "";
    }
    // Only the two port boxes have a check of their own. The other names in the table, the width
    // and the number of days, share the check that just keeps the digits.
    void numberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        const QString out = box == QLatin1String("PortSMTP") ? WorkstationSettings::CheckedSmtpPort(typed)
                      : box == QLatin1String("ProxySMTP") ? WorkstationSettings::CheckedProxyPort(typed)
                                                          : WorkstationSettings::CheckedDigits(typed);
        QCOMPARE(out, left);
    }

    // Enter moves on and Esc back in the window's fields; the folder boxes and the start
    // option keep both keys to themselves.
    void keys_data()
    {
        // The tab number belongs to each row because the field must be visible and enabled before
        // it can take the focus.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("moves");
        QTest::newRow("Enter in a title") << 0 << "TxtTitreLibre" << int(Qt::Key_Return) << true;
        QTest::newRow("Esc in a title") << 1 << "TitreDonnee" << int(Qt::Key_Escape) << true;
        QTest::newRow("keypad Enter in a term") << 3 << "remplacementsing_2" << int(Qt::Key_Enter) << true;
        QTest::newRow("Enter in the images folder") << 5 << "NomFic" << int(Qt::Key_Return) << false;
        QTest::newRow("Esc in the documents folder") << 5 << "NomFicDoc" << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter on the start option") << 2 << "DemAuto" << int(Qt::Key_Return) << false;
    }
    // Puts the focus in the field, sends one key and compares the focus afterwards. The window
    // must stay open in all the cases, so neither Enter nor Esc may act as a validate or cancel
    // button.
    void keys()
    {
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(bool, moves);
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        w->SSTab1->setCurrentIndex(tab);
        // Lets the display and the tab change take effect before the visibility check and the
        // focus request.
        QApplication::processEvents();
        auto *from = w->findChild<QWidget *>(field);
        QVERIFY(from && from->isVisible() && from->isEnabled());
        from->setFocus(Qt::OtherFocusReason);
        // Asks the window for its focus child instead of asking the field whether it has the
        // focus, because the answer then does not depend on the desktop making the window active.
        QCOMPARE(w->focusWidget(), from);
        QTest::keyClick(from, Qt::Key(key));
        QVERIFY(w->isVisible());
        QCOMPARE(w->focusWidget() != from, moves);
    }

    // An automatic-login user deleted since: named, none chosen in its place, and kept with
    // its password by a save.
    void deletedAutomaticLoginUserKept()
    {
        // The fresh database holds no user named "parti", so the stored login points to nobody
        // from the start; nothing has to be deleted.
        Module1::WriteRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto"), QStringLiteral("1"));
        Secrets::Store(QStringLiteral("Connect"), QStringLiteral("Login"), QStringLiteral("parti"));
        Secrets::Store(QStringLiteral("Connect"), QStringLiteral("Mdp"), QStringLiteral("mot"));
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cet élément enregistré n'existe plus :\n"
                                                         "- Utilisateur de la connexion automatique : parti")});
        QVERIFY(w->ConnectAuto[0]->isChecked());
        // An index of -1 means that no user is selected. Falling back to the first entry would let
        // a plain save replace the stored login with another user's.
        QCOMPARE(w->CodeUtil->currentIndex(), -1);
        QCOMPARE(w->Mdp->text(), FrmParam::StoredSecretPlaceholder());
        w->Valider_Click();
        // Still one message after the save: the warning belongs to opening the window and is not
        // repeated.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Login")), QStringLiteral("parti"));
        QCOMPARE(Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Mdp")), QStringLiteral("mot"));
        QCOMPARE(Module1::ReadRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto")), QStringLiteral("1"));
        PresentationMode = 1;
    }

    // Secrets never show and never reach the settings file in the clear.
    void secrets()
    {
        Module1::WriteRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto"), QStringLiteral("1"));
        Secrets::Store(QStringLiteral("Connect"), QStringLiteral("Login"), QStringLiteral("Admin"));
        // The accented and Greek letters check that secrets survive storage as Unicode. Both
        // secrets also contain the plain word "secret", so one search of the settings file covers
        // both, however the other letters are encoded.
        Secrets::Store(QStringLiteral("Connect"), QStringLiteral("Mdp"), QStringLiteral("mot-Ø-secret"));
        Secrets::Store(QStringLiteral("Mail"), QStringLiteral("PasseSMTP"), QStringLiteral("smtp-Ω-secret"));
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        QVERIFY(w->ConnectAuto[0]->isChecked());
        // The box holds a fixed placeholder, not the secret. The save compares against it: an
        // untouched placeholder means keep, an empty box means erase, and other text is a new
        // secret.
        QCOMPARE(w->Mdp->text(), FrmParam::StoredSecretPlaceholder());
        QCOMPARE(w->PassSMTP->text(), FrmParam::StoredSecretPlaceholder());
        QCOMPARE(w->PassSMTP->echoMode(), QLineEdit::Password);
        // Unchanged placeholders keep the secrets.
        w->Valider_Click();
        QCOMPARE(Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Mdp")), QStringLiteral("mot-Ø-secret"));
        QCOMPARE(Secrets::Load(QStringLiteral("Mail"), QStringLiteral("PasseSMTP")), QStringLiteral("smtp-Ω-secret"));
        QCOMPARE(Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Login")), QStringLiteral("Admin"));
        const QString file = settingsFileText();
        QVERIFY(!file.contains(QStringLiteral("secret")));
        // The login name is stored as a secret too, so it must not be readable in the file either.
        QVERIFY(!file.contains(QStringLiteral("Admin")));
        // Qt reports the rights of the owner and those of the current user separately, so a file
        // with mode 0600 shows these four flags. The exact comparison also fails if the group or
        // others have a right.
        QVERIFY(QFileInfo(Module1::SettingsFilePath()).permissions() == (QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                         | QFileDevice::ReadUser | QFileDevice::WriteUser));

        // A typed secret replaces it; an emptied box clears it; "Non" clears the login.
        FrmParamInstance.release();
        // A new window is needed so that its boxes are filled from what was just saved and not
        // left over from the first one.
        w = FrmParamInstance.get();
        w->show();
        w->PassSMTP->setText(QStringLiteral("nouveau"));
        w->ConnectAuto[1]->setChecked(true);
        w->Valider_Click();
        QCOMPARE(Secrets::Load(QStringLiteral("Mail"), QStringLiteral("PasseSMTP")), QStringLiteral("nouveau"));
        QVERIFY(Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Mdp")).isEmpty());
        QVERIFY(Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Login")).isEmpty());
        FrmParamInstance.release();
        w = FrmParamInstance.get();
        w->show();
        w->PassSMTP->clear();
        w->Valider_Click();
        QVERIFY(Secrets::Load(QStringLiteral("Mail"), QStringLiteral("PasseSMTP")).isEmpty());
        QVERIFY(rec.messages().isEmpty());
        PresentationMode = 1;
    }

    // The start option is kept as a file at the startup path, so the test checks the file itself
    // and then whether a new window reads the option back from it.
    void startWithSystem()
    {
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        w->DemAuto->setChecked(true);
        w->Valider_Click();
        QVERIFY(QFileInfo(Module1::StartupEntryPath()).isFile());
        FrmParamInstance.release();
        w = FrmParamInstance.get();
        w->show();
        QVERIFY(w->DemAuto->isChecked());
        w->DemAuto->setChecked(false);
        w->Valider_Click();
        QVERIFY(!QFileInfo(Module1::StartupEntryPath()).exists());

        // Another program's entry of the same name: not ticked, and left alone.
        QFile other(Module1::StartupEntryPath());
        QVERIFY(other.open(QIODevice::WriteOnly));
        // The path is the program's own but the Exec line starts something else, so the box must
        // be judged by the content of the file and not by its existence.
        other.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/autre-programme\n");
        other.close();
        FrmParamInstance.release();
        w = FrmParamInstance.get();
        w->show();
        QVERIFY(!w->DemAuto->isChecked());
        // Saving with the box unticked removed the program's own entry a moment ago; here the same
        // save must leave the file in place.
        w->Valider_Click();
        QVERIFY(QFileInfo(Module1::StartupEntryPath()).isFile());
        PresentationMode = 1;
    }

    void folders()
    {
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        const QString dir = QxTest::freshDir();
        // The folder buttons are on this tab, and click() does nothing on a disabled button, so
        // the tab has to be in front first.
        w->SSTab1->setCurrentIndex(5);
        // ChooseFolder() gives access to a replaceable function. The original is kept and put
        // back, because the replacement below refers to the local dir and must not outlive this
        // test.
        FrmParam::FolderChooser saved = FrmParam::ChooseFolder();
        FrmParam::ChooseFolder() = [&](QWidget *, const QString &) { return dir; };
        w->detficDoc->click();
        // The window adds the final slash itself: the chooser returned the folder without one, and
        // the stored value has it too.
        QCOMPARE(w->NomFicDoc->text(), dir + QLatin1Char('/'));
        FrmParam::ChooseFolder() = [](QWidget *, const QString &) { return QString(); };
        w->detfic->click(); // cancelled: unchanged
        QVERIFY(w->NomFic->text().isEmpty());
        FrmParam::ChooseFolder() = saved;
        w->Valider_Click();
        QCOMPARE(util("Documents"), dir + QLatin1Char('/'));
        PresentationMode = 1;
    }

    // Words another workstation saved since this one opened the database are shown, and
    // Valider unchanged writes them back as they are.
    void definitionsChangedElsewhere()
    {
        // The second connection writes after the shared one was opened, so terms loaded earlier
        // would still say "Client". The window has to read the table again when it opens.
        std::unique_ptr<Db::Database> other = QxTest::openSecondConnection();
        QVERIFY(other);
        QVERIFY(other->execute(Db::SqlStatement(QStringLiteral(
            "insert into qx_remplacement (code, genre, voyelle, libsing, libplur) values ('Client', 0, 0, 'Patient Ø', 'Patients 中')"))));
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        QVERIFY(w->Activated);
        QCOMPARE(w->remplacementsing[1]->text(), QStringLiteral("Patient Ø"));
        QCOMPARE(w->RemplacementPlur[1]->text(), QStringLiteral("Patients 中"));
        // Opening the window refreshes the global terms as well as the boxes, so the rest of the
        // program sees the new words before a save.
        QCOMPARE(ClientTerms[0], QStringLiteral("Patient Ø"));
        w->Valider_Click();
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(rec.count(), 0);
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select libsing, libplur from qx_remplacement where code = 'Client'")), rs));
        // Exactly one row must remain: saving unchanged words may not add a second row for the
        // same code.
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(0), QStringLiteral("Patient Ø"));
        QCOMPARE(rs.text(1), QStringLiteral("Patients 中"));
        EntityTerms::SetDefaults();
        PresentationMode = 1;
    }

    // The definitions are saved together or not at all; the window then stays open.
    void definitions()
    {
        // Fills in terms and free fields, makes the first save fail by removing a table, then puts
        // the table back and saves the same window again. The accents, the Chinese characters and
        // the apostrophe check that text reaches the database unchanged.
        QxTest::MsgRecorder rec;
        Hooks hooks;
        FrmParam *w = FrmParamInstance.get();
        w->show();
        w->remplacementsing[4]->setText(QStringLiteral("Intervention Ł"));
        w->RemplacementPlur[4]->setText(QStringLiteral("Interventions Ł"));
        w->lbl_genre[4]->setCurrentIndex(0);
        w->lbl_voyelle[4]->setCurrentIndex(1);
        w->TxtTitreLibre->setText(QStringLiteral("Libres 中"));
        w->TxtLibre[0]->setText(QStringLiteral("l'origine"));
        w->TxtVisible[0]->setChecked(false);
        w->TxtDonnee[8]->setText(QStringLiteral("Remarque Ω"));

        // The terms and the free fields live in two tables. With the second one missing, the save
        // cannot be completed, and the terms must not be changed on their own.
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_donneeslibres"))));
        w->Valider_Click();
        QVERIFY(rec.contains(QStringLiteral("Erreur lors de la lecture des paramètres")));
        QVERIFY(w->isVisible());
        // The globals may only change once the database has accepted everything, so the old word
        // must still be there.
        QCOMPARE(TaskTerms[0], QStringLiteral("Tâche"));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select libsing from qx_remplacement where code = 'Tache'")), rs));
        // Either no row was ever written or it still has the old word; both show that the new one
        // was not kept.
        QVERIFY(rs.recordCount() == 0 || rs.text(0) == QStringLiteral("Tâche"));
        // What the user typed survives the failure, which lets the second click below succeed
        // without typing it again.
        QCOMPARE(w->remplacementsing[4]->text(), QStringLiteral("Intervention Ł"));

        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("create table qx_donneeslibres (typedonnee smallint, titre varchar(60), "
                                                                         "ch1 varchar(60), ch2 varchar(60), ch3 varchar(60), ch4 varchar(60), ch5 varchar(60), "
                                                                         "ch6 varchar(60), ch7 varchar(60), ch8 varchar(60), ch9 varchar(60))"))));
        rec.clear();
        w->Valider_Click();
        QVERIFY(rec.messages().isEmpty());
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(TaskTerms[0], QStringLiteral("Intervention Ł"));
        QCOMPARE(TaskTerms[3], QStringLiteral("1"));
        QCOMPARE(FreeFieldsTitle, QStringLiteral("Libres 中"));
        // Row 0 of this table holds the titles and row 1 their visibility, so the unticked first
        // field gives "0" in row 1. The indexes start at 0 while the columns start at ch1, so box
        // 8 ends up in ch9.
        QCOMPARE(FreeFieldDefs[0][0], QStringLiteral("l'origine"));
        QCOMPARE(FreeFieldDefs[1][0], QStringLiteral("0"));
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select ch9 from qx_donneeslibres where typedonnee = 0")), rs));
        QCOMPARE(rs.text(0), QStringLiteral("Remarque Ω"));
        EntityTerms::SetDefaults();
        PresentationMode = 1;
    }
};

// No database is opened in init(), because the tests of the assistant differ in what they need:
// some start from an existing file, others need no database at all.
class TestAssistant : public QObject {
    Q_OBJECT
private slots:
    void init() { QxTest::freshSettings(); }
    void cleanup()
    {
        Frm_AidParamInstance.release();
        QxTest::closeSharedDatabase();
    }

    // The limit itself is out of range: 24 hours becomes 23, and both 60 and 75 minutes become 59.
    // The result has two digits, so "9" gives "09" and "007" gives "07". A minus sign is dropped,
    // so "-5" gives "05", and an empty box counts as 0.
    void times_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("left");
        QTest::newRow("9") << "9" << 24 << "09";
        QTest::newRow("24") << "24" << 24 << "23";
        QTest::newRow("empty") << "" << 24 << "00";
        QTest::newRow("-5") << "-5" << 24 << "05";
        QTest::newRow("007") << "007" << 24 << "07";
        QTest::newRow("60 minutes") << "60" << 60 << "59";
        QTest::newRow("75 minutes") << "75" << 60 << "59";
        QTest::newRow("0 minutes") << "0" << 60 << "00";
    }
    void times()
    {
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QFETCH(QString, left);
        QCOMPARE(NewDatabase::NormalisedTime(typed, limit), left);
    }

    // Walks forward through the five pages and back again, checking which names hold the user on
    // the first page and that typed text survives the trip.
    void pages()
    {
        QxTest::MsgRecorder rec;
        Hooks hooks;
        NewDatabaseAssistantOpen = true;
        Frm_AidParam *w = Frm_AidParamInstance.get();
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Aide au paramétrage"));
        QCOMPARE(w->currentPage(), 0);
        QxTest::saveWindowPicture(w, QStringLiteral("frm_aidparam_0"));
        // Blank names, path separators, ".." and control characters would not give a usable file
        // name in the chosen folder. Each one must produce a single message and leave the first
        // page in front.
        for (const QString &name : {QStringLiteral("   "), QStringLiteral("/"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                    QStringLiteral(".."), QStringLiteral("a\tb")}) {
            rec.clear();
            w->TxtBase->setText(name);
            w->Suivant1->click();
            QCOMPARE(w->currentPage(), 0);
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.messages().first().title, QStringLiteral("Incomplet"));
        }
        rec.clear();
        // Outer blanks and accented letters are accepted, and the box keeps them as typed, as the
        // check after the return to page 0 shows.
        w->TxtBase->setText(QStringLiteral(" base Ø "));
        w->Suivant1->click();
        QCOMPARE(w->currentPage(), 1);
        QxTest::saveWindowPicture(w, QStringLiteral("frm_aidparam_1"));
        w->Suivant2->click();
        QCOMPARE(w->currentPage(), 2);
        QxTest::saveWindowPicture(w, QStringLiteral("frm_aidparam_2"));
        // The spin buttons act on the hours or the minutes of their own row.
        w->TxtHeures[0]->setText(QStringLiteral("23"));
        w->MinutesSelected = false;
        // The scroll bar serves as a pair of buttons with 1 as its resting value: 0 means up and 2
        // means down. Going up from 23 wraps to 00, and the bar must then return to 1, or the next
        // press in the same direction would not change its value.
        w->VscrollHeure[0]->setValue(0);
        QCOMPARE(w->TxtHeures[0]->text(), QStringLiteral("00"));
        QCOMPARE(w->VscrollHeure[0]->value(), 1);
        w->VscrollHeure[0]->setValue(2);
        QCOMPARE(w->TxtHeures[0]->text(), QStringLiteral("23"));
        w->MinutesSelected = true;
        w->TxtMinutes[5]->setText(QStringLiteral("00"));
        w->VscrollHeure[5]->setValue(2);
        QCOMPARE(w->TxtMinutes[5]->text(), QStringLiteral("59"));
        // Minutes wrap on their own: going down from 00 gives 59 and the hour stays at 14, with
        // nothing borrowed from it.
        QCOMPARE(w->TxtHeures[5]->text(), QStringLiteral("14"));
        w->Suivant3->click();
        QCOMPARE(w->currentPage(), 3);
        QxTest::saveWindowPicture(w, QStringLiteral("frm_aidparam_3"));
        w->Suivant4->click();
        QCOMPARE(w->currentPage(), 4);
        QxTest::saveWindowPicture(w, QStringLiteral("frm_aidparam_4"));
        w->Precedent5->click();
        w->Precedent4->click();
        w->Precedent3->click();
        w->Precedent2->click();
        QCOMPARE(w->currentPage(), 0);
        QCOMPARE(w->TxtBase->text(), QStringLiteral(" base Ø "));
        QVERIFY(rec.messages().isEmpty());
        // Closing without creating anything hands back to the main window.
        w->close();
        QCOMPARE(hooks.activer, 1);
        QCOMPARE(hooks.jeReviens, 1);
        QVERIFY(!NewDatabaseAssistantOpen);
    }

    // The whole road: a new file with the sample rows, the settings naming it.
    void creation()
    {
        QString oldPath;
        QVERIFY(QxTest::openFreshSqlite(&oldPath));
        // The settings name an existing database first, so that the later check on the path shows
        // a real change.
        Module1::WriteRegistryValue(Connection::BaseSection, QStringLiteral("Chemin"), oldPath);
        const QString dir = QxTest::freshDir();
        QxTest::MsgRecorder rec;
        Hooks hooks;
        Frm_AidParam *w = Frm_AidParamInstance.get();
        w->show();
        w->TxtBase->setText(QStringLiteral("essai Ø"));
        w->NomFic->setText(dir + QLatin1Char('/'));
        // Of the five task boxes one is emptied, one holds "/", which counts as no name, and one
        // has blanks to trim and an apostrophe to quote. Three tasks are therefore expected in the
        // new database.
        w->TxtTache[1]->clear();
        w->TxtTache[3]->setText(QStringLiteral("/"));
        w->TxtTache[4]->setText(QStringLiteral("  l'entretien  "));
        w->ChkJour[6]->setChecked(true);
        const QString path = w->newFilePath();
        // The path is the folder, the name and an added ".db"; the final slash of the folder is
        // not doubled.
        QCOMPARE(path, dir + QStringLiteral("/essai Ø.db"));
        // The password dialog is modal and would block Command2_Click(), so the driver has to be
        // in place before that call. It enters the same empty password twice and validates.
        QxTest::ModalDriver drive([](QWidget *d) {
            d->findChild<QLineEdit *>(QStringLiteral("MotDePasse_0"))->setText(QString());
            d->findChild<QLineEdit *>(QStringLiteral("MotDePasse_1"))->setText(QString());
            d->findChild<QPushButton *>(QStringLiteral("Valider"))->click();
        });
        // With an ordinary umask a new file would be readable by others, so the 0600 checked below
        // has to come from the program itself.
        QxTest::UsualUmask umask;
        w->Command2_Click();
        QCOMPARE(rec.texts().first(), QStringLiteral("Voulez vous créer cette base de donnée ?\n") + path);
        QCOMPARE(rec.count(), 1);
        // SQLite keeps recent pages in the -wal file and its index in the -shm file, so these need
        // the same restricted rights as the database.
        for (const char *suffix : {"", "-wal", "-shm"})
            QCOMPARE(QxTest::fileMode(path + QLatin1String(suffix)), 0600);
        QCOMPARE(Module1::ReadRegistryValue(Connection::BaseSection, QStringLiteral("Chemin")), path);
        QCOMPARE(count(QStringLiteral("qx_ressources")), qint64(7));
        QCOMPARE(count(QStringLiteral("qx_societes")), qint64(6));
        QCOMPARE(count(QStringLiteral("qx_taches")), qint64(3));
        QCOMPARE(count(QStringLiteral("qx_urgences")), qint64(2));
        Db::Recordset rs;
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select libelle, typeressource from qx_ressources order by noid")), rs));
        // Rows count from 0, so this is the sixth of the seven resources.
        rs.move(5);
        QCOMPARE(rs.text(0), QStringLiteral("Matériel 1"));
        QCOMPARE(rs.toInt(1), qint64(1));
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select noidtache, libtache from qx_taches order by noidtache")), rs));
        QCOMPARE(rs.text(1), QStringLiteral("Installation"));
        rs.move(2);
        // The task typed in the fifth box gets number 3: skipped boxes leave no gap in the
        // numbering. Its outer blanks are gone.
        QCOMPARE(rs.toInt(0), qint64(3));
        QCOMPARE(rs.text(1), QStringLiteral("l'entretien"));
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select libsoc, nomcont, typesoc from qx_societes where noidsoc = 6")), rs));
        QCOMPARE(rs.text(1), QStringLiteral("Contact 1"));
        QVERIFY(SharedDatabase->query(Db::SqlStatement(QStringLiteral("select hordeb, horfapmens, jourstrav from qx_paramplan")), rs));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(0), QStringLiteral("09:00"));
        QCOMPARE(rs.text(1), QStringLiteral("18:00"));
        // One character for each day box, in order. Ticking box 6 turns on the seventh character,
        // next to the five that are on by default.
        QCOMPARE(rs.text(2), QStringLiteral("1111101"));
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(hooks.jeReviens, 1);

        // The same name again: the file is never overwritten.
        QxTest::closeSharedDatabase();
        // Taken after the database is closed, since closing the last connection moves the pages of
        // the -wal file into the main file and can change its size.
        const qint64 size = QFileInfo(path).size();
        rec.clear();
        Frm_AidParamInstance.release();
        w = Frm_AidParamInstance.get();
        w->show();
        w->TxtBase->setText(QStringLiteral("essai Ø"));
        w->NomFic->setText(dir + QLatin1Char('/'));
        w->Command2_Click();
        // The only message is the refusal: the existing file is noticed before the question about
        // creating the database is asked.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Ce fichier existe déjà !")});
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(w->currentPage(), 0);
    }

    // On any failure the previous database settings and password come back and the
    // half-made file goes.
    void failure_data()
    {
        // The two rows stop the work at different points: one at the question, the other after the
        // new file exists and has become the shared database.
        QTest::addColumn<bool>("fillFails");
        QTest::newRow("creation declined") << false;
        QTest::newRow("sample rows refused") << true;
    }
    void failure()
    {
        QFETCH(bool, fillFails);
        QString oldPath;
        QVERIFY(QxTest::openFreshSqlite(&oldPath));
        Module1::WriteRegistryValue(Connection::BaseSection, QStringLiteral("Chemin"), oldPath);
        // The old password differs from the "neuf" typed in the dialog, so finding "ancien" at the
        // end proves that it was kept or put back.
        Secrets::Store(Connection::ProtectSection, QStringLiteral("MDP"), QStringLiteral("ancien"));
        const QString dir = QxTest::freshDir();
        QxTest::MsgRecorder rec;
        // Answers No to the question about creating the database. Without this line the recorder
        // lets the creation go on, as in creation().
        if (!fillFails)
            rec.answer(Msg::ResNo);
        Hooks hooks;
        Frm_AidParam *w = Frm_AidParamInstance.get();
        w->show();
        w->TxtBase->setText(QStringLiteral("ratée"));
        w->NomFic->setText(dir + QLatin1Char('/'));
        QxTest::ModalDriver drive([](QWidget *d) {
            d->findChild<QLineEdit *>(QStringLiteral("MotDePasse_0"))->setText(QStringLiteral("neuf"));
            d->findChild<QLineEdit *>(QStringLiteral("MotDePasse_1"))->setText(QStringLiteral("neuf"));
            d->findChild<QPushButton *>(QStringLiteral("Valider"))->click();
        });
        const QString path = w->newFilePath();
        if (fillFails) {
            // The replacement removes a table from the new database and then runs the real
            // filling, so the error and the undoing are those of the normal code and not
            // simulated.
            Frm_AidParam::Filler() = [](const NewDatabase::Sample &s) {
                SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_urgences")));
                return NewDatabase::Fill(s);
            };
        }
        w->Command2_Click();
        // Goes back to the normal filling, since the replacement is shared by later windows.
        Frm_AidParam::Filler() = {};
        if (fillFails)
            QVERIFY(rec.contains(QStringLiteral("Erreur lors de la mise à jour de la base")));
        QVERIFY(!QFileInfo(path).exists());
        QVERIFY(!QFileInfo(path + QStringLiteral("-wal")).exists());
        QCOMPARE(Module1::ReadRegistryValue(Connection::BaseSection, QStringLiteral("Chemin")), oldPath);
        QCOMPARE(Module1::ReadRegistryValue(Connection::BaseSection, QStringLiteral("ODBC"), QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(Secrets::Load(Connection::ProtectSection, QStringLiteral("MDP")), QStringLiteral("ancien"));
        // The global path has to follow the settings back; otherwise the program and its settings
        // would name different databases.
        QCOMPARE(AccessDatabasePath, oldPath);
        QVERIFY(w->isVisible());
        QCOMPARE(w->currentPage(), 0);
        // The window stays open on its first page for another try, so the main window must not be
        // told to reconnect yet.
        QCOMPARE(hooks.jeReviens, 0);
    }

    // A refused row leaves no sample row at all.
    void fillIsWhole()
    {
        // Calls the filling directly, without the window. The planning parameters table is removed
        // so that one insert is refused while the other tables can still take rows.
        QVERIFY(QxTest::openFreshSqlite());
        QVERIFY(SharedDatabase->execute(Db::SqlStatement(QStringLiteral("drop table qx_paramplan"))));
        QxTest::MsgRecorder rec;
        NewDatabase::Sample s;
        // The lists keep the assistant's five task boxes and two urgency boxes, with empty strings
        // for the boxes left blank.
        s.tasks = {QStringLiteral("A"), QString(), QString(), QString(), QString()};
        s.urgencies = {QStringLiteral("U"), QString()};
        QVERIFY(!NewDatabase::Fill(s));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erreur lors de la mise à jour de la base")});
        // These must be 0 and not -1: the tables are still there and the rows have been taken
        // back.
        QCOMPARE(count(QStringLiteral("qx_ressources")), qint64(0));
        QCOMPARE(count(QStringLiteral("qx_taches")), qint64(0));
    }
};


// The assistant opened from the main window: the program then works on the new database.
class TestAssistantFromMain : public QObject {
    Q_OBJECT
private slots:
    // Runs the real main window from start to finish: connect to the configured database, open the
    // assistant from the menu, create a database and end up working on it without a restart.
    void newDatabaseAtOnce()
    {
        QxTest::freshSettings();
        ShellFixture::quietStart();
        const QString oldPath = ShellFixture::configuredFile();
        QVERIFY(!oldPath.isEmpty());
        ShellFixture::setUserManagement(false);
        // Closing the shared database makes JeReviens() open it again from the settings, so the
        // check on SharedDatabase below tests that path and not the fixture's own connection.
        QxTest::closeSharedDatabase();
        QxTest::MsgRecorder rec;
        std::unique_ptr<Principal> m(ShellFixture::newMain());
        m->JeReviens();
        QVERIFY(SharedDatabase);
        QVERIFY(m->MenPlanning->isEnabled());

        m->findChild<QAction *>(QStringLiteral("menbase"))->trigger();
        // Looks at the existing instance without asking for a new one, so the test fails if the
        // menu action did not open the assistant itself.
        Frm_AidParam *w = Frm_AidParamInstance.peek();
        QVERIFY(w && w->isVisible());
        QVERIFY(NewDatabaseAssistantOpen);
        // The main window is blocked while the assistant is open and must be usable again once the
        // database has been created.
        QVERIFY(!m->isMainEnabled());
        const QString dir = QxTest::freshDir();
        w->TxtBase->setText(QStringLiteral("atelier"));
        w->NomFic->setText(dir + QLatin1Char('/'));
        QxTest::ModalDriver drive([](QWidget *d) {
            // Dialogs without a "Valider" button are passed over, and the password boxes are left
            // as they are.
            if (auto *v = d->findChild<QPushButton *>(QStringLiteral("Valider")))
                v->click();
        });
        w->Command2_Click();
        QVERIFY(!NewDatabaseAssistantOpen);
        QVERIFY(m->isMainEnabled());
        // Canonical paths are compared because the test folder may be reached through a symbolic
        // link, which would make the plain texts differ for the same file.
        QCOMPARE(QFileInfo(SharedDatabase->databaseName()).canonicalFilePath(), QFileInfo(dir + QStringLiteral("/atelier.db")).canonicalFilePath());
        QCOMPARE(count(QStringLiteral("qx_ressources")), qint64(7));
        // The task boxes were not touched this time, so all five default names are stored, against
        // three in creation().
        QCOMPARE(count(QStringLiteral("qx_taches")), qint64(5));
        QVERIFY(m->MenPlanning->isEnabled());
        // The order matters: the driver goes first so that no dialog reaches it any more, then the
        // secondary windows, then the main window. Objects given to deleteLater() wait for the
        // event loop, so their deletion is forced before the database is closed.
        Modal::setDriver({});
        WindowRefs::releaseAll();
        m.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QxTest::closeSharedDatabase();
    }
};

// The test classes are declared in a .cpp file, so the moc output for their Q_OBJECT macros has to
// be included at the end, after the declarations.
QX_TEST(TestFrmParam)
QX_TEST(TestAssistant)
QX_TEST(TestAssistantFromMain)
#include "test_settings.moc"
