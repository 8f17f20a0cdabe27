/*
 * Shows a modal list of addresses, all selected at first, and returns the ones left selected as
 * one text. Choose empties DialogExchange, fills the list through AddAddress and runs the dialog;
 * Valider_Click writes the result to DialogExchange, which outlives the dialog.
 */
#include "clients/frm_envoimailclient.h"

#include "core/widgets/clientwidgets.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Frm_EnvoiMailClient::Frm_EnvoiMailClient(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_EnvoiMailClient"));
    setWindowTitle(QStringLiteral("Sélection des contacts"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // In this mode a click toggles one line and leaves the others selected, so the user only
    // removes the unwanted addresses.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Valider = ClientWidgets::Button(this, QStringLiteral("Valider"), QStringLiteral("&Valider"));
    Quitter = ClientWidgets::Button(this, QStringLiteral("Quitter"), QStringLiteral("&Quitter"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Valider);
    buttons->addWidget(Quitter);
    auto *v = new QVBoxLayout(this);
    v->addWidget(List1, 1);
    v->addLayout(buttons);
    resize(420, 260);
    connect(Valider, &QPushButton::clicked, this, &Frm_EnvoiMailClient::Valider_Click);
    connect(Quitter, &QPushButton::clicked, this, &Frm_EnvoiMailClient::Quitter_Click);
}

void Frm_EnvoiMailClient::AddAddress(const QString &line, const QString &address)
{
    // Built with List1 as parent, the item is in the list at once and owned by it. It has to be
    // there before setSelected can take effect.
    auto *it = new QListWidgetItem(line, List1);
    it->setData(Qt::UserRole, address);
    it->setSelected(true);
}

void Frm_EnvoiMailClient::Valider_Click()
{
    // List order, not the order of the clicks; appended to what the opener left.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) {
            // The separator goes in front of each address but the first: two chosen addresses a
            // and b give "a ;b".
            if (!DialogExchange.isEmpty())
                DialogExchange += QStringLiteral(" ;");
            DialogExchange += List1->item(i)->data(Qt::UserRole).toString();
        }
    close();
}

QString Frm_EnvoiMailClient::Choose(QWidget *owner, const QIcon &icon, const QVector<QPair<QString, QString>> &addresses)
{
    // Without this, leaving by Quitter would return the text of an earlier use.
    DialogExchange.clear();
    auto *w = new Frm_EnvoiMailClient(owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowIcon(icon);
    for (const auto &a : addresses)
        w->AddAddress(a.first, a.second);
    // The dialog deletes itself on close, so w may be gone after the modal run. The guard is null
    // by then, and close is called only on a dialog that still exists.
    QPointer<Frm_EnvoiMailClient> guard(w);
    Modal::exec(w);
    if (guard)
        guard->close();
    return DialogExchange;
}
