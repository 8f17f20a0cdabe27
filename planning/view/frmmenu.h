#pragma once
// FrmMenu: the holder of the board's three pop-up menus, never shown itself. menu1 is the
// menu of a free bar, menu2 of a locked bar, menu3 of empty space; each item carries the
// action code that the board's MenAction performs.

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

class FrmMenu : public QObject {
    Q_OBJECT
public:
    explicit FrmMenu(QWidget *owner);
    ~FrmMenu() override;

    QMenu *menu1 = nullptr, *menu2 = nullptr, *menu3 = nullptr;
    QAction *menmodif = nullptr, *MenVerrouille = nullptr, *MenSupprimer = nullptr;
    QAction *menmodif2 = nullptr, *menverrouille2 = nullptr, *mensupprimer2 = nullptr;
    QAction *mennouvtache = nullptr, *mennouvindispo = nullptr;

    // The code of an item ("MODIF", "VERROU" ...).
    static QString code(const QAction *item);

    // Pops a menu up at a screen position and returns the chosen item (null when none); a
    // stand-in may be set (tests choose an item and read which ones are enabled).
    using PopupService = std::function<QAction *(QMenu *menu, const QPoint &globalPos)>;
    static void setPopupService(PopupService service);
    static QAction *popup(QMenu *menu, const QPoint &globalPos);
};
