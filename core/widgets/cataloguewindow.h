#pragma once
// The catalogue list windows (urgencies, cost items, skills, task types, zones, leave types,
// public holidays, contract types, code tables): the rows of one table in ListView1 above the
// entry of one row, and the buttons Valider, Abandonner, Supprimer, Quitter. This base holds
// what they share: the list and the buttons with their handlers, the window's layout and tab
// order, the modal opening, the close once the handler of a failed read has returned, Enter
// and Esc in the list, the key and focus moves of the fields, and the messages of a failed
// read, a save, a refused right and a confirmation. Each window gives its columns, its fields,
// its texts and the steps of its table. A window with only some of these (the step list: a
// list and other buttons; the civilities: an entry and two buttons) takes the parts it has.
//
// It is no widget: a window derives from its widget class (QDialog, or QWidget for a window
// also opened without being modal) first and from this second.

#include "core/helpers/transaction.h"
#include "core/modal.h"
#include "core/msgbox.h"
#include "core/windowref.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QEvent;
class QGroupBox;
class QLayout;
class QObject;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class CatalogueWindow {
public:
    QTreeWidget *ListView1 = nullptr;
    QPushButton *Valider = nullptr;
    QPushButton *Abandonner = nullptr;
    QPushButton *Supprimer = nullptr;
    QPushButton *Quitter = nullptr;
    bool Activated = false;

    // Shows a fresh window modally over owner, prepared first, and releases it once closed.
    template <class W> static void OpenModal(WindowRef<W> &ref, QWidget *owner, const std::function<void(W *)> &prepare = {})
    {
        W *w = ref.fresh(owner);
        if (prepare)
            prepare(w);
        Modal::exec(w);
        ref.release();
    }

protected:
    explicit CatalogueWindow(QWidget *window);
    virtual ~CatalogueWindow() = default;
    CatalogueWindow(const CatalogueWindow &) = delete;
    CatalogueWindow &operator=(const CatalogueWindow &) = delete;

    // The window's steps behind the buttons: Valider; Abandonner, which also fills the list
    // again; Supprimer. Each does nothing where the window has no such step.
    virtual void Valider_Click() {}
    virtual void ResetForm() {}
    virtual void Supprimer_Click() {}

    // ListView1, with its column titles, in parent (the window or the frame that holds it);
    // open is the step of its double-click and of its Enter.
    QTreeWidget *buildList(QWidget *parent, const QStringList &titles, std::function<void()> open);
    // ListView1 the same way, in a group box named Frame1 with its title above the list.
    QGroupBox *buildFramedList(const QString &frameTitle, const QStringList &titles, std::function<void()> open);
    // A list row in the colours of its record, across its columns.
    static void colourRow(QTreeWidgetItem *it, int columns, qint32 text, qint32 back);
    // The list row whose column holds text made current and selected (the entry shown again
    // after the list was read again); false when none does.
    bool selectListRow(int column, const QString &text);
    // After the list's refill: the focus on withRows (the list by default) when it has rows,
    // else on firstField. A failed refill closes the window once it has been shown; false.
    bool listRefilled(bool filled, QWidget *firstField, QWidget *withRows = nullptr);
    // The four buttons with their tips ("" for none), in the order of the row: Supprimer
    // second where deleteSecond is set, else third. They are connected to the steps above
    // and Quitter to Quit.
    struct Tips {
        QString valider, abandonner, supprimer, quitter;
    };
    void buildButtons(const Tips &tips, bool deleteSecond = false);
    // The row of a window whose buttons are not the four: the buttons it made, in the order
    // of the row; those of the four among them (set before) are connected as above.
    void useButtons(const QList<QPushButton *> &row);

    // One part of the window between the list and the buttons: a widget or a layout, with
    // its stretch.
    struct Part {
        Part(QWidget *w, int s = 0) : widget(w), stretch(s) {}
        Part(QLayout *l, int s = 0) : layout(l), stretch(s) {}
        QWidget *widget = nullptr;
        QLayout *layout = nullptr;
        int stretch = 0;
    };
    // Lays the window out top to bottom: the list (or its frame) with listStretch, the parts,
    // the buttons on the right; then the window's size and the tab order of tabOrder.
    void layOut(QWidget *list, int listStretch, std::initializer_list<Part> parts, const QSize &size,
                const QList<QWidget *> &tabOrder);
    // The same with the list among the parts (a title above it, or no list); an empty size
    // leaves the window the size of its contents.
    void layOut(const QList<Part> &parts, const QSize &size, const QList<QWidget *> &tabOrder);

    // Closes the window as Quitter does: a dialog is rejected, another window closed (and
    // deleted with DeletedOnQuit: one opened from the menu again is then a fresh one).
    void Quit();
    bool DeletedOnQuit = false;
    // Quit once the running handler has returned (after a failed read).
    void closeLater();
    // The keys the windows answer in their fields: Enter (Return or the keypad's) and Esc.
    enum class Key { Other, Enter, Esc };
    static Key keyOf(const QEvent *e);
    // Enter in the list runs its open step, Esc quits; true when the key was taken.
    bool listKey(const QObject *o, Key k);
    // The focus to the next (or the previous) control of the tab order.
    void moveFocus(bool next);
    // Enter to the next control and Esc to the previous one; true when the key was taken.
    bool stepKey(Key k);
    // Esc in first, the editor's first field: the focus to the previous control, or the
    // window quits when the list is empty; true when the key was taken.
    bool escapeFromFirst(const QObject *o, Key k, const QWidget *first);

    // Which of the rows of equal codes (an older database's, ranked) the entry stands for: the
    // rank of the list row chosen, while the code box holds that row's code; -1 (the row the
    // typed code names) for any other code. A list row carries its rank from setRowRank.
    static void setRowRank(QTreeWidgetItem *row, int rank);
    void chooseRow(const QTreeWidgetItem *row, int codeColumn = 0);
    // The rank to read or write code with.
    int chosenRank(const QString &code) const;
    // The row read for code: its rank from now on.
    void keepRank(const QString &code, int rank);
    void forgetChosenRow();

    // "Erreur": the message of a failed read or write.
    static void error(const QString &text);
    // "Désolé": a right the user does not have.
    static void sorry(const QString &text);
    // The question of a delete; true on Yes.
    static bool confirmed(const QString &question);
    // The read of the record opened from the list told: readError when it failed, gone
    // (titled "Disparition", with icon) when the record is no more; true when it was read.
    static bool readReported(bool read, bool found, const QString &readError, const QString &gone,
                             Msg::Icon icon = Msg::Exclamation);
    // The message of a save that did not complete (readError when its read failed,
    // writeError otherwise); true when it was done.
    static bool saveReported(Tx::Outcome outcome, const QString &readError, const QString &writeError);
    // A save of one entry refused for another workstation's change (conflicts as the save left
    // them): its box (what: the entry's kind, "l'urgence"; entry: the entry as the user knows
    // it), then the list read again and, unless the entry has gone, reopen shows it as stored
    // (false: it could not, the entry is left empty).
    void entryRefused(const QString &what, const QString &entry, const QStringList &conflicts, const std::function<bool()> &reopen);

private:
    QWidget *const m_window;
    QString m_chosenCode;
    int m_chosenRank = -1;
    std::function<void()> m_open;
    QList<QPushButton *> m_row;
};
