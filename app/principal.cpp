/*
 * Runs the main window: it starts the program, connects to a database, logs a user in and opens or
 * closes the other windows by name. The constructor builds the controls, menu and tray icon and
 * fills the window registry and the openers; Form_Load must follow, and it ends by calling
 * JeReviens and relire. JeReviens opens the database and settles the identity, then
 * ApplyMenuRights turns the menu on or off to match. Tray double-clicks and hot keys go through
 * the same menu actions, while the shared flags ModalDepth, TrayEventsBlocked, DatabaseReady and
 * ShuttingDown hold handlers back. Form_QueryUnload takes everything down in a fixed order and
 * does its work once.
 */
#include "app/principal.h"
#include "app/openers.h"
#include "core/helpers/fonts.h"

#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/connection/choixbase.h"
#include "core/connection/connection.h"
#include "core/helpers/clocktime.h"
#include "core/helpers/general.h"
#include "core/helpers/locks.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/openers.h"
#include "core/sharedstate.h"
#include "clients/listclients.h"
#include "clients/gescivilites.h"
#include "clients/gescontrats.h"
#include "messaging/frm_gesboitelettres.h"
#include "messaging/frm_sendmessage.h"
#include "messaging/messagepoll.h"
#include "messaging/postit.h"
#include "output/preview/impression.h"
#include "planning/view/planning.h"
#include "resources/gesressources.h"
#include "resources/listequipes.h"
#include "resources/listressources.h"
#include "resources/worktime/gesjoursfer.h"
#include "resources/worktime/gesprofilhoraire.h"
#include "shell/adminseed.h"
#include "shell/entityterms.h"
#include "shell/gesutilisateurs.h"
#include "shell/hotkeys.h"
#include "shell/intro.h"
#include "shell/langfiles.h"
#include "shell/login.h"
#include "shell/rights.h"
#include "shell/startup.h"
#include "shell/tray.h"
#include "settings/frm_aidparam.h"
#include "settings/frmparam.h"
#include "tasks/gestaches.h"
#include "tasks/catalogues/gescompetences.h"
#include "tasks/catalogues/listetapes.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Quibrix");
const QString kUtil = QStringLiteral("UTIL");

// The windows the shut-down and the database dialogs close, in this order, with the
// flag that says each is open.
struct UnloadEntry { const char *window; bool *flag; };
// UnloadAllWindows finds the slot by this name, so the spelling must match the one given to
// registerWindow; an unmatched name is passed over without a message. Intro and TestLang are
// registered but not listed here, so they stay open when the database changes.
const UnloadEntry kUnloadTable[] = {
    {"ListClients", &ClientListOpen},
    {"GesCivilites", &CivilitiesFormOpen},
    {"GesContrats", &ContractTypesFormOpen},
    {"FrmParam", &SettingsFormOpen},
    {"GesUtilisateurs", &UsersFormOpen},
    {"GesRessources", &ResourceFormOpen},
    {"GesCompetences", &SkillsFormOpen},
    {"ChoixBase", &DatabaseChoiceOpen},
    {"Planning", &PlanningOpen},
    {"Frm_AidParam", &NewDatabaseAssistantOpen},
    {"GesJoursFer", &HolidaysFormOpen},
    {"GesProfilHoraire", &HourProfilesOpen},
    {"ListRessources", &ResourceListOpen},
    {"ListEquipes", &TeamListOpen},
    {"GesTaches", &TaskFormOpen},
    {"ListEtapes", &StepListOpen},
    {"Frm_SendMessage", &MessageComposerOpen},
    {"Frm_GesBoiteLettres", &MailboxOpen},
};

// "&" in a stored word is a character, not an accelerator.
QString literalCaption(const QString &text)
{
    // "R&D" becomes "R&&D", which Qt draws as "R&D". Left single, the ampersand would vanish and
    // the D would become the item's accelerator.
    QString t = text;
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return t;
}
} // namespace

std::function<void()> &Principal::MessagePollForTests()
{
    // The caller gets a reference, so assigning to it replaces what ReceiveMessages runs. While
    // the function is empty the real poll is used.
    static std::function<void()> standIn;
    return standIn;
}

Principal::Principal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(kTitle);
    // The last main window built takes the owner's place. The destructor relies on this to tell
    // whether the place, and the openers set below, are still its own.
    WindowRefs::owner() = this;
    buildControls();
    buildMenu();
    m_tray = new Tray::TrayIcon(this);
    m_tray->setIcon(Tray::DefaultIcon());
    m_tray->setTip(kTitle);
    connect(m_tray, &Tray::TrayIcon::doubleClicked, this, &Principal::TrayDoubleClick);
    connect(m_tray, &Tray::TrayIcon::contextRequested, this, &Principal::TrayRightClick);
    registerKnownWindows();
}

// The registry keeps raw pointers to the slots, not to windows, so a slot must outlive this
// object. Registering does not load the window; that waits for a call to load.
void Principal::registerKnownWindows()
{
    // The windows of this program that the menu opens; an item whose window is not listed
    // here says it is not available.
    registerWindow(QStringLiteral("Intro"), &IntroInstance);
    registerWindow(QStringLiteral("ChoixBase"), &ChoixBaseInstance);
    registerWindow(QStringLiteral("GesUtilisateurs"), &GesUtilisateursInstance);
    registerWindow(QStringLiteral("TestLang"), &TestLangInstance);
    registerWindow(QStringLiteral("Planning"), &PlanningInstance);
    registerWindow(QStringLiteral("GesTaches"), &GesTachesInstance);
    registerWindow(QStringLiteral("GesCivilites"), &GesCivilitesInstance);
    registerWindow(QStringLiteral("GesContrats"), &GesContratsInstance);
    registerWindow(QStringLiteral("ListEtapes"), &ListEtapesInstance);
    registerWindow(QStringLiteral("GesCompetences"), &GesCompetencesInstance);
    registerWindow(QStringLiteral("FrmParam"), &FrmParamInstance);
    registerWindow(QStringLiteral("Frm_AidParam"), &Frm_AidParamInstance);
    registerWindow(QStringLiteral("ListClients"), &ListClientsInstance);
    registerWindow(QStringLiteral("ListRessources"), &ListRessourcesInstance);
    registerWindow(QStringLiteral("GesRessources"), &GesRessourcesInstance);
    registerWindow(QStringLiteral("ListEquipes"), &ListEquipesInstance);
    registerWindow(QStringLiteral("GesJoursFer"), &GesJoursFerInstance);
    registerWindow(QStringLiteral("GesProfilHoraire"), &GesProfilHoraireInstance);
    registerWindow(QStringLiteral("Frm_SendMessage"), &Frm_SendMessageInstance);
    registerWindow(QStringLiteral("Frm_GesBoiteLettres"), &Frm_GesBoiteLettresInstance);
    // How the windows open one another.
    App::RegisterOpeners();

    // Windows that report back to the main window.
    Openers::set<Openers::Kind::Reconnect>([this] { JeReviens(); });
    Openers::set<Openers::Kind::TakeInput>([this] { activer(); });
    Openers::set<Openers::Kind::Redisplay>([this] { ChangeAff(); });
    Openers::set<Openers::Kind::RereadTimers>([this] { relire(); });
    // The periodicity editor and the rule's words show the captions of Jour and Mois, the
    // board the captions of LblPeriode.
    auto captions = [](const QVector<QLabel *> &labels) {
        // The labels are read when the question is asked, not when the opener is set, so a caption
        // changed in the meantime is the one returned.
        QStringList out;
        for (const QLabel *l : labels)
            out << l->text();
        return out;
    };
    // The helper is copied into each of these openers because it is a local that is gone by the
    // time they run; this is captured as a pointer, which is why the destructor has to clear them.
    Openers::set<Openers::Kind::WeekdayNames>([this, captions] { return captions(Jour); });
    Openers::set<Openers::Kind::MonthNames>([this, captions] { return captions(Mois); });
    Openers::set<Openers::Kind::PeriodNames>([this, captions] { return captions(LblPeriode); });
}

Principal::~Principal()
{
    // The openers set by registerKnownWindows hold this pointer, and a call after destruction
    // would reach a dead object, so they are replaced by empty functions. If another main window
    // has since become the owner, the openers are its own and must be left alone.
    if (WindowRefs::owner() == this) {
        WindowRefs::owner() = nullptr;
        Openers::set<Openers::Kind::Reconnect>({});
        Openers::set<Openers::Kind::TakeInput>({});
        Openers::set<Openers::Kind::Redisplay>({});
        Openers::set<Openers::Kind::RereadTimers>({});
        Openers::set<Openers::Kind::WeekdayNames>({});
        Openers::set<Openers::Kind::MonthNames>({});
        Openers::set<Openers::Kind::PeriodNames>({});
    }
}

void Principal::buildControls()
{
    setWindowIcon(Tray::DefaultIcon());
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    auto *v = new QVBoxLayout(central);

    Picture1 = new QFrame(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto *ph = new QHBoxLayout(Picture1);
    Image2 = new QLabel(Picture1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(Tray::DefaultIcon().pixmap(48, 48));
    Label1 = new QLabel(QStringLiteral("QUIBRIX 2004"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("Times New Roman"), 20, QFont::Bold));
    ph->addWidget(Image2);
    ph->addWidget(Label1, 1);
    v->addWidget(Picture1);

    auto *buttons = new QHBoxLayout;
    Btn_Param = new QPushButton(QStringLiteral("Paramétrage"), central);
    Btn_Param->setObjectName(QStringLiteral("Btn_Param"));
    Btn_Param->setToolTip(QStringLiteral("Gestion des profils horaires"));
    Connection = new QPushButton(QStringLiteral("Connexion"), central);
    Connection->setObjectName(QStringLiteral("Connection"));
    Connection->setToolTip(QStringLiteral("Connection aux bases"));
    Quitter = new QPushButton(QStringLiteral("Quitter"), central);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    Quitter->setToolTip(QStringLiteral("Quitter"));
    buttons->addWidget(Btn_Param);
    buttons->addWidget(Connection);
    buttons->addStretch(1);
    buttons->addWidget(Quitter);
    v->addLayout(buttons);
    connect(Btn_Param, &QPushButton::clicked, this, &Principal::Btn_Param_Click);
    connect(Connection, &QPushButton::clicked, this, &Principal::Connection_Click);
    connect(Quitter, &QPushButton::clicked, this, &Principal::Quitter_Click);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    General::MakeStatusBarReadable(StatusBar1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Tray::DefaultIcon().pixmap(32, 32));
    Image1->hide();

    // String tables read by other windows; never shown.
    auto table = [this](const char *name, const QStringList &captions) {
        // The labels are children of the window, so Qt deletes them with it and the vectors own
        // nothing. They are hidden one by one because a child widget would otherwise appear with
        // its parent.
        QVector<QLabel *> labels;
        for (int i = 0; i < captions.size(); ++i) {
            auto *l = new QLabel(captions[i], this);
            // Members of a control array carry their index in their name: Mois_0, Jour_6.
            General::NameArrayElement(l, QString::fromLatin1(name), i);
            l->hide();
            labels.append(l);
        }
        return labels;
    };
    Mois = table("Mois", {QStringLiteral("Janvier"), QStringLiteral("Février"), QStringLiteral("Mars"), QStringLiteral("Avril"),
                          QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juillet"), QStringLiteral("Août"),
                          QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")});
    // The position carries the meaning, so the order must not change. Monday is at index 0 here,
    // while QDate::dayOfWeek counts it as 1: a Wednesday gives 3 and its caption is Jour[2].
    Jour = table("Jour", {QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                          QStringLiteral("Vendredi"), QStringLiteral("Samedi"), QStringLiteral("Dimanche")});
    LblPeriode = table("LblPeriode", {QStringLiteral("Journalier"), QStringLiteral("Nombre de Jours"), QStringLiteral("Semaine"),
                                      QStringLiteral("biHebdomadaire"), QStringLiteral("Mensuel"), QStringLiteral("Bimestriel"),
                                      QStringLiteral("Trimestriel"), QStringLiteral("Semestriel"), QStringLiteral("Annuel")});
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();

    // Neither timer starts here. relire starts Timer1 when a hot key is set, and ApplyMenuRights
    // starts Timer2 once the menu is enabled.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &Principal::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &Principal::Timer2_Timer);
}

void Principal::buildMenu()
{
    MenU = new QMenu(QStringLiteral("&Menu"), this);
    MenU->setObjectName(QStringLiteral("MenU"));
    // The items appear in the order of the calls below, so moving a call moves the entry. A null
    // handler leaves the action unconnected, as for menperiode, because connecting a null member
    // pointer would only produce a warning.
    auto item = [this](const char *name, const QString &caption, void (Principal::*handler)()) {
        QAction *a = MenU->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto separator = [this](const char *name) {
        QAction *a = MenU->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MenClients = item("MenClients", QStringLiteral("&Clients"), &Principal::MenClients_Click);
    MenRessources = item("MenRessources", QStringLiteral("&Ressources"), &Principal::MenRessources_Click);
    MenPlanning = item("MenPlanning", QStringLiteral("&Planning"), &Principal::MenPlanning_Click);
    MenSendMessage = item("MenSendMessage", QStringLiteral("&Envoyer Message"), &Principal::MenSendMessage_Click);
    MenBoite = item("MenBoite", QStringLiteral("&Boite aux Lettres"), &Principal::MenBoite_Click);
    trait0 = separator("trait0");
    MenEtapes = item("MenEtapes", QStringLiteral("E&tapes"), &Principal::MenEtapes_Click);
    MenEquipes = item("MenEquipes", QStringLiteral("&Equipes"), &Principal::MenEquipes_Click);
    mcivilite = item("mcivilite", QStringLiteral("&Civilités"), &Principal::mcivilite_Click);
    MenCompetences = item("MenCompetences", QStringLiteral("&Compétences"), &Principal::MenCompetences_Click);
    Contrats = item("Contrats", QStringLiteral("Con&trats"), &Principal::Contrats_Click);
    trait1 = separator("trait1");
    MenParam = item("MenParam", QStringLiteral("&Paramétrage"), &Principal::MenParam_Click);
    MenUtilisateurs = item("MenUtilisateurs", QStringLiteral("&Utilisateurs"), &Principal::MenUtilisateurs_Click);
    MenChangeUtil = item("MenChangeUtil", QStringLiteral("&Changer d'utilisateur"), &Principal::MenChangeUtil_Click);
    MenConnect = item("MenConnect", QStringLiteral("&Connexion"), &Principal::MenConnect_Click);
    trait2 = separator("trait2");
    menperiode = item("menperiode", QStringLiteral("&Periode"), nullptr);
    menperiode->setEnabled(false);
    menbase = item("menbase", QStringLiteral("&Assistant Base de données"), &Principal::menbase_Click);
    MenLangue = item("MenLangue", QStringLiteral("&Langue"), &Principal::MenLangue_Click);
    MenLangue->setEnabled(false);
    MenApropos = item("MenApropos", QStringLiteral("&A Propos"), &Principal::MenApropos_Click);
    MenQuitter = item("MenQuitter", QStringLiteral("&Quitter"), &Principal::MenQuitter_Click);
    connect(MenU, &QMenu::aboutToShow, this, &Principal::MenU_Click);
    menuBar()->addMenu(MenU);
    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    // Until a database is open nobody may work.
    for (QAction *a : {MenClients, MenRessources, MenPlanning, MenSendMessage, MenBoite, MenEtapes, MenEquipes,
                       mcivilite, MenCompetences, Contrats, MenParam, MenUtilisateurs, MenChangeUtil})
        a->setEnabled(false);
}

// --- Window registry and the one opening helper -------------------------------------

void Principal::registerWindow(const QString &windowName, WindowRefs::SlotBase *slot)
{
    // Passing a null slot withdraws the name, after which OpenWindow answers that the window is
    // not available.
    if (slot)
        m_windows.insert(windowName, slot);
    else
        m_windows.remove(windowName);
}

// For an unknown name value() returns a null pointer and adds nothing to the map. The callers test
// for that null to detect a window that is not registered.
WindowRefs::SlotBase *Principal::windowSlot(const QString &windowName) const { return m_windows.value(windowName); }

void Principal::OpenWindow(const QString &windowName)
{
    WindowRefs::SlotBase *slot = windowSlot(windowName);
    if (!slot) {
        Openers::NotAvailable();
        return;
    }
    // The open flag goes up before load, so code that runs while the window is being loaded
    // already finds it marked as open.
    if (!slot->isOpen()) {
        slot->setOpen(true);
        QWidget *w = slot->load();
        if (!w)
            return;
        w->show();
        w->raise();
        return;
    }
    // Already open: bring it forward (a window closed meanwhile is loaded again).
    QWidget *w = slot->load();
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

void Principal::MenClients_Click() { OpenWindow(QStringLiteral("ListClients")); }
void Principal::MenRessources_Click() { OpenWindow(QStringLiteral("ListRessources")); }
void Principal::MenPlanning_Click() { OpenWindow(QStringLiteral("Planning")); }
void Principal::MenSendMessage_Click() { OpenWindow(QStringLiteral("Frm_SendMessage")); }
void Principal::MenBoite_Click() { OpenWindow(QStringLiteral("Frm_GesBoiteLettres")); }
void Principal::MenEtapes_Click() { OpenWindow(QStringLiteral("ListEtapes")); }
void Principal::MenEquipes_Click() { OpenWindow(QStringLiteral("ListEquipes")); }
void Principal::mcivilite_Click() { OpenWindow(QStringLiteral("GesCivilites")); }
void Principal::MenCompetences_Click() { OpenWindow(QStringLiteral("GesCompetences")); }
void Principal::MenParam_Click() { OpenWindow(QStringLiteral("FrmParam")); }
void Principal::MenUtilisateurs_Click() { OpenWindow(QStringLiteral("GesUtilisateurs")); }

void Principal::Contrats_Click()
{
    WindowRefs::SlotBase *slot = windowSlot(QStringLiteral("GesContrats"));
    // Unlike the other entries, this one refuses a second opening with a message instead of
    // bringing the window forward. The global flag counts only when no slot is registered;
    // otherwise the slot decides.
    if ((slot && slot->isOpen()) || (!slot && ContractTypesFormOpen)) {
        Msg::MsgBox(QStringLiteral("La feuille est déjà ouverte"), Msg::Information, QStringLiteral("Impossible"));
        return;
    }
    OpenWindow(QStringLiteral("GesContrats"));
}

void Principal::Btn_Param_Click()
{
    // The button is not switched off together with the menu entry, so the entry's state is checked
    // at each click. Without this test the settings could be opened before a database is ready or
    // without the rights for them.
    if (MenParam->isEnabled())
        MenParam_Click();
}

void Principal::OpenDatabaseDialog(const QString &windowName)
{
    // A window that this version lacks is said so before anything open is closed.
    WindowRefs::SlotBase *slot = windowSlot(windowName);
    if (!slot) {
        Openers::NotAvailable();
        return;
    }
    // The two database dialogs are themselves in the unload table, so one that is already open is
    // released here and loaded afresh below. The slot pointer stays usable, as it belongs to the
    // registry and not to the window.
    UnloadAllWindows();
    setMainEnabled(false);
    TrayEventsBlocked = true;
    if (!slot->isOpen())
        slot->setOpen(true);
    QWidget *w = slot->load();
    // With no dialog on screen nothing would report back later, so the block set just above is
    // lifted at once. Otherwise the main window would stay disabled with the tray events off.
    if (!w) {
        activer();
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void Principal::MenConnect_Click() { OpenDatabaseDialog(QStringLiteral("ChoixBase")); }
void Principal::menbase_Click() { OpenDatabaseDialog(QStringLiteral("Frm_AidParam")); }

void Principal::MenApropos_Click()
{
    // Both tests are needed: a raised flag says nothing if the panel no longer exists, and an
    // existing panel with a lowered flag is set up again. Tag separates the two uses of the panel,
    // "Accueil" from the menu and empty when Form_Load runs it at start-up.
    if (!IntroPanelOpen || !IntroInstance.exists()) {
        IntroPanelOpen = true;
        Intro *w = IntroInstance.get();
        w->Tag = QStringLiteral("Accueil");
        w->show();
        w->raise();
        return;
    }
    Intro *w = IntroInstance.get();
    w->show();
    w->raise();
    w->activateWindow();
}

void Principal::MenLangue_Click()
{
    // A missing slot is handed to OpenWindow just for its message. Otherwise the window is loaded
    // and shown without touching the slot's open flag.
    WindowRefs::SlotBase *slot = windowSlot(QStringLiteral("TestLang"));
    if (!slot) {
        OpenWindow(QStringLiteral("TestLang"));
        return;
    }
    QWidget *w = slot->load();
    if (w) {
        w->show();
        w->raise();
    }
}

void Principal::MenU_Click()
{
    // These words can change after the menu is built, since JeReviens reads them again with each
    // successful connection. They are therefore set each time the menu is about to appear.
    MenRessources->setText(literalCaption(ResourceTerms[1]));
    MenClients->setText(literalCaption(ClientTerms[1]));
}

void Principal::setMainEnabled(bool on)
{
    // Only the main window's own controls: its owned windows (the database chooser among
    // them) must stay usable while it is disabled.
    m_mainEnabled = on;
    if (centralWidget())
        centralWidget()->setEnabled(on);
    menuBar()->setEnabled(on);
    // MenU also pops up from the tray, outside the menu bar, so disabling the bar alone would not
    // cover it.
    MenU->setEnabled(on);
}

void Principal::activer()
{
    // Windows closed during the shut-down may still report back through the TakeInput opener. They
    // must not enable the controls again or lift the tray block while the program is being taken
    // down.
    if (ShuttingDown)
        return;
    setMainEnabled(true);
    // The window presentation keeps its block (no tray events, no hot keys there).
    TrayEventsBlocked = PresentationMode != 0 && !m_trayFallback;
    // The chooser is gone: the main window takes the focus back.
    if (isVisible())
        activateWindow();
}

void Principal::ApplyMenuRights(bool enabled)
{
    // LoadRights leaves its answer in the shared CurrentRights, and any one of the first three
    // rights is enough. Each call overwrites the last, so after this method the array describes
    // the last screen asked about. With enabled false the lambda returns before the lookup, which
    // matters when no database could be opened.
    auto rightsFor = [enabled](const QString &screen) {
        if (!enabled)
            return false;
        lecturesbase::LoadRights(screen);
        return CurrentRights[0] || CurrentRights[1] || CurrentRights[2];
    };
    for (QAction *a : {MenClients, MenSendMessage, Contrats, mcivilite, MenParam})
        a->setEnabled(enabled);
    MenUtilisateurs->setEnabled(rightsFor(QStringLiteral("UTILGROUP")));
    for (QAction *a : {MenCompetences, MenRessources, MenPlanning, MenBoite})
        a->setEnabled(enabled);
    MenEquipes->setEnabled(rightsFor(QStringLiteral("EQUIPE")));
    MenEtapes->setEnabled(rightsFor(QStringLiteral("ETAPES")));
    MenLangue->setEnabled(enabled);
    if (enabled)
        Timer2->start();
    else
        Timer2->stop();
    // After a cancelled or refused login enabled is false, but the database may still be open.
    // With DatabaseReady true the entry stays usable, so another login can be tried without
    // connecting again.
    MenChangeUtil->setEnabled(DatabaseReady ? true : enabled);
    // The entry shows only when a user is logged in and user management is on. With management off
    // the user code stays empty, and there is no sender to write as.
    MenSendMessage->setVisible(!(CurrentUserCode.isEmpty() || !UserManagementOn));
    for (QAction *a : {MenConnect, MenApropos, MenQuitter})
        a->setEnabled(true);
    // The title tells whether a database is open, and callers change exactly that, so the
    // presentation is refreshed last.
    ChangeAff();
}

void Principal::runIfEnabled(QAction *item)
{
    // Hot keys and the tray double-click come through here, so an entry the user may not choose in
    // the menu cannot be started by those routes either. A null item is ignored.
    if (item && item->isEnabled())
        item->trigger();
}

// --- Start-up and shut-down ------------------------------------------------------------

void Principal::SetFreeFieldDefaults()
{
    FreeFieldsTitle = QStringLiteral("&Champs Libres");
    for (int i = 0; i < 7; ++i) {
        // Numbering starts at 1 for the reader: index 0 gives "Champs 1" and index 6 gives "Champs
        // 7". Form_Load sets these defaults before JeReviens, so whatever opening a database
        // stores there is not overwritten.
        FreeFieldDefs[0][i] = QStringLiteral("Champs ") + QString::number(i + 1);
        FreeFieldDefs[1][i] = QStringLiteral("1");
    }
    for (int i = 0; i < 4; ++i) {
        FreeTableDefs[0][i] = QStringLiteral("Table ") + QString::number(i + 1);
        FreeTableDefs[1][i] = QStringLiteral("1");
    }
    FreeDataTitle = QStringLiteral("&Données Libres");
    for (int i = 0; i < 9; ++i)
        FreeDataDefs[i] = QStringLiteral("Champs ") + QString::number(i + 1);
}

bool Principal::Form_Load()
{
    // closeEvent uses this to tell a started window from one that was just built for its tables.
    // It is set first so that a close request during the rest of the start-up takes the full
    // shut-down path.
    m_loaded = true;
    IsAccessDatabase = true;
    CurrentUserCode.clear();
    CurrentUserResource = QStringLiteral("0");
    CurrentUserIsAdmin = false;
    LoginPassword.clear();
    ShuttingDown = false;
    Impression::FillPaperSizeTable();

    // The start time stands in for a first poll, so the first real one waits for the full interval
    // instead of running at start-up.
    LastPollTime = Clock::now().time().toString(QStringLiteral("HH:mm:ss"));
    LastPollDate = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));

    for (bool *flag : {&ClientListOpen, &CivilitiesFormOpen, &ContractTypesFormOpen, &IntroPanelOpen, &SettingsFormOpen,
                       &UsersFormOpen, &ResourceFormOpen, &SkillsFormOpen, &DatabaseChoiceOpen, &ResourceListOpen,
                       &NewDatabaseAssistantOpen, &MailboxOpen, &TeamListOpen})
        *flag = false;

    EntityTerms::SetDefaults();
    UserManagementOn = false;
    ModalDepth = 0;

    // This check comes before the registry, the tray and the database are touched, so refusing
    // leaves nothing to undo and main can simply delete the window. No is the default button, so
    // pressing Enter does not start a second copy.
    if (!Startup::AcquireInstanceLock()) {
        const Msg::Result r = Msg::MsgBox(QStringLiteral("L'application est déjà lancée !") + QLatin1Char('\n') + QStringLiteral("Voulez-vous continuer ?"),
                                          Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation"));
        if (r != Msg::ResYes)
            return false;
    }

    ComputerName = General::GetComputerName();

    // On a first run the value is empty, "1" is written, and the next line reads 1, so the panel
    // shows. A stored "0" keeps it away. The fallback "2" applies if nothing can be read back, and
    // it too shows the panel.
    if (Module1::ReadRegistryValue(kUtil, QStringLiteral("pan")).isEmpty())
        Module1::WriteRegistryValue(kUtil, QStringLiteral("pan"), QStringLiteral("1"));
    if (Startup::NumericValue(Module1::ReadRegistryValue(kUtil, QStringLiteral("pan"), QStringLiteral("2"))) > 0) {
        Intro *intro = IntroInstance.get();
        intro->Tag.clear();
        Modal::exec(intro);
        IntroInstance.release();
    }

    General::EnsureIconFolder();
    DecimalSeparator = Startup::RegionalDecimalSeparator();
    DatabaseJustCreated = false;
    DatabaseDescription.clear();
    for (int i = 0; i < General::PostitSlotCount; ++i)
        General::PostitSlotInUse[i] = false;

    m_tray->setTip(kTitle);

    // A missing value is written as "0", the tray presentation. Exactly "1" selects the window
    // presentation; a stored "2" or any other text counts as 0.
    if (Module1::ReadRegistryValue(kUtil, QStringLiteral("presentation")).isEmpty()) {
        Module1::WriteRegistryValue(kUtil, QStringLiteral("presentation"), QStringLiteral("0"));
        PresentationMode = 0;
    } else {
        PresentationMode = Module1::ReadRegistryValue(kUtil, QStringLiteral("presentation"), QStringLiteral("0")) == QLatin1String("1") ? 1 : 0;
    }
    // The icon or window has to be there before the connection starts, since that may ask
    // questions and take time. JeReviens later brings the title up to date through
    // ApplyMenuRights.
    ChangeAff();

    SetFreeFieldDefaults();

    Combo1->clear();
    Combo1->addItems(General::FontFamilies());

    if (m_configureDefaultDatabase)
        Startup::ConfigureDefaultDatabase();
    // A failed connection does not stop the start-up: the method still returns true, and the user
    // can pick another database from the menu. The hot keys are read last, so their timer does not
    // run during the first login.
    JeReviens();
    relire();
    return true;
}

void Principal::closeEvent(QCloseEvent *e)
{
    // A main window that never started (read only for its tables) has nothing to shut down.
    if (m_unloaded || !m_loaded) {
        e->accept();
        return;
    }
    // The confirmation box runs its own event loop, so a second close request can arrive while the
    // first is waiting for its answer. It is ignored, or two questions would be stacked.
    if (m_inUnload || !Form_QueryUnload(0)) {
        e->ignore();
        return;
    }
    e->accept();
}

void Principal::MenQuitter_Click()
{
    if (m_unloaded || m_inUnload)
        return;
    // This route does not pass through closeEvent, so nothing else hides the window, and the
    // application's quit is merely queued at this point.
    if (Form_QueryUnload(0))
        hide();
}

// Returns false only when the user declines, and true once the shut-down is done. A repeated call
// returns true at once, so main can call it after the event loop whatever happened before.
bool Principal::Form_QueryUnload(int unloadMode)
{
    if (m_unloaded)
        return true;
    // Modes 2 and 3 skip the question: main passes 2 when the session ends and 3 when the event
    // loop has already finished. The menu and the window's close button pass 0 and do ask.
    if (unloadMode != 2 && unloadMode != 3) {
        m_inUnload = true;
        const Msg::Result r = Msg::MsgBox(QStringLiteral("Etes vous sûr(e) de vouloir quitter l'application ?"),
                                          Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation"));
        m_inUnload = false;
        if (r != Msg::ResYes)
            return false;
    }
    // From here on nothing reconnects: windows closed below skip their reconnection.
    ShuttingDown = true;
    m_inUnload = true;
    Timer1->stop();
    Timer2->stop();
    // The timers are stopped first so that no tick uses the connection while it goes away. The
    // recordset is closed before its database, and the locks are released while the connection can
    // still carry the request.
    SharedRecordset.close();
    // A window still open holds its record's lock: no one holds it once the program is gone.
    if (SharedDatabase && DatabaseReady)
        releaseThisComputersLocks();
    if (SharedDatabase) {
        SharedDatabase->close();
        SharedDatabase.reset();
    }
    DatabaseReady = false;
    // The windows close after the database is gone, so their closing code runs with SharedDatabase
    // empty and ShuttingDown set. Code there that touches the database must test for this.
    UnloadAllWindows();
    m_tray->remove();
    m_unloaded = true;
    m_inUnload = false;
    // The instance lock goes after the database, windows and icon, so a new copy cannot take it
    // while this one is still shutting down.
    Startup::ReleaseInstanceLock();
    QCoreApplication *app = QCoreApplication::instance();
    // Closing the last window does not end the program, as main turned that off, so it has to be
    // asked to quit. The call is queued so that the handler now running can return first.
    if (app && m_quitApplication)
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

void Principal::UnloadAllWindows()
{
    for (const UnloadEntry &e : kUnloadTable) {
        WindowRefs::SlotBase *slot = windowSlot(QString::fromLatin1(e.window));
        // Either sign of being open is enough, because the global flag and the slot's own state
        // are tested separately. A raised flag without a slot has nothing to release.
        if (!*e.flag && !(slot && slot->isOpen()))
            continue;
        if (slot)
            slot->release();
    }
    // Post-its are not in the registry; they have their own fixed set of slots. A slot can be in
    // use while its window pointer is already null, hence the second test. deleteLater lets a
    // post-it whose own handler led here return before it is destroyed.
    for (int i = 0; i < General::PostitSlotCount; ++i) {
        if (!General::PostitSlotInUse[i])
            continue;
        if (QWidget *w = General::PostitWindows[i].data()) {
            w->close();
            w->deleteLater();
        }
        General::PostitWindows[i] = nullptr;
    }
    if (WindowRefs::SlotBase *menu = windowSlot(QStringLiteral("FrmMenu")))
        menu->release();
}

// --- Connection and login -------------------------------------------------------------

void Principal::logOut()
{
    // DialogResult is cleared along with the identity so that an "OK" left by an earlier dialog
    // cannot pass for a successful login.
    DialogResult.clear();
    CurrentUserCode.clear();
    CurrentUserResource = QStringLiteral("0");
    CurrentUserIsAdmin = false;
}

void Principal::releaseThisComputersLocks()
{
    for (int type = 0; type <= 3; ++type)
        lecturesbase::ReleaseLocks(type);
}

void Principal::ShowLoginPanel()
{
    // The panel is released before the caller looks at the outcome, so the answer has to travel
    // through shared variables: DialogResult and the current user's fields.
    PannConnect *panel = PannConnectInstance.get();
    Modal::exec(panel);
    PannConnectInstance.release();
}

void Principal::JeReviens()
{
    // Windows that close during the shut-down can ask for a reconnection through the opener.
    // Without this test the database just closed would be opened again.
    if (ShuttingDown)
        return;
    Timer2->stop();
    DatabaseJustCreated = false;
    // No identity survives a change of database, even one that fails.
    logOut();

    bool offerCreate = false;
    // Here ::Connection is the namespace; the plain name in this class is the push button. On
    // failure the menu goes off, except for the entries that ApplyMenuRights keeps for connecting,
    // reading about the program and quitting.
    if (!::Connection::OpenDatabase(offerCreate)) {
        ChangeAff();
        ApplyMenuRights(false);
        return;
    }
    if (!lecturesbase::EnsureAdministrators()) {
        ApplyMenuRights(false);
        return;
    }
    // Cleared a second time so that nothing the two calls above left in DialogResult or the user
    // fields counts as a login below.
    logOut();

    // With user management off no login takes place and the user code stays empty. The menu is
    // still enabled, but the first tick of Timer2 finds no user and stops the message polling.
    if (UserManagementOn) {
        if (Module1::ReadRegistryValue(QStringLiteral("Connect"), QStringLiteral("Auto"), QStringLiteral("0")) == QLatin1String("0")) {
            ShowLoginPanel();
            if (DialogResult != QLatin1String("OK")) {
                Msg::MsgBox(QStringLiteral("Opération annulée"), Msg::Exclamation, QStringLiteral("Annulation"));
                ApplyMenuRights(false);
                return;
            }
        } else {
            const QString login = Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Login"));
            // CheckLogin receives just the login name, so the password must already be in
            // LoginPassword when it is called.
            LoginPassword = Secrets::Load(QStringLiteral("Connect"), QStringLiteral("Mdp"));
            if (!lecturesbase::CheckLogin(login)) {
                Msg::MsgBox(QStringLiteral("Votre Login ou votre mot de passe est incorrect"), Msg::Exclamation, QStringLiteral("Erreur"));
                ApplyMenuRights(false);
                return;
            }
        }
    }

    EntityTerms::Read();
    ApplyMenuRights(true);
    releaseThisComputersLocks();
}

void Principal::MenChangeUtil_Click()
{
    if (ShuttingDown)
        return;
    // The panel may log a user in: keep who was there in case it is closed without a login.
    const QString code = CurrentUserCode;
    const QString resource = CurrentUserResource;
    const bool admin = CurrentUserIsAdmin;
    ShowLoginPanel();
    // Leaving here without ApplyMenuRights is enough: the menu was not changed while the panel was
    // open, so it still fits the user just restored.
    if (DialogResult != QLatin1String("OK")) {
        CurrentUserCode = code;
        CurrentUserResource = resource;
        CurrentUserIsAdmin = admin;
        Msg::MsgBox(QStringLiteral("Opération annulée"), Msg::Exclamation, QStringLiteral("Annulation"));
        return;
    }
    ApplyMenuRights(true);
    releaseThisComputersLocks();
    // An open board shows the new user's name and works with the new user's rights at once.
    if (PlanningOpen && PlanningInstance.exists())
        PlanningInstance.peek()->RefreshBoard();
}

// --- Presentation, tray, hot keys, timers -------------------------------------------------

QString Principal::TitleText() const
{
    // Gives "Quibrix - Non connecté" without a database, "Quibrix" for one without a description,
    // and "Quibrix - Agence" for one described as Agence.
    if (!DatabaseReady)
        return kTitle + QStringLiteral(" - Non connecté");
    if (DatabaseDescription.isEmpty())
        return kTitle;
    return kTitle + QStringLiteral(" - ") + DatabaseDescription;
}

void Principal::ChangeAff()
{
    const QString title = TitleText();
    // Without a system tray the window stands in for the icon, so the program is never
    // invisible: it keeps the menu and behaves as the tray presentation otherwise would.
    m_trayFallback = PresentationMode == 0 && !Tray::IsAvailable();
    // With presentation 1 the window shows without its menu bar. With presentation 0 and no system
    // tray it shows with the bar, which is then the way to reach the menu. With presentation 0 and
    // a tray, the code below hides the window and adds the icon.
    if (PresentationMode != 0 || m_trayFallback) {
        m_tray->remove();
        menuBar()->setVisible(m_trayFallback);
        setWindowTitle(title);
        m_tray->setTip(title);
        adjustSize();
        show();
        // The flag blocks more than tray clicks: ReceiveMessages and the hot keys test it too. It
        // therefore has to stay off in the fallback, or messages would not arrive there.
        TrayEventsBlocked = !m_trayFallback;
        return;
    }
    menuBar()->setVisible(false);
    setWindowTitle(title);
    m_tray->setTip(title);
    m_tray->add();
    hide();
    TrayEventsBlocked = false;
}

void Principal::relire()
{
    PollSeconds = Startup::PollSecondsFromSetting(Module1::ReadRegistryValue(kUtil, QStringLiteral("Messages"), QStringLiteral("30")));
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const QString idx = QString::number(i);
        // Each shortcut has two values: Racc2 set to "1" turns on the third one and Touche2 holds
        // its key. If Touche2 is missing, the index itself, "2", is taken as the key and then goes
        // through the test below.
        if (Module1::ReadRegistryValue(kUtil, QStringLiteral("Racc") + idx, QStringLiteral("0")) == QLatin1String("1")) {
            HotKeys[i] = Module1::ReadRegistryValue(kUtil, QStringLiteral("Touche") + idx, idx);
            // A code with no key (the mouse buttons among the defaults) leaves it off.
            if (::HotKeys::ParseVirtualKey(HotKeys[i]) < 0)
                HotKeys[i].clear();
        } else {
            HotKeys[i].clear();
        }
        any = any || !HotKeys[i].isEmpty();
    }
    // Without a usable shortcut the timer stays off, so the keyboard is not read twenty times a
    // second for nothing. An empty entry in HotKeys means that shortcut is off.
    if (any)
        Timer1->start();
    else
        Timer1->stop();
}

void Principal::zyva() { ReceiveMessages(); }

void Principal::ReceiveMessages()
{
    // A poll refused here is dropped, not queued. Timer2_Timer moves its time stamp on all the
    // same, so the next attempt comes one interval later.
    if (ModalDepth > 0 || TrayEventsBlocked)
        return;
    if (MessagePollForTests())
        MessagePollForTests()();
    else
        MessagePoll::ReceiveMessages();
}

void Principal::TrayDoubleClick()
{
    if (ModalDepth >= 1 || TrayEventsBlocked || TrayBusy)
        return;
    // Starting an entry can show a message box, whose loop delivers further tray clicks. The flag
    // turns them away until this one is finished, so every way out must clear it.
    TrayBusy = true;
    if (DatabaseReady) {
        bool ok = false;
        // Text that is not a number counts as 0 and opens the clients. The numbers 1 and 2 open
        // the resources and the planning, and anything else, such as 3 or -1, quits.
        int ouv = Module1::ReadRegistryValue(kUtil, QStringLiteral("ouv"), QStringLiteral("0")).trimmed().toInt(&ok);
        if (!ok)
            ouv = 0;
        switch (ouv) {
        case 0: runIfEnabled(MenClients); break;
        case 1: runIfEnabled(MenRessources); break;
        case 2: runIfEnabled(MenPlanning); break;
        default:
            TrayBusy = false;
            MenQuitter_Click();
            return;
        }
    }
    TrayBusy = false;
}

void Principal::TrayRightClick()
{
    if (ModalDepth >= 1 || TrayEventsBlocked || TrayBusy)
        return;
    TrayBusy = true;
    const bool nobody = CurrentUserCode.isEmpty() || !UserManagementOn;
    MenSendMessage->setVisible(!nobody);
    MenBoite->setVisible(!nobody);
    bool ok = false;
    int ouv = Module1::ReadRegistryValue(kUtil, QStringLiteral("ouv"), QStringLiteral("0")).trimmed().toInt(&ok);
    if (!ok)
        ouv = 0;
    // The default entry, which Qt marks in the menu, must follow the same mapping as the switch in
    // TrayDoubleClick, since it shows what a double-click would do.
    QAction *def = ouv == 0 ? MenClients : ouv == 1 ? MenRessources : ouv == 2 ? MenPlanning : MenQuitter;
    MenU->setDefaultAction(def);
    raise();
    activateWindow();
    // Cleared before the menu appears because popup returns at once; the chosen entry runs later
    // from the event loop.
    TrayBusy = false;
    MenU->popup(QCursor::pos());
}

void Principal::Timer1_Timer()
{
    if (ModalDepth >= 1 || TrayEventsBlocked || !DatabaseReady || m_hotKeyBusy)
        return;
    const bool ctrl = ::HotKeys::IsKeyDown(17);
    const bool shift = ::HotKeys::IsKeyDown(16);
    if (!ctrl || !shift)
        return;
    // The order ties each shortcut to its entry: index 0, set by Racc0 and Touche0, opens the
    // clients and index 3 the message window. Keys are sampled at each tick, so holding them
    // triggers the entry again, which for a window already open just brings it forward.
    QAction *items[4] = {MenClients, MenRessources, MenPlanning, MenSendMessage};
    m_hotKeyBusy = true; // an item may show a message box, whose loop runs this timer again
    for (int i = 0; i < 4; ++i) {
        if (HotKeys[i].isEmpty())
            continue;
        const int vk = ::HotKeys::ParseVirtualKey(HotKeys[i]);
        if (vk >= 0 && ::HotKeys::IsKeyDown(vk))
            runIfEnabled(items[i]);
    }
    m_hotKeyBusy = false;
}

void Principal::Timer2_Timer()
{
    // Without a user there is no one to fetch messages for, so the timer stops itself.
    // ApplyMenuRights starts it again after the next successful login.
    if (CurrentUserCode.isEmpty()) {
        Timer2->stop();
        return;
    }
    const QDateTime now = Clock::now();
    const QString t = now.time().toString(QStringLiteral("HH:mm:ss"));
    const QString d = now.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (LastPollDate < d) {
        LastPollDate = d;
        LastPollTime = t;
    }
    const QDate last = QDate::fromString(LastPollDate, QStringLiteral("dd/MM/yyyy"));
    if (!last.isValid() || last.daysTo(now.date()) > 1) {
        LastPollDate = d;
        LastPollTime = t;
        ReceiveMessages();
        return;
    }
    const QDateTime lastAt = ClockTime::at(last, QTime::fromString(LastPollTime, QStringLiteral("HH:mm:ss")));
    // The comparison is strict and works in whole seconds. With PollSeconds at 30 and the last
    // poll at 10:00:00, nothing happens at 10:00:30, and the poll runs at 10:00:31.
    if (lastAt.secsTo(ClockTime::at(now.date(), QTime::fromString(t, QStringLiteral("HH:mm:ss")))) > PollSeconds) {
        ReceiveMessages();
        // The clock is read again because the poll itself can take time. The next interval is
        // counted from its end, so a slow poll is not followed at once by another.
        const QDateTime after = Clock::now();
        LastPollTime = after.time().toString(QStringLiteral("HH:mm:ss"));
        LastPollDate = after.date().toString(QStringLiteral("dd/MM/yyyy"));
    }
}
