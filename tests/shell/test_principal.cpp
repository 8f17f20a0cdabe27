#include "tests/support/testsupport.h"
#include "clients/gescivilites.h"
#include "tests/shell/test_principal_fixture.h"

#include "core/clock.h"
#include "core/helpers/locks.h"
#include "core/modal.h"
#include "core/openers.h"
#include "messaging/postit.h"
#include "shell/hotkeys.h"
#include "planning/view/planning.h"
#include "tasks/gestaches.h"
#include "resources/gesressources.h"
#include "shell/login.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QWindow>
#include <QTimer>

using namespace ShellFixture;

namespace {
// Items whose state depends on the login.
const char *const kUserItems[] = {"MenClients", "MenRessources", "MenPlanning", "MenSendMessage", "MenBoite", "MenEtapes",
                                   "MenEquipes", "mcivilite", "MenCompetences", "Contrats", "MenParam", "MenUtilisateurs",
                                   "MenLangue"};
// These stay enabled in every case of menuStates, even with nobody logged in: choosing a database
// and quitting must remain possible.
const char *const kAlwaysItems[] = {"MenConnect", "MenApropos", "MenQuitter", "menbase"};

// The name is the action's object name. An unknown name gives null, and callers use the result at
// once, so the names must match exactly.
QAction *item(Principal *p, const char *name) { return p->findChild<QAction *>(QString::fromLatin1(name)); }
}

class TestPrincipal : public QObject {
    Q_OBJECT
private:
    Principal *m = nullptr;
    WindowRef<StandIn> clients{&ClientListOpen};
    WindowRef<StandIn> planning{&PlanningOpen};
    WindowRef<StandIn> contracts{&ContractTypesFormOpen};
    WindowRef<StandIn> users{&UsersFormOpen};
    WindowRef<StandIn> chooser{&DatabaseChoiceOpen};

    // A connected main window on a fresh configured database.
    void connectedMain(bool userManagement)
    {
        // Despite the helper's name, no connection is made here: only the file is prepared, and
        // the test itself calls JeReviens or Form_Load. A failing check returns from this helper
        // alone.
        QVERIFY(!configuredFile().isEmpty());
        setUserManagement(userManagement);
        m = newMain();
        // Registering under an existing name replaces the window the program had put there, so it
        // has to happen before any menu item is triggered.
        m->registerWindow(QStringLiteral("ListClients"), &clients);
        m->registerWindow(QStringLiteral("Planning"), &planning);
        m->registerWindow(QStringLiteral("GesContrats"), &contracts);
        m->registerWindow(QStringLiteral("GesUtilisateurs"), &users);
        m->registerWindow(QStringLiteral("ChoixBase"), &chooser);
    }

private slots:
    void init()
    {
        QxTest::freshSettings();
        quietStart();
        Modal::setDriver([](QWidget *w) { w->close(); }); // a window no test expects never blocks
        answerSilently();
        StandIn::loads() = 0;
        CurrentUserCode.clear();
        UserManagementOn = false;
    }
    void cleanup()
    {
        Modal::setDriver({});
        // The reader installed by hotKeysReadAndAct refers to a local variable of that test and
        // must not be called once the test has ended.
        HotKeys::SetKeyStateReaderForTests({});
        // Windows go before the main window, and the database is closed only after both, so that
        // whatever they do while closing still finds it.
        WindowRefs::releaseAll();
        delete m;
        m = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QxTest::closeSharedDatabase();
        // Takes back the fixed time set by pollCadence, so that later tests do not run in it.
        Clock::setFixed(QDateTime());
    }

    void stringTablesWithoutShowing()
    {
        // The window is loaded but never shown: its labels also serve as tables of words for the
        // rest of the program.
        Principal *p = PrincipalInstance.get();
        QVERIFY(!p->isVisible());
        QCOMPARE(p->Mois.size(), 12);
        // The tables count from 0: month 2 is at index 1, and Monday, the first day, is at index
        // 0.
        QCOMPARE(p->Mois[1]->text(), QStringLiteral("Février"));
        QCOMPARE(p->Mois[11]->text(), QStringLiteral("Décembre"));
        QCOMPARE(p->Jour.size(), 7);
        QCOMPARE(p->Jour[0]->text(), QStringLiteral("Lundi"));
        QCOMPARE(p->Jour[6]->text(), QStringLiteral("Dimanche"));
        QCOMPARE(p->LblPeriode.size(), 9);
        QCOMPARE(p->LblPeriode[3]->text(), QStringLiteral("biHebdomadaire"));
        QCOMPARE(p->LblPeriode[8]->text(), QStringLiteral("Annuel"));
        QVERIFY(p->Combo1);
        PrincipalInstance.release();
    }

    void menuStates_data()
    {
        QTest::addColumn<QString>("who");
        QTest::newRow("nobody") << "nobody";
        QTest::newRow("management off") << "off";
        QTest::newRow("limited user") << "limited";
        QTest::newRow("administrator") << "admin";
    }
    void menuStates()
    {
        QFETCH(QString, who);
        QxTest::MsgRecorder rec;
        // Every case but "off" turns user management on, and only then does a login decide the
        // states.
        connectedMain(who != QLatin1String("off"));
        // Group 1 may work on steps, not on teams nor on users.
        addGroup(1, QStringLiteral("Bureau"));
        // One flag out of three is enough to enable the steps item, while a grant with all three
        // false leaves the teams item disabled.
        grant(1, QStringLiteral("ETAPES"), false, true, false);
        grant(1, QStringLiteral("EQUIPE"), false, false, false);
        QVERIFY(addUser(QStringLiteral("marie"), QStringLiteral("m1"), {1}));
        QVERIFY(addUser(QStringLiteral("chef"), QStringLiteral("c1"), {0}));

        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *panel = qobject_cast<PannConnect *>(w);
            QVERIFY(panel);
            // Closing the panel is how nobody gets logged in while the database itself is open.
            if (who == QLatin1String("nobody")) {
                panel->close();
                return;
            }
            const bool admin = who == QLatin1String("admin");
            panel->CodeUtil->setCurrentText(admin ? QStringLiteral("chef") : QStringLiteral("marie"));
            panel->LibUtil->setText(admin ? QStringLiteral("c1") : QStringLiteral("m1"));
            panel->Valider->click();
        });
        m->JeReviens();
        QVERIFY(DatabaseReady);

        QStringList enabled;
        for (const char *n : kUserItems)
            if (item(m, n)->isEnabled())
                enabled << QString::fromLatin1(n);
        for (const char *n : kAlwaysItems)
            QVERIFY2(item(m, n)->isEnabled(), n);
        QVERIFY(!item(m, "menperiode")->isEnabled());

        if (who == QLatin1String("nobody")) {
            QVERIFY(rec.contains(QStringLiteral("Opération annulée")));
            QVERIFY(enabled.isEmpty());
            QVERIFY(item(m, "MenChangeUtil")->isEnabled()); // the database is ready
            QVERIFY(!m->Timer2->isActive());
            QVERIFY(!item(m, "MenSendMessage")->isVisible());
        } else if (who == QLatin1String("off")) {
            // Everything but the composer, hidden (hence unusable) since nobody is logged in.
            QCOMPARE(enabled.size(), int(std::size(kUserItems)) - 1);
            // Qt reports a hidden action as disabled, which is why 12 of the 13 items are counted
            // as enabled here.
            QVERIFY(!item(m, "MenSendMessage")->isVisible());
            // Connecting starts this timer even though the user code is empty; a tick with no user
            // then stops it, as pollCadence shows.
            QVERIFY(m->Timer2->isActive());
        } else if (who == QLatin1String("limited")) {
            QCOMPARE(CurrentUserCode, QStringLiteral("marie"));
            // The group was given no right on clients, yet the item is enabled; the users item,
            // with no grant either, is not. A missing grant therefore does not have the same
            // effect on every item.
            QVERIFY(enabled.contains(QStringLiteral("MenClients")));
            QVERIFY(enabled.contains(QStringLiteral("MenEtapes")));
            QVERIFY(!enabled.contains(QStringLiteral("MenEquipes")));
            QVERIFY(!enabled.contains(QStringLiteral("MenUtilisateurs")));
            QVERIFY(item(m, "MenSendMessage")->isVisible());
        } else {
            QVERIFY(CurrentUserIsAdmin);
            // All 13, the composer included, since this time somebody is logged in.
            QCOMPARE(enabled.size(), int(std::size(kUserItems)));
        }
    }

    void openingHelperOpensOnce()
    {
        QxTest::MsgRecorder rec;
        connectedMain(false);
        m->JeReviens();
        item(m, "MenClients")->trigger();
        QVERIFY(ClientListOpen);
        QVERIFY(clients.peek()->isVisible());
        QCOMPARE(clients.peek()->parentWidget(), m);
        // The window is already open, so the second click must reuse it: the count of loads stays
        // at 1.
        item(m, "MenClients")->trigger();
        QCOMPARE(StandIn::loads(), 1);
        // Closed by its user: the next click loads it again.
        clients.peek()->close();
        // Closing the window has to clear its flag, or the next click would take it for open.
        QVERIFY(!ClientListOpen);
        item(m, "MenClients")->trigger();
        QCOMPARE(StandIn::loads(), 2);

        item(m, "Contrats")->trigger();
        // Unlike the clients item, this one answers a second click with a message. The total goes
        // from 2 to 3 for the first click only.
        item(m, "Contrats")->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("La feuille est déjà ouverte")});
        QCOMPARE(StandIn::loads(), 3);

        // A window this build lacks: the item says so and nothing opens.
        m->registerWindow(QStringLiteral("FrmParam"), nullptr);
        item(m, "MenParam")->trigger();
        // The recorder still holds the "already open" message, so 2 means that exactly one was
        // added.
        QCOMPARE(rec.count(), 2);
        QCOMPARE(StandIn::loads(), 3);

        // The civilities editor is the program's own.
        item(m, "mcivilite")->trigger();
        QVERIFY(CivilitiesFormOpen);
        QVERIFY(GesCivilitesInstance.peek() && GesCivilitesInstance.peek()->isVisible());
        GesCivilitesInstance.release();
        QVERIFY(!CivilitiesFormOpen);
    }

    void planningItemOpensTheBoard()
    {
        QVERIFY(!configuredFile().isEmpty());
        setUserManagement(false);
        m = newMain();
        m->JeReviens();
        m->MenPlanning->trigger();
        QVERIFY(PlanningOpen);
        QVERIFY(PlanningInstance.exists());
        QVERIFY(PlanningInstance.peek()->isVisible());
        PlanningInstance.release();
    }

    void menuCaptionsFollowTheEntityWords()
    {
        connectedMain(false);
        m->JeReviens();
        ResourceTerms[1] = QStringLiteral("Techniciens & co");
        ClientTerms[1] = QStringLiteral("Adhérents");
        // The words are read again each time the menu is about to show, so a change made after the
        // connection still reaches the captions.
        m->MenU_Click();
        // A single & in a Qt menu text marks a shortcut letter and is not displayed; doubling it
        // shows one.
        QCOMPARE(item(m, "MenRessources")->text(), QStringLiteral("Techniciens && co"));
        QCOMPARE(item(m, "MenClients")->text(), QStringLiteral("Adhérents"));
    }

    void databaseChooserClosesWindowsAndBlocksTheMain()
    {
        connectedMain(false);
        m->JeReviens();
        item(m, "MenClients")->trigger();
        QVERIFY(ClientListOpen);
        m->findChild<QPushButton *>(QStringLiteral("Connection"))->click();
        // The client list is destroyed, not just hidden: no window may keep working on a database
        // about to be replaced.
        QVERIFY(!clients.exists());
        QVERIFY(DatabaseChoiceOpen);
        QVERIFY(chooser.peek()->isVisible());
        QVERIFY(chooser.peek()->isEnabled()); // the chooser itself stays usable
        QVERIFY(!m->isMainEnabled());
        QVERIFY(m->TrayEventsBlocked);
        // The test calls this itself to lift the block on the main window.
        m->activer();
        QVERIFY(m->isMainEnabled());
        // The window presentation keeps its block.
        QVERIFY(m->TrayEventsBlocked);
    }

    void aMissingDatabaseWindowClosesNothing()
    {
        connectedMain(false);
        m->JeReviens();
        item(m, "MenClients")->trigger();
        QxTest::MsgRecorder rec;
        QVERIFY(m->windowSlot(QStringLiteral("Frm_AidParam")));
        QVERIFY(m->windowSlot(QStringLiteral("FrmParam")));
        QVERIFY(Openers::get<Openers::Kind::SkillsEditor>()); // the resource card's skills button
        // A null slot keeps the menu item but leaves it without a window to open.
        m->registerWindow(QStringLiteral("Frm_AidParam"), nullptr); // a database window this build lacks
        item(m, "menbase")->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Cette fenêtre n'est pas encore disponible dans cette version.")});
        // The availability check has to come before the other windows are closed and the main one
        // is blocked. In the opposite order the user would lose the client list and get nothing in
        // exchange.
        QVERIFY(ClientListOpen && clients.exists() && clients.peek()->isVisible());
        QVERIFY(m->isMainEnabled());
    }

    void presentation_data()
    {
        QTest::addColumn<QString>("presentation");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("iconAdded");
        QTest::addColumn<bool>("menuBar");
        QTest::addColumn<bool>("blocked");
        // The tray exists on this desktop but is not used: presentation "1" asks for a window, and
        // tray events are blocked for good.
        QTest::newRow("window") << "1" << true << true << false << false << true;
        QTest::newRow("tray") << "0" << true << false << true << false << false;
        // With no tray to sit in, the window is shown although the setting asks for an icon, and
        // the menu bar takes the place of the icon's menu.
        QTest::newRow("tray wanted, none on this desktop") << "0" << false << true << false << true << false;
    }
    void presentation()
    {
        QFETCH(QString, presentation);
        QFETCH(bool, tray);
        QFETCH(bool, windowShown);
        QFETCH(bool, iconAdded);
        QFETCH(bool, menuBar);
        QFETCH(bool, blocked);
        // Replaces the plain start made in init; it has to come before the main window is built
        // and loaded.
        quietStart(presentation, tray);
        connectedMain(false);
        QVERIFY(m->Form_Load());
        QCOMPARE(m->isVisible(), windowShown);
        QCOMPARE(m->trayIcon()->isAdded(), iconAdded);
        QCOMPARE(m->menuBar()->isVisible(), menuBar);
        QCOMPARE(m->TrayEventsBlocked, blocked);
        // No "Non connecté" suffix, so Form_Load did open the database; its description is empty,
        // hence the bare name.
        QCOMPARE(m->windowTitle(), QStringLiteral("Quibrix"));
        QCOMPARE(m->trayIcon()->tip(), QStringLiteral("Quibrix"));
        // Form_Load takes this lock, and a later test that loads the main window needs it free.
        Startup::ReleaseInstanceLock();
    }

    void titleAndTip()
    {
        connectedMain(false);
        // The title depends only on this flag and on the description at the time of the call, so
        // no real connection is needed.
        DatabaseReady = false;
        QCOMPARE(m->TitleText(), QStringLiteral("Quibrix - Non connecté"));
        DatabaseReady = true;
        DatabaseDescription = QStringLiteral("Agence de Lyon");
        QCOMPARE(m->TitleText(), QStringLiteral("Quibrix - Agence de Lyon"));
        DatabaseDescription = QString(80, QLatin1Char('d'));
        m->ChangeAff();
        // The title is 90 characters long, 10 for "Quibrix - " and 80 for the description; the tip
        // is cut at 63.
        QCOMPARE(m->trayIcon()->tip().size(), 63);
        DatabaseDescription.clear();
        QCOMPARE(m->TitleText(), QStringLiteral("Quibrix"));
        DatabaseReady = false;
    }

    void mainWindowPicture()
    {
        connectedMain(false);
        m->JeReviens();
        m->show();
        QVERIFY(QxTest::waitExposed(m));
        // The title is the window's own caption, and the status bar shows.
        QCOMPARE(m->windowHandle()->title(), m->windowTitle());
        // A bar lower than one line of text would have collapsed and could not show its messages.
        QVERIFY(m->StatusBar1->height() >= m->fontMetrics().height());
        QVERIFY(!QxTest::saveWindowPicture(m, QStringLiteral("principal")).isEmpty());
    }

    void trayDoubleClick_data()
    {
        QTest::addColumn<QString>("ouv");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("modalDepth");
        QTest::addColumn<QString>("opened");   // "clients", "planning", "quit question", ""
        QTest::newRow("clients") << "0" << true << 0 << "clients";
        // Text that is not a number is read as 0, which leads to the client list.
        QTest::newRow("not a number counts as 0") << "abc" << true << 0 << "clients";
        QTest::newRow("planning") << "2" << true << 0 << "planning";
        QTest::newRow("other number quits") << "3" << true << 0 << "quit question";
        // An empty last column means that the double click has no effect at all.
        QTest::newRow("database not open") << "0" << false << 0 << "";
        QTest::newRow("modal window open") << "0" << true << 1 << "";
    }
    void trayDoubleClick()
    {
        QFETCH(QString, ouv);
        QFETCH(bool, ready);
        QFETCH(int, modalDepth);
        QFETCH(QString, opened);
        quietStart(QStringLiteral("0"), true);
        QxTest::MsgRecorder rec;
        // Answering No keeps the program loaded, so the isUnloaded check below holds for every
        // row.
        rec.answer(Msg::ResNo); // the quit question, when asked
        connectedMain(false);
        QVERIFY(m->Form_Load());
        // Written after Form_Load: the setting is read at the double click itself, not once at
        // start-up.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("ouv"), ouv);
        // Form_Load has just connected, so the flag is overridden afterwards to imitate a database
        // that is not open.
        DatabaseReady = ready;
        ModalDepth = modalDepth;
        m->TrayDoubleClick();
        // Put back before the checks, because a failing QCOMPARE returns at once and would leave
        // the depth raised for the next tests.
        ModalDepth = 0;
        QCOMPARE(ClientListOpen, opened == QLatin1String("clients"));
        QCOMPARE(PlanningOpen, opened == QLatin1String("planning"));
        QCOMPARE(rec.contains(QStringLiteral("quitter l'application")), opened == QLatin1String("quit question"));
        QVERIFY(!m->isUnloaded());
        Startup::ReleaseInstanceLock();
    }

    void trayMenuForNobody()
    {
        quietStart(QStringLiteral("0"), true);
        connectedMain(false);
        QVERIFY(m->Form_Load());
        // The value 3 makes a double click quit, so the menu must mark the quit item as its
        // default action.
        Module1::WriteRegistryValue(QStringLiteral("UTIL"), QStringLiteral("ouv"), QStringLiteral("3"));
        m->TrayRightClick();
        QVERIFY(!item(m, "MenSendMessage")->isVisible());
        QVERIFY(!item(m, "MenBoite")->isVisible());
        QCOMPARE(m->MenU->defaultAction(), item(m, "MenQuitter"));
        // The right click leaves the popup on screen; it is hidden before the test ends.
        m->MenU->hide();
        Startup::ReleaseInstanceLock();
    }

    void hotKeysReadAndAct()
    {
        quietStart(QStringLiteral("0"), true);
        const QString util = QStringLiteral("UTIL");
        Module1::WriteRegistryValue(util, QStringLiteral("Racc1"), QStringLiteral("1")); // Touche1 absent: code 1, a mouse button
        // Racc2 switches the second hot key on and Touche2 gives its key code, 80, the letter P.
        Module1::WriteRegistryValue(util, QStringLiteral("Racc2"), QStringLiteral("1"));
        Module1::WriteRegistryValue(util, QStringLiteral("Touche2"), QStringLiteral("80"));
        connectedMain(false);
        QVERIFY(m->Form_Load());
        // The index is the hot key's number, so entry 0 is unused. Entry 1 is empty although it
        // was switched on, because its code is refused as a mouse button.
        QCOMPARE(m->HotKeys, (QStringList{QString(), QString(), QStringLiteral("80"), QString()}));
        QVERIFY(m->Timer1->isActive());

        QSet<int> down;
        // The reader looks at the set by reference, so each new value of "down" acts as a change
        // on the keyboard.
        HotKeys::SetKeyStateReaderForTests([&](int vk) { return down.contains(vk); });
        down = {17, 80};               // Control+P, no Shift
        m->Timer1_Timer();
        QVERIFY(!PlanningOpen);
        down = {16, 17, 80};           // Control+Shift+P
        m->Timer1_Timer();
        QVERIFY(PlanningOpen);
        m->Timer1_Timer();             // held: only brought forward
        QCOMPARE(StandIn::loads(), 1);
        // Closed with the keys still held, so that the next tick would open the board again if
        // nothing stopped it.
        planning.release();
        m->TrayEventsBlocked = true;   // a database dialog is open
        m->Timer1_Timer();
        QVERIFY(!PlanningOpen);
        Startup::ReleaseInstanceLock();
    }

    void pollCadence()
    {
        int polls = 0;
        // The hook replaces the real poll with a counter. It holds a reference to a local, and
        // cleanup does not reset it, so the last line of the test must.
        Principal::MessagePollForTests() = [&] { ++polls; };
        connectedMain(false);
        m->TrayEventsBlocked = false;
        CurrentUserCode = QStringLiteral("marie");
        m->PollSeconds = 30;
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
        // The last poll is kept as text, day first for the date, so the expected values have to
        // follow the same format.
        m->LastPollDate = QStringLiteral("14/12/2026");
        m->LastPollTime = QStringLiteral("09:00:00");
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 30)));
        m->Timer2_Timer();
        QCOMPARE(polls, 0);            // 30 seconds is not more than 30
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 31)));
        m->Timer2_Timer();
        // 31 seconds is past the limit of 30, so this tick polls, and it also moves the last poll
        // time to the current one.
        QCOMPARE(polls, 1);
        QCOMPARE(m->LastPollTime, QStringLiteral("09:00:31"));
        // Next day, the new date sorting after the old one: reset without an immediate poll.
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 5)));
        m->Timer2_Timer();
        QCOMPARE(polls, 1);
        QCOMPARE(m->LastPollDate, QStringLiteral("15/12/2026"));
        // A skipped poll (modal window open) still counts for the cadence.
        ModalDepth = 1;
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(0, 1, 0)));
        // 55 seconds after the previous tick a poll is due, but the modal window holds it back.
        // The time is recorded all the same, so the next one waits a full period.
        m->Timer2_Timer();
        ModalDepth = 0;
        QCOMPARE(polls, 1);
        QCOMPARE(m->LastPollTime, QStringLiteral("00:01:00"));
        // Nobody logged in: the timer stops itself.
        m->Timer2->start();
        CurrentUserCode.clear();
        m->Timer2_Timer();
        QVERIFY(!m->Timer2->isActive());
        Principal::MessagePollForTests() = nullptr;
    }

    void shutDownAsksClosesAndNeverReconnects()
    {
        QxTest::MsgRecorder rec;
        connectedMain(true);
        QVERIFY(addUser(QStringLiteral("chef"), QStringLiteral("c1"), {0}));
        // Automatic login is off, so the connection goes through the panel, which the driver
        // counts.
        Module1::WriteRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto"), QStringLiteral("0"));
        int panels = 0;
        QxTest::ModalDriver drive([&](QWidget *w) {
            auto *panel = qobject_cast<PannConnect *>(w);
            QVERIFY(panel);
            ++panels;
            panel->CodeUtil->setCurrentText(QStringLiteral("chef"));
            panel->LibUtil->setText(QStringLiteral("c1"));
            panel->Valider->click();
        });
        QVERIFY(m->Form_Load());
        QCOMPARE(panels, 1);
        // The users window reconnects when it closes.
        m->MenUtilisateurs->trigger();
        QVERIFY(UsersFormOpen);
        Principal *self = m;
        // Imitates a window that reconnects as it closes. While the program is quitting, this call
        // must neither show the panel nor open the database again.
        users.peek()->onClose = [self] { self->JeReviens(); };

        // A received message on screen, and the board's menu window, loaded but never shown.
        QPointer<QWidget> postit = new QWidget;
        postit->show();
        General::PostitSlotInUse[4] = true;
        General::PostitWindows[4] = postit;
        WindowRef<StandIn> boardMenu;
        m->registerWindow(QStringLiteral("FrmMenu"), &boardMenu);
        // get() loads the window without showing it; quitting has to find such windows too, not
        // only the visible ones.
        boardMenu.get();
        // A task window loaded over the board.
        GesTachesInstance.setOpen(true);
        GesTachesInstance.get();

        rec.answer(Msg::ResNo);
        // After a No nothing may have been torn down yet: the question comes before any window or
        // the database is closed.
        m->MenQuitter_Click();
        QVERIFY(!m->isUnloaded());
        QVERIFY(SharedDatabase);
        QVERIFY(users.exists());

        rec.clear();
        m->findChild<QPushButton *>(QStringLiteral("Quitter"))->click();
        QVERIFY(m->isUnloaded());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Etes vous sûr(e) de vouloir quitter l'application ?")});
        // The second button is the default one, so pressing Enter at once does not pick the first.
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default2));
        QVERIFY(!users.exists());
        QVERIFY(!boardMenu.exists());
        QVERIFY(!GesTachesInstance.exists());
        QVERIFY(!TaskFormOpen);
        QVERIFY(!General::PostitWindows[4]);
        // The slot is emptied at once but the widget itself is deleted later, so the pending
        // deletion must be delivered before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!postit);
        General::PostitSlotInUse[4] = false;
        QCOMPARE(panels, 1);           // no login panel while quitting
        QVERIFY(!SharedDatabase);      // and no reconnection
        QVERIFY(!m->Timer1->isActive());
        QVERIFY(!m->Timer2->isActive());
        QVERIFY(!m->trayIcon()->isAdded());
        // The flag is global and keeps JeReviens from connecting; left on, it would disturb the
        // tests that follow.
        ShuttingDown = false;
    }

    void sessionEndQuitsWithoutQuestion()
    {
        QxTest::MsgRecorder rec;
        connectedMain(false);
        QVERIFY(m->Form_Load());
        // A client's window left open over the session's end: its lock goes with the program.
        QVERIFY(lecturesbase::TakeLock(1, 42));
        // Called directly with the session-end reason, 2. The result true lets the session close,
        // and no question may have been asked.
        QVERIFY(m->Form_QueryUnload(2));
        QCOMPARE(rec.count(), 0);
        QVERIFY(!SharedDatabase);
        ShuttingDown = false;
        // The program's own connection is gone, so a second one is opened on the same file, found
        // through the settings, to see what was really left in it.
        Db::DbError err;
        const auto other = Db::openSqliteFile(Module1::ReadRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin")),
                                              QString(), false, &err);
        QVERIFY(other);
        Db::Recordset rs;
        QVERIFY(other->query(Db::SqlStatement(QStringLiteral("select count(*) from qx_verrou")), rs));
        rs.moveFirst();
        // The lock taken on number 42 must have been removed before the database was closed, or
        // the record would stay locked with no program holding it.
        QCOMPARE(rs.toInt(0), 0);
    }
};
QX_TEST(TestPrincipal)
#include "test_principal.moc"
