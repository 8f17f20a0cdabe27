/*
 * Prints small PreviewDocument tables to PDF files and reads the pages back through PdfReader to
 * check page breaks, texts and positions. A test fills a document and hands it to printToPdf,
 * which lays it out for the fake printer put in place before the test and returns the path of the
 * file. The checks then work on whole page texts or on single words with their coordinates. For a
 * multi-line document the table itself is split into more rows on the way, so that test reads
 * doc.table again after printing. One test expects the print to fail.
 */
#include "tests/support/testsupport.h"
#include "tests/output/fakeprinters.h"
#include "tests/output/pdfreader.h"
#include "output/preview/impression.h"
#include "output/preview/tableprint.h"

#include <QFileInfo>

using namespace Preview;

namespace {
// Fixed, so that the printed date is 14/12/2026 whatever day the test runs.
const QDate kToday(2026, 12, 14);

// Prints pages from..to of doc into a new PDF file, laid out for the current printer.
QString printToPdf(PreviewDocument &doc, int from = 1, int to = 9999)
{
    const QString path = QxTest::freshDir(QStringLiteral("pdf")) + QStringLiteral("/table.pdf");
    Impression::SetOutputFile(path);
    // The printable size is read after the output file is set and before layout uses it, so the
    // page breaks fit the current printer.
    Impression::ReadPrinterMetrics();
    doc.layout(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips);
    // A failed print is only logged here and the path is returned all the same, so the failure
    // shows up in the caller's checks on the file.
    QString error;
    if (!PrintOnCurrentPrinter(doc, from, to, kToday, &error))
        qWarning() << "print failed:" << error;
    return path;
}

QList<PdfReader::Word> wordsEqual(const QList<PdfReader::Word> &all, const QString &text)
{
    // Whole words are compared, so "eta" does not match "beta", "zeta" or "theta". Callers that
    // take value(0) of an empty result get a default Word instead of reading past the end.
    QList<PdfReader::Word> out;
    for (const PdfReader::Word &w : all)
        if (w.text == text)
            out << w;
    return out;
}
}

class PreviewPdfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt Test runs no test function once initTestCase has failed, so missing tools give this
        // one message.
        QVERIFY2(PdfReader::available(), "pdftotext and pdfinfo are needed (poppler-utils, scripts/install-deps)");
    }
    void init() { m_printers = std::make_unique<ScopedPrinters>(QList<FakePrinter>{{QStringLiteral("PDF"), officePapers()}}); }
    void cleanup() { m_printers.reset(); }

    void printsEveryPageAndCellOnce()
    {
        PreviewDocument doc;
        doc.title = QStringLiteral("Liste des clients\rDécembre 2026");
        doc.table.setCols(3);
        for (int c = 0; c < 3; ++c)
            doc.table.setColWidth(c, 2500);
        doc.table.addRow({QStringLiteral("Client|B"), QStringLiteral("Ville|B"), QStringLiteral("Solde|B")});
        // Numbers are padded to three digits so that no label is contained in another: "Client-1"
        // would also be found in "Client-10". The amounts run from "10,50" to "800,50".
        for (int r = 1; r <= 80; ++r)
            doc.table.addRow({QStringLiteral("Client-%1").arg(r, 3, 10, QLatin1Char('0')),
                              QStringLiteral("Ville-%1|I").arg(r, 3, 10, QLatin1Char('0')),
                              QStringLiteral("%1,50|R").arg(r * 10)});
        // The default range ends at 9999, far past the last page; the page count shows that
        // printing stops at page 3.
        const QString pdf = printToPdf(doc);
        QCOMPARE(PdfReader::pageCount(pdf), 3);
        const QStringList pages = PdfReader::pageTexts(pdf);
        QCOMPARE(pages.size(), 3);
        for (int p = 1; p <= 3; ++p) {
            const QString &text = pages[p - 1];
            QVERIFY2(text.contains(QStringLiteral("Page :%1/3").arg(p)), qPrintable(text.left(300)));
            QVERIFY(text.contains(QStringLiteral("Date : 14/12/2026")));
            QVERIFY(text.contains(QStringLiteral("Liste des clients")));
            QVERIFY(text.contains(QStringLiteral("Décembre 2026")));
            QCOMPARE(text.count(QStringLiteral("Solde")), 1); // the title row on every page
        }
        // Joined, so that a row lost or repeated at a page break changes its count from 1.
        const QString all = pages.join(QString());
        for (int r = 1; r <= 80; ++r) {
            QCOMPARE(all.count(QStringLiteral("Client-%1").arg(r, 3, 10, QLatin1Char('0'))), 1);
            QCOMPARE(all.count(QStringLiteral("Ville-%1").arg(r, 3, 10, QLatin1Char('0'))), 1);
        }
        // A page holds 35 data rows below the title row, so the 80 rows fall into 1 to 35, 36 to
        // 70 and 71 to 80.
        QVERIFY(pages[0].contains(QStringLiteral("Client-035")) && pages[1].contains(QStringLiteral("Client-036")));

        // Rows sit 300 twips (15 points) apart, the first data row 2300 twips below the top
        // of the printable area; a right-aligned amount ends 50 twips inside its cell.
        const QList<PdfReader::Word> words = PdfReader::words(pdf);
        const PdfReader::Word first = wordsEqual(words, QStringLiteral("Client-001")).value(0);
        const PdfReader::Word second = wordsEqual(words, QStringLiteral("Client-002")).value(0);
        QCOMPARE(first.page, 1);
        QVERIFY(qAbs((second.y - first.y) - 15) < 0.5);
        const PdfReader::Word last = wordsEqual(words, QStringLiteral("Client-080")).value(0);
        QCOMPARE(last.page, 3);
    }

    void printsARange()
    {
        PreviewDocument doc;
        doc.title = QStringLiteral("Plage");
        doc.table.setCols(1);
        doc.table.setColWidth(0, 3000);
        doc.table.addRow({QStringLiteral("N|B")});
        for (int r = 1; r <= 100; ++r)
            doc.table.addRow({QStringLiteral("L%1").arg(r, 3, 10, QLatin1Char('0'))});
        // At 35 rows a page, 100 rows make three pages. Printing 2 to 3 gives a file of two, so
        // pages[0] is page 2 of the document, starting at L036, and its number still counts all
        // three.
        const QString pdf = printToPdf(doc, 2, 3);
        QCOMPARE(PdfReader::pageCount(pdf), 2);
        const QStringList pages = PdfReader::pageTexts(pdf);
        QVERIFY(pages[0].contains(QStringLiteral("Page :2/3")));
        QVERIFY(pages[0].contains(QStringLiteral("L036")) && !pages[0].contains(QStringLiteral("L035")));
        QVERIFY(pages[1].contains(QStringLiteral("L100")));
    }

    void printsMultiLineCellsOverSeveralRows()
    {
        PreviewDocument doc;
        doc.multiLine = true;
        doc.title = QStringLiteral("Mémos");
        doc.table.setCols(2);
        doc.table.setColWidth(0, 1500);
        doc.table.setColWidth(1, 1800);
        doc.table.addRow({QStringLiteral("Date|B"), QStringLiteral("Mémo|B")});
        doc.table.addRow({QStringLiteral("avant"), QStringLiteral("alpha beta gamma delta epsilon zeta eta theta")});
        doc.table.addRow({QString(), QString()}); // all empty: kept as one empty line
        doc.table.addRow({QStringLiteral("après"), QStringLiteral("Ligne1\nLigne2")});
        const QString pdf = printToPdf(doc);
        const QList<PdfReader::Word> words = PdfReader::words(pdf);

        // The memo took several physical rows, the empty row one, the line break two.
        int afterRow = 0;
        for (int r = 1; r < doc.table.rows(); ++r)
            if (doc.table.text(r, 0).startsWith(QStringLiteral("après")))
                afterRow = r;
        // An unwrapped memo would give title 0, "avant" 1, empty row 2 and "après" 3, so an index
        // above 3 proves that the memo wrapped.
        QVERIFY(afterRow > 3);
        // A multi-line cell carries its border letters at the end of its text, so an empty boxed
        // cell reads just "GDHB".
        QCOMPARE(doc.table.text(afterRow - 1, 0), QStringLiteral("GDHB"));
        QCOMPARE(doc.table.text(afterRow - 1, 1), QStringLiteral("GDHB"));
        // Ligne1 is in afterRow and Ligne2 in the next row, which is the last of the table.
        QCOMPARE(doc.table.rows(), afterRow + 2);

        // Every word once, on the line of its physical row: 300 twips (15 points) apart.
        const double top = wordsEqual(words, QStringLiteral("avant")).value(0).y;
        int seen = 0;
        // The title row 0 is left out and "avant" in row 1 gives the reference height, so a word
        // in row 4 must lie 45 points lower.
        for (int r = 1; r < doc.table.rows(); ++r) {
            for (int c = 0; c < 2; ++c) {
                // The border letters are split off first; otherwise they would stick to the last
                // word and it would not be found.
                const QString line = SplitBorderedCellString(doc.table.text(r, c)).text;
                for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    const QList<PdfReader::Word> found = wordsEqual(words, word);
                    QCOMPARE(found.size(), 1);
                    QVERIFY2(qAbs(found[0].y - (top + 15 * (r - 1))) < 0.5, qPrintable(word));
                    ++seen;
                }
            }
        }
        // Guards against loops that checked too little: "avant" and "après", eight words of the
        // memo, Ligne1 and Ligne2 make 12.
        QCOMPARE(seen, 2 + 8 + 2);
    }

    void reportsAnUnwritableFile()
    {
        PreviewDocument doc;
        doc.table.setCols(1);
        doc.table.addRow({QStringLiteral("T")});
        doc.table.addRow({QStringLiteral("x")});
        // Nothing here creates the "absent" folder, so the file cannot be opened. Layout still
        // runs; the print call reports the failure by its result and by a message naming the path.
        Impression::SetOutputFile(QxTest::freshDir() + QStringLiteral("/absent/table.pdf"));
        Impression::ReadPrinterMetrics();
        doc.layout(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips);
        QString error;
        QVERIFY(!PrintOnCurrentPrinter(doc, 1, 1, kToday, &error));
        QVERIFY2(error.contains(QStringLiteral("absent/table.pdf")), qPrintable(error));
    }

private:
    std::unique_ptr<ScopedPrinters> m_printers;
};

QX_TEST(PreviewPdfTest)
#include "test_preview_pdf.moc"
