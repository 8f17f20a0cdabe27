#pragma once
// ListClients, the client list: companies and private persons narrowed by kind, sector,
// three search rows, closure and a contract criterion; the way into the client windows
// (opened under the client's lock), the creation of clients, and the printing of the list.
// Modeless, one window, opened from the main window.

#include "clients/clientlist.h"
#include "core/sharedstate.h"
#include "core/windowref.h"

#include <QHash>
#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>

class MultiSelectDropDown;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class ListClients : public QWidget {
    Q_OBJECT
public:
    explicit ListClients(QWidget *parent = nullptr);

    // Test seam: opens a client window (number 0 creates one) of a kind, modally over owner;
    // the client windows unless a test hands in its own.
    static std::function<void(QWidget *owner, qint64 number, int kind)> &OpenClient();

    QFrame *Frame1 = nullptr;
    std::array<QLabel *, 7> Lbl_Haut {};
    std::array<MultiSelectDropDown *, 2> Combos {};   // 0 the kinds, 1 the sectors
    std::array<QComboBox *, 3> ChampRech {};          // the field codes in the items' data
    std::array<QComboBox *, 3> ChampCrit {};
    std::array<QLineEdit *, 3> ValRech {};
    QComboBox *ComboCloture = nullptr;
    QCheckBox *AffNomP = nullptr;
    QCheckBox *CheckContrat = nullptr;
    QComboBox *LibContrat = nullptr;                  // the contract codes in the items' data
    QComboBox *TypeCritere = nullptr;
    QLineEdit *DateDebContrat = nullptr, *DateFinContrat = nullptr;
    QPushButton *Command1 = nullptr, *Lancer = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLabel *LibEdit = nullptr;                        // hidden: the title of the list
    QPushButton *Ajouter = nullptr, *Ajout_Part = nullptr, *ImprMemo = nullptr, *Quitter = nullptr;
    QTimer *Timer1 = nullptr;

    bool SetUpDone = false;
    bool FillingControls = false;
    QString ImagesFolder;
    std::array<bool, 12> SortDescending {};
    // The rows shown, in the order shown.
    QVector<ClientList::Row> Rows;
    // The rank of each sector entry's row among equal codes, entry 1 first.
    QVector<int> SectorRanks;

    // The procedures of the window, callable as its events call them.
    void SetUp();
    bool FillClientList();
    bool FillContractList();
    bool FillSectorDropDown();
    void FillClientKindDropDown();
    void ArrangeContractCriterion();
    void CloseDropDowns();
    void Lancer_Click();
    void Command1_Click();
    void AffNomP_Click();
    void ComboCloture_Click();
    void ColumnClick(int column);
    void OpenSelectedClient();
    void CreateClient(int kind);
    void ImprMemo_Click();
    void DateValidate(QLineEdit *box);
    // The criteria the controls hold.
    ClientList::Criteria CriteriaFromControls() const;

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showRows();
    void selectRow(const QString &number, const QString &kind);
    void closeLater();
    QIcon rowIcon(const ClientList::Row &r);
    QHash<QString, QIcon> m_pictures;   // upper-case file name -> picture (null: unreadable)
    std::array<QIcon, 4> m_kindIcons;   // a company, then a person of each civility; made when first shown
};

inline WindowRef<ListClients> ListClientsInstance(&ClientListOpen);
