#pragma once
// "Paramétrage des filtres": which boxes of the board's filter bar are shown, in which
// order, and in how many columns. Reads section "Filtres" when it opens; Valider writes what its
// user changed (the order as one setting) and removes the values of other names.

#include "core/connection/settingsedit.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QListWidget;
class QToolButton;
class QLabel;

class Frm_Param_Filtres : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Param_Filtres(QWidget *parent = nullptr);

    void Form_Activate();
    void VERSHAUTMISS_Click();
    void VERSBASMISS_Click();
    void Valider_Click();
    void Abandonner_Click();

    QComboBox *NombreCol = nullptr;
    QListWidget *List1 = nullptr;
    QStringList List2;               // the key of each row of List1
    QToolButton *VERSHAUTMISS = nullptr, *VERSBASMISS = nullptr, *Valider = nullptr, *Abandonner = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void moveRow(int delta);
    // The section as Valider writes it from the lists.
    SettingsEdit::Values written() const;
    SettingsEdit::Shown m_shown;
    bool m_activated = false;
};
