#pragma once
// GesIndispo, "Gestion des Congés/Indisponibilités": one leave or unavailability entry of
// one resource (resources/worktime/leaveentry.h). The board opens it on a leave bar
// (Open, with the entry's number in NoConge) or for a period drawn on a resource's row
// (OpenNew, with MemoRessource and the date and time boxes preset); it hands back the rows
// and PlanningNeedsRedraw, set after a save or a delete.

#include "core/windowref.h"
#include "resources/worktime/timefield.h"
#include "resources/worktime/worktimestore.h"
#include "tasks/data/taskfields.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class GesIndispo : public QDialog {
    Q_OBJECT
public:
    explicit GesIndispo(QWidget *parent = nullptr);

    // The board's two ways in. Each raises ModalDepth around the modal display, releases the
    // window afterwards and returns PlanningNeedsRedraw (the board reloads when true).
    // An existing entry (the caller took its lock when it wants one):
    static bool Open(QWidget *owner, qint64 taskNumber);
    // A new entry of a resource over a period; an end time of "24:00" is the next day at 00:00.
    static bool OpenNew(QWidget *owner, qint64 resource, const QDate &startDay, const QString &startTime,
                        const QDate &endDay, const QString &endTime);

    // --- Inputs and hidden values -----------------------------------------------------------
    QLabel *NoConge = nullptr;
    QLabel *MemoRessource = nullptr;
    QCheckBox *BlocTache = nullptr;

    // --- Fields -----------------------------------------------------------------------------
    QComboBox *LibConge = nullptr;
    QStringList CodeConge;            // the code of each entry of LibConge; entry 0 "0"
    QPushButton *DetConge = nullptr;
    QComboBox *LibRessource = nullptr;
    QStringList CodeRessource;        // the resource number of item i + 1 at position i
    QLineEdit *DtDebut = nullptr, *DtFin = nullptr;
    std::array<WorkTime::TimeField, 2> Times{};
    std::array<QLineEdit *, 2> TxtHeures{};
    std::array<QLineEdit *, 2> TxtMinutes{};
    QLineEdit *NbJours = nullptr, *NbHeures = nullptr;
    QCheckBox *ChkHorPredef = nullptr;
    QComboBox *LibHorPredef = nullptr;
    QStringList CodeHorPredef;        // slot numbers beside LibHorPredef; entry 0 "0"
    QLineEdit *Commentaire = nullptr;
    std::array<QGroupBox *, 3> Frm_Conge{};
    std::array<QLabel *, 2> Lbl_Conge{};
    QPushButton *Valider = nullptr, *Supprimer = nullptr, *Quitter = nullptr;

    // --- Window state -----------------------------------------------------------------------
    bool Activated = false;
    bool OpenedForExistingEntry = false;
    bool FillingSlots = false;
    int SelectedResourceIndex = 0;    // 1-based; 0 none
    int SpinTarget = 0;               // 0 hours, 1 minutes
    Tasks::PlanningHours WorkHours;   // the company's day as the counts use it
    WorkTime::Rights FormRights = {false, false, false};
    QString StoredLeaveType;          // the leave type the stored entry holds; null for a new one
    bool DateChanged[2] = {false, false};
    bool TimeChanged[2][2] = {{false, false}, {false, false}}; // [index][0 hours, 1 minutes]

    // --- Record side ------------------------------------------------------------------------
    bool LoadResourceList();
    bool LoadLeaveTypeList();
    bool LoadLeaveEntry();
    bool SaveLeaveEntry();
    void Valider_Click();
    void Supprimer_Click();

    // --- Fields side ------------------------------------------------------------------------
    bool FillPredefinedHours();
    bool ReadCompanyHours();
    void RecomputeCounts();
    void DtDebut_Validate() { validateDate(0); }
    void DtFin_Validate() { validateDate(1); }
    void TxtHeures_Validate(int index) { validateTime(index, false); }
    void TxtMinutes_Validate(int index) { validateTime(index, true); }
    void VscrollHeure_Change(int index, int value);
    void LibHorPredef_Click();
    void DetConge_Click();
    void ResourceKey(QChar typed);    // the first-letter search of LibRessource
    void ReselectResource();          // leaving LibRessource

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FirstActivation();
    void validateDate(int index);
    void validateTime(int index, bool minutes);
    void closeLater();
    static bool openModal(QWidget *owner, const std::function<void(GesIndispo *)> &fill);
};

inline WindowRef<GesIndispo> GesIndispoInstance;
