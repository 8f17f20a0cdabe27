/*
 * Lists the steps and leaves their editing to Frm_Avancement, opened on the chosen step's number,
 * or on 0 from the add button. Each activation reads the rights and the list again, so both follow
 * changes made while another window was in front. Entries 0, 1 and 2 of WindowRights govern
 * adding, changing and deleting, and the handlers test them themselves, whatever state the buttons
 * are in.
 */
#include "tasks/catalogues/listetapes.h"

#include "core/widgets/clientwidgets.h"
#include "core/helpers/modapi.h"
#include "core/helpers/pictures.h"
#include "core/msgbox.h"
#include "shell/rights.h"
#include "tasks/catalogues/frm_avancement.h"
#include "tasks/catalogues/steps.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace ClientWidgets;

ListEtapes::ListEtapes(QWidget *parent) : QWidget(parent, Qt::Window), CatalogueWindow(this)
{
    setObjectName(QStringLiteral("ListEtapes"));
    setWindowTitle(QStringLiteral("Liste des Etapes"));
    setWindowIcon(Pictures::icon(Pictures::Kind::List));

    buildList(this, {QStringLiteral("Etape"), QStringLiteral("NoEtape")}, [this] { ListView1_DblClick(); });
    ListView1->setToolTip(QStringLiteral("Double Cliquez pour modifier une étape"));
    // Holds the step's number, which the editor and the deletion take from the selected row.
    ListView1->setColumnHidden(1, true);
    Ajouter = Button(this, QStringLiteral("Ajouter"), QStringLiteral("Ajouter"), QStringLiteral("Cliquez ici pour ajouter une étape"));
    Supprimer = Button(this, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), QStringLiteral("Suppression"));
    Quitter = Button(this, QStringLiteral("Quitter"), QStringLiteral("Quitter"), QStringLiteral("Quitter"));
    Supprimer->setEnabled(false);

    useButtons({Ajouter, Supprimer, Quitter});
    layOut({ListView1}, QSize(380, 400), {});

    ListView1->installEventFilter(this);
    connect(Ajouter, &QPushButton::clicked, this, &ListEtapes::Ajouter_Click);
}

bool ListEtapes::event(QEvent *e)
{
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return r;
}

void ListEtapes::Form_Activate()
{
    // Its own failure message activates the window again: one activation at a time.
    if (m_activating)
        return;
    m_activating = true;
    // Read before the list, because FillStepList uses the deletion right to set Supprimer.
    WindowRights = lecturesbase::RightsFor(ScreenCodes::Etapes);
    RefreshStepList();
    if (ListLoadFailed) {
        // The close waits for the event loop, as this runs inside the window's own activation
        // event. The guarded pointer covers a window destroyed before the timer fires.
        QPointer<ListEtapes> self(this);
        QTimer::singleShot(0, this, [self] { if (self) self->close(); });
    } else if (!WindowRights[0]) {
        Ajouter->setEnabled(false);
    } else {
        Ajouter->setEnabled(true);
    }
    m_activating = false;
}

void ListEtapes::RefreshStepList()
{
    ListView1->clear();
    // The flag is not cleared here, so a refill that fails after an edit or a deletion closes the
    // window at its next activation.
    if (!FillStepList())
        ListLoadFailed = true;
}

bool ListEtapes::FillStepList()
{
    // Disabled first, so that a failed read or an empty list leaves nothing to delete.
    Supprimer->setEnabled(false);
    QVector<Steps::Step> rows;
    if (!SharedDatabase || !Steps::ReadAll(*SharedDatabase, &rows)) {
        error(QStringLiteral("Erreur lors de la lecture des étapes"));
        return false;
    }
    const QIcon icon = Pictures::icon(Pictures::Kind::List);
    for (const Steps::Step &s : rows)
        AddRow(ListView1, {s.label, QString::number(s.number)})->setIcon(0, icon);
    if (!rows.isEmpty() && WindowRights[2])
        Supprimer->setEnabled(true);
    return true;
}

void ListEtapes::OpenStepEditor(qint64 number)
{
    Frm_Avancement::Open(this, number);
    RefreshStepList();
}

void ListEtapes::Ajouter_Click()
{
    if (WindowRights[0])
        OpenStepEditor(0);
}

void ListEtapes::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // The list stays usable without the right to change steps, so the right is tested here.
    if (!it || !it->isSelected() || !WindowRights[1])
        return;
    OpenStepEditor(it->text(1).toLongLong());
}

void ListEtapes::Supprimer_Click()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected() || !WindowRights[2] || !SharedDatabase)
        return;
    if (!confirmed(QStringLiteral("Supprimer l'étape sélectionnée ?")))
        return;
    if (Steps::Delete(*SharedDatabase, it->text(1).toLongLong()) != Tx::Outcome::Done) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression de l'étape"), Msg::Ok | Msg::Exclamation, QStringLiteral("Erreur"));
        return;
    }
    RefreshStepList();
}

void ListEtapes::closeEvent(QCloseEvent *e)
{
    // Clears the shared flag that marks this window as open.
    StepListOpen = false;
    QWidget::closeEvent(e);
}

bool ListEtapes::eventFilter(QObject *o, QEvent *e)
{
    const Key k = keyOf(e);
    // Taken before listKey, so Enter moves the focus on instead of reaching the shared list
    // handling.
    if (o == ListView1 && k == Key::Enter) {
        moveFocus(true);
        return true;
    }
    if (listKey(o, k))
        return true;
    return QWidget::eventFilter(o, e);
}
