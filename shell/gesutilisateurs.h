#pragma once
// The users window: the list of users, an editor for one user (code, label, password,
// linked resource, groups), the three user-management switches, and the doors to the group
// editor and the resource window. Rights are checked for each action while user management
// is on: create / modify / delete on "UTILGROUP"; group 0 and the switches for members of
// group 0 alone.

#include "core/sharedstate.h"
#include "core/helpers/listwrite.h"
#include "core/windowref.h"
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace StoredChoice { class Held; }

class GesUtilisateurs : public QWidget {
    Q_OBJECT
public:
    explicit GesUtilisateurs(QWidget *parent = nullptr);

    // The two resource buttons open the resource card through the openers (none: they say
    // it is not there); closing the window asks the main window to reconnect.

    QTreeWidget *ListView1 = nullptr;
    std::array<QLabel *, 6> Lbl_Util {};
    QLineEdit *CodeUtil = nullptr;
    QLineEdit *LibUtil = nullptr;
    QListWidget *ListGroupe = nullptr;
    QListWidget *CodeGroupe = nullptr;
    QPushButton *AjoutGroupe = nullptr;
    QPushButton *SuppGroupe = nullptr;
    QPushButton *DetGroupe = nullptr;
    QPushButton *NouvGroup = nullptr;
    QComboBox *RessourceUtil = nullptr;
    QComboBox *CodeRessourceUtil = nullptr;
    QPushButton *DetRessource = nullptr;
    QPushButton *NouvRessource = nullptr;
    QLineEdit *MotDePasse1 = nullptr;
    QLineEdit *MotDePasse2 = nullptr;
    QCheckBox *MdpVide = nullptr;   // set an empty password on a stored user
    QPushButton *Command1 = nullptr;
    QLabel *ImgGesUtil = nullptr;
    QLabel *ImgPasGesUtil = nullptr;
    QCheckBox *GesCodesUtil = nullptr;
    QCheckBox *GesAff = nullptr;
    QCheckBox *BlockAdm = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Abandonner = nullptr;
    QPushButton *Supprimer = nullptr;
    QPushButton *Quitter = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLabel *Image1 = nullptr;

    bool Activated = false;
    bool CloseRequested = false;
    bool SettingSwitches = false;

    bool FillUserList();
    bool FillResourceCombo();
    // The resource list read again after the resource card closed: the resource held stays chosen.
    void resourcesAfterCard(const StoredChoice::Held &held);
    bool LoadUser();
    bool SaveUser();
    bool RefreshGroupNames();
    bool SaveSwitches(QCheckBox *box);
    // Before user management is turned on: every administrator has a password (asked for here).
    bool AdministratorsHavePasswords();
    void switchClicked(QCheckBox *box, bool stored);
    void ResetWindow();
    void SetEditMode(bool editing);
    void UpdateGroupButtons();

    // Handlers, callable as the events would call them.
    void CodeUtil_Validate();
    void ListView1_DblClick();
    void AjoutGroupe_Click();
    void SuppGroupe_Click();
    void DetGroupe_Click();
    void NouvGroup_Click();
    void RessourceUtil_Click();
    void DetRessource_Click();
    void NouvRessource_Click();
    void Valider_Click();
    void Supprimer_Click();
    void Command1_Click();
    void GesAff_Click();
    void BlockAdm_Click();
    void Quitter_Click();

    // The user-management state that Command1 shows.
    bool showsManagementOn() const { return m_showsOn; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void activate();
    void requestClose();
    bool switchesIntoBoxes();
    void showManagementState(bool on);
    void openGroupWindow(bool existing);
    void afterGroupWindow(bool existing, qint64 opened);
    bool pickGroup(qint64 *number, QString *name);
    bool refuse(); // shows the refusal, returns false
    bool editingStoredUser() const { return m_storedUser; }
    void applyActionRights();

    bool m_showsOn = false;
    bool m_storedUser = false;
    bool m_loadedAdmin = false; // the loaded user is a member of group 0
    // The user as read when it was opened, what Valider compares with.
    ListWrite::Rows m_read;
    std::array<bool, 3> m_rights {{true, true, true}};
};

inline WindowRef<GesUtilisateurs> GesUtilisateursInstance(&UsersFormOpen);
