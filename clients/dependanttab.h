#pragma once
// The "Personnel" tab of the private-person window: the person's dependants (relatives),
// each with a civility, a name, a first name, a kinship and a date of birth.

#include "clients/subrecordtab.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class DependantTab : public ClientSubRecordTab {
    Q_OBJECT
public:
    static constexpr int Tab = 1;
    explicit DependantTab(ClientEditor *window);

    QComboBox *CivAyant = nullptr;
    QLineEdit *NomAyant = nullptr, *PrenomAyant = nullptr;
    QComboBox *LibParente = nullptr;  // kinship labels, their codes in the items' data
    QToolButton *DetParente = nullptr;
    QLineEdit *DtNaissAyant = nullptr;
    QLabel *RgAyant = nullptr;
    QPushButton *Valid_Ayant = nullptr, *Aba_Ayant = nullptr, *Supp_Ayant = nullptr;

    bool FillRelationshipCombo();
    void DetParente_Click();
    void Valid_Ayant_Click();
    void Supp_Ayant_Click();

protected:
    void ClearEditor() override;
    bool FillList() override;
    bool ReadRow(qint64 rank) override;
    QWidget *FirstField() const override;
    QAbstractButton *DeleteButton() const override;

private:
    bool SaveDependant();
};
