/*
 * Measures window frames in twips and pixels, locks list headers, and turns vertical wheel
 * messages into arrow-key calls. One event filter on the whole application serves the wheel: it
 * finds the window-system window of the hooked widget, picks a key through WheelKeyFor and passes
 * it to the plugged-in handler. Hook and handler are stored separately and both are tested at each
 * message, so they can be set in either order, and unhooking keeps the handler.
 */
#include "core/helpers/modapi.h"
#include "core/sharedstate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

namespace ModAPI {
namespace {

// The client area as the original measured it: below a main window's menu bar.
int clientHeight(const QWidget *w)
{
    int h = w->geometry().height();
    // isHidden is true only for a menu bar hidden on purpose, so the bar is also subtracted before
    // the window is first shown.
    if (auto *mw = qobject_cast<const QMainWindow *>(w))
        if (QWidget *menu = mw->menuWidget(); menu && !menu->isHidden())
            h -= menu->height();
    return h;
}

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4, whereas std::lround in the twip
// conversions rounds halves away from zero.
int halfToEven(double v) { return int(std::nearbyint(v)); }

class WheelHook : public QObject {
public:
    // Needs a live QApplication, which owns the hook and deletes it at its end.
    static WheelHook &instance() { static WheelHook *h = new WheelHook(qApp); return *h; }

    void hook(QWidget *w)
    {
        unhook();
        m_window = w;
        qApp->installEventFilter(this);
    }
    void unhook()
    {
        m_window = nullptr;
        qApp->removeEventFilter(this);
    }
    // The QPointer clears itself when the widget is destroyed, so this turns false even without a
    // call to unhook.
    bool hooked() const { return !m_window.isNull(); }
    WheelKeyHandler handler;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // A wheel message reaches the window system's window once, before it is handed to
        // the widget under the mouse (and then to its parents): act there, once, and stop it.
        if (e->type() != QEvent::Wheel || !obj->isWindowType() || !m_window)
            return false;
        QWidget *top = m_window->window();
        if (top->windowHandle() != obj)
            return false;
        auto *we = static_cast<QWheelEvent *>(e);
        // Horizontal tilt and touchpad phase ends carry no vertical movement.
        const int movement = we->angleDelta().y();
        if (movement == 0)
            return false;
        // A modal dialog elsewhere silences the hook, but a hooked window that is itself modal
        // still gets its keys.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != top)
            return false;
        // When a child widget is hooked, its whole top-level window delivers the message, so the
        // pointer must be over that child or one of its descendants.
        if (m_window != top) {
            QWidget *under = top->childAt(we->position().toPoint());
            if (!under || (under != m_window && !m_window->isAncestorOf(under)))
                return false;
        }
        if (!PlanningOpen || !handler)
            return false;
        // The handler takes references, hence the locals; what it writes back is dropped.
        int key = 0, shift = 0;
        WheelKeyFor(movement, WheelScrollsDates, FastScroll, key, shift);
        handler(key, shift);
        // The key is the notch's one action: the control under the pointer (a drop-down, a
        // scroll bar) must not act on it as well.
        return true;
    }

private:
    using QObject::QObject;
    QPointer<QWidget> m_window;
};

} // namespace

double TwipsPerPixelY(const QWidget *widget)
{
    // A null widget is measured on the primary screen. 96 dpi gives 1440 / 96 = 15 twips, 144 dpi
    // gives 10.
    const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double TwipsPerPixelX(const QWidget *widget)
{
    const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int TwipsToPixelsX(const QWidget *widget, int twips)
{
    // Rounding makes the trip back inexact: at 15 twips per pixel, 100 twips give 7 pixels, which
    // return as 105.
    return int(std::lround(twips / TwipsPerPixelX(widget)));
}

int PixelsToTwipsX(const QWidget *widget, int pixels)
{
    return int(std::lround(pixels * TwipsPerPixelX(widget)));
}

int GetNonClientHeight(const QWidget *form)
{
    if (!form)
        return 0;
    const double tpp = TwipsPerPixelY(form);
    return halfToEven(form->frameGeometry().height() * tpp - clientHeight(form) * tpp);
}

int GetCaptionHeight(const QWidget *window, const QWidget *)
{
    if (!window)
        return 0;
    const QRect outer = window->frameGeometry();
    // An outer width of 816 around 800 gives a border of 8; with heights 639 and 600 the caption
    // is then 639 - 600 - 8 = 31.
    const int border = halfToEven((outer.width() - window->geometry().width()) / 2.0);
    return outer.height() - clientHeight(window) - border;
}

void LockListViewHeader(QWidget *listView, bool lock)
{
    QHeaderView *header = nullptr;
    if (auto *tree = qobject_cast<QTreeView *>(listView))
        header = tree->header();
    else if (auto *table = qobject_cast<QTableView *>(listView))
        header = table->horizontalHeader();
    if (!header)
        return;
    header->setSectionsClickable(!lock);
    header->setSectionsMovable(false);
    // The mode applies to every section, so unlocking makes them all Interactive, whatever mode
    // each had before.
    header->setSectionResizeMode(lock ? QHeaderView::Fixed : QHeaderView::Interactive);
}

void SetWheelKeyHandler(WheelKeyHandler handler)
{
    WheelHook::instance().handler = std::move(handler);
}

void WheelKeyFor(int movement, bool wheelMovesDates, int fastScroll, int &keyCode, int &shift)
{
    // Only the sign counts: -120 and -240 both give one key, 39 when the wheel moves dates and 40
    // otherwise.
    const bool towardUser = movement < 0;
    if (wheelMovesDates) {
        keyCode = towardUser ? 39 : 37;
        shift = fastScroll;
    } else {
        keyCode = towardUser ? 40 : 38;
        shift = 0;
    }
}

void HookWheel(QWidget *window)
{
    // A null window leaves the present hook in place.
    if (window)
        WheelHook::instance().hook(window);
}

void UnhookWheel()
{
    WheelHook::instance().unhook();
}

bool IsWheelHooked()
{
    return WheelHook::instance().hooked();
}

} // namespace ModAPI
