#pragma once
// The child-row pages of the client windows: the contacts of a company, the contracts, the
// free data, the memos, the documents and a person's dependants. Each lists the client's rows
// in their stored order in one frame beside an editor of one row in another. A refresh empties
// the editor, reads the list again (rewriting the order where it changed), selects the row
// last opened and marks the tab with a star while the list has rows; a double-click or Enter
// opens a row in the editor; the arrows move a row up or down. This base holds that behaviour
// and the pieces the pages build their editors with; each page gives its controls, its
// statements and its messages.

#include <QDate>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVector>
#include <functional>

class ClientEditor;
class QAbstractButton;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class SubRecordTab : public QObject {
    Q_OBJECT
public:
    // Built into the window's frame of that tab (item 0, the list's) and its editor's frame:
    // the window's item 1 when it built one, else a new frame named editorFrameName below the
    // list. rankColumn is the list's hidden row-number column.
    SubRecordTab(ClientEditor *window, int tab, const QString &editorFrameName, int rankColumn);

    ClientEditor *const Window;
    const int TabIndex;
    const int RankColumn;
    QFrame *ListFrame = nullptr;     // item 0
    QFrame *EditorFrame = nullptr;   // item 1
    QTreeWidget *List = nullptr;
    QString SelectedRank;            // the row last opened (or moved, or saved)

    // The list's arrows and the editor's tool buttons of the pages that build them with
    // buildToolButtons (contacts, contracts, free data); RowLabel is their hidden number of
    // the row in the editor, empty for a new one.
    QToolButton *Up = nullptr, *Down = nullptr;
    QLabel *RowLabel = nullptr;
    QToolButton *Valid = nullptr, *Aba = nullptr, *Supp = nullptr;

    // Empties the editor and reloads the list; false when the list could not be read (its
    // message shown): the caller raises LoadFailed and closes the window.
    bool Refresh();
    // Refresh from one of the tab's own handlers: a failure closes the window.
    void RefreshOrClose();
    // Opens the list's selected row in the editor (double-click, Enter).
    void OpenSelected();
    // Moves the selected row one place up (-1) or down (+1) and stores the order.
    void MoveSelected(int step);

    // The rank of a list row and the position stored for it.
    static qint64 RowRank(const QTreeWidgetItem *item, int rankColumn);

protected:
    virtual void ClearEditor() = 0;
    virtual bool FillList() = 0;                 // false after its message
    virtual bool ReadRow(qint64 rank) = 0;       // false after its message
    virtual QWidget *FirstField() const = 0;
    virtual QAbstractButton *DeleteButton() const = 0;
    // The display order writer (lists that keep one); true when the order is stored.
    virtual bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
    {
        Q_UNUSED(ranks); Q_UNUSED(stored); return true;
    }

    // Adds a list row (key "C" + n) with its rank and the position stored for it.
    QTreeWidgetItem *AddListRow(const QStringList &texts, qint64 rank, qint64 hierar);
    // Adds a list row with its icon, its texts padded to the rank column.
    QTreeWidgetItem *AddIconRow(const QStringList &texts, qint64 rank, qint64 hierar, const QIcon &icon);
    // After a fill: the order writer renumbers the listed rows 1..n.
    void RenumberListed();
    // The editor's date box: today when entered empty, completed when left.
    void InstallDateBox(QLineEdit *box, bool todayWhenEmpty);
    // A picture button without caption; it takes the focus when clicked, so that the box
    // being left is checked first.
    static QPushButton *PictureButton(QWidget *parent, const QString &name, int standardPixmap, const QString &tip);
    // The "..." button beside a code list.
    static QToolButton *ListButton(QWidget *parent, const QString &name, const QString &tip);
    // A field with its button on its right, the field taking the width.
    static QHBoxLayout *WithButton(QWidget *field, QWidget *button);
    // A date box as wide as a date.
    static void FitDateBox(QLineEdit *box);

    // The list's double-click and Enter open its selected row.
    void watchList();
    // The tab order through order; Enter and Esc move through fields, Esc in the first one
    // runs escapeInFirst (by default the refresh that abandons the entry).
    void chainEditor(const QList<QWidget *> &order, const QList<QWidget *> &fields, std::function<void()> escapeInFirst = {});
    // The list's tip, the tool buttons' tips and the delete's question and messages of the
    // pages that build them.
    struct ToolTexts {
        QString listTip;
        QString upTip, downTip, abaTip, suppTip, validTip;
        QString deleteQuestion, deleteError, deleted;
    };
    // Up and Down in a column left of the list in the list's frame, and the editor's row label
    // and tool buttons, named after family ("Contact", "Contrat", "Donnee"); the arrows' names
    // end in arrowSuffix. Valid saves (SaveChecked with checks and write), Aba refreshes, Supp
    // deletes through remove (DeleteRow on RowLabel).
    void buildToolButtons(const QString &family, const QString &rowLabelName, const QString &arrowSuffix, const ToolTexts &texts,
                          std::function<bool()> checks, std::function<bool()> write, std::function<bool(qint64)> remove);

    // Before a memo or a document is written: the pending box check, a type, a date, the
    // client's name (with their messages), then the client row made sure of (a failure
    // closes the window). True when the row may be written.
    bool ReadyToSave(const QComboBox *type, const QString &noType, const QLineEdit *date);
    // The save of a contact, a contract or free data: the pending box check, the page's
    // checks, the client's name, the client row made sure of (a failure closes the window as
    // a failed read does), then the row and a refresh.
    void SaveChecked(const std::function<bool()> &checks, const std::function<bool()> &write);
    // The message of a failed or empty read of one row; true when it was found.
    static bool ReadReported(int outcome, const QString &failed, const QString &missing, const QString &missingTitle, int missingIcon);
    // The delete button: asks question, deletes the row in the editor (rankLabel), refreshes,
    // then says done; a failed delete says failed and leaves the tab as it was. With
    // afterFailedRefresh, done is said even when the refresh failed and closes the window.
    void DeleteRow(const QLabel *rankLabel, const QString &question, const std::function<bool(qint64)> &remove, const QString &failed,
                   const QString &done, bool afterFailedRefresh = false);
    // The message of a save that did not write (readError when a new row's number could not
    // be read); true when it wrote.
    static bool WriteReported(int outcome, bool creating, const QString &readError, const QString &writeError, const QString &tooMany);
    // A list that could not be read: its message, the window marked as failed; false.
    bool ListFailed(const QString &readError);
    // Opens the code-table editor on table, refills, selects the code double-clicked there or
    // what the list held (named under field when it has gone); a failed refill closes the
    // window (marked as failed with markFailed).
    void EditCodes(QComboBox *combo, const QString &table, const QString &message, bool markFailed, const QString &field);
    // The window closes after a failed read.
    void CloseAfterFailure();
    // The date of a box through the codec ("" or unreadable: invalid).
    static QDate BoxDate(const QLineEdit *box);
    // A date as its box shows it ("" for none).
    static QString DateText(const QDate &d);
    // A row's one stored code in its combo; one no longer in the list is told at once (field
    // names it) and leaves nothing chosen.
    static void ShowStoredCode(QComboBox *combo, const QString &code, const QString &field);
    qint64 Client() const;
    bool IsCurrentTab() const;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QSet<QLineEdit *> m_todayBoxes;
};
