/*
 * Builds three context menus whose items each carry an action code in their data, so a caller can
 * act on the code and not on the caption. popup shows a menu and hands back the chosen item, and
 * code turns that item into its text. One shared service slot can replace the real menu display
 * for every instance.
 */
#include "planning/view/frmmenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {
FrmMenu::PopupService &serviceSlot() { static FrmMenu::PopupService s; return s; }
}

FrmMenu::FrmMenu(QWidget *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("FrmMenu"));
    auto menu = [&](const char *name, const char *caption) {
        auto *m = new QMenu(QString::fromUtf8(caption), owner);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Two items may share a code: menmodif and menmodif2 both carry "MODIF", though their object
    // names differ.
    auto item = [](QMenu *m, const char *name, const char *caption, const char *code) {
        QAction *a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setData(QString::fromLatin1(code));
        return a;
    };
    menu1 = menu("menu1", "&Menu1");
    menmodif = item(menu1, "menmodif", "&Modifier", "MODIF");
    MenVerrouille = item(menu1, "MenVerrouille", "&Verrouiller", "VERROU");
    MenSupprimer = item(menu1, "MenSupprimer", "&Supprimer", "SUPP");
    menu2 = menu("menu2", "&Menu2");
    menmodif2 = item(menu2, "menmodif2", "&Modifier", "MODIF");
    menverrouille2 = item(menu2, "menverrouille2", "&Déverrouiller", "DEVERROU");
    mensupprimer2 = item(menu2, "mensupprimer2", "&Supprimer", "SUPP");
    menu3 = menu("menu3", "&Menu3");
    mennouvtache = item(menu3, "mennouvtache", "Nouvelle &Tâche", "NOUVTACHE");
    mennouvindispo = item(menu3, "mennouvindispo", "Nouvelle &Indisponibilité", "NOUVCONG");
}

FrmMenu::~FrmMenu() = default;

QString FrmMenu::code(const QAction *item) { return item ? item->data().toString() : QString(); }

// An empty function removes the replacement, after which popup runs menu->exec again.
void FrmMenu::setPopupService(PopupService service) { serviceSlot() = std::move(service); }

QAction *FrmMenu::popup(QMenu *menu, const QPoint &globalPos)
{
    if (serviceSlot())
        return serviceSlot()(menu, globalPos);
    return menu->exec(globalPos);
}
