#pragma once
// The zones editor: every zone in its own colours, and one editor for a zone's label and
// colours. Creating needs the create right and modifying the modify right of "DEFZONES".
// Opened modally by the client windows (Open); it hands nothing back.

#include "core/windowref.h"
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
namespace ClientWidgets { class ColourBox; }

class DefZones : public QDialog {
    Q_OBJECT
public:
    explicit DefZones(QWidget *parent = nullptr);

    // Shows a fresh editor modally over owner and releases it.
    static void Open(QWidget *owner);

    QTreeWidget *ListView1 = nullptr;   // columns: label, then (width 0) number and background
    QLineEdit *LibZone = nullptr;
    ClientWidgets::ColourBox *PicFond = nullptr;
    ClientWidgets::ColourBox *PicTexte = nullptr;
    QLabel *NoZone = nullptr;           // hidden: the number being edited, empty for a new zone
    QPushButton *Valider = nullptr;
    QPushButton *Supprimer = nullptr;
    QPushButton *Abandonner = nullptr;
    QPushButton *Quitter = nullptr;

    bool Activated = false;
    std::array<bool, 3> Rights {{false, false, false}}; // create, modify, delete

    void ResetZoneEditor();
    bool FillZoneList();
    bool LoadZone();
    bool SaveZone();
    void OpenSelectedZone();
    void Valider_Click();
    void Supprimer_Click();
    void Quitter_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void clearEditor();
};

inline WindowRef<DefZones> DefZonesInstance;
