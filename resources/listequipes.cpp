/*
 * Shows the teams in a window that works either as a management list or as a modal picker,
 * depending on Tag. The first show reads the rights, then loads the rows, and later edits reload
 * the whole list through RefreshList. Column 1 is hidden and carries the team number that the
 * handlers act on. In picker mode that number travels back to PickTeam as text in DialogExchange.
 */
#include "resources/listequipes.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/pictures.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "resources/gesequipes.h"
#include "shell/rights.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace Resources;

qint64 ListEquipes::PickTeam(QWidget *owner, QVector<qint64> *members)
{
    // Emptied first, so closing the picker without a choice leaves text that toLongLong turns into
    // 0.
    DialogExchange.clear();
    auto *w = new ListEquipes(owner);
    // Tag has to be set before the window runs, because picker() reads it on a double-click and on
    // close.
    w->Tag = QStringLiteral("GesTaches");
    Modal::exec(w);
    delete w;
    const qint64 team = DialogExchange.toLongLong();
    if (members) {
        // Cleared before any load, so the caller gets an empty list when nothing was picked or the
        // team could not be read. The team number is returned either way.
        members->clear();
        QString label;
        QVector<TeamMember> rows;
        if (team > 0 && LoadTeam(*SharedDatabase, team, &label, &rows) == LoadResult::Loaded)
            for (const TeamMember &m : rows)
                if (!m.gone) // the members that still stand
                    members->append(m.noid);
        SharedDatabase->clearError();
    }
    return team;
}

ListEquipes::ListEquipes(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ListEquipes"));
    setWindowTitle(QStringLiteral("Liste des Equipes"));
    setWindowIcon(Pictures::icon(Pictures::Kind::Group));
    DialogExchange.clear();
    ListView1 = ClientWidgets::ReportList(this, QStringLiteral("ListView1"), {QStringLiteral("Equipe"), QStringLiteral("NoEquipe")});
    ListView1->setColumnHidden(1, true);
    ListView1->header()->setSectionsClickable(false);
    ListView1->setToolTip(QStringLiteral("Double-cliquez pour modifier une équipe"));
    ListView1->installEventFilter(this);
    Ajouter = ClientWidgets::Button(this, QStringLiteral("Ajouter"), QStringLiteral("&Ajouter"), QStringLiteral("Cliquez ici pour ajouter une équipe"));
    Supprimer = ClientWidgets::Button(this, QStringLiteral("Supprimer"), QStringLiteral("&Supprimer"), QStringLiteral("Suppression"));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("&Quitter"), QStringLiteral("Quitter"));
    Supprimer->setEnabled(false);
    auto *g = new QGridLayout(this);
    g->addWidget(ListView1, 0, 0, 4, 1);
    g->addWidget(Ajouter, 0, 1);
    g->addWidget(Supprimer, 1, 1);
    g->addWidget(Quitter, 2, 1);
    g->setRowStretch(3, 1);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(Ajouter, &QPushButton::clicked, this, &ListEquipes::Ajouter_Click);
    connect(Supprimer, &QPushButton::clicked, this, &ListEquipes::Supprimer_Click);
    connect(Quitter, &QPushButton::clicked, this, &ListEquipes::Quitter_Click);
    resize(380, 360);
}

void ListEquipes::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (Activated)
        return;
    // Rights come before RefreshList because LoadTeamList uses TeamRights[2] to decide whether
    // Supprimer is enabled.
    TeamRights = lecturesbase::RightsFor(ScreenCodes::Equipe);
    Ajouter->setEnabled(TeamRights[0]);
    RefreshList();
    if (CloseRequested) {
        // The zero timer runs close() from the event loop, after this show event has finished.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    Activated = true;
}

void ListEquipes::RefreshList()
{
    ListView1->clear();
    if (LoadTeamList())
        return;
    // A failed reload on a window already in use closes it from here. During the first show,
    // Activated is still false, so the request is only recorded and showEvent does the closing.
    if (Activated)
        QTimer::singleShot(0, this, [this] { close(); });
    else
        CloseRequested = true;
}

bool ListEquipes::LoadTeamList()
{
    // Switched off before the read, so a failure leaves it disabled beside the emptied list.
    Supprimer->setEnabled(false);
    QVector<TeamRow> rows;
    if (!ListTeams(*SharedDatabase, &rows)) {
        SharedDatabase->clearError();
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des équipes"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    for (const TeamRow &t : rows) {
        QTreeWidgetItem *it = ClientWidgets::AddRow(ListView1, {t.libelle, QString::number(t.noequipe)});
        it->setIcon(0, Pictures::icon(Pictures::Kind::Group));
    }
    Supprimer->setEnabled(!rows.isEmpty() && TeamRights[2]);
    return true;
}

void ListEquipes::Ajouter_Click()
{
    if (!TeamRights[0])
        return;
    GesEquipes::Open(this, QString());
    RefreshList();
}

void ListEquipes::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return;
    // Tested before the modify right, so picking a team doesn't require TeamRights[1].
    if (picker()) {
        DialogExchange = it->text(1);
        close();
        return;
    }
    if (!TeamRights[1])
        return;
    GesEquipes::Open(this, it->text(1));
    RefreshList();
}

void ListEquipes::Supprimer_Click()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !TeamRights[2])
        return;
    if (Msg::MsgBox(QStringLiteral("Supprimer l'équipe sélectionnée ?"), Msg::YesNo | Msg::Question | Msg::Default2,
                    QStringLiteral("Confirmation")) != Msg::ResYes)
        return;
    // Any outcome but Done keeps the present rows on screen, since RefreshList is skipped.
    if (DeleteTeam(*SharedDatabase, it->text(1).toLongLong(), TeamRights) != Tx::Outcome::Done) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression de l'équipe"), Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
        return;
    }
    RefreshList();
}

void ListEquipes::Quitter_Click() { close(); }

void ListEquipes::closeEvent(QCloseEvent *e)
{
    // A closing picker leaves TeamListOpen alone, because that flag belongs to the list opened
    // from the menu, which may still be up.
    if (!picker())
        TeamListOpen = false;
    QWidget::closeEvent(e);
}

bool ListEquipes::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves the focus on instead of opening the team. Returning true keeps the key
            // from reaching the tree.
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            Quitter_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
