#pragma once
// The page-range dialog "Imprimer de .. à ...": asks the first and the last page to print for
// the table preview and the planning drawing window. On validation it writes both numbers
// into the opener's labels PageDe and PageA and answers "OK" in DialogResult.

#include "core/windowref.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class apercupagede : public QDialog {
    Q_OBJECT
public:
    explicit apercupagede(QWidget *parent = nullptr);

    // The opener's whole use of the dialog: DialogResult and the opener's labels PageDe and
    // PageA emptied, the dialog shown with the pages 1 and pageCount, released. True when it
    // answered "OK" (the labels then hold the range, an empty one left empty).
    static bool Ask(QWidget *opener, int pageCount);

    QString Tag;                  // the opener's name: "apercu" or "DessineImgPicture"
    QPointer<QWidget> Opener;     // the window whose labels receive the range
    int PageCount = 0;            // the opener's pages: the range stays inside them (0: unknown)

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *PageDe = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *PageA = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Abandonner = nullptr;

    bool Activated = false;

    void Valider_Click();
    void Abandonner_Click() { close(); }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

inline WindowRef<apercupagede> apercupagedeInstance;
