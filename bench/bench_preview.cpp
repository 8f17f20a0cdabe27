// Table print preview on a large table: 10,000 rows of 8 columns laid out and printed into a
// PDF file (every page), in single-line and in multi-line mode, one preview page drawn at
// 100%, beside the time to write the same cells as a text file.
// Run by hand: QT_QPA_PLATFORM=offscreen ./build/bench_preview
#include "benchoptions.h"
#include "output/preview/impression.h"
#include "output/preview/tableprint.h"
#include "output/preview/textexport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
// Data rows only; bigTable adds a heading row on top of them.
const int Rows = 10000;
const int Cols = 8;

// Prints into PDF files whatever printers the machine has.
class PdfOnly : public Impression::PrinterDriver {
public:
    // One fixed name, so the machine's own printers play no part in the result.
    QStringList printerNames() const override { return {QStringLiteral("PDF")}; }
    QString defaultPrinterName() const override { return QStringLiteral("PDF"); }
    // Offers A4 alone for whatever printer is asked about, and leaves the other two outputs
    // untouched.
    bool papers(const QString &, QList<Impression::PaperEntry> *out, int *, QString *) const override
    {
        *out = {{QStringLiteral("A4"), 9}};
        return true;
    }
    // Sets up PDF output whatever name is passed, and reports success.
    bool select(QPrinter &p, const QString &) const override
    {
        Impression::ConfigurePdfOutput(p);
        return true;
    }
    bool printsToFile(const QString &) const override { return true; }
};

// Builds the heading and the 10,000 rows from the row number alone, so each call gives the same
// cells. longTexts changes only the client column, giving the multi-line run texts to wrap.
Preview::Tableau bigTable(bool longTexts)
{
    static const char *towns[] = {"Lyon", "Saint-Étienne", "Villeurbanne", "Besançon", "Aix-en-Provence"};
    Preview::Tableau t;
    t.setCols(Cols);
    // The eight widths add up to 9000.
    const int widths[Cols] = {700, 2000, 1600, 900, 1000, 800, 1000, 1000};
    for (int c = 0; c < Cols; ++c)
        t.setColWidth(c, widths[c]);
    t.addRow({"N°|B", "Client|B", "Ville|B", "Date|B", "Tâche|B", "Heures|B", "Coût|B", "Solde|B"});
    // Starts at 1 because r is also the number shown in the first column.
    for (int r = 1; r <= Rows; ++r) {
        const QString client = longTexts ? QStringLiteral("Société %1 de travaux publics et de rénovation des bâtiments anciens").arg(r)
                                         : QStringLiteral("Société %1").arg(r);
        // The day stays between 01 and 28, valid in December: row 27 gives 28 and row 28 gives 01
        // again. Each tenth row gets a different suffix in its last cell: row 10 ends in
        // "10,00|RBO", row 11 in "11,00|R".
        t.addRow({QString::number(r), client, QString::fromUtf8(towns[r % 5]),
                  QStringLiteral("%1/12/2026").arg(1 + r % 28, 2, 10, QLatin1Char('0')), QStringLiteral("Entretien"),
                  QStringLiteral("%1,50|R").arg(r % 40), QStringLiteral("%1,00|R").arg(r * 3 % 9000),
                  r % 10 == 0 ? QStringLiteral("%1,00|RBO").arg(r) : QStringLiteral("%1,00|R").arg(r)});
    }
    return t;
}

// Figures of one printAll call, with layout and printing timed apart.
struct Run {
    double layoutMs = 0;
    double printMs = 0;
    int pages = 0;
    // Rows after the layout, without the heading; in multi-line mode one table row can take
    // several.
    int physicalRows = 0;
    qint64 bytes = 0;
};

// Takes the table by value and moves it into the document, so the caller's table is unchanged by
// the layout and can serve again for the later measures.
Run printAll(Preview::Tableau table, bool multiLine, const QString &file)
{
    Run run;
    Preview::PreviewDocument doc;
    doc.title = QStringLiteral("Liste des clients\rBenchmark");
    doc.table = std::move(table);
    doc.multiLine = multiLine;
    Impression::SetOutputFile(file);
    // Comes before the layout, which is handed the printable width and height.
    Impression::ReadPrinterMetrics();
    QElapsedTimer t;
    t.start();
    doc.layout(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips);
    run.layoutMs = t.nsecsElapsed() / 1e6;
    // The page count and the row count are read after the layout, which settles them.
    run.pages = doc.pageCount;
    run.physicalRows = doc.table.rows() - 1;
    t.restart();
    QString error;
    // A failure is printed and the run still returns its figures.
    if (!Preview::PrintOnCurrentPrinter(doc, 1, doc.pageCount, QDate(2026, 12, 14), &error))
        std::printf("print failed: %s\n", qPrintable(error));
    run.printMs = t.nsecsElapsed() / 1e6;
    run.bytes = QFileInfo(file).size();
    return run;
}
} // namespace

int main(int argc, char **argv)
{
    // The platform must be set before QApplication is built; one already chosen in the environment
    // stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the table preview's layout, its printing to PDF and its text file."));
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    // Installed before the first printAll, so that each print of the program goes through it.
    Impression::SetPrinterDriver(std::make_unique<PdfOnly>());
    QTemporaryDir dir;

    const Preview::Tableau table = bigTable(false);
    const Run single = printAll(table, false, dir.filePath(QStringLiteral("single.pdf")));
    const Run multi = printAll(bigTable(true), true, dir.filePath(QStringLiteral("multi.pdf")));

    // One preview page at 100%, as the window draws it after a page step.
    Preview::PreviewDocument doc;
    // Copied and laid out before the timer starts, so only the drawing of the page is measured.
    // The printable sizes are those read during printAll.
    doc.table = table;
    doc.layout(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips);
    QElapsedTimer t;
    t.start();
    const QSize pixels(Impression::TwipsToPixels(Impression::PrintableWidthTwips),
                       Impression::TwipsToPixels(Impression::PrintableHeightTwips));
    Preview::RenderPreviewPage(doc, 150, pixels, 1.0, QDate(2026, 12, 14));
    const double pageMs = t.nsecsElapsed() / 1e6;

    // The same cells as a text file: the best of five runs, as so short a run is easily
    // disturbed.
    double textMs = 1e9;
    QByteArray bytes;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        // Building the bytes and writing them to disk are timed together, from the original table
        // and not from a laid out copy.
        bytes = Preview::TableFileBytes(table, false);
        int number = 0;
        QString description;
        Preview::WriteWholeFile(dir.filePath(QStringLiteral("table.txt")), bytes, &number, &description);
        textMs = std::min(textMs, t.nsecsElapsed() / 1e6);
    }

    std::printf("table: %d rows x %d columns\n", Rows, Cols);
    std::printf("single-line: layout %.1f ms, %d pages printed to PDF in %.0f ms (%.2f ms a page, %lld KB)\n",
                single.layoutMs, single.pages, single.printMs, single.printMs / std::max(1, single.pages),
                static_cast<long long>(single.bytes / 1024));
    std::printf("multi-line:  re-flow and layout %.0f ms (%d physical rows), %d pages printed to PDF in %.0f ms (%lld KB)\n",
                multi.layoutMs, multi.physicalRows, multi.pages, multi.printMs, static_cast<long long>(multi.bytes / 1024));
    std::printf("preview page at 100%%: %.1f ms\n", pageMs);
    std::printf("text file of the same cells: %.1f ms (%lld KB)\n", textMs, static_cast<long long>(bytes.size() / 1024));
    // Compares printing alone, without the layout, to the best text run: 2000 ms against 4 ms
    // prints 500. The lower bound of 0.001 ms keeps the division away from zero.
    std::printf("printing to PDF takes %.0f times as long as writing the text file (single-line)\n",
                single.printMs / std::max(0.001, textMs));
    return 0;
}
