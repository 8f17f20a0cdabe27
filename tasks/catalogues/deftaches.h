#pragma once
// The task types window: every type in its own colours, and one editor for a type's label,
// colours, duration kind with its three preset times, and required skills. Opened modally
// (Open) by the board's settings menu and the task window; it hands nothing back. Rights of
// "DEFTACHES": opening a type needs modify, saving a new one create, deleting delete.

#include "core/helpers/listwrite.h"
#include "core/widgets/cataloguewindow.h"
#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTreeWidget;
namespace ClientWidgets { class ColourBox; }

class DefTaches : public QDialog, public CatalogueWindow {
    Q_OBJECT
public:
    explicit DefTaches(QWidget *parent = nullptr);

    // Shows a fresh window modally over owner and releases it.
    static void Open(QWidget *owner);

    // ListView1's columns: "Libellé", "Description", then (hidden) "NoId", "fond".
    QLabel *NoTache = nullptr;          // hidden: the opened type's number, empty for a new one
    QLineEdit *LibTache = nullptr;
    ClientWidgets::ColourBox *PicFond = nullptr;
    ClientWidgets::ColourBox *PicTexte = nullptr;
    QRadioButton *Indetermine = nullptr;
    QRadioButton *determine = nullptr;
    QRadioButton *de = nullptr;
    std::array<QFrame *, 3> PicHeure {};
    std::array<QLineEdit *, 3> TxtHeures {};
    std::array<QLineEdit *, 3> TxtMinutes {};
    std::array<QScrollBar *, 3> VscrollHeure {};
    QTreeWidget *ListView2 = nullptr;   // required skills: "Domaine", "Libellé", "CD" (hidden)
    QPushButton *Ajout_Ress = nullptr;
    QPushButton *Supp_Ress = nullptr;

    std::array<bool, 3> WindowRights {{false, false, false}}; // create, modify, delete
    int TimeFieldKind = 0;              // 0 an hour box had the focus last, 1 a minute box
    int SkillKeyCounter = 0;
    // The type as read when it was opened, what Valider compares with.
    ListWrite::Rows ReadRows;

    void ResetForm() override;
    bool FillTaskTypeList();
    bool LoadTaskType();
    bool SaveTaskType();
    void OpenSelectedType();            // double-click or Enter in the list
    void Valider_Click() override;
    void Supprimer_Click() override;
    void Ajout_Ress_Click();
    void Supp_Ress_Click();
    void ApplyDurationKind();
    // Cleans an hour (minutes false) or minute box as leaving it does.
    void CleanTimeBox(int row, bool minutes);
    // One step of a spin button: value 0 the upper arrow, 2 the lower one, 1 at rest.
    void VscrollHeure_Change(int row, int value);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void clearEditor();                 // steps 1 to 3 of the reset, the list kept
    bool skillRightsAllow();
    void addSkillRow(const QString &domain, const QString &label, const QString &number);
    void followSkillRows();
};

inline WindowRef<DefTaches> DefTachesInstance;
