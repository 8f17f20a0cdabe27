#pragma once
// The "Mémos" tab of both client windows: dated, typed notes about the client, listed in
// their display order (moved up and down), edited one at a time, and printed through the
// table preview.

#include "clients/subrecordtab.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class MemoTab : public ClientSubRecordTab {
    Q_OBJECT
public:
    static constexpr int Tab = 5;
    explicit MemoTab(ClientEditor *window);

    QComboBox *LibMemo = nullptr;     // the type labels, their codes in the items' data
    QToolButton *DetMemo = nullptr;
    QLineEdit *DateMemo = nullptr;
    QLineEdit *TitreMemo = nullptr;
    QPlainTextEdit *CommentMemo = nullptr;
    QLabel *RgMemo = nullptr;         // hidden: the memo in the editor, empty for a new one
    QPushButton *Valid_Memo = nullptr, *Aba_Memo = nullptr, *Supp_Memo = nullptr, *ImprMemo = nullptr;
    QPushButton *VERSHAUTMEMO = nullptr, *VERSBASMEMO = nullptr;

    bool FillMemoTypeCombo();
    void DetMemo_Click();
    void Valid_Memo_Click();
    void Supp_Memo_Click();
    void ImprMemo_Click();

protected:
    void ClearEditor() override;
    bool FillList() override;
    bool ReadRow(qint64 rank) override;
    QWidget *FirstField() const override;
    QAbstractButton *DeleteButton() const override;
    bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored) override;

private:
    bool SaveMemo();
};
