#pragma once
// The contract types editor: code, label and default duration of the types that clients'
// contracts refer to. Opened without being modal from the main window's menu, or modally
// from a client window's contract tab (OpenModal).

#include "core/helpers/listwrite.h"
#include "core/sharedstate.h"
#include "core/widgets/cataloguewindow.h"
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

class GesContrats : public QWidget, public CatalogueWindow {
    Q_OBJECT
public:
    explicit GesContrats(QWidget *parent = nullptr);

    // From a client window: a window opened from the menu is closed first, then a fresh one
    // is shown modally over owner and released.
    static void OpenModal(QWidget *owner);

    // ListView1's columns: "Code", "Libellé", "Durée".
    QLineEdit *CodeContrat = nullptr;
    QLineEdit *LibContrat = nullptr;
    QComboBox *DureeContrat = nullptr;
    std::array<QLabel *, 3> Lbl_Contrat {};

    bool LoadFailed = false;
    // The type as the entry read it (empty for a code not found), what Valider compares with.
    ListWrite::Rows ReadEntry;

    void ResetForm() override;          // empties the entry and fills the list again
    void SetEditMode(bool editing);
    bool FillContractList();
    bool ReadContract();
    bool SaveContract();

    void Valider_Click() override;
    void Supprimer_Click() override;
    void ListView1_DblClick();          // double-click or Enter in the list
    void Quitter_Click() { Quit(); }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;


private:
    void codeLeft();
};

inline WindowRef<GesContrats> GesContratsInstance(&ContractTypesFormOpen);
