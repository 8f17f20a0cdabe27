/*
 * Dialog that edits one user group: its name and, for each task, the rights to create, modify and
 * delete, shown as columns of tick boxes. The hidden label memonogroupe carries the group number,
 * and an empty one means a new group. The first show fills the window through activate and
 * LoadGroupWindow, and a failed read of the group leads to the window being closed. A given row
 * stands for the same task in all the lists, which is how a tick is matched with its code in
 * ListCodes. SaveGroup sends the ticks together with the state read earlier, so that a change made
 * elsewhere is noticed; the window closes on success and reloads on a conflict.
 */
#include "shell/gesgroupeutil.h"

#include "core/connection/scrambler.h"
#include "core/database.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/msgbox.h"
#include "core/sharedstate.h"
#include "shell/rights.h"
#include "shell/users.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One narrow column of rights: its items have no text, so the width only has to hold the tick box.
QListWidget *markList(QWidget *parent, const QString &name, const QString &tip)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    l->setToolTip(tip);
    l->setFixedWidth(32);
    return l;
}

// Changing a check state emits itemChanged, so callers raise m_loading first to keep markChanged
// from answering. A row that does not exist is ignored.
void setMark(QListWidget *l, int row, bool on)
{
    if (QListWidgetItem *it = l->item(row))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// A row that does not exist counts as not ticked.
bool marked(QListWidget *l, int row)
{
    QListWidgetItem *it = l->item(row);
    return it && it->checkState() == Qt::Checked;
}

const QString kNoRight = QStringLiteral("Vous n'avez pas le droit d'effectuer cette opération");
}

GesGroupeUtil::GesGroupeUtil(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GesGroupeUtil"));
    setWindowTitle(QStringLiteral("Gestion des Groupes Utilisateurs"));

    // Used as storage rather than display: groupNumber reads the group number back from its text.
    memonogroupe = new QLabel(this);
    memonogroupe->setObjectName(QStringLiteral("memonogroupe"));
    memonogroupe->hide();

    const char *labels[5] = {"Libellé du Groupe :", "Libellé de la tâche :", "C", "S", "M"};
    for (int i = 0; i < 5; ++i) {
        Lbl_Groupe[i] = new QLabel(QString::fromUtf8(labels[i]), this);
        General::NameArrayElement(Lbl_Groupe[i], QStringLiteral("Lbl_Groupe"), i);
    }

    Groupe = new QLineEdit(this);
    Groupe->setObjectName(QStringLiteral("Groupe"));
    Groupe->setMaxLength(20);
    Groupe->setToolTip(QStringLiteral("Saisissez le libellé du groupe"));

    ListTaches = new QListWidget(this);
    ListTaches->setObjectName(QStringLiteral("ListTaches"));
    ListTaches->setToolTip(QStringLiteral("Liste des autorisations possibles"));
    ListCreat = markList(this, QStringLiteral("ListCreat"), QStringLiteral("Autorisations de CREATION"));
    ListModif = markList(this, QStringLiteral("ListModif"), QStringLiteral("Autorisations de MODIFICATION"));
    ListSuppr = markList(this, QStringLiteral("ListSuppr"), QStringLiteral("Autorisations de SUPPRESSION"));
    // Holds the task code of each row, hidden, in step with the captions of ListTaches.
    ListCodes = new QListWidget(this);
    ListCodes->setObjectName(QStringLiteral("ListCodes"));
    ListCodes->hide();

    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setToolTip(QStringLiteral("Cliquez ici pour valider le groupe"));
    Quitter = new QPushButton(QStringLiteral("Quitter"), this);
    Quitter->setObjectName(QStringLiteral("Quitter"));
    Quitter->setToolTip(QStringLiteral("Cliquez ici pour quitter"));
    Supprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    Supprimer->setObjectName(QStringLiteral("Supprimer"));
    Supprimer->setToolTip(QStringLiteral("Cliquez ici pour supprimer le groupe"));
    Supprimer->setEnabled(false);

    auto *grid = new QGridLayout;
    grid->addWidget(Lbl_Groupe[0], 0, 0);
    grid->addWidget(Groupe, 0, 1, 1, 4);
    grid->addWidget(Lbl_Groupe[1], 1, 0, 1, 2);
    grid->addWidget(Lbl_Groupe[2], 1, 2);
    // The label array runs C, S, M but the columns run C, M, S: index 4 goes above ListModif and
    // index 3 above ListSuppr.
    grid->addWidget(Lbl_Groupe[4], 1, 3);
    grid->addWidget(Lbl_Groupe[3], 1, 4);
    grid->addWidget(ListTaches, 2, 0, 1, 2);
    grid->addWidget(ListCreat, 2, 2);
    grid->addWidget(ListModif, 2, 3);
    grid->addWidget(ListSuppr, 2, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Valider);
    buttons->addWidget(Supprimer);
    buttons->addWidget(Quitter);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    resize(480, 360);

    connect(Valider, &QPushButton::clicked, this, &GesGroupeUtil::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &GesGroupeUtil::Quitter_Click);
    connect(Supprimer, &QPushButton::clicked, this, &GesGroupeUtil::Supprimer_Click);
    for (QListWidget *l : {ListTaches, ListCreat, ListModif, ListSuppr}) {
        // The signal gives only the item, so the lambda captures the list to tell markChanged
        // which column was clicked.
        connect(l, &QListWidget::itemChanged, this, [this, l](QListWidgetItem *it) { markChanged(l, it); });
        // The filter is set on the four visible lists and the name box, not on the buttons, where
        // Enter and Escape keep their usual effect in a dialog.
        l->installEventFilter(this);
    }
    Groupe->installEventFilter(this);
    FormBehaviour::installSelectAllOnEntry(Groupe);
    // This order also decides where Enter and Escape lead, since eventFilter moves the focus along
    // the same chain.
    setTabOrder(Groupe, ListTaches);
    setTabOrder(ListTaches, ListCreat);
    setTabOrder(ListCreat, ListModif);
    setTabOrder(ListModif, ListSuppr);
    setTabOrder(ListSuppr, Valider);
    setTabOrder(Valider, Supprimer);
    setTabOrder(Supprimer, Quitter);
}

void GesGroupeUtil::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once. Loading again would throw away ticks not yet saved, so
    // only the first show loads.
    if (!m_activated)
        activate();
}

void GesGroupeUtil::activate()
{
    // Set before the load, because a message box opened by it runs an event loop in which another
    // show event could arrive.
    m_activated = true;
    LoadGroupWindow();
    // The window is still being shown at this point, so closing waits until control is back in the
    // event loop.
    if (m_closeRequested)
        QTimer::singleShot(0, this, [this] { closeSelf(); });
}

// The object is deleted once control returns to the event loop, so the calling method may still
// finish. The dialog must therefore have been created with new, and nobody may use its pointer
// afterwards.
void GesGroupeUtil::closeSelf()
{
    close();
    deleteLater();
}

// The result has three cases that the other methods rely on: -1 for a new group, 0 for the
// administrators' group, and above 0 for an ordinary one.
qint64 GesGroupeUtil::groupNumber() const
{
    const QString text = memonogroupe->text();
    if (text.isEmpty())
        return -1;
    return General::KeepDigits(text).toLongLong();
}

void GesGroupeUtil::LoadGroupWindow()
{
    // Setting flags and check states below emits itemChanged while the lists are only partly
    // filled, and markChanged must not react to that.
    m_loading = true;
    Groupe->clear();
    for (QListWidget *l : {ListTaches, ListCreat, ListModif, ListSuppr, ListCodes})
        l->clear();
    const QStringList captions = Groups::EditorCaptions();
    const QStringList codes = Groups::EditorCodes();
    // The two lists are parallel: captions[i] describes codes[i], and is read without a bounds
    // check, so captions must be at least as long as codes.
    for (int i = 0; i < codes.size(); ++i) {
        auto *task = new QListWidgetItem(captions[i], ListTaches);
        task->setFlags(task->flags() | Qt::ItemIsUserCheckable);
        task->setCheckState(Qt::Unchecked);
        ListCodes->addItem(codes[i]);
        for (QListWidget *l : {ListCreat, ListModif, ListSuppr}) {
            auto *it = new QListWidgetItem(QString(), l);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    }
    m_loading = false;
    // Read again on each load, so a reload after a conflict also refreshes the user's rights.
    // Index 0 is create, 1 modify and 2 delete.
    m_rights = lecturesbase::RightsFor(ScreenCodes::UtilGroup);
    if (!memonogroupe->text().isEmpty() && !LoadGroupRights()) {
        // Only a request, because the two callers close differently: activate through a timer,
        // SaveGroup at once.
        m_closeRequested = true;
        return;
    }
    mayChange(false);
}

bool GesGroupeUtil::LoadGroupRights()
{
    const qint64 number = groupNumber();
    QString name;
    switch (Groups::ReadGroupName(number, &name)) {
    case Users::Lookup::Failed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des groupes"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Users::Lookup::Missing:
        Msg::MsgBox(QStringLiteral("Ce groupe a disparu !!!"), Msg::Ok | Msg::Critical, QStringLiteral("Disparition"));
        return false;
    case Users::Lookup::Found:
        break;
    }
    Groupe->setText(name);
    // Provisional: LoadGroupWindow calls mayChange next, which decides again from the group number
    // and the delete right.
    Supprimer->setEnabled(true);
    QList<Groups::RightRow> read;
    for (int i = 0; i < ListCodes->count(); ++i) {
        // Raised anew for each row, since SyncRightMark lowers it when it ends.
        m_loading = true;
        Groups::RightRow row{ListCodes->item(i)->text()};
        const Users::Lookup found = Groups::ReadRights(number, ListCodes->item(i)->text(), &row);
        // Only Failed stops the load. A task without stored rights is no error: its row is shown
        // as it stands and still joins the state read.
        if (found == Users::Lookup::Failed) {
            m_loading = false;
            Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des autorisations"), Msg::Ok | Msg::Critical,
                        QStringLiteral("Erreur"));
            return false;
        }
        setMark(ListCreat, i, row.create);
        setMark(ListModif, i, row.modify);
        setMark(ListSuppr, i, row.remove);
        m_loading = false;
        SyncRightMark(i);
        read.append(row);
    }
    // Kept for SaveGroup, which compares it with what is stored by then. It is replaced only once
    // the name and the rights have been read in full.
    m_read = Groups::GroupRows(name, read);
    return true;
}

// The task tick is derived: on when at least one of the three rights is on. With only M ticked the
// task is ticked, and clearing M clears it.
void GesGroupeUtil::SyncRightMark(int row)
{
    m_loading = true;
    setMark(ListTaches, row, marked(ListCreat, row) || marked(ListModif, row) || marked(ListSuppr, row));
    m_loading = false;
}

void GesGroupeUtil::markChanged(QListWidget *list, QListWidgetItem *item)
{
    if (m_loading)
        return;
    const int row = list->row(item);
    if (list == ListTaches) {
        // The new state of the task is copied to its three rights. If only C was ticked, one click
        // on the task clears it, and a second click ticks C, M and S.
        const bool on = item->checkState() == Qt::Checked;
        m_loading = true;
        for (QListWidget *l : {ListCreat, ListModif, ListSuppr})
            setMark(l, row, on);
        m_loading = false;
        SyncRightMark(row);
    } else {
        SyncRightMark(row);
    }
}

// Creating needs the create right, changing a group the modify right, and group 0 is for
// its own members. Everything is open while user management is off.
bool GesGroupeUtil::mayChange(bool showRefusal)
{
    const qint64 number = groupNumber();
    bool allowed = number < 0 ? m_rights[0] : m_rights[1];
    // The modify right alone is not enough for group 0, which also asks for an administrator.
    if (allowed && number == 0)
        allowed = lecturesbase::MayActAsAdministrator();
    Valider->setEnabled(allowed);
    // The button stays off for a new group (-1) and for group 0, whatever the rights.
    Supprimer->setEnabled(number > 0 && m_rights[2]);
    if (!allowed && showRefusal)
        Msg::MsgBox(kNoRight, Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
    return allowed;
}

bool GesGroupeUtil::SaveGroup()
{
    QList<Groups::RightRow> rights;
    // The rights come from the three columns. The tick of ListTaches is left out, as it only sums
    // them up.
    for (int i = 0; i < ListCodes->count(); ++i)
        rights.append({ListCodes->item(i)->text(), marked(ListCreat, i), marked(ListModif, i), marked(ListSuppr, i)});
    if (!SharedDatabase) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    }
    if (!Codage::StorableOrSay(Groupe->text(), QStringLiteral("le nom du groupe")))
        return false;
    qint64 saved = -1;
    QStringList conflicts;
    const qint64 number = groupNumber();
    // A new group has no earlier state to compare with, so nullptr is passed in place of m_read.
    switch (Groups::SaveGroup(*SharedDatabase, number, Groupe->text(), rights, &saved, number < 0 ? nullptr : &m_read, &conflicts)) {
    case Groups::Result::Ok:
        m_saved = saved;
        return true;
    case Groups::Result::Conflict: {
        // The name as read, and the rights by their captions. A group deleted meanwhile is told
        // by its read again, which closes the window.
        const QStringList codes = Groups::EditorCodes(), captions = Groups::EditorCaptions();
        QStringList names;
        // A key is either "nom" or a task code. For a code that the editor does not list, indexOf
        // gives -1 and the key itself is shown. The names must be built before the reload below,
        // which replaces m_read.
        for (const QString &key : conflicts)
            names << (key == QLatin1String("nom") ? m_read.value(key).value(0) : captions.value(codes.indexOf(key), key));
        if (!ListWrite::IsGone(conflicts))
            ListWrite::TellConflict(QStringLiteral("le groupe"), names);
        // Replaces what the user had typed and ticked with what is stored now, so the changes have
        // to be made again on the current state.
        LoadGroupWindow();
        if (m_closeRequested)
            closeSelf();
        return false;
    }
    case Groups::Result::ReadFailed:
        Msg::MsgBox(QStringLiteral("Erreur lors de la lecture des groupes"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return false;
    case Groups::Result::WriteFailed:
        break;
    }
    Msg::MsgBox(QStringLiteral("Erreur lors de la mise à jour"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
    return false;
}

void GesGroupeUtil::Valider_Click()
{
    if (General::QuoteSqlText(Groupe->text(), QStringLiteral("/")) == QLatin1String("/")) {
        Msg::MsgBox(QStringLiteral("Vous devez donner un nom à ce groupe !"), Msg::Ok | Msg::Information,
                    QStringLiteral("Incomplet"));
        return;
    }
    // Asked again on the click, this time with a message. It uses the rights held since the load,
    // but the test for group 0 is made anew.
    if (!mayChange(true))
        return;
    // After a failure the window stays open so that the user can try again.
    if (SaveGroup())
        closeSelf();
}

void GesGroupeUtil::Quitter_Click() { closeSelf(); }

void GesGroupeUtil::Supprimer_Click()
{
    const qint64 number = groupNumber();
    // Repeats the rule of the button: a new group has nothing to delete, and group 0 cannot be
    // deleted from here.
    if (number <= 0 || !SharedDatabase)
        return;
    if (!m_rights[2]) {
        Msg::MsgBox(kNoRight, Msg::Ok | Msg::Exclamation, QStringLiteral("Désolé"));
        return;
    }
    if (Msg::MsgBox(QStringLiteral("Supprimer le groupe ") + Groupe->text() + QStringLiteral(" ?"),
                    Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Suppression"))
        != Msg::ResYes)
        return;
    // If the deletion fails, the window stays open on the group, with its ticks unchanged.
    if (Groups::DeleteGroup(*SharedDatabase, number) != Groups::Result::Ok) {
        Msg::MsgBox(QStringLiteral("Erreur lors de la suppression du groupe"), Msg::Ok | Msg::Critical, QStringLiteral("Erreur"));
        return;
    }
    closeSelf();
}

// Enter moves to the next field and Escape to the previous one, or closes the window from the name
// box, which is the first field. Returning true consumes the key: otherwise the dialog could take
// Enter as a click on its default button, and Escape as a request to close.
bool GesGroupeUtil::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (o == Groupe)
                closeSelf();
            else
                focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
