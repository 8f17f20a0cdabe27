/*
 * Checks the login rules at three levels: the password check called directly, the login panel
 * driven as a modal window, and the main window's connection and change of user, plus the creation
 * of the first administrator. Panel tests install a driver before the modal call, then read what
 * the login left in DialogResult and in the CurrentUser globals. Those globals outlive a test, so
 * init puts them back to nobody before each one. cleanup drops the windows first and closes the
 * shared database last.
 */
#include "tests/support/testsupport.h"
#include "tests/shell/test_principal_fixture.h"

#include "core/connection/secrets.h"
#include "core/modal.h"
#include "shell/adminseed.h"
#include "shell/login.h"
#include "planning/view/planning.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ShellFixture;

class TestLogin : public QObject {
    Q_OBJECT
private:
    // Built only by the tests that need the main window; for the others it stays null, and
    // cleanup's delete is then a no-op.
    Principal *m = nullptr;

    // The codes are added out of order and in mixed case, so that a sorted list can be told from
    // insertion order. Membership of group 0 is what makes a login an administrator; the last
    // argument, where given, is the resource number that ends up in CurrentUserResource. A failing
    // QVERIFY leaves only this helper, so the calling test still runs on.
    void fillUsers()
    {
        addGroup(1, QStringLiteral("Bureau"));
        QVERIFY(addUser(QStringLiteral("zoé"), QStringLiteral("z"), {1}, 7));
        QVERIFY(addUser(QStringLiteral("Bruno"), QStringLiteral("b"), {1}));
        QVERIFY(addUser(QStringLiteral("alain"), QStringLiteral("secret"), {0}, 3));
    }

private slots:
    void init()
    {
        QxTest::freshSettings();
        quietStart();
        Modal::setDriver([](QWidget *w) { w->close(); }); // a window no test expects never blocks
        answerSilently();
        // Nobody is logged in: empty code, resource "0", no administrator right. Without this, a
        // login left by an earlier test could satisfy a later check.
        CurrentUserCode.clear();
        CurrentUserResource = QStringLiteral("0");
        CurrentUserIsAdmin = false;
        QVERIFY(!configuredFile().isEmpty());
    }
    void cleanup()
    {
        Modal::setDriver({});
        WindowRefs::releaseAll();
        delete m;
        m = nullptr;
        // Objects handed to deleteLater die only when this event is delivered. Delivering it here,
        // before the database is closed, keeps them from lingering into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QxTest::closeSharedDatabase();
    }

    void checkLogin_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("right") << "alain" << "secret" << true << "";
        // Two blanks before and one after must still match the stored password, so the check
        // ignores blanks around the typed text.
        QTest::newRow("blanks around the typed text") << "alain" << "  secret " << true << "";
        QTest::newRow("case counts") << "alain" << "Secret" << false << "Mot de passe incorrect";
        QTest::newRow("unknown code") << "nobody" << "secret" << false << "Ce code utilisateur n'existe pas !";
        // User codes are compared with their case, although the panel's list sorts them without
        // regard to it.
        QTest::newRow("code case counts") << "Alain" << "secret" << false << "Ce code utilisateur n'existe pas !";
        // Pasted as it stands into a quoted SQL condition, this code would make the condition true
        // for every row. Expecting "unknown code" shows that it is treated as plain text.
        QTest::newRow("hostile code") << "x' or '1'='1" << "secret" << false << "Ce code utilisateur n'existe pas !";
    }
    void checkLogin()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        fillUsers();
        // Someone else is logged in beforehand, with a resource other than the one an accepted
        // login brings (7 against 3), so both the change and the absence of change can be seen.
        CurrentUserCode = QStringLiteral("zoé");
        CurrentUserResource = QStringLiteral("7");
        QxTest::MsgRecorder rec;
        // CheckLogin takes only the code; the password reaches it through this global, which must
        // therefore be set before the call.
        LoginPassword = typed;
        QCOMPARE(lecturesbase::CheckLogin(code), accepted);
        if (accepted) {
            QCOMPARE(CurrentUserCode, code);
            // The resource was added as the number 3 but the global holds it as text.
            QCOMPARE(CurrentUserResource, QStringLiteral("3"));
            QVERIFY(CurrentUserIsAdmin);
            QCOMPARE(rec.count(), 0);
        } else {
            QCOMPARE(rec.texts(), QStringList{message});
            QCOMPARE(CurrentUserCode, QStringLiteral("zoé")); // the login state is not changed
            QCOMPARE(CurrentUserResource, QStringLiteral("7"));
        }
    }

    void panelListsCodesAndRetries()
    {
        fillUsers();
        OfferUserList = true;
        CurrentUserCode = QStringLiteral("zoé");
        QxTest::MsgRecorder rec;
        QStringList listed;
        QString preselected;
        int attempts = 0;
        // A QVERIFY that fails in this lambda returns from the lambda alone. The count of attempts
        // checked after the modal call shows that it ran to its end.
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *panel = qobject_cast<PannConnect *>(w);
            QVERIFY(panel);
            QVERIFY(panel->CodeUtil->isVisible());
            QVERIFY(!panel->LogUtil->isVisible());
            for (int i = 0; i < panel->CodeUtil->count(); ++i)
                listed << panel->CodeUtil->itemText(i);
            // The current user's code is preselected, not the first of the list: "zoé" comes last
            // in it.
            preselected = panel->CodeUtil->currentText();
            panel->CodeUtil->setCurrentText(QStringLiteral("Bruno"));
            panel->LibUtil->setText(QStringLiteral("wrong"));
            panel->Valider->click();
            ++attempts;
            QVERIFY(panel->isVisible()); // stays for another attempt
            // Only the password is entered again; the code chosen for the first attempt is still
            // selected.
            panel->LibUtil->setText(QStringLiteral("b"));
            panel->Valider->click();
            ++attempts;
        });
        PannConnect *panel = PannConnectInstance.get();
        Modal::exec(panel);
        // Dropping the instance keeps this panel's contents and selection out of the next test
        // that asks for one.
        PannConnectInstance.release();
        // The order ignores case. By character code "Bruno" would come first, since B is 66 and a
        // is 97.
        QCOMPARE(listed, (QStringList{QStringLiteral("alain"), QStringLiteral("Bruno"), QStringLiteral("zoé")}));
        QCOMPARE(preselected, QStringLiteral("zoé"));
        QCOMPARE(attempts, 2);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Mot de passe incorrect")});
        QCOMPARE(DialogResult, QStringLiteral("OK"));
        QCOMPARE(CurrentUserCode, QStringLiteral("Bruno"));
    }

    void panelTypedCodeWhenNoList()
    {
        fillUsers();
        // This flag decides how the code is entered: true shows the CodeUtil list, false shows the
        // LogUtil text box instead.
        OfferUserList = false;
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *panel = qobject_cast<PannConnect *>(w);
            QVERIFY(!panel->CodeUtil->isVisible());
            QVERIFY(panel->LogUtil->isVisible());
            panel->LogUtil->setText(QStringLiteral("alain"));
            panel->LibUtil->setText(QStringLiteral("secret"));
            panel->Valider->click();
        });
        Modal::exec(PannConnectInstance.get());
        PannConnectInstance.release();
        QCOMPARE(DialogResult, QStringLiteral("OK"));
        QCOMPARE(CurrentUserCode, QStringLiteral("alain"));
        // init does not reset this flag, so the test puts back the value that the list-based tests
        // rely on.
        OfferUserList = true;
    }

    void panelLogsInByKeyboard()
    {
        // Enter in the password box moves to Valider; Enter there logs in.
        fillUsers();
        OfferUserList = false;
        QWidget *afterPassword = nullptr;
        QWidget *valider = nullptr;
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *panel = qobject_cast<PannConnect *>(w);
            valider = panel->Valider;
            panel->activateWindow();
            QTest::keyClicks(panel->LogUtil, QStringLiteral("alain"));
            QTest::keyClick(panel->LogUtil, Qt::Key_Return);
            QTest::keyClicks(panel->LibUtil, QStringLiteral("secret"));
            QTest::keyClick(panel->LibUtil, Qt::Key_Return);
            // The panel's own focusWidget gives the child that last took the focus within it, even
            // if the desktop has not made the panel the active window.
            afterPassword = panel->focusWidget();
            // Key_Enter with the keypad modifier is the numeric pad's key, while Key_Return above
            // is the main keyboard's; this way both are tried.
            QTest::keyClick(afterPassword, Qt::Key_Enter, Qt::KeypadModifier);
        });
        Modal::exec(PannConnectInstance.get());
        PannConnectInstance.release();
        // The panel has been released by now, so the two pointers are only compared, never
        // followed.
        QCOMPARE(afterPassword, valider);
        QCOMPARE(DialogResult, QStringLiteral("OK"));
        QCOMPARE(CurrentUserCode, QStringLiteral("alain"));
        OfferUserList = true;
    }

    void loginRefusedAndAccepted()
    {
        setUserManagement(true);
        fillUsers();
        m = newMain();
        QxTest::MsgRecorder rec;
        {
            // Closing the panel without logging in counts as a cancel. The block ends this
            // driver's life before the next one is installed.
            QxTest::ModalDriver drive([](QWidget *w) { w->close(); });
            m->JeReviens();
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Opération annulée")});
        QVERIFY(CurrentUserCode.isEmpty());
        QVERIFY(!m->MenClients->isEnabled());

        // Emptied so that the count of 0 below speaks for the second attempt alone.
        rec.clear();
        {
            QxTest::ModalDriver drive([](QWidget *w) {
                auto *panel = qobject_cast<PannConnect *>(w);
                panel->CodeUtil->setCurrentText(QStringLiteral("zoé"));
                panel->LibUtil->setText(QStringLiteral("z"));
                panel->Valider->click();
            });
            // The same main window can be asked to connect again after a refusal; nothing has to
            // be rebuilt.
            m->JeReviens();
        }
        QCOMPARE(rec.count(), 0);
        QCOMPARE(CurrentUserCode, QStringLiteral("zoé"));
        QCOMPARE(CurrentUserResource, QStringLiteral("7"));
        QVERIFY(!CurrentUserIsAdmin);
        QVERIFY(m->MenClients->isEnabled());
    }

    void automaticLogin_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("stored values match") << "secret" << QStringList();
        // The remembered password no longer matches the account. Two messages are expected in this
        // order: the password check's own, then the one of the automatic login.
        QTest::newRow("password changed since") << "old"
            << QStringList{QStringLiteral("Mot de passe incorrect"), QStringLiteral("Votre Login ou votre mot de passe est incorrect")};
    }
    void automaticLogin()
    {
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        setUserManagement(true);
        fillUsers();
        // With Auto at "1", JeReviens uses the stored login and password instead of showing the
        // panel.
        Module1::WriteRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto"), QStringLiteral("1"));
        Secrets::Store(QStringLiteral("Connect"), QStringLiteral("Login"), QStringLiteral("alain"));
        Secrets::Store(QStringLiteral("Connect"), QStringLiteral("Mdp"), password);
        m = newMain();
        QxTest::MsgRecorder rec;
        int panels = 0;
        // The panel must not appear even when the stored password is refused. Closing whatever
        // comes keeps a failure from hanging the run.
        QxTest::ModalDriver drive([&](QWidget *w) { ++panels; w->close(); });
        m->JeReviens();
        QCOMPARE(panels, 0);
        QCOMPARE(rec.texts(), messages);
        // An empty message list stands for a successful login. With the outdated password there
        // are two messages, so the code must be empty and the clients item disabled.
        QCOMPARE(CurrentUserCode.isEmpty(), !messages.isEmpty());
        QCOMPARE(m->MenClients->isEnabled(), messages.isEmpty());
        // Holds for both rows: after a refused automatic login this item is still there to open
        // the panel.
        QVERIFY(m->MenChangeUtil->isEnabled());
    }

    void changeOfUserKeepsThePreviousOneWhenCancelled()
    {
        setUserManagement(true);
        fillUsers();
        m = newMain();
        // The login is set straight in the globals, so the item's handler is tested without a
        // connection made through JeReviens first.
        CurrentUserCode = QStringLiteral("alain");
        CurrentUserResource = QStringLiteral("3");
        CurrentUserIsAdmin = true;
        QxTest::MsgRecorder rec;
        QxTest::ModalDriver drive([](QWidget *w) {
            auto *panel = qobject_cast<PannConnect *>(w);
            QCOMPARE(panel->CodeUtil->currentText(), QStringLiteral("alain"));
            panel->CodeUtil->setCurrentText(QStringLiteral("zoé"));
            panel->LibUtil->setText(QStringLiteral("bad"));
            panel->Valider->click();
            // One wrong attempt, then a cancel: the two messages below come from these two steps.
            panel->close();
        });
        m->MenChangeUtil_Click();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Mot de passe incorrect"), QStringLiteral("Opération annulée")}));
        QCOMPARE(CurrentUserCode, QStringLiteral("alain"));
        // Still 3 and not 7: neither the failed attempt on the other account nor the cancel
        // touches the previous login.
        QCOMPARE(CurrentUserResource, QStringLiteral("3"));
        QVERIFY(CurrentUserIsAdmin);
    }

    void changeOfUserRetitlesAnOpenBoard()
    {
        setUserManagement(true);
        fillUsers();
        m = newMain();
        {
            QxTest::ModalDriver drive([](QWidget *w) {
                auto *panel = qobject_cast<PannConnect *>(w);
                panel->CodeUtil->setCurrentText(QStringLiteral("alain"));
                panel->LibUtil->setText(QStringLiteral("secret"));
                panel->Valider->click();
            });
            m->JeReviens();
        }
        m->MenPlanning->trigger();
        QVERIFY(PlanningOpen && PlanningInstance.exists());
        QVERIFY(PlanningInstance.peek()->windowTitle().contains(QStringLiteral("Utilisateur : alain")));
        {
            QxTest::ModalDriver drive([](QWidget *w) {
                auto *panel = qobject_cast<PannConnect *>(w);
                panel->CodeUtil->setCurrentText(QStringLiteral("Bruno"));
                panel->LibUtil->setText(QStringLiteral("b"));
                panel->Valider->click();
            });
            // The board stays open during the change, so its title has to be refreshed by the
            // change of user itself.
            m->MenChangeUtil_Click();
        }
        QCOMPARE(CurrentUserCode, QStringLiteral("Bruno"));
        QVERIFY2(PlanningInstance.peek()->windowTitle().contains(QStringLiteral("Utilisateur : Bruno")),
                 qPrintable(PlanningInstance.peek()->windowTitle()));
        PlanningInstance.release();
    }

    void administratorSeed()
    {
        QVERIFY(lecturesbase::EnsureAdminUser());
        QVERIFY(lecturesbase::EnsureAdminGroup());
        // Codes are stored encoded, so the raw queries must compare with the encoded form, whereas
        // ReadUser below takes the plain code.
        const QString admin = Codage::EncodeText(QStringLiteral("Admin"));
        QCOMPARE(rowCount(QStringLiteral("select * from qx_groupes where nogroupe = 0 and codegroupe = '%1'").arg(admin)), 1);
        QCOMPARE(rowCount(QStringLiteral("select * from qx_utilisateurs where codeutil = '%1' and noressource = 0").arg(admin)), 1);
        // This row ties the two others together: the user belongs to group 0, the administrators'
        // group.
        QCOMPARE(rowCount(QStringLiteral("select * from qx_utilgroupe where codeutil = '%1' and nogroupe = 0").arg(admin)), 1);
        // The password is a hash of the initial setting (empty by default), never scrambled.
        Users::UserRecord rec;
        QCOMPARE(Users::ReadUser(QStringLiteral("Admin"), &rec), Users::Lookup::Found);
        QVERIFY(PasswordHash::IsHash(rec.hash));
        QVERIFY(Users::CheckPassword(rec, QString()));
        // A second run inserts nothing.
        QVERIFY(lecturesbase::EnsureAdminUser());
        QVERIFY(lecturesbase::EnsureAdminGroup());
        // The whole tables are counted, so a second row under any other code would show as well.
        QCOMPARE(rowCount(QStringLiteral("select * from qx_utilisateurs")), 1);
        QCOMPARE(rowCount(QStringLiteral("select * from qx_utilgroupe")), 1);
        QCOMPARE(rowCount(QStringLiteral("select * from qx_groupes")), 1);
    }

    void deletedAdminStaysDeletedWhileAnotherAdministratorExists()
    {
        QVERIFY(addUser(QStringLiteral("alain"), QStringLiteral("secret"), {0}));
        // Returns true although it creates nothing: an administrator in group 0 is enough,
        // whatever its code.
        QVERIFY(lecturesbase::EnsureAdminUser());
        QCOMPARE(Users::ReadUser(QStringLiteral("Admin"), nullptr), Users::Lookup::Missing);
    }

    void initialPasswordFromTheSetting()
    {
        // Must be stored before the account is created, since that is when the password is taken
        // from it.
        Module1::WriteRegistryValue(QStringLiteral("Connect"), QStringLiteral("MdpAdminInitial"), QStringLiteral("d3part"));
        QVERIFY(lecturesbase::EnsureAdminUser());
        Users::UserRecord rec;
        QCOMPARE(Users::ReadUser(QStringLiteral("Admin"), &rec), Users::Lookup::Found);
        QVERIFY(Users::CheckPassword(rec, QStringLiteral("d3part")));
        // The empty password is the default, so its refusal shows that the setting replaced it.
        QVERIFY(!Users::CheckPassword(rec, QString()));
    }

    void failedReconnectionLogsOutFirst()
    {
        setUserManagement(false);
        fillUsers();
        m = newMain();
        // User management is off, so this first connection succeeds without a panel. The login is
        // then filled in by hand to give the failure something to clear.
        m->JeReviens();
        CurrentUserCode = QStringLiteral("alain");
        CurrentUserResource = QStringLiteral("3");
        CurrentUserIsAdmin = true;
        // The directory is new, so the file it names does not exist and the next connection has to
        // fail.
        configure(QxTest::freshDir() + QStringLiteral("/missing.db"));
        QxTest::MsgRecorder rec;
        m->JeReviens();
        QVERIFY(rec.count() >= 1); // the opener's own message
        QVERIFY(CurrentUserCode.isEmpty());
        QCOMPARE(CurrentUserResource, QStringLiteral("0"));
        QVERIFY(!CurrentUserIsAdmin);
        // With user management off this item is enabled once connected; it is the lost database
        // that disables it here.
        QVERIFY(!m->MenClients->isEnabled());
        QCOMPARE(m->windowTitle(), QStringLiteral("Quibrix - Non connecté"));
        QVERIFY(!m->Timer2->isActive());
    }
};
QX_TEST(TestLogin)
#include "test_login.moc"
