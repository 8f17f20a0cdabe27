#pragma once
// The civilities editor: the short and long forms of the three civilities, written to
// qx_civilites and applied at once to Civilities. Opened without being modal from the
// main window's menu.

#include "core/helpers/listwrite.h"
#include "core/sharedstate.h"
#include "core/widgets/cataloguewindow.h"
#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;

// On the catalogue windows' base for its buttons Valider and Quitter, its layout and its
// messages; it has no list.
class GesCivilites : public QWidget, public CatalogueWindow {
    Q_OBJECT
public:
    explicit GesCivilites(QWidget *parent = nullptr);

    std::array<QGroupBox *, 3> Frm_Sexe {};
    std::array<QLabel *, 3> Images {};   // Image1, Image2, Image3
    std::array<QLineEdit *, 3> Racc {};
    std::array<QLineEdit *, 3> Comp {};
    // The rows as read at the open (or at the last refusal), what Valider compares with.
    ListWrite::Rows ReadRows;

    void ShowCivilities();
    bool SaveCivilities();
    void Valider_Click() override;
    void Quitter_Click() { Quit(); }

protected:
    void showEvent(QShowEvent *e) override;
};

inline WindowRef<GesCivilites> GesCivilitesInstance(&CivilitiesFormOpen);
