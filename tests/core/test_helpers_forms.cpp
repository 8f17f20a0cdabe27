/*
 * Drives real Qt widgets with simulated keys and clicks and compares what the form, key-code and
 * window helpers leave behind. The focus tests each build their own EntryWindow, wait for it to
 * become active, then read the focus together with the window's counters, so a count depends on
 * the steps before it in the same test. The key-code test takes its rows from its _data function.
 * The list tests compare headers after a helper has changed them, and the window test works out
 * the expected sizes from Qt's own geometry once the window is exposed.
 */
#include "tests/support/testsupport.h"
#include "core/helpers/formbehaviour.h"
#include "core/helpers/general.h"
#include "core/helpers/keycodes.h"
#include "core/helpers/modapi.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// An entry window: a checked box, two more boxes, a validating and a cancelling button.
struct EntryWindow {
    // Declared before the child pointers because their initialisers take its address as parent. It
    // also owns them: destroying w deletes the boxes and buttons, so nothing is deleted by hand.
    QWidget w;
    // The children are created in the order code, label, count, valider, quitter, and Qt's default
    // Tab order follows creation. Reordering these members would change where Tab goes in the
    // tests below.
    QLineEdit *code = new QLineEdit(&w);
    QLineEdit *label = new QLineEdit(&w);
    QSpinBox *count = new QSpinBox(&w);
    QPushButton *valider = new QPushButton(QStringLiteral("Valider"), &w);
    QPushButton *quitter = new QPushButton(QStringLiteral("Quitter"), &w);
    // The checks counter goes up on each run of the leave check, accepted or refused, so tests can
    // tell a skipped check from a passed one.
    int checks = 0, validerClicks = 0, quitterClicks = 0;
    // Wires the leave check to the first box and exempts quitter from it, then shows the window
    // with the focus already in code. Tests therefore start on the checked box.
    EntryWindow()
    {
        auto *l = new QVBoxLayout(&w);
        for (QWidget *c : {static_cast<QWidget *>(code), static_cast<QWidget *>(label), static_cast<QWidget *>(count),
                           static_cast<QWidget *>(valider), static_cast<QWidget *>(quitter)})
            l->addWidget(c);
        code->setObjectName(QStringLiteral("TxtCode"));
        // The check refuses the exact text "bad" and accepts anything else, the empty text
        // included, so a new window can be left freely.
        FormBehaviour::setLeaveCheck(code, [this] { ++checks; return code->text() != QLatin1String("bad"); });
        FormBehaviour::setCausesValidation(quitter, false);
        QObject::connect(valider, &QPushButton::clicked, [this] { ++validerClicks; });
        QObject::connect(quitter, &QPushButton::clicked, [this] { ++quitterClicks; });
        w.show();
        // Keyboard focus needs an active window, so activation is asked for before setFocus. It
        // may take effect later, which is why the tests call waitActive before reading hasFocus.
        QApplication::setActiveWindow(&w);
        code->setFocus();
    }
};
}

class TestHelpersForms : public QObject {
    Q_OBJECT
private slots:
    // Enter on a button and the drop-down width are hung on the application where it has
    // widgets, and only there: a program with a QGuiApplication alone (the icon writer) runs
    // the same start-up functions and gets none.
    void windowBehavioursOnlyWhereThereAreWidgets()
    {
        // Looks among the direct children of the application object, so a helper object with the
        // same name deeper in the tree would not count.
        for (const char *name : {"qx_button_enter", "qx_drop_down_width"})
            QVERIFY2(qApp->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly), name);
        // The widget-free case needs a process of its own, since this one already has a
        // QApplication. The program is expected in the same directory as the test binary.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/qx_guionly");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + QStringLiteral(" is not built")));
        QProcess p;
        p.start(program);
        // Also false when the program could not be started. The exit status and code mean
        // something only once the process has finished.
        QVERIFY(p.waitForFinished(QxTest::EventWaitMs));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString hung = QString::fromUtf8(p.readAllStandardOutput());
        // One "qx_" name anywhere in the output fails the test, and the whole output becomes the
        // failure message.
        QVERIFY2(!hung.contains(QLatin1String("qx_")), qPrintable(hung));
    }

    // Tries setFocus, Tab and a mouse click as ways out of a refused box, then a cancelling
    // button, then an accepted text. The running value of checks shows which of them ran the
    // check.
    void refusedLeaveCheckKeepsTheFocus()
    {
        EntryWindow e;
        QVERIFY(QxTest::waitActive(&e.w));
        QVERIFY(e.code->hasFocus());
        e.code->setText(QStringLiteral("bad"));

        e.label->setFocus();
        QVERIFY(e.code->hasFocus());
        QTest::keyClick(e.code, Qt::Key_Tab);
        QVERIFY(e.code->hasFocus());
        // The refusal has to hold back the click as well as the focus. If the button still
        // reacted, a window could be validated with a wrong code in it.
        QTest::mouseClick(e.valider, Qt::LeftButton);
        QVERIFY(e.code->hasFocus());
        QCOMPARE(e.validerClicks, 0);       // the click never landed
        QCOMPARE(e.checks, 3);              // one check per attempt
        // Runs the check of the focused box without moving the focus. It is the fourth run, so the
        // 4 expected after the click on quitter means that click added none.
        QVERIFY(!FormBehaviour::validateFocusedField(&e.w));

        // A cancelling control leaves without the check.
        QTest::mouseClick(e.quitter, Qt::LeftButton);
        QCOMPARE(e.quitterClicks, 1);
        QCOMPARE(e.checks, 4);

        // The text is still "bad" when the focus comes back: entering the box runs no check,
        // leaving it does. The accepted click on valider then makes the fifth run.
        e.code->setFocus();
        e.code->setText(QStringLiteral("good"));
        QTest::mouseClick(e.valider, Qt::LeftButton);
        QCOMPARE(e.validerClicks, 1);
        QVERIFY(e.valider->hasFocus());
        QCOMPARE(e.checks, 5);
    }

    void enterAndEscapeMoveBetweenFields()
    {
        EntryWindow e;
        QVERIFY(QxTest::waitActive(&e.w));
        int abandoned = 0;
        // The list gives the order of travel: Enter goes forward, Escape goes back. The callback
        // is for Escape in the first field, where there is no field to go back to.
        FormBehaviour::installFieldNavigation({e.code, e.label, e.count}, [&] { ++abandoned; });
        QTest::keyClick(e.code, Qt::Key_Return);
        QVERIFY(e.label->hasFocus());
        // The keypad key is Key_Enter, a different Qt key from Key_Return, so both need to be
        // tried.
        QTest::keyClick(e.label, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(e.count->hasFocus());
        QTest::keyClick(e.count, Qt::Key_Escape);
        QVERIFY(e.label->hasFocus());
        QTest::keyClick(e.label, Qt::Key_Escape);
        QVERIFY(e.code->hasFocus());
        // The two Escapes so far, count to label and label to code, were moves. The next one
        // starts in the first field, so it calls the callback and leaves the focus where it is.
        QCOMPARE(abandoned, 0);
        QTest::keyClick(e.code, Qt::Key_Escape);
        QCOMPARE(abandoned, 1);
        QVERIFY(e.code->hasFocus());
        // Enter is refused like any other way out when the check refuses.
        e.code->setText(QStringLiteral("bad"));
        QTest::keyClick(e.code, Qt::Key_Return);
        QVERIFY(e.code->hasFocus());
    }

    void enteringAFieldSelectsItsText()
    {
        EntryWindow e;
        QVERIFY(QxTest::waitActive(&e.w));
        e.label->setText(QStringLiteral("Dupont"));
        e.count->setValue(42);
        // Installed on the window once for its children, while code already has the focus. The
        // first entry it can act on is therefore the Tab into label.
        FormBehaviour::installSelectAllOnEntryForChildren(&e.w);
        QTest::keyClick(e.code, Qt::Key_Tab);
        QVERIFY(e.label->hasFocus());
        QCOMPARE(e.label->selectedText(), QStringLiteral("Dupont"));
        QTest::keyClick(e.label, Qt::Key_Tab);
        // A spin box shows its text in an inner QLineEdit, so the selection is read from that
        // child.
        QCOMPARE(e.count->findChild<QLineEdit *>()->selectedText(), QStringLiteral("42"));

        // A mouse press normally puts the cursor at the clicked spot and drops the selection.
        // Events are processed before the comparison so that a selection made after the click has
        // time to happen.
        QTest::mouseClick(e.label, Qt::LeftButton, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
        QCOMPARE(e.label->selectedText(), QStringLiteral("Dupont"));

        // The direct helper works on a box that was never shown and never had the focus.
        QLineEdit plain(QStringLiteral("abc"));
        General::SelectAllText(&plain);
        QCOMPARE(plain.selectedText(), QStringLiteral("abc"));
    }

    // Each row is read in both directions: Qt key plus modifiers to the virtual key number, then
    // that number back to a Qt key. The back column is separate because the return trip does not
    // always end on the key it started from.
    void keyCodes_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("vk");
        QTest::addColumn<int>("back");   // the Qt key the number maps back to
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << 37 << int(Qt::Key_Left);
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << 38 << int(Qt::Key_Up);
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 39 << int(Qt::Key_Right);
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 40 << int(Qt::Key_Down);
        QTest::newRow("letter") << int(Qt::Key_P) << 0 << 80 << int(Qt::Key_P);
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << 55 << int(Qt::Key_7);
        // The keypad modifier changes the number, 103 here against 55 for the same digit above.
        // The way back returns a key without modifiers, so both numbers give Key_7.
        QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 103 << int(Qt::Key_7);
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 107 << int(Qt::Key_Plus);
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 112 << int(Qt::Key_F1);
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 123 << int(Qt::Key_F12);
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << 13 << int(Qt::Key_Return);
        // Return and keypad Enter share number 13, so the way back has to settle on one of them,
        // Key_Return.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13 << int(Qt::Key_Return);
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << 27 << int(Qt::Key_Escape);
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << 46 << int(Qt::Key_Delete);
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 34 << int(Qt::Key_PageDown);
        // A key without a number gives 0, and 0 gives key 0 back, so callers can test for zero in
        // both directions.
        QTest::newRow("unknown") << int(Qt::Key_Eacute) << 0 << 0 << 0;
    }
    void keyCodes()
    {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(int, vk);
        QFETCH(int, back);
        QCOMPARE(KeyCodes::VirtualKeyFromQt(qtKey, Qt::KeyboardModifiers(modifiers)), vk);
        QCOMPARE(KeyCodes::QtKeyFromVirtualKey(vk), back);
    }

    // Shift is bit 1, and Control with Alt fills the two other bits, 6 in total. The keypad
    // modifier has no bit and disappears. The full mask 7 turns back into the three Qt modifiers.
    void shiftMasks()
    {
        QCOMPARE(KeyCodes::ShiftMaskFromQt(Qt::ShiftModifier), 1);
        QCOMPARE(KeyCodes::ShiftMaskFromQt(Qt::ControlModifier | Qt::AltModifier), 6);
        QCOMPARE(KeyCodes::ShiftMaskFromQt(Qt::KeypadModifier), 0);
        QCOMPARE(KeyCodes::QtModifiersFromShiftMask(7), Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    }

    // The copy replaces the target's layout instead of adding to it: position, size, column count,
    // titles, widths and alignment come from the source.
    void copyListViewLayout()
    {
        QTreeWidget source, target;
        source.setGeometry(10, 20, 300, 200);
        source.setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Tâche"), QStringLiteral("Jours")});
        source.setColumnWidth(0, 80);
        source.setColumnWidth(1, 150);
        source.setColumnWidth(2, 40);
        source.headerItem()->setTextAlignment(2, Qt::AlignRight);
        // Five columns against three in the source, so the copy also has to remove two.
        target.setHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});

        General::CopyListViewLayout(&source, &target);
        QCOMPARE(target.geometry(), QRect(10, 20, 300, 200));
        QCOMPARE(target.columnCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(target.headerItem()->text(i), source.headerItem()->text(i));
            QCOMPARE(target.columnWidth(i), source.columnWidth(i));
            // The source has no such data. The copy itself gives each column a key counted from 1:
            // "Col1", "Col2", "Col3".
            QCOMPARE(target.headerItem()->data(i, Qt::UserRole).toString(), QStringLiteral("Col%1").arg(i + 1));
        }
        QCOMPARE(target.headerItem()->textAlignment(2), int(Qt::AlignRight));

        QTreeWidget empty;
        // A new QTreeWidget has one column, so zero must be set explicitly. The copy must then
        // empty the three columns left in the target and still take over the geometry.
        empty.setColumnCount(0);
        empty.setGeometry(1, 2, 30, 40);
        General::CopyListViewLayout(&empty, &target);
        QCOMPARE(target.geometry(), QRect(1, 2, 30, 40));
        QCOMPARE(target.columnCount(), 0);
    }

    void lockedHeadersCannotBeClickedResizedOrMoved()
    {
        QTreeWidget tree;
        tree.setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé")});
        QTableWidget table(2, 2);
        // Each view is locked twice, since locking a header that is already locked must change
        // nothing. A tree and a table are both used because they reach their headers by different
        // methods.
        for (QWidget *view : {static_cast<QWidget *>(&tree), static_cast<QWidget *>(&table)}) {
            ModAPI::LockListViewHeader(view);
            ModAPI::LockListViewHeader(view);
        }
        for (QHeaderView *h : {tree.header(), table.horizontalHeader()}) {
            QVERIFY(!h->sectionsClickable());
            QVERIFY(!h->sectionsMovable());
            QCOMPARE(h->sectionResizeMode(0), QHeaderView::Fixed);
        }
        // One unlock is enough after two locks: the state is set, not counted.
        ModAPI::LockListViewHeader(&tree, false);
        QVERIFY(tree.header()->sectionsClickable());
        QCOMPARE(tree.header()->sectionResizeMode(0), QHeaderView::Interactive);
    }

    // The first helper answers in twips, rounded, and the second in pixels. Both expectations are
    // built from measured sizes because frame and menu heights depend on the platform.
    void windowMeasures()
    {
        QMainWindow main;
        main.menuBar()->addMenu(QStringLiteral("&Fichier"));
        main.setCentralWidget(new QWidget);
        main.resize(400, 300);
        main.show();
        // The frame size is known only once the window system has shown the window. Before that,
        // frameGeometry may equal geometry.
        QVERIFY(QxTest::waitExposed(&main));
        const int menu = main.menuBar()->height();
        const int frame = main.frameGeometry().height() - main.geometry().height();
        const int side = main.frameGeometry().width() - main.geometry().width();
        QVERIFY(menu > 0);
        QCOMPARE(ModAPI::GetNonClientHeight(&main), int(std::nearbyint((frame + menu) * ModAPI::TwipsPerPixelY(&main))));
        // The frame height includes the bottom border, taken to be as thick as one side border, so
        // half the side width comes off. With a frame of 38, a menu of 22 and sides of 16, the
        // result is 38 + 22 - 8 = 52.
        QCOMPARE(ModAPI::GetCaptionHeight(&main), frame + menu - int(std::nearbyint(side / 2.0)));

        QWidget plain;
        plain.resize(200, 100);
        plain.show();
        QVERIFY(QxTest::waitExposed(&plain));
        // A window without a menu bar gets the same sum without the menu term.
        QCOMPARE(ModAPI::GetCaptionHeight(&plain), plain.frameGeometry().height() - plain.geometry().height()
                 - int(std::nearbyint((plain.frameGeometry().width() - plain.geometry().width()) / 2.0)));
    }
};
QX_TEST(TestHelpersForms)
#include "test_helpers_forms.moc"
