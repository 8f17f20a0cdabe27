#pragma once
// The recurring behaviours of the entry windows, written once:
// - the refusable leave-field check: when the focus is about to leave a box for another
//   control of the same window, the box's check runs; when it refuses, the focus stays in
//   the box (and a click on the other control is not delivered);
// - Enter moves to the next field and Esc to the previous one (Esc in the first field
//   abandons the edit through the caller's function);
// - entering a field selects its whole text;
// - in every window, Enter on a focused button presses it, and a drop-down list opens as
//   wide as its longest entry (both installed when the application starts).

#include <QList>
#include <functional>

class QComboBox;
class QWidget;

namespace FormBehaviour {

// false keeps the focus in the box.
using LeaveCheck = std::function<bool()>;

// Sets (or, with an empty function, removes) the check of a box. It lives as long as the box.
void setLeaveCheck(QWidget *box, LeaveCheck check);
bool hasLeaveCheck(const QWidget *box);

// A control that does not run the check of the box being left when it takes the focus
// (a "Quitter" button): the original's CausesValidation = False.
void setCausesValidation(QWidget *control, bool causes);

// Runs the check of the window's focused box, if it has one (before a save started from a
// menu or a shortcut, which moves no focus). True when there is none or it accepts.
bool validateFocusedField(QWidget *window);

// Enter (Return or the keypad's Enter) moves to the next control of the tab order and Esc
// to the previous one; Esc in fields.first() calls onEscapeInFirst instead (nothing when
// empty). Both keys are consumed, so a dialog's default button does not fire.
void installFieldNavigation(const QList<QWidget *> &fields, std::function<void()> onEscapeInFirst = {});

// Entering the box, by keyboard, mouse or program, selects its whole text.
void installSelectAllOnEntry(QWidget *box);
// The same for every line edit, spin box and editable combo box under window.
void installSelectAllOnEntryForChildren(QWidget *window);

// The first-letter search of a list that remembers its entry (1-based): the next entry after
// the remembered one whose text begins with typed (both upper-cased), wrapping to the top;
// 0 when no entry does. A remembered entry below 1 or on the last one starts from the top.
int searchByFirstLetter(const QComboBox *box, int remembered, QChar typed);

} // namespace FormBehaviour
