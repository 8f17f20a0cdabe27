#pragma once
// The urgencies window: every urgency with a band of its background colour, and one entry
// for a code, its label and its two colours. Opened modally (Open) by the board's settings
// menu, the task window and the language test window; it hands nothing back.

#include "core/helpers/listwrite.h"
#include "core/widgets/cataloguewindow.h"
#include <QDialog>
#include <QVector>
#include <array>

class QLabel;
class QLineEdit;
namespace ClientWidgets { class ColourBox; }

class GesUrgences : public QDialog, public CatalogueWindow {
    Q_OBJECT
public:
    explicit GesUrgences(QWidget *parent = nullptr);

    // Shows a fresh window modally over owner and releases it.
    static void Open(QWidget *owner);

    // ListView1's columns: "Code", "Libellé", then the colour band.
    QVector<qint32> List1;                  // coulfond of each row, in list order
    QLineEdit *CodeUrgence = nullptr;
    QLineEdit *LibUrgence = nullptr;
    ClientWidgets::ColourBox *PicUrgence = nullptr;
    ClientWidgets::ColourBox *PicTexte = nullptr;
    std::array<QLabel *, 4> Lbl_Bas {};

    bool CloseRequested = false;
    // The urgency as the entry read it (empty for a code not found), what Valider compares with.
    ListWrite::Rows ReadEntry;

    void ResetForm() override;
    void SetEditMode(bool editing);
    bool FillUrgencyList();
    bool LoadUrgency();
    bool SaveUrgency();
    void ValidateCode();        // the code box is left
    void ChooseSelectedRow();   // double-click or Enter in the list
    void Valider_Click() override;
    void Supprimer_Click() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void resetColours();
};

inline WindowRef<GesUrgences> GesUrgencesInstance;
