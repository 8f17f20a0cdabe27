#pragma once
// The contract types editor: code, label and default duration of the types that clients'
// contracts refer to. Opened without being modal from the main window's menu, or modally
// from a client window's contract tab (OpenModal).

#include "core/sharedstate.h"
#include "core/windowref.h"
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class GesContrats : public QWidget {
    Q_OBJECT
public:
    explicit GesContrats(QWidget *parent = nullptr);

    // From a client window: a window opened from the menu is closed first, then a fresh one
    // is shown modally over owner and released.
    static void OpenModal(QWidget *owner);

    QTreeWidget *ListView1 = nullptr;
    QLineEdit *CodeContrat = nullptr;
    QLineEdit *LibContrat = nullptr;
    QComboBox *DureeContrat = nullptr;
    std::array<QLabel *, 3> Lbl_Contrat {};
    QPushButton *Valider = nullptr;
    QPushButton *Supprimer = nullptr;
    QPushButton *Abandonner = nullptr;
    QPushButton *Quitter = nullptr;

    bool Activated = false;
    bool LoadFailed = false;

    void ResetEditor();
    void SetEditMode(bool editing);
    bool FillContractList();
    bool ReadContract();
    bool SaveContract();
    void DeleteContractType();

    void Valider_Click();
    void ListView1_DblClick();
    void Quitter_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void codeLeft();
};

inline WindowRef<GesContrats> GesContratsInstance(&ContractTypesFormOpen);
