/*
 * Runs the page-range dialog apercupagede and the print-choice dialog ChoixEdit as a user would
 * and checks what they hand back. Ask blocks until its dialog closes, so a test first sets up a
 * ModalDriver whose callback receives the open dialog, fills it in and closes it. Results are then
 * read from the return value, the global DialogResult or the opener's two labels. The cleanup
 * after each test carries out pending widget deletions, so that no closed dialog lingers into the
 * next one.
 */
#include "tests/support/testsupport.h"
#include "output/apercupagede.h"
#include "output/choixedit.h"
#include "output/preview/impression.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A window with the two labels an opener of the page-range dialog has.
struct Opener {
    // Declared first because it is the parent of both labels, which it deletes with itself.
    QWidget window;
    QLabel *de = new QLabel(&window);
    QLabel *a = new QLabel(&window);
    explicit Opener(const QString &name)
    {
        window.setObjectName(name);
        de->setObjectName(QStringLiteral("PageDe"));
        a->setObjectName(QStringLiteral("PageA"));
        // "old" is a marker: it lets a test tell a label that was left alone from one that was
        // emptied or filled.
        de->setText(QStringLiteral("old"));
        a->setText(QStringLiteral("old"));
    }
};

// Deletes at once the objects queued by deleteLater, which would otherwise wait for an event loop
// to reach them.
void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
}

class PrintDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { flush(); }

    void pageRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("labelFrom");
        QTest::addColumn<QString>("labelTo");
        QTest::newRow("unchanged") << "1" << "12" << "1" << "12";
        // A last page before the first is raised to it, so 5 and 3 become 5 and 5. An emptied last
        // page likewise takes the first, while an emptied first page stays empty.
        QTest::newRow("last before first") << "5" << "3" << "5" << "5";
        QTest::newRow("last emptied") << "4" << "" << "4" << "4";
        QTest::newRow("first emptied") << "" << "7" << "" << "7";
        // Letters are removed before the range is checked: "1a2" becomes 12, and "x" becomes empty
        // and so takes the first page, 12.
        QTest::newRow("letters dropped") << "1a2" << "x" << "12" << "12";
        // Both ends are held within the 12 pages given to Ask: 0 rises to 1 and 40 falls to 12.
        QTest::newRow("kept within the pages") << "0" << "40" << "1" << "12";
        QTest::newRow("first beyond the last page") << "20" << "30" << "12" << "12";
    }
    void pageRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Opener opener(QStringLiteral("apercu"));
        QStringList offered;
        // A failed check in here leaves only the lambda; the test function itself carries on after
        // Ask.
        QxTest::ModalDriver driver([&](QWidget *w) {
            auto *d = qobject_cast<apercupagede *>(w);
            QVERIFY(d);
            offered << d->PageDe->text() << d->PageA->text();
            QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->PageDe));
            // The whole preset "1" is selected, so that typing replaces it.
            QCOMPARE(d->PageDe->selectedText(), QStringLiteral("1"));
            d->PageDe->setText(from);
            d->PageA->setText(to);
            d->Valider_Click();
        });
        QVERIFY(apercupagede::Ask(&opener.window, 12));
        // The boxes first offer the full range, page 1 to the page count passed to Ask.
        QCOMPARE(offered, QStringList({"1", "12"}));
        QCOMPARE(DialogResult, QStringLiteral("OK"));
        QTEST(opener.de->text(), "labelFrom");
        QTEST(opener.a->text(), "labelTo");
    }

    void pageRangeKeys()
    {
        Opener opener(QStringLiteral("DessineImgPicture"));
        QxTest::ModalDriver driver([&](QWidget *w) {
            auto *d = static_cast<apercupagede *>(w);
            // Qt sends focus events only within the active window, and this test follows the focus
            // from box to box.
            QApplication::setActiveWindow(d);
            QTest::keyClick(d->PageDe, Qt::Key_Return);
            QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->PageA));
            // The result is 3, not 53, so the typed digit replaces the preset last page 5.
            QTest::keyClicks(d->PageA, QStringLiteral("3b"));
            QTest::keyClick(d->PageA, Qt::Key_Return); // leaving keeps the digits
            QCOMPARE(d->PageA->text(), QStringLiteral("3"));
            QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->Valider));
            // The space bar presses the focused button, so the dialog is completed by keyboard
            // alone.
            QTest::keyClick(d->Valider, Qt::Key_Space);
        });
        QVERIFY(apercupagede::Ask(&opener.window, 5));
        QCOMPARE(opener.a->text(), QStringLiteral("3"));
        QCOMPARE(opener.de->text(), QStringLiteral("1"));
    }

    void pageRangeAbandoned_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Abandonner") << 0;
        QTest::newRow("Esc in the first box") << 1;
        QTest::newRow("Esc in the last box") << 2;
        QTest::newRow("close box") << 3;
    }
    void pageRangeAbandoned()
    {
        QFETCH(int, how);
        Opener opener(QStringLiteral("apercu"));
        QxTest::ModalDriver driver([&](QWidget *w) {
            auto *d = static_cast<apercupagede *>(w);
            QApplication::setActiveWindow(d);
            // Changes the first page before giving up, so a value that slipped through to the
            // label would be noticed.
            d->PageDe->setText(QStringLiteral("2"));
            switch (how) {
            case 0: d->Abandonner_Click(); break;
            case 1: QTest::keyClick(d->PageDe, Qt::Key_Escape); break;
            case 2: QTest::keyClick(d->PageA, Qt::Key_Escape); break;
            default: d->close(); break;
            }
        });
        QVERIFY(!apercupagede::Ask(&opener.window, 4));
        // However the dialog is abandoned, DialogResult is empty and both labels are emptied
        // instead of keeping "old".
        QCOMPARE(DialogResult, QString());
        QCOMPARE(opener.de->text(), QString());
        QCOMPARE(opener.a->text(), QString());
        QVERIFY(!apercupagedeInstance.exists());
    }

    void pageRangeWritesOnlyItsOpener()
    {
        // Another window's labels are never written, whatever its name.
        Opener other(QStringLiteral("ListClients"));
        QxTest::ModalDriver driver([](QWidget *w) { static_cast<apercupagede *>(w)->Valider_Click(); });
        // Ask succeeds here too, yet the label of this opener ends up empty, whereas openers named
        // "apercu" or "DessineImgPicture" receive the range.
        QVERIFY(apercupagede::Ask(&other.window, 3));
        QCOMPARE(other.de->text(), QString());
    }

    void printChoice_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("answer");
        QTest::newRow("validated at once") << 0 << "0";
        QTest::newRow("with the addresses") << 1 << "1";
        // The second option is ticked before leaving, so the empty answer shows that the choice is
        // discarded.
        QTest::newRow("Quitter after ticking") << 2 << "";
        QTest::newRow("close box") << 3 << "";
    }
    void printChoice()
    {
        QFETCH(int, how);
        // Set beforehand, so that a leftover value cannot pass for the answer of this run.
        DialogExchange = QStringLiteral("stale");
        QString note;
        QxTest::ModalDriver driver([&](QWidget *w) {
            auto *d = qobject_cast<ChoixEdit *>(w);
            QVERIFY(d);
            QVERIFY(d->Liste1[0]->isChecked());
            QCOMPARE(d->Liste1[1]->text(), QStringLiteral("Liste avec les adresses"));
            // Read while the dialog is open, since visibility means nothing after it closes; a
            // hidden label counts as an empty note.
            note = d->LblPdf->isVisible() ? d->LblPdf->text() : QString();
            // One picture is enough, so it is taken only in the first case, before anything is
            // ticked.
            if (how == 0)
                QVERIFY(!QxTest::saveWindowPicture(d, QStringLiteral("choixedit")).isEmpty());
            if (how >= 1)
                d->Liste1[1]->click();
            if (how <= 1)
                d->Valider_Click();
            else if (how == 2)
                d->Quitter_Click();
            else
                d->close();
        });
        QWidget owner;
        QTEST(ChoixEdit::Ask(&owner), "answer");
        QVERIFY(!ChoixEditInstance.exists());
        QCOMPARE(note, Impression::PdfNote()); // without a printer it says where the print goes
    }

    void pageRangePicture()
    {
        Opener opener(QStringLiteral("apercu"));
        QxTest::ModalDriver driver([](QWidget *w) {
            QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("apercupagede")).isEmpty());
            // Closes the dialog after the picture, since Ask would not return otherwise.
            static_cast<apercupagede *>(w)->Abandonner_Click();
        });
        apercupagede::Ask(&opener.window, 12);
    }
};

QX_TEST(PrintDialogsTest)
#include "test_print_dialogs.moc"
