#pragma once
// The child-row pages of the record windows (a client's contacts, contracts, free data, memos,
// documents and dependants; a resource's contracts and memos). Each lists the record's rows
// in their stored order in one frame beside an editor of one row in another. A refresh empties
// the editor, reads the list again (rewriting the order where it changed), selects the row
// last opened and marks the tab with a star while the list has rows; a double-click or Enter
// opens a row in the editor; the arrows move a row up or down. This base holds that behaviour
// and the pieces the pages build their editors with; each page gives its controls, its
// statements and its messages, and its window what the page asks of it (Host).

#include <QDate>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVector>
#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class SubRecordTab : public QObject {
    Q_OBJECT
public:
    // What the page asks of its window: the tabs that hold it, the number of the record its
    // rows belong to (0 while the record is new), and the close after a list it could not read.
    struct Host {
        QTabWidget *tabs = nullptr;
        std::function<qint64()> recordNumber;
        std::function<void()> closeAfterFailure;
    };
    // The page of tab tab of window, its list in listFrame and its editor in editorFrame;
    // rankColumn is the list's hidden row-number column.
    SubRecordTab(QWidget *window, Host host, int tab, QWidget *listFrame, QWidget *editorFrame, int rankColumn);

    const int TabIndex;
    const int RankColumn;
    QWidget *const ListFrame;
    QWidget *const EditorFrame;
    QTreeWidget *List = nullptr;
    QString SelectedRank;            // the row last opened (or moved, or saved)
    // The list's current row opens and moves even when it is not selected (the resource
    // card's pages); otherwise only a selected one does.
    bool CurrentRowEnough = false;

    // The list's arrows and the editor's tool buttons of the pages that build them with
    // buildToolButtons (contacts, contracts, free data); RowLabel is their hidden number of
    // the row in the editor, empty for a new one.
    QToolButton *Up = nullptr, *Down = nullptr;
    QLabel *RowLabel = nullptr;
    QToolButton *Valid = nullptr, *Aba = nullptr, *Supp = nullptr;

    // Empties the editor and reloads the list; false when the list could not be read (its
    // message shown): the caller closes the window.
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
    // end in arrowSuffix. Valid runs save, Aba refreshes, Supp deletes through remove
    // (DeleteRow on RowLabel).
    void buildToolButtons(const QString &family, const QString &rowLabelName, const QString &arrowSuffix, const ToolTexts &texts,
                          std::function<void()> save, std::function<bool(qint64)> remove);

    // The delete button: asks question, deletes the row in the editor (rankLabel), refreshes,
    // then says done; a failed delete says failed and leaves the tab as it was. With
    // afterFailedRefresh, done is said even when the refresh failed and closes the window.
    void DeleteRow(const QLabel *rankLabel, const QString &question, const std::function<bool(qint64)> &remove, const QString &failed,
                   const QString &done, bool afterFailedRefresh = false);
    // The window closes after a failed read.
    void CloseAfterFailure();
    // The date of a box through the codec ("" or unreadable: invalid).
    static QDate BoxDate(const QLineEdit *box);
    // A date as its box shows it ("" for none).
    static QString DateText(const QDate &d);
    qint64 RecordNumber() const;
    bool IsCurrentTab() const;
    // The row that opens or moves: the current one, when selected or CurrentRowEnough.
    QTreeWidgetItem *ChosenRow() const;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    const Host m_host;
    QSet<QLineEdit *> m_todayBoxes;
};
