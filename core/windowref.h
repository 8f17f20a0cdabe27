#pragma once
// One reference per window of the program. A slot creates its window hidden on first
// access (reading a control of a window that is not loaded loads it), forgets it once its
// user closed it so that the next access loads it again (its load step runs again), and
// is released after a modal use or by the main window's unload of every window.
//
//   inline WindowRef<GesCivilites> GesCivilitesInstance;
//   GesCivilitesInstance.get()->show();          // creates it first if needed
//   if (GesCivilitesInstance.exists()) ...       // never creates
//   GesCivilitesInstance.release();              // closes and deletes it
//
// Each slot may carry the window's open flag (true while the window is open: the opener
// sets it, and the slot clears it when the window is closed or destroyed).

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

namespace WindowRefs {

// The window that owns every window created through a slot (the main window). A created
// window without a parent is reparented to it as a separate top-level window, so that it
// stays above it and goes with it. Null: windows stay parentless.
inline QPointer<QWidget> &owner()
{
    static QPointer<QWidget> w;
    return w;
}

class SlotBase;

// A window without a place of its own opens over the window that owns it, as a dialog does
// by itself, not in a corner of the screen; it then keeps the place it is moved to.
inline void placeOverOwner(QWidget *w)
{
    if (!w->isWindow() || qobject_cast<QDialog *>(w) || w->testAttribute(Qt::WA_Moved) || !w->parentWidget()
        || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QWidget *owner = w->parentWidget()->window();
    if (!owner->isVisible())
        return;
    QRect frame = w->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    if (const QScreen *screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(qMax(room.left(), qMin(frame.left(), room.right() - frame.width() + 1)));
        frame.moveTop(qMax(room.top(), qMin(frame.top(), room.bottom() - frame.height() + 1)));
    }
    w->move(frame.topLeft());
}

// Every slot of the program, in construction order, for the unload of every window.
inline QList<SlotBase *> &registry()
{
    static QList<SlotBase *> all;
    return all;
}

// State shared between a slot and the watcher living on its window.
struct SlotState {
    QPointer<QWidget> window;
    bool closed = false;        // its user closed it: the next get() creates a new one
    bool open = false;          // the window's open flag, when the slot holds it itself
    bool *externalFlag = nullptr; // the open flag kept elsewhere (a shared global), if any
    bool &flag() { return externalFlag ? *externalFlag : open; }
};

// Lives on the window (as its child): sees whether a close request was accepted.
class Watcher : public QObject {
public:
    Watcher(QWidget *w, std::weak_ptr<SlotState> state) : QObject(w), m_state(std::move(state))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != parent())
            return false;
        if (e->type() == QEvent::Close && !m_dispatching) {
            // Deliver the close to the window now, to learn whether it refused it.
            m_dispatching = true;
            QPointer<QObject> guard(o);
            o->event(e);
            m_dispatching = false;
            if (guard && e->isAccepted())
                markClosed();
            return true; // already delivered; the caller reads e->isAccepted()
        }
        if (e->type() == QEvent::Show) {
            if (auto s = m_state.lock())
                if (s->window == o)
                    s->closed = false;
            placeOverOwner(static_cast<QWidget *>(o));
        }
        return false;
    }
    ~Watcher() override
    {
        // The window is being destroyed: its slot is empty again.
        if (auto s = m_state.lock()) {
            if (s->window.isNull() || s->window == parent()) {
                s->closed = true;
                s->flag() = false;
            }
        }
    }

private:
    void markClosed()
    {
        if (auto s = m_state.lock()) {
            if (s->window == parent()) {
                s->closed = true;
                s->flag() = false;
            }
        }
    }
    std::weak_ptr<SlotState> m_state;
    bool m_dispatching = false;
};

class SlotBase {
public:
    explicit SlotBase(bool *openFlag) : m_state(std::make_shared<SlotState>())
    {
        m_state->externalFlag = openFlag;
        registry().append(this);
    }
    virtual ~SlotBase() { registry().removeAll(this); }
    SlotBase(const SlotBase &) = delete;
    SlotBase &operator=(const SlotBase &) = delete;

    // The window is loaded (created and not closed by its user since). Never creates it.
    bool exists() const { return !m_state->window.isNull() && !m_state->closed; }
    // The loaded window, or null; never creates it.
    QWidget *widget() const { return exists() ? m_state->window.data() : nullptr; }

    // The open flag: true while the window is open.
    bool isOpen() const { return m_state->flag(); }
    void setOpen(bool open) { m_state->flag() = open; }

    // Closes the window (its close handlers run; a refusal is overridden only when force is
    // set), deletes it later and empties the slot. Returns false when the window refused
    // and force is not set: it then stays loaded.
    bool release(bool force = true)
    {
        QPointer<QWidget> w = m_state->window;
        if (w && !m_state->closed) {
            if (!w->close() && !force)
                return false;
        }
        m_state->window = nullptr;
        m_state->closed = false;
        m_state->flag() = false;
        if (w)
            w->deleteLater();
        return true;
    }

    // The window, created hidden first when it is not loaded (for openers that work on
    // any slot, such as the main window's menu).
    QWidget *load() { return getWidget(); }

protected:
    QWidget *getWidget()
    {
        if (!exists()) {
            if (QWidget *old = m_state->window.data())
                old->deleteLater(); // closed by its user: a fresh one takes its place
            m_state->window = nullptr;
            m_state->closed = false;
            QWidget *w = create();
            if (!w)
                return nullptr;
            if (!w->parentWidget() && owner() && owner() != w)
                w->setParent(owner(), w->windowFlags() | Qt::Window);
            new Watcher(w, m_state);
            m_state->window = w;
        }
        return m_state->window.data();
    }
    virtual QWidget *create() = 0;

private:
    std::shared_ptr<SlotState> m_state;
};

// Closes and releases every loaded window of every slot (the shut-down, a change of
// database). Returns false when one refused and force is not set.
inline bool releaseAll(bool force = true)
{
    bool all = true;
    const QList<SlotBase *> loaded = registry();
    for (SlotBase *s : loaded)
        if (s->exists() && !s->release(force))
            all = false;
    return all;
}

} // namespace WindowRefs

template <class W>
class WindowRef : public WindowRefs::SlotBase {
public:
    using Factory = std::function<W *()>;

    // openFlag: the shared flag that tells whether the window is open, if it has one.
    explicit WindowRef(bool *openFlag = nullptr) : SlotBase(openFlag) {}
    explicit WindowRef(Factory factory, bool *openFlag = nullptr)
        : SlotBase(openFlag), m_factory(std::move(factory)) {}

    // The window, created hidden first when it is not loaded.
    W *get() { return static_cast<W *>(getWidget()); }
    W *operator->() { return get(); }
    // The loaded window, or null; never creates it.
    W *peek() const { return static_cast<W *>(widget()); }

    void setFactory(Factory factory) { m_factory = std::move(factory); }

    // A new window for owner, created hidden after the loaded one is released: the opening of
    // a modal window that is released again once used.
    W *fresh(QWidget *owner)
    {
        release();
        m_factory = [owner] { return new W(owner); };
        W *w = get();
        m_factory = {};
        return w;
    }

protected:
    QWidget *create() override
    {
        if (m_factory)
            return m_factory();
        if constexpr (std::is_default_constructible_v<W>)
            return new W;
        return nullptr;
    }

private:
    Factory m_factory;
};
