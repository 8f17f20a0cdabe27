#pragma once
// GesConges, "Gestion des congés": the leave types, listed by code with a band of their
// background colour, and one entry for a code, its label, its period of the year ("dd/mm"),
// its default number of days and its two colours. Opened modally by the board's settings
// menu and by the leave entry window; it hands nothing back but the table.

#include "core/widgets/cataloguewindow.h"
#include "resources/worktime/worktimestore.h"

#include <QDialog>
#include <QVector>
#include <array>

class QLabel;
class QLineEdit;
namespace ClientWidgets { class ColourBox; }

class GesConges : public QDialog, public CatalogueWindow {
    Q_OBJECT
public:
    explicit GesConges(QWidget *parent = nullptr);

    // Shows a fresh window modally over owner and releases it.
    static void Open(QWidget *owner);

    // ListView1's columns: "Code", "Libellé", "Début", "Fin", "Nombre", the band.
    QVector<qint32> BackColours;       // coulfond of each row, in list order
    QLineEdit *CodeConge = nullptr, *LibConge = nullptr, *NbDefConge = nullptr, *DebutConge = nullptr, *FinConge = nullptr;
    ClientWidgets::ColourBox *PicConge = nullptr, *PicTexte = nullptr;
    std::array<QLabel *, 7> Labels{};  // the captions of the seven fields, in their order

    bool ListFailed = false;
    WorkTime::Rights FormRights = {false, false, false};
    // The type as the entry read it (empty for a code not found), what Valider compares with.
    ListWrite::Rows ReadEntry;

    void ResetForm() override;
    void SetEditMode(bool editing);
    bool LoadLeaveTypeList();
    bool ReadLeaveType();
    bool SaveLeaveType();
    void ValidateCode();       // the code box is left
    void ChooseSelectedRow();  // double-click or Enter in the list
    void Valider_Click() override;
    void Supprimer_Click() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

inline WindowRef<GesConges> GesCongesInstance;
