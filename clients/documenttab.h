#pragma once
// The "Documents" tab of both client windows: references to files of the documents folder,
// listed in their display order (moved up and down), edited one at a time, chosen with the
// file dialog and opened with the program the desktop associates with them.

#include "clients/subrecordtab.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class DocumentTab : public ClientSubRecordTab {
    Q_OBJECT
public:
    static constexpr int Tab = 6;
    explicit DocumentTab(ClientEditor *window);

    QComboBox *LibTypeDoc = nullptr;  // the type labels, their codes in the items' data
    QToolButton *DeroutTypeDoc = nullptr;
    QLineEdit *CommentDoc = nullptr;
    QLineEdit *DateDoc = nullptr;
    QLineEdit *ChemDoc = nullptr;     // read-only: set by the chooser and by a loaded row
    QToolButton *detfic = nullptr;
    QPushButton *Btn_OuvreDoc = nullptr;
    QLabel *RgDoc = nullptr;
    QPushButton *Valid_Doc = nullptr, *Aba_Doc = nullptr, *Supp_Doc = nullptr;
    QPushButton *VERSHAUTDOC = nullptr, *VERSBASDOC = nullptr;

    bool FillDocTypeCombo();
    void DeroutTypeDoc_Click();
    void Valid_Doc_Click();
    void Supp_Doc_Click();
    void detfic_Click();
    void Btn_OuvreDoc_Click();

protected:
    void ClearEditor() override;
    bool FillList() override;
    bool ReadRow(qint64 rank) override;
    QWidget *FirstField() const override;
    QAbstractButton *DeleteButton() const override;
    bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored) override;

private:
    int Kind() const;
    bool SaveDocument();
};
