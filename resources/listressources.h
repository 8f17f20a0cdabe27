#pragma once
// ListRessources, "Gestion des Ressources": the resources narrowed by two multi-select
// filters (box 0 the kinds, box 1 the services), the way into the resource card: Ajouter
// opens an empty card, a double-click or Enter opens the selected resource under its lock.
// Modeless, opened from the main window; it writes nothing but that lock.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include "resources/resourcepictures.h"

#include <QWidget>
#include <array>
#include <functional>

class MultiSelectDropDown;
class QLabel;
class QPushButton;
class QTreeWidget;

class ListRessources : public QWidget {
    Q_OBJECT
public:
    explicit ListRessources(QWidget *parent = nullptr);

    // Test seam: opens the card of a resource (number, or empty to create one), modally over
    // owner; the card unless a test hands in its own.
    static std::function<void(QWidget *owner, const QString &noid)> &OpenCard();

    QTreeWidget *ListView1 = nullptr;
    std::array<QLabel *, 2> Lbl_Haut{};
    std::array<MultiSelectDropDown *, 2> Filters{};
    QPushButton *Ajouter = nullptr;
    QPushButton *Quitter = nullptr;

    QString ImagesFolder;
    bool Initialised = false;
    bool FillingFilters = false;
    // The rank of each service entry's row among equal codes, entry 1 first.
    QVector<int> ServiceRanks;
    Resources::PictureCache RowPictures;

    void FillTypeFilter();
    bool FillServiceFilter();
    bool FillResourceList();
    void CloseDropDowns();
    void Ajouter_Click();
    void ListView1_DblClick();
    void Quitter_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void filterChanged();
    void selectKey(const QString &key);
};

inline WindowRef<ListRessources> ListRessourcesInstance(&ResourceListOpen);
