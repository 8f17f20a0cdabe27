#pragma once
// Every modal window is shown through here: ModalDepth is raised around the show, so
// that timers idle. Tests install a driver that works the window instead of blocking.

#include <QString>
#include <functional>

class QWidget;

namespace Modal {

// Shows w modally and returns when it is closed (or, under a test driver, once the driver
// returns). Returns the dialog's result code for a QDialog, 0 otherwise.
int exec(QWidget *w);

// A driver receives the shown window and works it (fills boxes, clicks buttons).
using Driver = std::function<void(QWidget *)>;
void setDriver(Driver driver);   // empty function: real modal loops again
bool hasDriver();

// Keeps ModalDepth raised for a whole batch (an export run, a message box sequence).
class ScopedDepth {
public:
    ScopedDepth();
    ~ScopedDepth();
    ScopedDepth(const ScopedDepth &) = delete;
    ScopedDepth &operator=(const ScopedDepth &) = delete;
};

} // namespace Modal
