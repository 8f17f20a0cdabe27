#pragma once
// ListEquipes, "Liste des Equipes": the teams by label. From the main window it lists
// teams to add, modify (in GesEquipes) and delete; as a picker (Tag "GesTaches", through
// PickTeam) a double-click hands the team back. The picker is a window of its own, so a
// list open from the menu is never reused for a pick.

#include "core/sharedstate.h"
#include "core/windowref.h"
#include "resources/resourcestore.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;

class ListEquipes : public QWidget {
    Q_OBJECT
public:
    explicit ListEquipes(QWidget *parent = nullptr);

    // The task editor's pick: a modal picker over owner. The picked team's number, 0 when none
    // was picked (DialogExchange holds it as text, empty for none). members, when given,
    // receives the team's member resources.
    static qint64 PickTeam(QWidget *owner, QVector<qint64> *members = nullptr);

    QString Tag;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *Ajouter = nullptr, *Supprimer = nullptr, *Quitter = nullptr;

    bool Activated = false;
    bool CloseRequested = false;
    Resources::Rights TeamRights = {false, false, false};

    void RefreshList();
    bool LoadTeamList();
    void Ajouter_Click();
    void ListView1_DblClick();
    void Supprimer_Click();
    void Quitter_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool picker() const { return Tag == QLatin1String("GesTaches"); }
};

inline WindowRef<ListEquipes> ListEquipesInstance(&TeamListOpen);
