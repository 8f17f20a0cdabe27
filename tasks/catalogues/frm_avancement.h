#pragma once
// The step editor: a progress step's label and its criteria, one per task type, each saying
// whether a task of that type has taken place for the client or not. Opened modally by the
// step list (Open), for a new step (number 0) or an existing one; it writes the step in one
// transaction and hands nothing back.

#include "core/helpers/listwrite.h"
#include "core/windowref.h"
#include <QDialog>
#include <QStringList>
#include <QVector>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Frm_Avancement : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Avancement(QWidget *parent = nullptr);

    // Shows a fresh editor modally over owner (number < 1: a new step) and releases it.
    static void Open(QWidget *owner, qint64 number);

    QLineEdit *LibEtape = nullptr;
    QLabel *NoEtape = nullptr;           // hidden: the step's number, empty for a new step
    QTreeWidget *ListView1 = nullptr;    // "Tâche", "NoTache" (hidden), "Critère", "NoCrit" (hidden)
    QComboBox *LibTache = nullptr;       // the task types, with their colour swatches
    QComboBox *LibCritere = nullptr;     // "<Sélectionnez un critère>", has / has not taken place
    QLabel *NoCritere = nullptr;         // hidden: position (from 1) of the row being edited
    QLabel *Lbl_Bas0 = nullptr;
    QPushButton *Valid_Donnee = nullptr;
    QPushButton *Aba_Donnee = nullptr;
    QPushButton *Supp_Donnee = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;

    // One row per entry of LibTache: the type's number and label.
    struct TaskTypeRow { qint64 number; QString label; };
    QVector<TaskTypeRow> Tableau;
    int TaskTypeEntry = 0;               // position (from 1) of the chosen entry of LibTache
    bool TaskTypesFound = false;
    int CriterionCount = 0;
    // The step as read at the open (or at the last refusal), what Valider compares with.
    ListWrite::Rows ReadRows;
    bool ActivationDone = false;
    std::array<bool, 3> Rights {{false, false, false}}; // "ETAPES": create, modify, delete

    static QString PositiveText();       // "Tâche existante"
    static QString NegativeText();       // "Tâche inexistante"

    bool FillTaskTypes();
    bool LoadStep();
    bool SaveStep();
    void ClearCriterionEntry();
    void ChooseCriterion();              // double-click or Enter in the list
    void Valid_Donnee_Click();
    void Supp_Donnee_Click();
    void Valider_Click();
    void SelectTaskTypeEntry(int entry);
    void TypeAhead(const QString &character);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void closeLater();
    void setRow(QTreeWidgetItem *it, const TaskTypeRow &type, int kind);
};

inline WindowRef<Frm_Avancement> Frm_AvancementInstance;
