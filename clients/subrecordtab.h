#pragma once
// The list-and-editor tabs of the client windows (memos, documents, dependants): a list of
// the client's rows in one frame and an editor of one row in another. A refresh empties the
// editor, reads the list again and selects the row last opened; a double-click or Enter
// opens a row in the editor; the tab shows a star while its list has rows.

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QString>
#include <QVector>
#include <functional>

class ClientEditor;
class QComboBox;
class QFrame;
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
    // Builds into the window's frame of that tab (item 0, the list's) and a second frame
    // named frame1Name for the editor; rankColumn is the list's hidden row-number column.
    SubRecordTab(ClientEditor *window, int tab, const QString &frame1Name, int rankColumn);

    ClientEditor *const Window;
    const int TabIndex;
    const int RankColumn;
    QFrame *ListFrame = nullptr;     // item 0
    QFrame *EditorFrame = nullptr;   // item 1
    QTreeWidget *List = nullptr;
    QString SelectedRank;            // the row last opened (or moved)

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
    virtual QPushButton *DeleteButton() const = 0;
    // The display order writer (lists that keep one); its outcome is not used.
    virtual bool WriteOrder(const QVector<qint64> &ranks, const QVector<qint64> &stored)
    {
        Q_UNUSED(ranks); Q_UNUSED(stored); return true;
    }

    // Adds a list row (key "C" + n) with its rank and the position stored for it.
    QTreeWidgetItem *AddListRow(const QStringList &texts, qint64 rank, qint64 hierar);
    // After a fill: the order writer renumbers the listed rows 1..n.
    void RenumberListed();
    // The editor's date box: today when entered empty, completed when left.
    void InstallDateBox(QLineEdit *box, bool todayWhenEmpty);
    // A picture button without caption; it takes the focus when clicked, so that the box
    // being left is checked first.
    static QPushButton *PictureButton(QWidget *parent, const QString &name, int standardPixmap, const QString &tip);
    // The "..." button beside a code list.
    static QToolButton *ListButton(QWidget *parent, const QString &name, const QString &tip);
    // Before a memo or a document is written: the pending box check, a type, a date, the
    // client's name (with their messages), then the client row made sure of (a failure
    // closes the window). True when the row may be written.
    bool ReadyToSave(const QComboBox *type, const QString &noType, const QLineEdit *date);
    // The message of a failed or empty read of one row; true when it was found.
    static bool ReadReported(int outcome, const QString &failed, const QString &missing, const QString &missingTitle, int missingIcon);
    // The delete button: asks question, deletes the row in the editor (rankLabel), refreshes,
    // then says done; a failed delete says failed and leaves the tab as it was.
    void DeleteRow(const QLabel *rankLabel, const QString &question, const std::function<bool(qint64)> &remove, const QString &failed,
                   const QString &done);
    // The message of a save that did not write (readError when a new row's number could not
    // be read); true when it wrote.
    static bool WriteReported(int outcome, bool creating, const QString &readError, const QString &writeError, const QString &tooMany);
    // The date of a box through the codec ("" or unreadable: invalid).
    static QDate BoxDate(const QLineEdit *box);
    qint64 Client() const;
    bool IsCurrentTab() const;
    bool eventFilter(QObject *o, QEvent *e) override;
};
