#pragma once
// The skills window: every skill grouped by domain, one entry for a skill's domain and
// label, and the domains' code-table editor. Opened without being modal from the main
// window's menu (SkillsFormOpen), or modally by the resource card (Open). It deletes nothing.

#include "core/helpers/listwrite.h"
#include "core/sharedstate.h"
#include "core/widgets/cataloguewindow.h"
#include <QWidget>
#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class GesCompetences : public QWidget, public CatalogueWindow {
    Q_OBJECT
public:
    explicit GesCompetences(QWidget *parent = nullptr);

    // The resource card's use: closes the window opened from the menu, then shows a fresh
    // one modally over owner and releases it.
    static void Open(QWidget *owner);

    // ListView1's columns: "Domaine", "Libellé", "NoId" (hidden).
    QComboBox *LibDomaine = nullptr;     // entry 0 "/" (no domain)
    QStringList CodeDomaine;             // the code of each entry of LibDomaine
    QLineEdit *LibCompetence = nullptr;
    QLabel *RgCompetence = nullptr;      // hidden: the skill being edited, empty for a new one
    QPushButton *DetDomaine = nullptr;

    bool ListLoadFailed = false;
    std::array<bool, 11> ColumnSortDescending {};
    // The skill as the entry read it, what Valider compares with.
    ListWrite::Rows ReadEntry;

    bool FillSkillList();
    bool FillDomainList();
    void ResetForm() override;          // empties the entry and fills the list again
    void UpdateValidateButton();
    bool LoadSelectedSkill();
    bool SaveSkill();
    void OpenSelectedSkill();            // double-click or Enter in the list
    void DetDomaine_Click();
    void ListView1_ColumnClick(int column);
    void Valider_Click() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void selectDomain(const QString &code);
};

inline WindowRef<GesCompetences> GesCompetencesInstance(&SkillsFormOpen);
