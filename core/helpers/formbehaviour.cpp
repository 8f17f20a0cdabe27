/*
 * Adds focus and keyboard rules to ordinary widgets through event filters, with no subclassing. A
 * leave check is stored as a child object of its box. One application-wide Guard finds it by
 * walking up from the focused widget, and runs it either when the focus moves or when a press
 * reaches a control first. Navigator and SelectOnEntry are attached to chosen fields, whereas
 * ButtonEnter and DropDownWidth watch the whole application from its start.
 */
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QAbstractItemView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace FormBehaviour {
namespace {

const char *const kCausesValidation = "qxCausesValidation";

class CheckHolder : public QObject {
public:
    explicit CheckHolder(QWidget *box, LeaveCheck c) : QObject(box), check(std::move(c))
    {
        // The class has no Q_OBJECT macro, so findChild cannot tell it from another QObject by
        // type. The name alone identifies it, and no other direct child of a box may use it.
        setObjectName(QStringLiteral("qx_leave_check"));
    }
    LeaveCheck check;
};

CheckHolder *holderOf(const QWidget *box)
{
    // Direct children only: a deeper search would make a container seem to own the check of a box
    // inside it.
    return box ? box->findChild<CheckHolder *>(QStringLiteral("qx_leave_check"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The box (or the composite control around it) that owns a check.
QWidget *checkedBox(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (holderOf(p))
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// The nearest widget that carries the property decides, from the control upwards: a panel can opt
// out for all its buttons, and one button can opt in again. Without the property the check runs.
bool causesValidation(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        const QVariant v = p->property(kCausesValidation);
        if (v.isValid())
            return v.toBool();
        if (p->isWindow())
            break;
    }
    return true;
}

// The widget that a click on w gives the focus to, as QApplication chooses it.
QWidget *clickFocusTarget(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (p->isEnabled() && (p->focusPolicy() & Qt::ClickFocus))
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// Keeps a refused focus change and the mouse press behind it consistent. A click can come as a
// focus change followed by the press, or as a press alone; m_refusedTarget links the first pair,
// and m_approved prevents a second check in the other case. Both are forgotten at the next button
// release.
class Guard : public QObject {
public:
    static Guard &instance()
    {
        // Created once, at first need, and owned by the application, so a QApplication must exist
        // by then.
        static Guard *g = [] {
            auto *guard = new Guard(qApp);
            qApp->installEventFilter(guard);
            QObject::connect(qApp, &QApplication::focusChanged, guard, &Guard::focusChanged);
            return guard;
        }();
        return *g;
    }

    bool run(QWidget *box)
    {
        CheckHolder *h = holderOf(box);
        // A check may open a message box or move the focus, which leads back here. The nested call
        // accepts at once instead of running the check inside itself.
        if (!h || !h->check || m_checking)
            return true;
        m_checking = true;
        const QPointer<QWidget> alive(box);
        const bool ok = h->check();
        m_checking = false;
        // The check may have destroyed the box, for instance by closing its window; there is then
        // nothing to keep the focus in, so a refusal no longer counts.
        return ok || !alive;
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && obj->isWidgetType()) {
            m_refusedTarget = nullptr;
            m_approved = nullptr;
            return false;
        }
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return false;
        if (!obj->isWidgetType())
            return false;
        QWidget *target = clickFocusTarget(static_cast<QWidget *>(obj));
        // A real click moves the focus before the press is delivered: when the check refused
        // that move, the press must not reach the control either.
        if (m_refusedTarget && target
            && (target == m_refusedTarget || target->focusProxy() == m_refusedTarget || target->isAncestorOf(m_refusedTarget)))
            return true;
        QWidget *focus = QApplication::focusWidget();
        QWidget *box = focus ? checkedBox(focus) : nullptr;
        // The check is skipped when the focus stays inside the box, goes to another window, or
        // goes to a control that opted out.
        if (!box || !target || target == box || box->isAncestorOf(target) || target->window() != box->window()
            || !causesValidation(target))
            return false;
        // A press sent straight to the control (no focus move yet): check before it lands.
        if (!run(box))
            return true;
        // The focus change that this press causes would run the same check again; focusChanged
        // uses up this mark instead.
        m_approved = box;
        return false;
    }

private:
    using QObject::QObject;

    void focusChanged(QWidget *old, QWidget *now)
    {
        // One side is null when the application gains or loses the focus, and that is not leaving
        // a field. During a restore, the refused control must not be treated as a box being left.
        if (m_restoring || !old || !now)
            return;
        QWidget *box = checkedBox(old);
        if (!box || now == box || box->isAncestorOf(now) || now->window() != box->window())
            return;
        if (m_approved == box) {
            m_approved = nullptr;
            return;
        }
        m_approved = nullptr;
        if (!causesValidation(now) || run(box))
            return;
        // Only a focus change made by the mouse has a press still to come. After a Tab, a
        // remembered target would swallow a later, unrelated click.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            m_refusedTarget = now;
        m_restoring = true;
        box->setFocus(Qt::OtherFocusReason);
        m_restoring = false;
    }

    QPointer<QWidget> m_refusedTarget;
    QPointer<QWidget> m_approved;
    bool m_checking = false;
    bool m_restoring = false;
};

// One filter shared by a group of fields. It belongs to the first field and is destroyed with it,
// after which the other fields lose these keys.
class Navigator : public QObject {
public:
    Navigator(QObject *parent, QPointer<QWidget> first, std::function<void()> onEscape)
        : QObject(parent), m_first(std::move(first)), m_onEscape(std::move(onEscape)) {}

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !obj->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // The keypad's Enter carries KeypadModifier, which must not count as a held key. Enter or
        // Esc with Shift, Ctrl or Alt goes on to the field untouched.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        auto *w = static_cast<QWidget *>(obj);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w))
                return false; // pressed by ButtonEnter
            moveFocus(w, Qt::Key_Tab);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            if (w == m_first) {
                if (m_onEscape)
                    m_onEscape();
            } else {
                moveFocus(w, Qt::Key_Backtab);
            }
            return true;
        }
        return false;
    }

private:
    static void moveFocus(QWidget *from, Qt::Key key)
    {
        // As a Tab typed in the field: the window's tab order decides.
        QKeyEvent tab(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // The sent key passes through this same filter, which lets it go: Tab matches neither key,
        // and Backtab carries Shift.
        QCoreApplication::sendEvent(from, &tab);
    }

    QPointer<QWidget> m_first;
    std::function<void()> m_onEscape;
};

// Enter on a focused push or tool button presses it, in every window: a field's Enter moves
// the focus there, and the next Enter must act (Qt presses only a dialog's auto-default button).
class ButtonEnter : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !obj->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(obj);
        // Check boxes and radio buttons are also QAbstractButton, but Enter does not toggle them.
        if (!button || !(qobject_cast<QPushButton *>(obj) || qobject_cast<QToolButton *>(obj)) || !button->isEnabled())
            return false;
        // A held Enter clicks once; its repeats are swallowed, including those that began in the
        // field before. The click may destroy the button, so nothing touches it afterwards.
        if (!k->isAutoRepeat())
            button->click();
        return true;
    }
};

// A drop-down list opens as wide as its longest entry, whatever the width of its box.
class DropDownWidth : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::Show || !obj->isWidgetType())
            return false;
        auto *popup = static_cast<QWidget *>(obj);
        // The popup is recognised as a window whose parent is a combo box.
        auto *box = popup->isWindow() ? qobject_cast<QComboBox *>(popup->parentWidget()) : nullptr;
        if (!box || box->count() == 0)
            return false;
        const QFontMetrics fm(box->view()->font());
        int longest = 0;
        for (int i = 0; i < box->count(); ++i) {
            int w = fm.horizontalAdvance(box->itemText(i));
            if (!box->itemIcon(i).isNull())
                w += box->iconSize().width() + 4;
            longest = qMax(longest, w);
        }
        const int scroll = box->count() > box->maxVisibleItems() ? box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        // With a longest entry of 180, a scroll bar of 16 and a frame of 1, this gives 180 + 16 +
        // 2 + 28 = 226. A popup already that wide is left alone.
        const int needed = longest + scroll + 2 * popup->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 28;
        if (popup->width() >= needed)
            return false;
        QRect g = popup->geometry();
        g.setWidth(needed);
        if (const QScreen *screen = popup->screen()) {
            const QRect avail = screen->availableGeometry();
            if (g.right() > avail.right())
                g.moveRight(avail.right());
            // The left edge is corrected last, so a list wider than the screen still shows the
            // start of its entries.
            if (g.left() < avail.left())
                g.moveLeft(avail.left());
        }
        popup->setGeometry(g);
        return false;
    }
};

// Also run by programs without widgets (the icon writer has a QGuiApplication alone): there is
// no window to behave then.
void installWindowBehaviours()
{
    static ButtonEnter *filter = nullptr;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (filter || !app)
        return;
    filter = new ButtonEnter(app);
    filter->setObjectName(QStringLiteral("qx_button_enter"));
    app->installEventFilter(filter);
    auto *dropDown = new DropDownWidth(app);
    dropDown->setObjectName(QStringLiteral("qx_drop_down_width"));
    app->installEventFilter(dropDown);
}

class SelectOnEntry : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && obj->isWidgetType()) {
            auto *w = static_cast<QWidget *>(obj);
            General::SelectAllText(w);
            // A click places the cursor after the focus arrives: select again once it has.
            if (static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason) {
                QPointer<QWidget> p(w);
                // By then the focus may have gone elsewhere, for instance back to a box whose
                // check refused, and the field may no longer exist.
                QTimer::singleShot(0, w, [p] { if (p && p->hasFocus()) General::SelectAllText(p); });
            }
        }
        return false;
    }
};

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWindowBehaviours)

void setLeaveCheck(QWidget *box, LeaveCheck check)
{
    if (!box)
        return;
    // The old holder goes first, so a box never has two and an empty function simply leaves it
    // without one.
    delete holderOf(box);
    if (check) {
        new CheckHolder(box, std::move(check));
        Guard::instance();
    }
}

bool hasLeaveCheck(const QWidget *box)
{
    return holderOf(box) != nullptr;
}

void setCausesValidation(QWidget *control, bool causes)
{
    if (control)
        control->setProperty(kCausesValidation, causes);
}

bool validateFocusedField(QWidget *window)
{
    if (!window)
        return true;
    // The top-level window remembers its focus widget even while it is not the active one.
    QWidget *focus = window->window()->focusWidget();
    QWidget *box = focus ? checkedBox(focus) : nullptr;
    return !box || Guard::instance().run(box);
}

void installFieldNavigation(const QList<QWidget *> &fields, std::function<void()> onEscapeInFirst)
{
    if (fields.isEmpty() || !fields.first())
        return;
    auto *nav = new Navigator(fields.first(), fields.first(), std::move(onEscapeInFirst));
    for (QWidget *f : fields)
        if (f)
            f->installEventFilter(nav);
}

void installSelectAllOnEntry(QWidget *box)
{
    if (!box)
        return;
    auto *sel = box->findChild<SelectOnEntry *>(QStringLiteral("qx_select_on_entry"), Qt::FindDirectChildrenOnly);
    if (sel)
        return;
    // One filter per box: a repeated call finds the named child above and changes nothing.
    sel = new SelectOnEntry(box);
    sel->setObjectName(QStringLiteral("qx_select_on_entry"));
    box->installEventFilter(sel);
}

void installSelectAllOnEntryForChildren(QWidget *window)
{
    if (!window)
        return;
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        // The edit inside a spin box or a combo box is reached through its owner.
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        installSelectAllOnEntry(e);
    }
    for (QAbstractSpinBox *s : window->findChildren<QAbstractSpinBox *>())
        installSelectAllOnEntry(s);
    for (QComboBox *c : window->findChildren<QComboBox *>())
        if (c->isEditable())
            installSelectAllOnEntry(c);
}

int searchByFirstLetter(const QComboBox *box, int remembered, QChar typed)
{
    const int n = box->count();
    // With 5 entries, remembered 2 tries 3, 4, 5, 1, 2, so a sole match is found again. Remembered
    // 5 gives s = 0 and tries 1 to 5. An empty list gives 0.
    const int s = remembered < 1 || remembered + 1 > n ? 0 : remembered;
    const QChar c = typed.toUpper();
    auto matches = [&](int p) {
        const QString t = box->itemText(p - 1);
        return !t.isEmpty() && t.at(0).toUpper() == c;
    };
    for (int p = s + 1; p <= n; ++p)
        if (matches(p))
            return p;
    for (int p = 1; p <= s; ++p)
        if (matches(p))
            return p;
    return 0;
}

} // namespace FormBehaviour
