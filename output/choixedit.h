#pragma once
// The print-choice dialog "Choix de l'édition": which variant of a list to print. It answers
// in DialogExchange the index of the ticked option ("0" simple list, "1" with the addresses),
// or the empty text when the user leaves without validating.

#include "core/windowref.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class ChoixEdit : public QDialog {
    Q_OBJECT
public:
    explicit ChoixEdit(QWidget *parent = nullptr);

    // The opener's whole use: shows the dialog above owner, releases it, returns DialogExchange.
    static QString Ask(QWidget *owner);

    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 2> Liste1 {};
    QLabel *LblPdf = nullptr;     // says that printing goes into a PDF file
    QPushButton *Valider = nullptr;
    QPushButton *Quitter = nullptr;

    bool Activated = false;

    void Valider_Click();
    void Quitter_Click() { close(); }

protected:
    void showEvent(QShowEvent *e) override;
};

inline WindowRef<ChoixEdit> ChoixEditInstance;
