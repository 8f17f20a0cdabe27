/*
 * Tests message boxes, modal nesting, French texts and the fixed clock against the running Qt
 * application. Message boxes and modal dialogs block their caller, so a test sets up its answer
 * beforehand: a recorder replies in place of the box, or a callback acts on the window while it is
 * up. Modal depth and the clock are shared by the whole process, so the tests that move them also
 * check that they come back to rest.
 */
#include "tests/support/testsupport.h"
#include "core/clock.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include "core/helpers/qtfrench.h"
#include "core/msgbox.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    void messagesAreRecordedAndAnswered()
    {
        QxTest::MsgRecorder rec;
        rec.answer(Msg::ResNo);
        QCOMPARE(Msg::MsgBox(QStringLiteral("Continuer ?"), Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation")), Msg::ResNo);
        // The one prepared answer went to the first call, so this one gets the plain OK.
        QCOMPARE(Msg::MsgBox(QStringLiteral("Suite")), Msg::ResOk);
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages()[0].icon, int(Msg::Question));
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default2));
        QCOMPARE(rec.messages()[1].title, QStringLiteral("Quibrix"));
    }
    void modalDepthIsRaisedAroundModalShow()
    {
        int seen = -1;
        // The depth has to be read from inside the dialog: once exec returns it is 0 again, as
        // checked below.
        QxTest::ModalDriver drive([&](QWidget *w) { seen = ModalDepth; static_cast<QDialog *>(w)->accept(); });
        QDialog d;
        QCOMPARE(Modal::exec(&d), int(QDialog::Accepted));
        QCOMPARE(seen, 1);
        QCOMPARE(ModalDepth, 0);
    }
    void qtSpeaksFrench()
    {
        QVERIFY(General::InstallQtFrench());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        QCOMPARE(General::FrenchLocale().standaloneMonthName(9), QStringLiteral("septembre"));
    }

    void aMessageSitsOverItsWindowAndGivesTheFocusBack()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QxTest::waitActive(&window));
        edit->setFocus();
        QPointer<QWidget> owner;
        QxTest::RealMessageBoxes real; // the box itself is what this checks
        // Queued before MsgBox blocks, this runs in the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            owner = box->parentWidget();
            // A box without a standard Ok button gets its first button clicked; one click is
            // needed for MsgBox to return.
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().first()->click();
        });
        Msg::MsgBox(QStringLiteral("Enregistrement terminé"), Msg::Information, QStringLiteral("Information"));
        QCOMPARE(owner.data(), &window);
        // Focus comes back through window events, so this polls instead of comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), edit);

        // A modal window gives the focus back to the control that had it.
        QDialog dialog(&window);
        auto *inside = new QLineEdit(&dialog);
        QxTest::ModalDriver drive([&](QWidget *w) {
            inside->setFocus();
            static_cast<QDialog *>(w)->reject();
        });
        Modal::exec(&dialog);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
    }

    void clockCanBeFixed()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QCOMPARE(Clock::today(), QDate(2026, 12, 14));
        // A null date and time lifts the fix.
        Clock::setFixed(QDateTime());
        QVERIFY(!Clock::isFixed());
    }
};
QX_TEST(TestFoundation)
#include "test_foundation.moc"
