#pragma once
// A time of day typed into two boxes of two digits, hours ":" minutes, with a spinner at its
// right (a vertical scroll bar 0..2 resting on 1: the upper arrow adds one, the lower one
// takes one away). Used by the company hours, the time slots and the leave entry windows.

#include <QString>

class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace WorkTime {

struct TimeField {
    QWidget *frame = nullptr;      // PicHeure_<index>
    QLineEdit *hours = nullptr;    // TxtHeures_<index>
    QLineEdit *minutes = nullptr;  // TxtMinutes_<index>
    QScrollBar *spin = nullptr;    // VscrollHeure_<index>

    QString text() const;          // "hh:mm" as the boxes hold it
    void setText(const QString &hhmm);
    // The leave rule of one box: digits only, bounded to 00-23 or 00-59, two digits. True
    // when it changed the text.
    static bool bound(QLineEdit *box, bool isHours);
    void boundBoth();
    // One spinner step of the box given (hours or minutes), wrapping; value 0 up, 2 down.
    static void step(QLineEdit *box, bool isHours, int value);
};

// The boxes and the spinner of time `index`, named as control arrays ("TxtHeures_3" ...),
// laid out in one frame, both boxes "00".
TimeField MakeTimeField(QWidget *parent, int index);

} // namespace WorkTime
