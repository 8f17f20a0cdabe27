#pragma once
// The zones editor: every zone in its own colours, and one editor for a zone's label and
// colours. Creating needs the create right and modifying the modify right of "DEFZONES".
// Opened modally by the client windows (Open); it hands nothing back.

#include "core/helpers/listwrite.h"
#include "core/widgets/cataloguewindow.h"
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
namespace ClientWidgets { class ColourBox; }

class DefZones : public QDialog, public CatalogueWindow {
    Q_OBJECT
public:
    explicit DefZones(QWidget *parent = nullptr);

    // Shows a fresh editor modally over owner and releases it.
    static void Open(QWidget *owner);

    // ListView1's columns: label, then (hidden) number and background.
    QLineEdit *LibZone = nullptr;
    ClientWidgets::ColourBox *PicFond = nullptr;
    ClientWidgets::ColourBox *PicTexte = nullptr;
    QLabel *NoZone = nullptr;           // hidden: the number being edited, empty for a new zone

    std::array<bool, 3> Rights {{false, false, false}}; // create, modify, delete
    // The zone as the editor read it, what Valider compares with.
    ListWrite::Rows ReadEntry;

    void ResetForm() override;
    bool FillZoneList();
    bool LoadZone();
    bool SaveZone();
    void OpenSelectedZone();
    void Valider_Click() override;
    void Supprimer_Click() override;
    void Quitter_Click() { Quit(); }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void clearEditor();
};

inline WindowRef<DefZones> DefZonesInstance;
