// Planning print benchmark on the board benchmark's month (bench/boardbenchdata.h: 200
// resources, 20,000 slices in March 2026): beside the board's own load of the month, the
// drawing's load of its data (rows, holidays, hours, bars with their look-ups and periodic
// occurrences, and the placement in lanes, once), the print of every page into a PDF file, and
// the HTML export (the page with its image map, one detail page per task and the JPEG image).
// Times, pages and files; medians of runs.
//
//   ./build/bench_planningprint [--slices N] [--runs N] [--dsn NAME] [file.db]

#include "core/memory.h"
#include "benchoptions.h"
#include "boardbenchdata.h"
#include "output/planningprint/htmlexport.h"
#include "output/planningprint/pagedrawing.h"
#include "output/preview/impression.h"
#include "planning/board/boarddata.h"
#include "planning/board/boardrows.h"
#include "planning/view/boardhours.h"
#include "planning/view/boardview.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace BoardData;

namespace {

// Takes its own copy, so sorting leaves the caller's runs in their order. An even count gives the
// upper of the two middle values: with four runs it returns index 2, the third smallest. No runs
// give 0.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Works from nanoseconds so that steps shorter than a millisecond keep their fraction: 1,500,000
// ns gives 1.5.
double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Fills d with everything the pages need except the placement in lanes, which the caller starts
// with d.place() so that it can be timed apart. With html set, all rows go on one page. Returns
// false when one of the loads fails.
bool loadDrawing(PlanningPrint::DrawingData &d, bool html)
{
    d.in.DateDeb = BoardBench::monthStart();
    // 31 days after the first of March is the first of April, the day after the month's last.
    d.in.DateFin = d.in.DateDeb.addDays(31);
    d.in.TypeAff = 0;
    d.in.DessinHtml = html;
    d.Lbl_Titre = QStringLiteral("Planning Mensuel par Ressources");
    // The first callback returns the default it is given, so the result does not depend on
    // settings stored on the machine. The second answers true to whatever it is asked. The
    // settings must come before the rows, whose longest label is measured with a font taken from
    // them.
    d.display = PlanningPrint::LoadDisplaySettings([](const QString &, const QString &def) { return def; }, d.in, 0,
                                                   QStringLiteral("DejaVu Sans"), [](int, const QString &) { return true; });
    bool ok = PlanningPrint::LoadBoardRows(d.in, d.rows, &d.longestRowLabel, Board::twipsFont(d.display.settings.DateRess, 15))
              && PlanningPrint::LoadPublicHolidays(d.holidays) && PlanningPrint::LoadWorkingHours(d.hours);
    // The row count is known only now, and the bars' load below receives d.display, so the page
    // size has to be set between the two.
    if (html)
        d.display.RowsPerPage = d.rows.rows.size();
    // After a failed load the bars are not read at all, as the && stops at ok.
    return ok && PlanningPrint::LoadBoardBars(d.in, d.display, d.hours, d.grid);
}

} // namespace

int main(int argc, char **argv)
{
    Memory::KeepFreedMemory(); // as the program does
    // Has to happen before QApplication is built, since its constructor picks the platform plugin.
    // A platform already set in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the planning print and export of a month against the board's own load."),
                            QStringLiteral("file"),
                            QStringLiteral("the SQLite file to use, filled when it holds no board (default: a temporary one)"));
    cl.value(QStringLiteral("slices"), QStringLiteral("n"), QStringLiteral("time slices to generate"), QStringLiteral("20000"));
    cl.value(QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("runs of each measure"), QStringLiteral("3"));
    cl.value(QStringLiteral("dsn"), QStringLiteral("text"), QStringLiteral("an ODBC connect text to use instead of a file"), {}, false);
    // A status of 0 or more ends the program with that exit code; a negative one means go on.
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    // At least one run, so that each median below has a value and the printed counts are filled.
    const int slices = cl.number(QStringLiteral("slices")), runs = qMax(1, cl.number(QStringLiteral("runs")));
    const QString dsn = cl.text(QStringLiteral("dsn")), file = cl.positional();
    QTemporaryDir tmp;
    if (!BoardBench::openDatabase(dsn, file, tmp.path(), QStringLiteral("bench_board.db")))
        return 1;
    QElapsedTimer t;
    // A database that already holds a board is used as it is, so the slices option then changes
    // nothing.
    if (!BoardBench::hasBoard()) {
        t.start();
        if (!BoardBench::generate(slices, 0))
            return 1;
        std::printf("generated %d resources, %d clients, %d slices in %.0f ms\n", BoardBench::Resources, BoardBench::Clients,
                    slices, msSince(t));
    }
    std::printf("%s, medians of %d runs\n", dsn.isEmpty() ? "SQLite file" : "ODBC data source", runs);

    // The lists gather one time per run for the medians; the counters and sizes below them are
    // overwritten and show the last run.
    QVector<double> boardRuns, loadRuns, placeRuns, printRuns, exportRuns, htmlLoadRuns;
    int pages = 0, bars = 0, areas = 0, details = 0;
    qint64 boardStatements = 0, loadStatements = 0, pdfBytes = 0, jpgBytes = 0;
    QSize image;
    for (int run = 0; run < runs; ++run) {
        // The board's own load of the month (resources view).
        {
            // The block ends the life of the board's rows and grid before the drawing loads its
            // own.
            BoardState st;
            st.TextDate = BoardBench::monthStart();
            st.DisplayedDayCount = 31;
            BoardRowList rows;
            HolidayList holidays;
            TabPlanning grid;
            Board::BoardWorkingHours hours;
            // Counting starts afresh here, so the figure read after the load covers this load
            // alone.
            SharedDatabase->resetStatementCount();
            t.restart();
            bool ok = LoadBoardRows(st, rows) && LoadPublicHolidays(holidays) && Board::LoadWorkingHours(hours);
            // The bars' load works from st, so the working days just read are put into it first.
            st.WorkingDays = hours.WorkingDays;
            ok = ok && LoadBoardBars(st, grid);
            boardRuns << msSince(t);
            boardStatements = SharedDatabase->statementCount();
            if (!ok) {
                std::printf("the board's load FAILED\n");
                return 1;
            }
        }

        // The drawing's load and placement, then every page into a PDF file.
        PlanningPrint::DrawingData d;
        SharedDatabase->resetStatementCount();
        t.restart();
        if (!loadDrawing(d, false)) {
            std::printf("the drawing's load FAILED\n");
            return 1;
        }
        loadRuns << msSince(t);
        loadStatements = SharedDatabase->statementCount();
        bars = d.grid.rowCount();
        // Placement gets its own timer here, whereas the HTML load further down includes it.
        t.restart();
        d.place();
        placeRuns << msSince(t);

        QPrinter &printer = Impression::CurrentPrinter();
        // Each run writes to the same name, so the size read afterwards is that of the latest PDF.
        const QString pdf = tmp.filePath(QStringLiteral("planning.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        Impression::SetOutputFile(pdf);
        Impression::SetOrientation(QPageLayout::Landscape);
        QString error;
        t.restart();
        // 1 to 9999 asks for every page, and pages receives how many were printed. The fixed date
        // keeps the output from changing with the day of the run.
        if (!PlanningPrint::PrintPages(d, printer, 1, 9999, QDate(2026, 3, 1), &error, &pages)) {
            std::printf("the print FAILED: %s\n", qPrintable(error));
            return 1;
        }
        printRuns << msSince(t);
        pdfBytes = QFileInfo(pdf).size();

        // The HTML export: its own load (every row on one page), the drawing and the files.
        PlanningPrint::DrawingData h;
        t.restart();
        if (!loadDrawing(h, true))
            return 1;
        h.place();
        htmlLoadRuns << msSince(t);
        // One folder per run, html0, html1 and so on, so that no export overwrites the files of an
        // earlier one. It is created before the timer restarts and is not part of the export time.
        const QString folder = tmp.filePath(QStringLiteral("html%1").arg(run));
        QDir().mkpath(folder);
        t.restart();
        const PlanningPrint::HtmlExportResult r = PlanningPrint::WriteHtmlExport(h, folder, QStringLiteral("Mensuel"), QDate(2026, 3, 1));
        exportRuns << msSince(t);
        if (!r.written) {
            std::printf("the export FAILED: %s\n", qPrintable(r.error));
            return 1;
        }
        areas = r.areas;
        details = r.detailPages;
        image = r.imageSize;
        jpgBytes = QFileInfo(r.imagePath).size();
    }
    // load leaves out the placement and htmlLoad includes it, so the two are not directly
    // comparable. The ratios divide by the board's median: a drawing load of 150 ms against a
    // board load of 100 ms prints as 1.50.
    const double board = median(boardRuns), load = median(loadRuns), place = median(placeRuns), print = median(printRuns),
                 htmlLoad = median(htmlLoadRuns), exp = median(exportRuns);
    std::printf("board load of the month: %.0f ms, %lld statements\n", board, boardStatements);
    std::printf("drawing load: %.0f ms (%.2f x board), %lld statements, %d bars; placement in lanes once: %.1f ms\n", load,
                load / board, loadStatements, bars, place);
    std::printf("print to PDF: %d pages in %.0f ms (%.1f ms a page), %.1f MB; load and print %.2f x board\n", pages, print,
                print / qMax(1, pages), pdfBytes / 1048576.0, (load + print) / board);
    std::printf("HTML export: load %.0f ms, drawing and files %.0f ms; image %d x %d, JPEG %.1f MB, %d areas, %d detail pages;"
                " load and export %.2f x board\n",
                htmlLoad, exp, image.width(), image.height(), jpgBytes / 1048576.0, areas, details, (htmlLoad + exp) / board);
    // Let go while app and tmp still exist: both are destroyed on return, and tmp then removes its
    // folder, where a temporary database would lie.
    SharedDatabase.reset();
    return 0;
}
