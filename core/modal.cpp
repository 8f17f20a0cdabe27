/*
 * Shows a widget modally along one of three paths: an installed driver, the dialog's own exec(),
 * or a local event loop for a plain widget. On each path the modal depth stays raised until the
 * window is done, then focus returns to where it was.
 */
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace Modal {
namespace {
Driver &driverSlot() { static Driver d; return d; }

// Ends a local event loop when the watched window is hidden or destroyed.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget *w, QEventLoop *loop) : m_loop(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A minimised window can get a Hide while it still counts as visible; that one does not
        // end the loop.
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            if (!static_cast<QWidget *>(o)->isVisible() || e->type() == QEvent::Close)
                QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        return false;
    }
private:
    QEventLoop *m_loop;
};
}

void setDriver(Driver driver) { driverSlot() = std::move(driver); }
bool hasDriver() { return static_cast<bool>(driverSlot()); }

ScopedDepth::ScopedDepth() { ++ModalDepth; }
ScopedDepth::~ScopedDepth() { --ModalDepth; }

int exec(QWidget *w)
{
    if (!w)
        return 0;
    ScopedDepth depth;
    // The driver or the loop may delete w, so w is read again only through this guard.
    QPointer<QWidget> guard(w);
    // The window that opened it gets the focus back when it closes.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> opener = QApplication::activeWindow();
    struct GiveBack {
        const QPointer<QWidget> &focus, &opener;
        ~GiveBack()
        {
            // The earlier focus widget comes first, then the opener; if both are gone or hidden,
            // focus is left alone.
            QWidget *target = focus && focus->isVisible() ? focus.data() : opener && opener->isVisible() ? opener.data() : nullptr;
            if (!target)
                return;
            target->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        }
    } giveBack{focus, opener};
    // With a driver no loop runs here: exec() returns as soon as the driver does.
    if (driverSlot()) {
        w->show();
        driverSlot()(w);
        if (auto *d = qobject_cast<QDialog *>(guard.data()))
            return d->result();
        return 0;
    }
    if (auto *d = qobject_cast<QDialog *>(w))
        return d->exec();
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    CloseWatcher watcher(w, &loop);
    w->show();
    loop.exec();
    if (guard)
        guard->removeEventFilter(&watcher);
    return 0;
}

} // namespace Modal
