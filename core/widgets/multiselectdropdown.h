#pragma once
// A filter box that drops down a list of choices with a check box in front of each, the first
// of which stands for all of them: a bordered panel (PicCombo_<i>) holding a check box
// (CheckCombo_<i>, ticked exactly when the all entry is) and the summary caption
// (LblCombo_<i>), a "..." button (BtnCombo_<i>) and the list (ListCombo_<i>, hidden while the
// box is closed) with the code of each entry at its position (ListCodeCombo). The box keeps
// the ticks only: its owner reads choice() and rebuilds its contents on changed().
// The list opens over the owner's window, under the panel and as wide as it.

#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QToolButton;
class QWidget;

class MultiSelectDropDown : public QObject {
    Q_OBJECT
public:
    // Builds the controls of box index as children of parent; sizes in pixels.
    MultiSelectDropDown(QWidget *parent, int index, int width, int height, int listHeight);

    QFrame *PicCombo = nullptr;
    QCheckBox *CheckCombo = nullptr;
    QLabel *LblCombo = nullptr;
    QToolButton *BtnCombo = nullptr;
    QListWidget *ListCombo = nullptr;
    QStringList ListCodeCombo;

    // Entry 0 is the all entry (code "/"); the others follow with their codes. Ticks the all
    // entry and the check box; the summary caption becomes the all text. No changed().
    void fill(const QString &allText, const QVector<QPair<QString, QString>> &entries);
    // Adds one more entry (unticked) after a fill.
    void addEntry(const QString &text, const QString &code);

    // Everything (all ticked), or the codes of the ticked entries from position 1 in list order.
    bool allTicked() const;
    QStringList tickedCodes() const;
    QVector<QPair<QString, QString>> tickedEntries() const;   // (text, code)
    QVector<int> tickedPositions() const;                     // their positions, from 1

    bool isOpen() const;
    void toggle();       // the button, the panel and the caption
    void closeList();

    // Run before the list opens and when any of the box's controls is clicked: the owner
    // closes its other boxes (and its own pop-ups) there.
    std::function<void()> closeOthers;

    // While set, the check box and the list do nothing (the owner is filling them).
    bool Filling = false;

    // True while the owner suspends every event (the board's bar while it loads).
    std::function<bool()> suspended;
    // Pixels between the panel's bottom and the list's top (negative: they overlap).
    int ListOffset = 0;

    // The check box was clicked; a tick of the list changed.
    void CheckCombo_Click();
    void ListCombo_Click();

signals:
    // A user change of the ticks: the owner reloads.
    void changed();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int MinListHeight = 0;
    bool idle() const { return !Filling && !(suspended && suspended()); }
};
