/*
 * Drives the print preview window through its widgets and handlers, with fake printers, a fixed
 * clock and a file chooser that answers from a string instead of a dialog. init builds this
 * setting and cleanup takes it down. The tests fill a table, hand it to the shared window, mostly
 * through open, call the click handlers, then read back labels, registry values, clipboard,
 * recorded messages or written files. A path goes into m_chosen before the click that asks for it,
 * and an empty one stands for a cancelled choice.
 */
#include "tests/support/owndisk.h"
#include "tests/support/testsupport.h"
#include "tests/output/fakeprinters.h"
#include "tests/output/pdfreader.h"
#include "output/apercu.h"
#include "output/apercupagede.h"
#include "output/preview/impression.h"
#include "core/clock.h"
#include "core/connection/registry.h"
#include "core/modal.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {
// Registry section that holds the printer name under Nom and the paper code under Format. Tests
// write there before the window opens and read there after a change.
const QString kSection = QStringLiteral("Impressionstd");

// Row 0 is the heading, so the table has rows + 1 rows and clients(0) is a heading alone. Names go
// by r % 4: row 1 is Łukasz Ørsted 1, and row 79, as 79 % 4 is 3, is 中山 商事 79. Such names make
// characters lost in the PDF or the text file show up.
Preview::Tableau clients(int rows)
{
    Preview::Tableau t;
    t.setCols(3);
    t.setColWidth(0, 3000);
    t.setColWidth(1, 3500);
    t.setColWidth(2, 1500);
    t.addRow({QStringLiteral("Client|B"), QStringLiteral("Ville|B"), QStringLiteral("Solde|B")});
    const QStringList names = {QStringLiteral("Dupont Éléonore"), QStringLiteral("Łukasz Ørsted"), QStringLiteral("Ωmega SARL"),
                               QStringLiteral("中山 商事")};
    for (int r = 1; r <= rows; ++r)
        t.addRow({names[r % 4] + QStringLiteral(" %1").arg(r), QStringLiteral("Lyon"), QStringLiteral("%1,00|R").arg(r)});
    return t;
}

// A file that is missing or cannot be opened reads as an empty array. A test that must tell a
// missing file from an empty one has to look at the directory as well.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}
}

class ApercuWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QxTest::freshSettings();
        // The printed pages carry the date, so it is pinned; printsEveryPageIntoAFile looks for
        // 14/12/2026 in the PDF text.
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // Atelier is the current printer. It has no A3, and its code 256 has no page size behind
        // it; the tests that switch printers and choose a refused paper rest on these two facts.
        m_printers = std::make_unique<ScopedPrinters>(
            QList<FakePrinter>{{QStringLiteral("Bureau"), officePapers()},
                               {QStringLiteral("Atelier"), {{QStringLiteral("A4"), 9}, {QStringLiteral("Personnalisé"), 256}}}},
            QStringLiteral("Atelier"));
        m_dir = QxTest::freshDir(QStringLiteral("out"));
        m_chosen.clear();
        // Records the caption and filter for later checks and returns m_chosen as it is at the
        // moment of the call, so a test can change the path between two clicks.
        apercu::ChooseSaveFile() = [this](QWidget *, const QString &caption, const QString &filter) {
            m_captions << caption + QLatin1Char('|') + filter;
            return m_chosen;
        };
    }
    void cleanup()
    {
        // The window goes first, and deletions posted with deleteLater are run at once, so that
        // none of it is still alive when the chooser and the fake printers are taken away below.
        apercuInstance.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The chooser captures this test object, so it is emptied and cannot be called after the
        // object is gone.
        apercu::ChooseSaveFile() = {};
        m_printers.reset();
        Clock::setFixed(QDateTime());
    }

    void opensOnTheFirstPageAtHalfSize()
    {
        QxTest::MsgRecorder msgs;
        // The carriage return in the title becomes a dash between spaces in the window caption. At
        // 35 rows to a page, 80 rows fill two pages and leave 10 for a third, hence the page count
        // of 3.
        apercu *w = open(clients(80), QStringLiteral("Liste des clients\rDécembre 2026"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Liste des clients - Décembre 2026"));
        QCOMPARE(w->page->text(), QStringLiteral("1"));
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("50%"));
        QCOMPARE(w->zoomnum->text(), QStringLiteral("3"));
        QCOMPARE(w->Document.pageCount, 3);
        // Half of the printable area of A4, 9470 x 13550 twips, on both sides. The picture widget
        // has the same size converted to pixels.
        QCOMPARE(w->pictureTwips(), QSizeF(4735, 6775));
        QCOMPARE(w->Picture1->size(), QSize(Impression::TwipsToPixels(4735), Impression::TwipsToPixels(6775)));
        QCOMPARE(items(w->listprinter), QStringList({"Bureau", "Atelier"}));
        QCOMPARE(w->listprinter->currentText(), QStringLiteral("Atelier")); // the current printer
        QCOMPARE(items(w->formprinter), QStringList({"A4", "Personnalisé"}));
        // Opening alone already saves a paper code: the settings were empty before, and 9 is the
        // code of Atelier's A4.
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Format")), QStringLiteral("9"));
        QVERIFY(w->LblPdf->isVisible()); // the test printers print into files
        QVERIFY(!w->Picture1->image().isNull());
        QCOMPARE(msgs.count(), 0);
        QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("apercu")).isEmpty());
        w->Combo1->setCurrentIndex(1);
        w->Combo1_Click();
        QVERIFY(!QxTest::saveWindowPicture(w, QStringLiteral("apercu-100")).isEmpty());
    }

    void zoomsWithTheListAndTheMagnifier()
    {
        apercu *w = open(clients(10));
        // Typing 7 in a plain combo box selects the entry that begins with it, here 75%. This list
        // must ignore the keys and stay at 50%.
        QTest::keyClicks(w->Combo1, QStringLiteral("7a"));
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("50%"));
        w->Picture1_MouseDown(Qt::LeftButton);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("75%"));
        QCOMPARE(w->ZoomFactor, 0.75);
        // zoomnum is 3 at 50% and 0 at 200%, so it falls as the picture grows. Four left clicks in
        // total lead from 50% to 200%, and the middle button then changes nothing.
        for (int i = 0; i < 3; ++i)
            w->Picture1_MouseDown(Qt::LeftButton);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("200%"));
        QCOMPARE(w->pictureTwips(), QSizeF(9470 * 2, 13550 * 2));
        w->Picture1_MouseDown(Qt::MiddleButton);
        QCOMPARE(w->zoomnum->text(), QStringLiteral("0"));
        // The right button shrinks the picture, and six clicks must end at 25%.
        // Impression::PreviewScale lives outside the window and has to follow the zoom.
        for (int i = 0; i < 6; ++i)
            w->Picture1_MouseDown(Qt::RightButton);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("25%"));
        QCOMPARE(Impression::PreviewScale, 0.25);
    }

    void stepsThroughThePages()
    {
        apercu *w = open(clients(80));
        // A letter, Backspace and Return must leave the page number alone, while Home, Delete and
        // digits, used further down, do edit it.
        QTest::keyClicks(w->page, QStringLiteral("a"));
        QTest::keyClick(w->page, Qt::Key_Backspace);
        QTest::keyClick(w->page, Qt::Key_Return);
        QCOMPARE(w->page->text(), QStringLiteral("1"));
        // VScroll1 rests at 1 and serves as two arrows: 2 asks for the page before, 0 for the next
        // one. It has to return to 1 after a press, because a scroll bar signals a change only
        // when its value differs; otherwise a second press of the same arrow would go unnoticed.
        w->VScroll1->setValue(2); // lower arrow on page 1
        QCOMPARE(w->page->text(), QStringLiteral("1"));
        QCOMPARE(w->VScroll1->value(), 1);
        w->VScroll1->setValue(0); // upper arrow
        QCOMPARE(w->page->text(), QStringLiteral("2"));
        // The cursor is put behind the 2, then Home and Delete remove that digit, so typing 9
        // gives 9 and not 29. A number past the last page may stand in the box until the page is
        // built again.
        w->page->end(false);
        QTest::keyClick(w->page, Qt::Key_Home);
        QTest::keyClick(w->page, Qt::Key_Delete);
        QTest::keyClicks(w->page, QStringLiteral("9"));
        QCOMPARE(w->page->text(), QStringLiteral("9"));
        w->Centrer_Click(); // the next build shows the last page
        QCOMPARE(w->page->text(), QStringLiteral("3"));
        w->VScroll1->setValue(0);
        QCOMPARE(w->page->text(), QStringLiteral("3"));
    }

    void togglesOrientationBackToHalfSize()
    {
        apercu *w = open(clients(80));
        // Zoom and scroll bars are first moved away from their usual values, so that the 50% and
        // the two 50s checked below prove a reset and not values that were there all along.
        w->Combo1->setCurrentIndex(0);
        w->Combo1_Click();
        w->scrollh->setValue(80);
        w->scrollv->setValue(10);
        w->Valider_Click();
        QCOMPARE(Impression::Orientation(), QPageLayout::Landscape);
        QCOMPARE(Impression::PrintableWidthTwips, 13550);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("50%"));
        QCOMPARE(w->scrollh->value(), 50);
        QCOMPARE(w->scrollv->value(), 50);
        // In landscape the height is 9470 twips. Taking off 3000 and dividing by 300 a row gives
        // 21 rows, where portrait has (13550 - 3000) / 300, or 35.
        QCOMPARE(w->Document.rowsPerPage, (9470 - 3000) / 300);
        w->Valider_Click();
        QCOMPARE(Impression::Orientation(), QPageLayout::Portrait);
        // expandedTo takes the larger of each side, so the comparison holds only if neither side
        // of the window is below its minimum.
        w->resize(50, 50);
        QCOMPARE(w->size(), w->minimumSize().expandedTo(w->size()));
    }

    void printsEveryPageIntoAFile()
    {
        QVERIFY(PdfReader::available());
        QxTest::MsgRecorder msgs;
        apercu *w = open(clients(80));
        // The path is given without an extension; the window has to add .pdf, as the name expected
        // below shows.
        m_chosen = m_dir + QStringLiteral("/clients");
        w->Imprimer_Click();
        QCOMPARE(m_captions.last(), QStringLiteral("Imprimer dans un fichier PDF|fichier PDF (*.pdf)"));
        const QString pdf = m_chosen + QStringLiteral(".pdf");
        QCOMPARE(PdfReader::pageCount(pdf), 3);
        QCOMPARE(w->PageDe->text(), QStringLiteral("1"));
        QCOMPARE(w->PageA->text(), QStringLiteral("3"));
        QVERIFY(msgs.contains(QStringLiteral("Le document est enregistré dans ") + pdf));
        // The page texts are joined because the two names looked for are on different sheets: row
        // 1 on the first and row 79 on the third, which starts at row 71.
        const QString text = PdfReader::pageTexts(pdf).join(QString());
        QVERIFY(text.contains(QStringLiteral("Łukasz Ørsted 1")) && text.contains(QStringLiteral("中山 商事 79")));
        QVERIFY(text.contains(QStringLiteral("Date : 14/12/2026")));

        // Cancelling the file choice prints nothing.
        m_chosen.clear();
        msgs.clear();
        w->Imprimer_Click();
        QCOMPARE(msgs.count(), 0);
    }

    // On a disk with 4 KB left, the table's text and its PDF are told not saved, never saved, and
    // the older files stay byte for byte; with no older file, none is left under the name.
    void aFullDiskKeepsTheOlderFiles()
    {
        QxTest::OwnFileSystem disk(m_dir, "1m");
        if (!disk.mounted())
            QSKIP("a file system of its own (a full disk) takes the right to mount, which this run does not have");
        QxTest::MsgRecorder msgs;
        // 400 rows make both files larger than 8192 bytes, twice the 4096 left free later, so
        // neither new copy can fit beside the older one. The sizes are checked before the disk is
        // filled, as a smaller file might still be saved.
        apercu *w = open(clients(400));
        const QString text = m_dir + QStringLiteral("/clients.txt"), pdf = m_dir + QStringLiteral("/clients.pdf");
        m_chosen = text;
        w->Enregistrer_Click();
        m_chosen = pdf;
        w->Imprimer_Click();
        const QByteArray olderText = readFile(text), olderPdf = readFile(pdf);
        QVERIFY(olderText.size() > 8192 && olderPdf.size() > 8192);
        QVERIFY(QxTest::FillDisk(m_dir, 4096));
        // The first pass has older files to keep, the second has none. The text save asks before
        // replacing but the PDF print does not, so the question is expected once and ahead of the
        // two errors.
        for (bool older : {true, false}) {
            msgs.clear();
            m_chosen = text;
            w->Enregistrer_Click();
            m_chosen = pdf;
            w->Imprimer_Click();
            QStringList told{QStringLiteral("Erreur : Le fichier « %1 » n'a pas été enregistré : le disque est plein (61)").arg(text),
                             QStringLiteral("Le fichier « %1 » n'a pas été enregistré : le disque est plein.").arg(pdf)};
            if (older)
                told.prepend(QStringLiteral("Ce fichier existe déjà\nVoulez-vous le remplacer ?"));
            QCOMPARE(msgs.texts(), told);
            QCOMPARE(msgs.messages().last().title, QStringLiteral("Erreur imprimante"));
            QCOMPARE(readFile(text), older ? olderText : QByteArray());
            QCOMPARE(readFile(pdf), older ? olderPdf : QByteArray());
            // Hidden files count too, so a half-written temporary file would be noticed. The first
            // pass finds the text, the PDF and the filler rempli; the second finds the filler
            // alone. This also tells an absent file from an empty one, which readFile cannot.
            QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden).size(), older ? 3 : 1);
            // Removing the older files frees their space, so the disk is filled again before the
            // second pass. In that pass there is nothing to remove and the first remove returns
            // false, which the last operand accepts.
            QVERIFY(QFile::remove(text) && QFile::remove(pdf) && QxTest::FillDisk(m_dir) || !older);
        }
        // With room again, the next print is whole.
        QVERIFY(QFile::remove(m_dir + QStringLiteral("/rempli")));
        msgs.clear();
        w->Imprimer_Click();
        // PageA holds the last page of the printed range, which for a print of the whole document
        // is its page count.
        QCOMPARE(PdfReader::pageCount(pdf), w->PageA->text().toInt());
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Le document est enregistré dans ") + pdf});
    }

    void printsARangeChosenInTheDialog()
    {
        QxTest::MsgRecorder msgs;
        apercu *w = open(clients(80));
        m_chosen = m_dir + QStringLiteral("/plage.pdf");
        // The dialog offers the whole document. The helper changes the start alone, so pages 2 and
        // 3 are printed and the PDF has two sheets.
        QCOMPARE(printFromPage(w, 2), QStringLiteral("1-3"));
        QCOMPARE(w->PageDe->text(), QStringLiteral("2"));
        QCOMPARE(w->PageA->text(), QStringLiteral("3"));
        QCOMPARE(PdfReader::pageCount(m_chosen), 2);

        // Abandoning prints nothing.
        QFile::remove(m_chosen);
        {
            // The earlier PDF was removed first, so its absence proves that nothing was printed.
            // Giving up also leaves DialogResult and PageDe empty, so the range 2 to 3 of the last
            // print does not linger.
            QxTest::ModalDriver driver([](QWidget *d) { static_cast<apercupagede *>(d)->Abandonner_Click(); });
            w->Command1_Click();
        }
        QVERIFY(!QFile::exists(m_chosen));
        QCOMPARE(DialogResult, QString());
        QCOMPARE(w->PageDe->text(), QString());
    }

    void printsMultiLineRowsWhole()
    {
        // 17 memos of 4 lines: 68 lines, but 8 memos to a page of 35 lines, so 3 pages; the
        // range dialog offers them, a range prints them, each memo on one sheet; the text
        // copy keeps one line per printed line.
        QVERIFY(PdfReader::available());
        QxTest::MsgRecorder msgs;
        Preview::Tableau t;
        t.setCols(2);
        t.setColWidth(0, 1500);
        t.setColWidth(1, 5000);
        t.addRow({QStringLiteral("Date|B"), QStringLiteral("Mémo|B")});
        // Days are padded to two digits because a search for 1/12/2026 would also succeed inside
        // 11/12/2026; 01/12/2026 cannot be mistaken that way.
        for (int m = 1; m <= 17; ++m) {
            QStringList lines;
            for (int l = 1; l <= 4; ++l)
                lines << QStringLiteral("m%1l%2").arg(m, 2, 10, QLatin1Char('0')).arg(l);
            t.addRow({QStringLiteral("%1/12/2026").arg(m, 2, 10, QLatin1Char('0')), lines.join(QStringLiteral("\r\n"))});
        }
        // The helper open is not used here: it shows the window at once, while both boxes must be
        // checked before show for the first build to count pages with multi-line rows.
        apercu *w = apercuInstance.get();
        w->Tag = QStringLiteral("Mémos");
        w->Tableau = t;
        w->ChkMulti->setChecked(true);
        w->PasAffEntete->setChecked(true);
        w->show();
        QCOMPARE(w->Document.pageCount, 3);
        w->page->setText(QStringLiteral("9"));
        w->Centrer_Click();
        QCOMPARE(w->page->text(), QStringLiteral("3"));

        m_chosen = m_dir + QStringLiteral("/memos.pdf");
        QCOMPARE(printFromPage(w, 2), QStringLiteral("1-3"));
        const QStringList pages = PdfReader::pageTexts(m_chosen);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Page :2/3")) && pages[1].contains(QStringLiteral("Page :3/3")));
        for (int m = 9; m <= 17; ++m) {
            // Memos 1 to 8 are on page 1, 9 to 16 on page 2 and 17 alone on page 3. The print
            // begins at page 2, so pages[0] is page 2 of the document and still carries the mark
            // 2/3.
            const int sheet = m <= 16 ? 0 : 1;
            QVERIFY(pages[sheet].contains(QStringLiteral("%1/12/2026").arg(m, 2, 10, QLatin1Char('0'))));
            for (int l = 1; l <= 4; ++l)
                QVERIFY2(pages[sheet].contains(QStringLiteral("m%1l%2").arg(m, 2, 10, QLatin1Char('0')).arg(l)), qPrintable(pages[sheet]));
        }
        // The last line of memo 8 closes page 1, so finding it would mean that a row had slipped
        // over the page break into the printed range.
        QVERIFY(!pages.join(QString()).contains(QStringLiteral("m08l4")));

        w->excel_Click();
        const QStringList copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        // One heading line and 68 memo lines. The empty piece after the last carriage return is
        // skipped by the split. From its second line on, a memo has an empty date cell, hence the
        // leading tab below.
        QCOMPARE(copied.size(), 1 + 17 * 4);
        QCOMPARE(copied.value(1), QStringLiteral("01/12/2026\tm01l1"));
        QCOMPARE(copied.value(2), QStringLiteral("\tm01l2"));
    }

    void emptyTablePrintsNothing()
    {
        QxTest::MsgRecorder msgs;
        // A heading without rows makes no page, so the box shows 0. Printing then gives one
        // message and creates no file, although a path was ready.
        apercu *w = open(clients(0));
        QCOMPARE(w->page->text(), QStringLiteral("0"));
        m_chosen = m_dir + QStringLiteral("/vide.pdf");
        w->Imprimer_Click();
        QVERIFY(!QFile::exists(m_chosen));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.messages()[0].title, QStringLiteral("Impression"));
    }

    void restoresAndRemembersPrinterAndPaper()
    {
        QxTest::MsgRecorder msgs;
        // The settings must be in place before the window opens. The saved name differs in case
        // and still finds the printer, shown in its own spelling. Code 8 is A3: 16838 twips of
        // width less 2436 of margins leave 14402.
        Module1::WriteRegistryValue(kSection, QStringLiteral("Nom"), QStringLiteral("bUREAU"));
        Module1::WriteRegistryValue(kSection, QStringLiteral("Format"), QStringLiteral("8"));
        apercu *w = open(clients(80));
        QCOMPARE(w->listprinter->currentText(), QStringLiteral("Bureau"));
        QCOMPARE(Impression::CurrentPrinterName(), QStringLiteral("Bureau"));
        QCOMPARE(w->formprinter->currentText(), QStringLiteral("A3"));
        QCOMPARE(Impression::PrintableWidthTwips, 16838 - 2436);

        // Another printer: its papers, the saved code kept when it has it, else its first.
        w->Combo1->setCurrentIndex(0);
        w->Combo1_Click();
        // Atelier does not have the saved code 8, so its first paper, A4, is taken and 9 replaces
        // 8 in the registry. The change of printer also brings the zoom back to 50%.
        w->listprinter->setCurrentIndex(1);
        w->listprinter_Click();
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Nom")), QStringLiteral("Atelier"));
        QCOMPARE(items(w->formprinter), QStringList({"A4", "Personnalisé"}));
        QCOMPARE(w->formprinter->currentText(), QStringLiteral("A4"));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Format")), QStringLiteral("9"));
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("50%"));

        // A paper the printer refuses: the message, and the code is still saved.
        w->formprinter->setCurrentIndex(1);
        w->formprinter_Click();
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.messages()[0].text.startsWith(QStringLiteral("Erreur de format de papier\r\nErreur : ")));
        QCOMPARE(msgs.messages()[0].title, QStringLiteral("Erreur imprimante"));
        QCOMPARE(Module1::ReadRegistryValue(kSection, QStringLiteral("Format")), QStringLiteral("256"));
        // The window is released because the saved printer is read on opening. The refused code
        // 256 stays in the registry and is selected again when the window returns.
        apercuInstance.release();

        // A saved printer that is gone: no selection, the current printer's papers.
        Module1::WriteRegistryValue(kSection, QStringLiteral("Nom"), QStringLiteral("Ancienne"));
        w = open(clients(3));
        QCOMPARE(w->listprinter->currentIndex(), -1);
        QCOMPARE(items(w->formprinter), QStringList({"A4", "Personnalisé"}));
        QCOMPARE(w->formprinter->currentText(), QStringLiteral("Personnalisé")); // offered again
    }

    void savesTheTableAsText()
    {
        QxTest::MsgRecorder msgs;
        apercu *w = open(clients(2));
        const QString path = m_dir + QStringLiteral("/clients.txt");
        m_chosen.clear();
        w->Enregistrer_Click(); // cancelled: nothing at all
        QCOMPARE(msgs.count(), 0);

        m_chosen = path;
        w->Enregistrer_Click();
        QCOMPARE(m_captions.last(), QStringLiteral("Sauvegarder les données|fichier texte (*.txt)"));
        QCOMPARE(w->NomFichier->text(), path);
        // The |B and |R endings of the cells do not reach the file. Tabs part the cells, CR LF
        // ends the lines, and the UTF-8 text follows a byte order mark.
        const QByteArray expected = QByteArray("Client\tVille\tSolde\r\n") + QStringLiteral("Łukasz Ørsted 1\tLyon\t1,00\r\n").toUtf8()
                                    + QStringLiteral("Ωmega SARL 2\tLyon\t2,00\r\n").toUtf8();
        QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF") + expected);
        QCOMPARE(msgs.texts(), QStringList({"Les données du tableau sont enregistrées"}));

        // Replacing: No keeps the file, Yes rewrites it.
        QFile::remove(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien");
        f.close();
        msgs.clear();
        // The answer has to be set before the click that raises the question. The second button,
        // No, is the default, so a hasty Enter keeps the older file.
        msgs.answer(Msg::ResNo);
        w->Enregistrer_Click();
        QCOMPARE(msgs.messages()[0].text, QStringLiteral("Ce fichier existe déjà\nVoulez-vous le remplacer ?"));
        QCOMPARE(msgs.messages()[0].defaultButton, int(Msg::Default2));
        QCOMPARE(readFile(path), QByteArray("ancien"));
        msgs.answer(Msg::ResYes);
        w->Enregistrer_Click();
        QVERIFY(readFile(path).endsWith("2,00\r\n"));

        // A file that cannot be written is reported, never as saved.
        msgs.clear();
        m_chosen = m_dir + QStringLiteral("/absent/clients.txt");
        w->Enregistrer_Click();
        QCOMPARE(msgs.texts(), QStringList({"Erreur : Chemin d'accès introuvable (76)"}));
        QCOMPARE(msgs.messages()[0].icon, int(Msg::Critical));
    }

    void copiesTheTableForASpreadsheet()
    {
        QxTest::MsgRecorder msgs;
        apercu *w = open(clients(3));
        w->excel_Click();
        const QString text = QGuiApplication::clipboard()->text();
        // The heading and three rows make four lines, each ended by a lone carriage return, unlike
        // the CR LF of the text file.
        QCOMPARE(text.count(QLatin1Char('\r')), 4);
        QVERIFY(!text.contains(QLatin1Char('\n')));
        QVERIFY(text.startsWith(QStringLiteral("Client\tVille\tSolde\r")));
        QCOMPARE(msgs.texts(), QStringList({"Les données du tableau sont copiées\nAllez dans un tableur et faites :\n"
                                            "1 : 'FICHIER' -> 'NOUVEAU DOCUMENT'\n2 : 'EDITION' -> 'COLLER'"}));
    }

    void refusesToCloseWhileSaving()
    {
        QxTest::MsgRecorder msgs;
        apercu *w = open(clients(200));
        m_chosen = m_dir + QStringLiteral("/long.txt");
        bool closedDuring = true;
        // A zero timer fires when events are next processed, which must happen inside the save for
        // close to be refused. closedDuring starts as true, so a timer that had not fired by the
        // end of the save would fail the check.
        QTimer::singleShot(0, w, [&] { closedDuring = w->close(); });
        w->Enregistrer_Click();
        QVERIFY(!closedDuring);
        QCOMPARE(msgs.messages()[0].text, QStringLiteral("Impossible de quitter"));
        QCOMPARE(msgs.messages()[0].title, QStringLiteral("Traitement en cours"));
        QVERIFY(w->isVisible());
        QVERIFY(w->close());
    }

    void showsATableForItsCaller()
    {
        QxTest::MsgRecorder msgs;
        int seenPages = -1;
        bool multi = false;
        // The window is gone when ShowTable returns, so its state is copied out from inside the
        // driver. seenPages starts at -1, which is no page count, so a driver that did not run
        // would be noticed.
        QxTest::ModalDriver driver([&](QWidget *d) {
            auto *w = qobject_cast<apercu *>(d);
            QVERIFY(w && w->Activated);
            seenPages = w->Document.pageCount;
            multi = w->Document.multiLine;
            w->Combo1->setCurrentIndex(1);
            w->Combo1_Click();
            w->scrollv->setValue(0);
            QxTest::saveWindowPicture(w, QStringLiteral("apercu-multiligne"));
            w->Quitter_Click();
        });
        Preview::Tableau t = clients(3);
        t.setText(1, 1, QStringLiteral("un texte assez long pour tenir sur plusieurs lignes de la colonne, "
                                       "avec un mot-composé et un retour\r\nà la ligne"));
        t.setText(2, 0, QStringLiteral("Total|RBO"));
        apercu::ShowTable(nullptr, QStringLiteral("Mémos"), t, true, true);
        QCOMPARE(seenPages, 1);
        QVERIFY(multi);
        QVERIFY(!apercuInstance.exists());
    }

private:
    // Prints from page `from` on through the page-range dialog; the range it offered.
    QString printFromPage(apercu *w, int from)
    {
        QString offered;
        // The driver must exist before the click, because Command1_Click returns only after the
        // dialog is answered. The offered range is read before the start page is overwritten.
        QxTest::ModalDriver driver([&](QWidget *d) {
            auto *dlg = qobject_cast<apercupagede *>(d);
            QVERIFY(dlg);
            offered = dlg->PageDe->text() + QLatin1Char('-') + dlg->PageA->text();
            dlg->PageDe->setText(QString::number(from));
            dlg->Valider_Click();
        });
        w->Command1_Click();
        return offered;
    }

    // Tag and Tableau are set before show, since the first page is built from them. The window
    // belongs to apercuInstance, so callers must not delete it; a test that wants a second opening
    // releases the first.
    apercu *open(const Preview::Tableau &table, const QString &title = QStringLiteral("Liste"))
    {
        apercu *w = apercuInstance.get();
        w->Tag = title;
        w->Tableau = table;
        w->show();
        return w;
    }

    std::unique_ptr<ScopedPrinters> m_printers;
    QString m_dir;
    QString m_chosen;
    // This list is not emptied in init, so the tests look at its last entry.
    QStringList m_captions;
};

QX_TEST(ApercuWindowTest)
#include "test_apercu_window.moc"
