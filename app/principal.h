#pragma once
// The main window: the first object of the run and the hub that opens every other window.
// It starts and stops the program, connects and logs the user in, applies the user's rights
// to its menu, lives as a normal window or as a tray icon with global hot keys, and drives
// the message poll. Other windows call back through its public procedures (JeReviens,
// activer, ChangeAff, relire, zyva) and read its string tables (Mois, Jour, LblPeriode,
// Combo1) through PrincipalInstance without the window being shown.

#include "core/windowref.h"
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
namespace Tray { class TrayIcon; }

class Principal : public QMainWindow {
    Q_OBJECT
public:
    explicit Principal(QWidget *parent = nullptr);
    ~Principal() override;

    // --- Start-up and shut-down ---------------------------------------------------
    // The start-up sequence. False when the user chose not to run a second copy: the
    // program then ends without having opened or written anything.
    bool Form_Load();
    // Unload modes: 0 the user (menu, button, window close), 2 the session ends, 3 the
    // process is ended from outside. True when the shut-down ran (false: refused).
    bool Form_QueryUnload(int unloadMode = 0);
    void MenQuitter_Click();
    void Quitter_Click() { MenQuitter_Click(); }
    // Closes the open windows of the unload table, the post-its and the board's menu window.
    void UnloadAllWindows();
    bool isUnloaded() const { return m_unloaded; }
    // Whether a completed shut-down ends the application's event loop (tests keep it).
    void setQuitApplicationOnUnload(bool on) { m_quitApplication = on; }

    // At the first start, when no database is configured, the default database file is
    // configured and created before connecting (the program does this; tests choose).
    void setConfigureDefaultDatabase(bool on) { m_configureDefaultDatabase = on; }

    // --- Connection and login -------------------------------------------------------
    void JeReviens();
    void MenChangeUtil_Click();

    // --- Menus ------------------------------------------------------------------------
    void MenU_Click();
    void ApplyMenuRights(bool enabled);
    void activer();
    void MenClients_Click();
    void MenRessources_Click();
    void MenPlanning_Click();
    void MenSendMessage_Click();
    void MenBoite_Click();
    void MenEtapes_Click();
    void MenEquipes_Click();
    void mcivilite_Click();
    void MenCompetences_Click();
    void Contrats_Click();
    void MenParam_Click();
    void MenUtilisateurs_Click();
    void MenConnect_Click();
    void menbase_Click();
    void MenLangue_Click();
    void MenApropos_Click();
    void Btn_Param_Click();
    void Connection_Click() { MenConnect_Click(); }

    // The windows the menu opens, by window name ("ListClients", "GesUtilisateurs" ...).
    // A name with no slot is a window not built into this program: its item does nothing
    // but say so.
    void registerWindow(const QString &windowName, WindowRefs::SlotBase *slot);
    WindowRefs::SlotBase *windowSlot(const QString &windowName) const;

    // --- Tray, hot keys, timers ---------------------------------------------------
    QString TitleText() const;
    void ChangeAff();
    void relire();
    void zyva();
    void ReceiveMessages();
    // Test seam: stands in for the message poll that ReceiveMessages runs (empty: the poll).
    static std::function<void()> &MessagePollForTests();
    void TrayDoubleClick();
    void TrayRightClick();
    void Timer1_Timer();
    void Timer2_Timer();
    Tray::TrayIcon *trayIcon() const { return m_tray; }
    // The main window's own controls (not its owned windows) accept input.
    bool isMainEnabled() const { return m_mainEnabled; }
    // True when the window presentation stands in for a tray the desktop does not have.
    bool isTrayFallback() const { return m_trayFallback; }

    // --- Members other windows read ----------------------------------------------------
    QString LastPollDate;
    QString LastPollTime;
    int PollSeconds = 30;
    bool TrayEventsBlocked = false;
    bool TrayBusy = false;
    QStringList HotKeys = {QString(), QString(), QString(), QString()};

    QVector<QLabel *> Mois;        // 0 "Janvier" .. 11 "Décembre"
    QVector<QLabel *> Jour;        // 0 "Lundi" .. 6 "Dimanche"
    QVector<QLabel *> LblPeriode;  // 0 "Journalier" .. 8 "Annuel"
    QComboBox *Combo1 = nullptr;   // font names, filled once by the start-up

    // Controls.
    QFrame *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *Btn_Param = nullptr;
    QPushButton *Connection = nullptr;
    QPushButton *Quitter = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QMenu *MenU = nullptr;
    QAction *MenClients = nullptr;
    QAction *MenRessources = nullptr;
    QAction *MenPlanning = nullptr;
    QAction *MenSendMessage = nullptr;
    QAction *MenBoite = nullptr;
    QAction *trait0 = nullptr;
    QAction *MenEtapes = nullptr;
    QAction *MenEquipes = nullptr;
    QAction *mcivilite = nullptr;
    QAction *MenCompetences = nullptr;
    QAction *Contrats = nullptr;
    QAction *trait1 = nullptr;
    QAction *MenParam = nullptr;
    QAction *MenUtilisateurs = nullptr;
    QAction *MenChangeUtil = nullptr;
    QAction *MenConnect = nullptr;
    QAction *trait2 = nullptr;
    QAction *menperiode = nullptr;
    QAction *menbase = nullptr;
    QAction *MenLangue = nullptr;
    QAction *MenApropos = nullptr;
    QAction *MenQuitter = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void registerKnownWindows();
    void buildControls();
    void buildMenu();
    void OpenWindow(const QString &windowName);
    void OpenDatabaseDialog(const QString &windowName);
    void SetFreeFieldDefaults();
    void setMainEnabled(bool on);
    void runIfEnabled(QAction *item);
    void ShowLoginPanel();
    void releaseThisComputersLocks();
    void logOut();

    QHash<QString, WindowRefs::SlotBase *> m_windows;
    Tray::TrayIcon *m_tray = nullptr;
    bool m_mainEnabled = true;
    bool m_trayFallback = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_inUnload = false;
    bool m_configureDefaultDatabase = false;
    bool m_hotKeyBusy = false;
    bool m_quitApplication = true;
};

// The one main window. Reading it creates it (controls only: the start-up runs through
// Form_Load).
inline WindowRef<Principal> PrincipalInstance;
