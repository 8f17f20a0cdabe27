#pragma once
// GesJoursFer, "Gestion des Jours Fériés": the public holidays, annual (a day and month of
// every year) or one-off (one date), each with a label. Opened modally by the board's
// settings menu; the board marks the holidays at its next load.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include "resources/worktime/worktimestore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class GesJoursFer : public QDialog {
    Q_OBJECT
public:
    explicit GesJoursFer(QWidget *parent = nullptr);

    // Shows a fresh window modally over owner and releases it.
    static void Open(QWidget *owner);

    QRadioButton *Annuel = nullptr, *UneFois = nullptr;
    QLineEdit *DateFerie = nullptr, *LibFerie = nullptr;
    QLabel *RgFerie = nullptr;         // number of the holiday shown; empty for a new one
    QTreeWidget *ListView1 = nullptr;  // "Date", "Libellé", "Annuel", NoFerie (hidden)
    QPushButton *Valider = nullptr, *Abandonner = nullptr, *Supprimer = nullptr, *Quitter = nullptr;

    bool Activated = false;
    bool Loading = false;
    QString KeptDate;                  // the date field's last completed text
    QString ShownDate;                 // what the window itself last wrote into the date field
    WorkTime::Rights FormRights = {false, false, false};

    void ResetForm();
    void UpdateValidateButton();
    bool LoadHolidayList();
    bool ReadHoliday();
    bool SaveHoliday();
    void DateFerie_Validate();
    void Option_Click();
    void OpenSelectedRow();
    void Valider_Click();
    void Supprimer_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void closeLater();
    int dateMode() const;
};

inline WindowRef<GesJoursFer> GesJoursFerInstance(&HolidaysFormOpen);
