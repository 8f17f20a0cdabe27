#pragma once
// The board's filter bar Frm_Haut: the fourteen boxes with their captions, the two
// multi-select drop-downs, the filter loaders that fill the boxes, the boxes' events and
// the layout from the registry section Filtres. The Planning window embeds it, connects
// refreshBoardRequested() to its refresh and closePopupsRequested() to its ClosePopups,
// and works the period controls (ComboPres, TxtNbJours, VScrollNbJours, the date buttons,
// TextDate) that sit on the bar. Every control carries its name as objectName; the
// elements of a control array are named "<array>_<index>" (Lbl_Haut_0, PicCombo_1 ...).

#include "planning/board/tabplanning.h"
#include <QFrame>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QScrollBar;
class QToolButton;
class MultiSelectDropDown;

namespace BoardData {

class FilterBar : public QFrame {
    Q_OBJECT
public:
    explicit FilterBar(BoardState *state, QWidget *parent = nullptr);

    // --- Loaders of the first activation, in this order; each answers false after a failure
    // that it has reported. LoadAllFilters runs them and stops at the first false.
    bool FillFilterDropDown();
    bool LoadTeamFilter();
    bool LoadUrgencyFilter();
    bool LoadStepFilter();
    bool LoadProjectFilter();
    bool LoadSectorFilter();
    bool LoadZoneFilter();
    bool LoadCompanyFilter();
    bool LoadAllFilters();

    // Places the boxes from the section Filtres; sets BoardInitialised.
    void LayoutFilterBar();
    // Hides the open drop-down list (the window's ClosePopups calls it).
    void closeDropDownLists();
    // Writes the boxes' current choices into the state's filters (the loaders read them). The bar
    // does it before it asks for a refresh; a refresh started elsewhere calls it first.
    void readChoices();

    // Controls.
    QLabel *Lbl_Haut(int i) const { return m_labels[i]; }
    QComboBox *ComboPres = nullptr;
    QLineEdit *TxtNbJours = nullptr;
    QScrollBar *VScrollNbJours = nullptr;
    QToolButton *GaucheToute = nullptr, *DateMoins = nullptr, *BtnDate = nullptr, *DatePlus = nullptr,
                *DroiteToute = nullptr;
    QLineEdit *TextDate = nullptr;
    QComboBox *LibEquipe = nullptr, *LibEtape = nullptr, *LibProjet = nullptr, *LibSecteur = nullptr,
              *TypeCli = nullptr, *EtatTache = nullptr, *ComboCloture = nullptr, *ListEntPart = nullptr,
              *LibZone = nullptr, *LibUrgence = nullptr;
    // Hidden twin lists: the keys at the positions of the shown lists.
    QStringList NoEquipe, NoEtape, CodeProjet, CodeSecteur;
    // The multi-select drop-downs, 0 resource types, 1 task types, and their controls.
    std::array<MultiSelectDropDown *, 2> DropDowns{};
    std::array<QFrame *, 2> PicCombo{};
    std::array<QCheckBox *, 2> CheckCombo{};
    std::array<QLabel *, 2> LblCombo{};
    std::array<QToolButton *, 2> BtnCombo{};
    std::array<QListWidget *, 2> ListCombo{};
    // The codes at the positions of each list (kept by its drop-down).
    struct CodeLists {
        const std::array<MultiSelectDropDown *, 2> *drops;
        QStringList &operator[](int i) const;
    };
    CodeLists ListCodeCombo{&DropDowns};
    // The ordered list of the last layout: names (List2) and visibility (List1's selection).
    QStringList List2;
    QVector<bool> List1;

    // Drop-down handlers (also reached by clicks on the box and its caption).
    void BtnCombo_Click(int index);
    void CheckCombo_Click(int index);
    void ListCombo_Click(int index);

    // Search of the zone or urgency box by first letter from the recorded position.
    static int searchByFirstLetter(const QComboBox *box, int recorded, QChar typed);

    BoardState *state() const { return m_state; }

signals:
    void refreshBoardRequested();
    void closePopupsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void plainListClicked();
    void zoneClicked(int index);
    void urgencyClicked(int index);
    void requestRefresh();
    void closePopups();
    bool loadSimpleList(QComboBox *box, QStringList *keys, const QString &firstText, const QString &firstKey,
                        const QString &sql, const QString &openError, const QString &rowError, const QString &title);
    bool loadColourList(bool zones);
    int tw(double twips) const;
    int textWidthTwips(const QString &text) const;

    BoardState *m_state;
    std::array<QLabel *, 14> m_labels{};
};

} // namespace BoardData
