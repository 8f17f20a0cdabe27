#pragma once
// GesHoraires, "Paramétrages des Horaires de l'Entreprise": the company's working hours and
// weekdays ("&Général"), the half-day bounds of the board's longer periods ("&Subdivisions")
// and the predefined time slots ("&Prédéfinis"). Opened modally by the board's settings
// menu; it takes no input and hands nothing back but the rows.

#include "core/helpers/listwrite.h"
#include "core/windowref.h"
#include "resources/worktime/timefield.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class GesHoraires : public QDialog {
    Q_OBJECT
public:
    explicit GesHoraires(QWidget *parent = nullptr);

    static constexpr int TimeCount = 11; // 0-8 the row, 9-10 the slot being edited

    QTabWidget *SSTab1 = nullptr;
    std::array<WorkTime::TimeField, TimeCount> Times{};
    std::array<QLineEdit *, TimeCount> TxtHeures{};
    std::array<QLineEdit *, TimeCount> TxtMinutes{};
    std::array<QCheckBox *, 7> JourTrav{};
    std::array<QGroupBox *, 5> Frm{}; // 0 Général, 1-2 Subdivisions, 3-4 Prédéfinis
    QTreeWidget *ListView1 = nullptr;  // "Libellé", "De", "A", "Jour", RgPredef (hidden)
    QLineEdit *LibPredef = nullptr;
    QComboBox *JDE = nullptr, *JA = nullptr;
    QLabel *RgPredef = nullptr;
    QPushButton *Valid_HorPredef = nullptr, *Supp_HorPredef = nullptr, *Aba_HorPredef = nullptr;
    QPushButton *Valider = nullptr, *Abandonner = nullptr, *Quitter = nullptr;

    bool Activated = false;
    bool CloseRequested = false;
    bool SpinMinutes = false;   // the spinners step minutes: the last box focused was a minutes box
    // The company's hours as read at the open (or at the last refusal), what Valider compares with.
    ListWrite::Rows ReadRows;
    // The time slot as its editor read it, what its Valider compares with.
    ListWrite::Rows ReadSlot;

    bool LoadCompanyHours();
    bool SaveCompanyHours();
    static float HoursBetween(const QString &start, const QString &end);
    void ResetTabs();
    void ApplyTabRule();
    void Valider_Click();
    void VscrollHeure_Change(int index, int value);

    // Time slots.
    void ResetSlotEditor();
    bool ListTimeSlots();
    bool LoadTimeSlot();
    bool SaveTimeSlot();
    void UpdateSlotSaveButton();
    void OpenSelectedSlot();
    void Valid_HorPredef_Click();
    void Supp_HorPredef_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void closeLater();
};

inline WindowRef<GesHoraires> GesHorairesInstance;
