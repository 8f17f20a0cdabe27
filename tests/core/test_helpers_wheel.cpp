/*
 * Sends wheel messages to a small window and checks which become arrow keys and which reach the
 * control underneath. HookWheel chooses the widget that is watched, and the globals PlanningOpen,
 * WheelScrollsDates and FastScroll decide whether a key is made and which one. The handler
 * installed before each test records the keys, while BarArea counts the messages that got past the
 * hook. Together they show that a vertical notch gives either a key or a scroll, not both.
 */
#include "tests/support/testsupport.h"
#include "core/helpers/modapi.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWindow>

namespace {
// A bar area that counts the wheel messages it gets and lets them go on to its parent.
class BarArea : public QWidget {
public:
    using QWidget::QWidget;
    int wheels = 0;
protected:
    // An ignored wheel event goes on to the parent widget, so counting here does not swallow it.
    void wheelEvent(QWheelEvent *e) override { ++wheels; e->ignore(); }
};

// The header covers y 0 to 49 and the bars start at y 50. In the tests, a point with y 10 is
// therefore over the header and one with y 100 over the bars.
class Board : public QWidget {
public:
    // The two children are declared further down, but their initialisers run before this body, so
    // they already exist here.
    Board()
    {
        resize(400, 300);
        bars->setGeometry(0, 50, 400, 250);
        header->setGeometry(0, 0, 400, 50);
    }
    BarArea *bars = new BarArea(this);
    QWidget *header = new QWidget(this);
};

// A wheel message as the window system hands it to the window.
void roll(QWidget *top, QPoint at, int dy, int dx = 0)
{
    QWheelEvent ev(at, top->mapToGlobal(at), QPoint(), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // Sent to the native window rather than to a widget, so that Qt finds the widget under the
    // point itself. windowHandle is null until the window has been created, so the board must be
    // shown first.
    QCoreApplication::sendEvent(top->windowHandle(), &ev);
}

using Keys = QList<QPair<int, int>>;
}

class TestHelpersWheel : public QObject {
    Q_OBJECT
    Keys keys;
private slots:
    void init()
    {
        keys.clear();
        // The handler receives key and shift by reference. This one only records them and leaves
        // them unchanged.
        ModAPI::SetWheelKeyHandler([this](int &key, int &shift) { keys.append({key, shift}); });
    }
    // These settings are global and would carry over into the next test. After this, the hook and
    // handler are gone and the board counts as closed.
    void cleanup()
    {
        ModAPI::UnhookWheel();
        ModAPI::SetWheelKeyHandler({});
        PlanningOpen = false;
        WheelScrollsDates = false;
        FastScroll = 0;
    }

    // Rows use 38 and 40, dates use 37 and 39, and a negative movement means toward the user. The
    // fast setting adds shift for dates but has no effect on rows.
    void keyTable_data()
    {
        QTest::addColumn<int>("movement");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<int>("fast");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::newRow("rows, toward") << -120 << false << 1 << 40 << 0;
        QTest::newRow("rows, away") << 120 << false << 1 << 38 << 0;
        QTest::newRow("rows, zero is away") << 0 << false << 0 << 38 << 0;
        QTest::newRow("dates, toward") << -120 << true << 0 << 39 << 0;
        QTest::newRow("dates, away, fast") << 120 << true << 1 << 37 << 1;
        QTest::newRow("dates, zero is away") << 0 << true << 1 << 37 << 1;
    }
    void keyTable()
    {
        QFETCH(int, movement);
        QFETCH(bool, dates);
        QFETCH(int, fast);
        QFETCH(int, key);
        QFETCH(int, shift);
        // Starting from -1, which no row expects, shows that both outputs are really written.
        int gotKey = -1, gotShift = -1;
        ModAPI::WheelKeyFor(movement, dates, fast, gotKey, gotShift);
        QCOMPARE(gotKey, key);
        QCOMPARE(gotShift, shift);
    }

    void eachWheelMessageGivesOneKeyWhileTheBoardIsOpen()
    {
        Board board;
        board.show();
        QVERIFY(QxTest::waitExposed(&board));
        ModAPI::HookWheel(&board);
        QVERIFY(ModAPI::IsWheelHooked());

        roll(&board, QPoint(100, 100), -120);
        QVERIFY(keys.isEmpty());               // board closed: the message only goes on
        QCOMPARE(board.bars->wheels, 1);

        PlanningOpen = true;
        FastScroll = 1;
        roll(&board, QPoint(100, 100), -120);
        // Three notches of 120 in one message. The size of the movement is dropped and its sign
        // kept.
        roll(&board, QPoint(100, 10), 360);    // a big movement is still one key
        QCOMPARE(keys, (Keys{{40, 0}, {38, 0}}));
        QCOMPARE(board.bars->wheels, 1);       // one notch, one action: the key alone

        // FastScroll is still 1 from above. It gave shift 0 for the rows and gives shift 1 now
        // that the wheel moves dates.
        WheelScrollsDates = true;
        roll(&board, QPoint(100, 100), 120);
        roll(&board, QPoint(100, 100), -120);
        QCOMPARE(keys.mid(2), (Keys{{37, 1}, {39, 1}}));

        roll(&board, QPoint(100, 100), 0, 120);   // horizontal tilt: no key, the control has it
        QCOMPARE(keys.size(), 4);
        QCOMPARE(board.bars->wheels, 2);

        ModAPI::UnhookWheel();
        QVERIFY(!ModAPI::IsWheelHooked());
        roll(&board, QPoint(100, 100), -120);
        QCOMPARE(keys.size(), 4);
        QCOMPARE(board.bars->wheels, 3);   // unhooked: the control has it again
    }

    void aHookOnAPartOfTheWindowSeesOnlyThatPart()
    {
        Board board;
        board.show();
        QVERIFY(QxTest::waitExposed(&board));
        PlanningOpen = true;
        // Only the bars are hooked, so a message over the header makes no key even though the
        // board is open.
        ModAPI::HookWheel(board.bars);
        roll(&board, QPoint(100, 10), -120);   // over the header
        QVERIFY(keys.isEmpty());
        roll(&board, QPoint(100, 100), -120);
        QCOMPARE(keys, (Keys{{40, 0}}));
        // Hooking again moves the hook: still one key per message.
        ModAPI::HookWheel(&board);
        // The header point that gave nothing before now gives a key, because the hook covers the
        // whole board.
        roll(&board, QPoint(100, 10), 120);
        QCOMPARE(keys, (Keys{{40, 0}, {38, 0}}));
    }
};
QX_TEST(TestHelpersWheel)
#include "test_helpers_wheel.moc"
