#pragma once
// GesJoursFer, "Gestion des Jours Fériés": the public holidays, annual (a day and month of
// every year) or one-off (one date), each with a label. Opened modally by the board's
// settings menu; the board marks the holidays at its next load.

#include "core/sharedstate.h"
#include "core/widgets/cataloguewindow.h"
#include "resources/worktime/worktimestore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

class GesJoursFer : public QDialog, public CatalogueWindow {
    Q_OBJECT
public:
    explicit GesJoursFer(QWidget *parent = nullptr);

    // Shows a fresh window modally over owner and releases it.
    static void Open(QWidget *owner);

    QRadioButton *Annuel = nullptr, *UneFois = nullptr;
    QLineEdit *DateFerie = nullptr, *LibFerie = nullptr;
    QLabel *RgFerie = nullptr;         // number of the holiday shown; empty for a new one
    // ListView1's columns: "Date", "Libellé", "Annuel", NoFerie (hidden).

    bool Loading = false;
    QString KeptDate;                  // the date field's last completed text
    QString ShownDate;                 // what the window itself last wrote into the date field
    WorkTime::Rights FormRights = {false, false, false};
    // The holiday as the entry read it, what Valider compares with.
    ListWrite::Rows ReadEntry;

    void ResetForm() override;
    void UpdateValidateButton();
    bool LoadHolidayList();
    bool ReadHoliday();
    bool SaveHoliday();
    void DateFerie_Validate();
    void Option_Click();
    void OpenSelectedRow();
    void Valider_Click() override;
    void Supprimer_Click() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int dateMode() const;
};

inline WindowRef<GesJoursFer> GesJoursFerInstance(&HolidaysFormOpen);
