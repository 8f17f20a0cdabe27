/*
 * Checks the life of the window that a WindowRef slot holds: created hidden on the first get,
 * reused while it exists, and created afresh once a close, a delete or a release has emptied the
 * slot. CountedWindow raises g_loads in its constructor, so a count of 2 proves that a second
 * window was built. The count is shared by the tests and set back to zero before each one.
 */
#include "tests/support/testsupport.h"
#include "core/windowref.h"

#include <QCloseEvent>
#include <QDialog>
#include <QWidget>

namespace {
int g_loads = 0;

// A window that counts its load steps and may refuse to close.
class CountedWindow : public QWidget {
public:
    CountedWindow() { ++g_loads; }
    bool refuse = false;
protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse) e->ignore(); else e->accept();
    }
};
}

class TestWindowRef : public QObject {
    Q_OBJECT
private slots:
    void init() { g_loads = 0; }

    void firstAccessCreatesHiddenAndReuses()
    {
        WindowRef<CountedWindow> ref;
        QVERIFY(!ref.exists());
        QVERIFY(!ref.peek());
        CountedWindow *w = ref.get();
        QVERIFY(w);
        QVERIFY(!w->isVisible());
        QCOMPARE(ref.get(), w);
        QCOMPARE(g_loads, 1);
        ref.release();
        QVERIFY(!ref.exists());
    }

    void closedByItsUserIsLoadedAgain()
    {
        bool openFlag = false;
        WindowRef<CountedWindow> ref(&openFlag);
        ref.setOpen(true);
        ref.get()->show();
        // An accepted close must empty the slot and clear the flag handed to the constructor, with
        // no setOpen(false) from the test.
        QVERIFY(ref.get()->close());
        QVERIFY(!openFlag);
        QVERIFY(!ref.exists());
        ref.get()->show();
        QCOMPARE(g_loads, 2);
        QVERIFY(ref.exists());
        ref.release();
    }

    void refusedCloseKeepsTheWindow()
    {
        WindowRef<CountedWindow> ref;
        ref.setOpen(true);
        CountedWindow *w = ref.get();
        w->refuse = true;
        w->show();
        QVERIFY(!w->close());
        QVERIFY(ref.exists());
        QVERIFY(ref.isOpen());
        QCOMPARE(ref.get(), w);
        QVERIFY(!ref.release(false));       // a polite release respects the refusal
        QVERIFY(ref.exists());
        QVERIFY(ref.release());             // the unload of every window does not
        QVERIFY(!ref.exists());
        QVERIFY(!ref.isOpen());
    }

    void destroyedWindowEmptiesTheSlot()
    {
        WindowRef<CountedWindow> ref;
        ref.setOpen(true);
        // A direct delete sends no close event, so the slot has to notice the destruction itself;
        // otherwise the next get would hand out a dangling pointer.
        delete ref.get();
        QVERIFY(!ref.exists());
        QVERIFY(!ref.isOpen());
        QVERIFY(ref.get());
        QCOMPARE(g_loads, 2);
        ref.release();
    }

    void releaseAllUnloadsEveryLoadedWindow()
    {
        WindowRef<CountedWindow> a, b, c;
        a.get()->show();
        b.get();
        WindowRefs::releaseAll();
        QVERIFY(!a.exists());
        QVERIFY(!b.exists());
        QVERIFY(!c.exists());
        QCOMPARE(g_loads, 2); // c was never loaded, and is not loaded by the unload
    }

    void createdWindowsAreOwnedByTheMainWindow()
    {
        QWidget main;
        WindowRefs::owner() = &main;
        WindowRef<QDialog> ref;
        QDialog *d = ref.get();
        QCOMPARE(d->parentWidget(), &main);
        QVERIFY(d->isWindow());
        // The owner is a global that points at a local widget, so it is cleared before that widget
        // goes out of scope.
        WindowRefs::owner() = nullptr;
        ref.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
QX_TEST(TestWindowRef)
#include "test_principal_windowref.moc"
