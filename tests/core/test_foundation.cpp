#include "tests/support/testsupport.h"
#include "core/clock.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QDialog>

class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    void messagesAreRecordedAndAnswered()
    {
        QxTest::MsgRecorder rec;
        rec.answer(Msg::ResNo);
        QCOMPARE(Msg::MsgBox(QStringLiteral("Continuer ?"), Msg::YesNo | Msg::Question | Msg::Default2, QStringLiteral("Confirmation")), Msg::ResNo);
        QCOMPARE(Msg::MsgBox(QStringLiteral("Suite")), Msg::ResOk);
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.messages()[0].icon, int(Msg::Question));
        QCOMPARE(rec.messages()[0].defaultButton, int(Msg::Default2));
        QCOMPARE(rec.messages()[1].title, QStringLiteral("Quibrix"));
    }
    void modalDepthIsRaisedAroundModalShow()
    {
        int seen = -1;
        QxTest::ModalDriver drive([&](QWidget *w) { seen = ModalDepth; static_cast<QDialog *>(w)->accept(); });
        QDialog d;
        QCOMPARE(Modal::exec(&d), int(QDialog::Accepted));
        QCOMPARE(seen, 1);
        QCOMPARE(ModalDepth, 0);
    }
    void clockCanBeFixed()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QCOMPARE(Clock::today(), QDate(2026, 12, 14));
        Clock::setFixed(QDateTime());
        QVERIFY(!Clock::isFixed());
    }
};
QX_TEST(TestFoundation)
#include "test_foundation.moc"
