#pragma once
// The settings window: the settings of this workstation (intro panel, tray, hot keys, message
// poll, automatic login, SMTP mail, folders, HTML export, start with the system) and the
// database's definitions (free fields and free data of the clients, the entity words).
// Modeless and single (SettingsFormOpen); at every close the main window re-applies its
// presentation and re-reads its timers.

#include "core/connection/settingsedit.h"
#include "core/windowref.h"
#include "core/helpers/listwrite.h"
#include "core/sharedstate.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

class FrmParam : public QWidget {
    Q_OBJECT
public:
    explicit FrmParam(QWidget *parent = nullptr);

    // Asks for a folder, starting in `start`; empty when cancelled. Tests install their own.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;
    static FolderChooser &ChooseFolder();

    // The text a password box shows for a stored secret: never the secret itself.
    static QString StoredSecretPlaceholder();

    // --- State -----------------------------------------------------------------------------
    bool Activated = false;
    bool CloseRequested = false;
    bool MailChoiceBusy = false;
    QString StoredLogin, StoredPassword;
    // The entity words and the definitions as read at the open (or at the last refusal), what
    // Valider compares with.
    ListWrite::Rows ReadTerms, ReadFields, ReadData;
    // The workstation's settings as the window showed them at the open, what Valider compares
    // with: another copy of the program may change the settings file meanwhile.
    SettingsEdit::Shown ReadSettings;

    // --- Controls ----------------------------------------------------------------------
    QTabWidget *SSTab1 = nullptr;
    QPushButton *Valider = nullptr, *Quitter = nullptr;
    std::array<QFrame *, 3> FrmChLibre{};
    std::array<QFrame *, 2> Frm_Donnees{};
    std::array<QFrame *, 4> Frm_Menu{};
    std::array<QFrame *, 2> Frm_Raccourci{};
    std::array<QFrame *, 3> Frm_EnvoiMail{};
    std::array<QFrame *, 2> Frm_Image{};
    // Free fields.
    QLineEdit *TxtTitreLibre = nullptr;
    std::array<QLineEdit *, 7> TxtLibre{};
    std::array<QCheckBox *, 7> TxtVisible{};
    std::array<QLineEdit *, 4> TblLibre{};
    std::array<QCheckBox *, 4> TblVisible{};
    // Free data.
    QLineEdit *TitreDonnee = nullptr;
    std::array<QLineEdit *, 9> TxtDonnee{};
    // Menu.
    QCheckBox *DemAuto = nullptr;
    QComboBox *DurPan = nullptr, *Scrutation = nullptr, *CodeUtil = nullptr;
    std::array<QRadioButton *, 2> OptionAff{};
    std::array<QRadioButton *, 3> OuvAuto{};
    std::array<QRadioButton *, 2> ConnectAuto{};
    std::array<QLabel *, 7> Lbl_Menu{};
    QLineEdit *LogUtil = nullptr, *Mdp = nullptr;
    // Hot keys and entity words.
    std::array<QCheckBox *, 4> Raccourci{};
    std::array<QLabel *, 4> Lbl_CTRLSHIFT{};
    std::array<QComboBox *, 4> ToucheRacc{};
    QComboBox *CodeToucheRacc = nullptr;
    std::array<QLabel *, 5> Lbl_Interpretation{};
    std::array<QLineEdit *, 5> remplacementsing{}, RemplacementPlur{};
    std::array<QComboBox *, 5> lbl_genre{}, lbl_voyelle{};
    // Mail.
    QCheckBox *AutMail = nullptr, *MessDefaut = nullptr, *EnvoiDateMail = nullptr, *EnvoiCommentMail = nullptr,
              *EnvoiCliMail = nullptr;
    std::array<QLabel *, 8> Lbl_Mail{};
    QLineEdit *TxtMailFROM = nullptr, *ServSMTP = nullptr, *PortSMTP = nullptr, *AuthSMTP = nullptr, *UtilSMTP = nullptr,
              *PassSMTP = nullptr, *ProxySMTP = nullptr;
    // Folders and HTML export.
    QLineEdit *NomFicDoc = nullptr, *NomFic = nullptr, *NomFicSynchro = nullptr, *NbJoursPlan = nullptr, *LargPixHTML = nullptr;
    QToolButton *detficDoc = nullptr, *detfic = nullptr, *DetRepSynchro = nullptr;
    std::array<QCheckBox *, 9> TypeExp{};
    std::array<QCheckBox *, 3> ExpPlan{};

    // --- Handlers ------------------------------------------------------------------------
    void Form_Activate();
    void Valider_Click();
    void Quitter_Click() { close(); }
    void SSTab1_Click();
    void AutMail_Click();
    void MessDefaut_Click();
    void ConnectAuto_Click();
    void Raccourci_Click(int i);
    void TypeExp_Click(int i);
    void lbl_genre_Click(int i);
    void PickFolder(QLineEdit *box);
    void ShowStoredDefinitions();
    // Reads the entity words and the definitions as stored now; false after its message.
    bool ReadDefinitions();
    // The definitions and the words as memory holds them.
    void ShowDefinitions();
    void ShowEntityWords();
    // The refusal of a save that met another workstation's changes (the keys of each part
    // that conflicted), then the window as stored now.
    void tellConflicts(const QStringList &terms, const QStringList &fieldKeys, const QStringList &dataKeys);
    bool LoadUserList();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildTabs();
    void closeLater();
    // The secret a password box stands for: kept when it shows the placeholder.
    QString secretOf(const QLineEdit *box, const QString &stored) const;
    // The workstation's settings as Valider writes them from the boxes.
    SettingsEdit::Values shownSettings() const;
};

inline WindowRef<FrmParam> FrmParamInstance(&SettingsFormOpen);
