#pragma once
// The step list: every progress step by label, opened for editing in the step editor and
// deleted with its criteria, under the user's rights on "ETAPES". Opened without being
// modal from the main window's menu, at most once (StepListOpen).

#include "core/sharedstate.h"
#include "core/widgets/cataloguewindow.h"
#include <QWidget>
#include <array>

class QPushButton;

// On the catalogue windows' base for its list, its buttons Supprimer and Quitter, its layout,
// Esc in the list and its messages; its own button is Ajouter, and Enter in the list goes on
// to the buttons.
class ListEtapes : public QWidget, public CatalogueWindow {
    Q_OBJECT
public:
    explicit ListEtapes(QWidget *parent = nullptr);

    // ListView1's columns: "Etape", "NoEtape" (hidden).
    QPushButton *Ajouter = nullptr;

    std::array<bool, 3> WindowRights {{false, false, false}}; // create, modify, delete
    bool ListLoadFailed = false;

    // Runs at every activation: the rights and the list are read again.
    void Form_Activate();
    void RefreshStepList();
    bool FillStepList();
    void OpenStepEditor(qint64 number);  // 0: a new step
    void Ajouter_Click();
    void ListView1_DblClick();
    void Supprimer_Click() override;

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool m_activating = false;
};

inline WindowRef<ListEtapes> ListEtapesInstance(&StepListOpen);
