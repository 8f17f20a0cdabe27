// Board load benchmark on the benchmark board (bench/boardbenchdata.h): for each presentation,
// run by run, the cheapest read of the month's slice rows (each cell only tested for null) and
// their bare read (every value fetched), and the cheapest read of every statement a load reads
// (recorded from a load of its own), then the load (the reading of rows, holidays and bars with
// every look-up, and the building of the grid), the placement of the bars in lanes and the
// painting of a 1400 x 800 pixel board off-screen, with their ratios to the reads of the same
// run (median and highest of the runs); a one-day step drawn from what a reload with a margin
// read; the statements of each step, the peak of resident memory that a load and its drawing
// add, and the resident memory at the end. Medians of runs.
//
//   ./build/bench_board [--slices N] [--history N] [--runs N] [--cache-mb N] [--dsn NAME] [--statements]
//                       [--pictures FOLDER] [file.db]
//
// --slices: slices in March 2026 (20000); --history: older slices over the two years before
// (0); --dsn: an ODBC data source (its database is filled once) instead of a SQLite file
// (default: a new file in the temporary folder, or file.db, reused when it exists);
// --cache-mb: the file's page cache instead of the program's own; --statements: each statement
// of a presentation's first load with its time; --pictures: nothing timed, the boards painted
// (every presentation at 1, 7 and 31 days, two resolutions, a hovered bar and a selected row,
// the selection mode) and the cells of their grids written into the folder, so that two builds
// can be compared to the pixel.

#include "core/memory.h"
#include "benchoptions.h"
#include "boardbenchdata.h"
#include "planning/board/boarddata.h"
#include "planning/board/boardrows.h"
#include "planning/board/holidays.h"
#include "planning/view/boardview.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace BoardData;

namespace {

using BoardBench::largest;
using BoardBench::median;
using BoardBench::ratios;

double msSince(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

struct Painted {
    double placeMs = 0, paintMs = 0;
};

// How a board is painted: at 96 dpi with nothing hovered or selected, unless given; save: a
// path prefix to write the three pictures to.
struct PaintOptions {
    double dpi = 96;
    Board::Hover hover;
    qint64 selectedRowKey = 0;
    int selectedRowIndex = 0;
    bool selectionMode = false;
    QString save;
};

// Lanes of every bar, then the date header, the day columns and the visible rows' labels and
// bars painted into off-screen images of a 1400 x 800 pixel board (at 96 dpi).
Painted placeAndPaint(BoardState &state, const BoardRowList &rows, const HolidayList &holidays, TabPlanning &grid,
                      const Board::BoardWorkingHours &hours, const PaintOptions &options = PaintOptions())
{
    Painted r;
    const double scale = options.dpi / 96;
    Board::BoardDisplaySettings settings;
    settings.DateFont = settings.DateRess = settings.DateDet = QStringLiteral("DejaVu Serif");
    const double labelW = 280 * 15.0, detailW = 1120 * 15.0, boardH = 700 * 15.0;
    QElapsedTimer t;
    t.start();
    const Board::BarPlacements placement = Board::placeBars(Board::barTimes(grid), state.TextDate, state.DisplayedDayCount, hours);
    const auto ranges = grid.rowKeyRanges();
    r.placeMs = msSince(t);
    t.restart();
    QImage header(qRound(1120 * scale), qRound(67 * scale), QImage::Format_RGB32), labels(qRound(280 * scale), qRound(700 * scale), QImage::Format_RGB32),
        detail(qRound(1120 * scale), qRound(700 * scale), QImage::Format_RGB32);
    for (QImage *img : {&header, &labels, &detail})
        img->fill(Qt::white);
    Board::HeaderInput hin;
    hin.start = state.TextDate;
    hin.days = state.DisplayedDayCount;
    hin.width = detailW;
    hin.hours = hours;
    hin.settings = settings;
    hin.family = settings.DateFont;
    hin.widestDayName = Board::widestDayName(hin.family);
    QPainter ph(&header);
    Board::setTwips(ph, options.dpi, options.dpi);
    const Board::HeaderResult hr = Board::drawDateHeader(ph, hin);
    ph.end();
    Board::writePlacement(grid, placement, hr.dayWidth);
    Board::BarsInput in;
    in.grid = &grid;
    in.placement = &placement;
    in.ranges = &ranges;
    in.rows = &rows;
    in.holidays = &holidays;
    in.start = state.TextDate;
    in.days = state.DisplayedDayCount;
    in.dayWidth = hr.dayWidth;
    in.hourStep = hr.hourStep;
    in.hours = hours;
    in.settings = settings;
    in.labelWidth = labelW;
    in.detailWidth = detailW;
    in.boardHeight = boardH;
    in.hover = options.hover;
    in.selectedRowKey = options.selectedRowKey;
    in.selectedRowIndex = options.selectedRowIndex;
    in.selectionMode = options.selectionMode;
    QPainter pl(&labels), pd(&detail);
    Board::setTwips(pl, options.dpi, options.dpi);
    Board::setTwips(pd, options.dpi, options.dpi);
    Board::drawBoardBars(&pl, &pd, in);
    pl.end();
    pd.end();
    r.paintMs = msSince(t);
    if (!options.save.isEmpty())
        for (const auto &[image, name] : {std::pair{&header, "header"}, std::pair{&labels, "labels"}, std::pair{&detail, "detail"}})
            image->save(options.save + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
    return r;
}

BoardState monthState(int pres)
{
    BoardState st;
    st.TextDate = BoardBench::monthStart();
    st.DisplayedDayCount = 31;
    st.BoardPresentation = pres;
    st.BarColourMode = pres == 0 ? 3 : 1;
    st.filters.closure.index = 2;
    return st;
}

// Every presentation's board at 1, 7 and 31 days, at 96 and 144 dpi, with a bar of its second
// row hovered (or the selection mode on) and that row selected: the pictures, and the cells of
// every bar of the grid as painted, into the folder.
bool writePictures(const QString &folder)
{
    QDir().mkpath(folder);
    for (int pres = 0; pres < 3; ++pres) {
        for (const int days : {1, 7, 31}) {
            BoardState st = monthState(pres);
            st.TextDate = BoardBench::monthStart().addDays(days == 1 ? 9 : 2);
            st.DisplayedDayCount = days;
            BoardRowList rows;
            HolidayList holidays;
            TabPlanning grid;
            Board::BoardWorkingHours hours;
            if (!LoadBoardRows(st, rows) || !LoadPublicHolidays(holidays) || !Board::LoadWorkingHours(hours))
                return false;
            st.WorkingDays = hours.WorkingDays;
            if (!LoadBoardBars(st, grid) || rows.rows.size() < 2)
                return false;
            PaintOptions o;
            o.selectedRowIndex = 2;
            o.selectedRowKey = rows.rows[1].recordNo;
            for (int i = 0; i < grid.rowCount(); ++i)
                if (grid.bar(i).rowKey == o.selectedRowKey && i % 3 == 0) {
                    o.hover = {grid.bar(i).task, grid.bar(i).slice, grid.bar(i).occurrence};
                    break;
                }
            for (const double dpi : {96.0, 144.0}) {
                for (const bool selection : {false, true}) {
                    o.dpi = dpi;
                    o.selectionMode = selection;
                    const QString name = QStringLiteral("%1/p%2-d%3-dpi%4%5").arg(folder).arg(pres).arg(days).arg(dpi).arg(selection ? "-sel" : "");
                    o.save = name;
                    placeAndPaint(st, rows, holidays, grid, hours, o);
                    QFile cells(name + QStringLiteral("-grid.txt"));
                    if (!cells.open(QIODevice::WriteOnly))
                        return false;
                    QTextStream out(&cells);
                    for (int i = 0; i < grid.rowCount(); ++i) {
                        for (int c = 0; c < ColumnCount; ++c)
                            out << grid.cellText(i, c) << '\t';
                        out << '\n';
                    }
                }
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Memory::KeepFreedMemory(); // as the program does
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the board's load of a month against the bare read of its rows."), QStringLiteral("file"),
                            QStringLiteral("the SQLite file to use, filled when it holds no board (default: a temporary one)"));
    cl.value(QStringLiteral("slices"), QStringLiteral("n"), QStringLiteral("time slices to generate"), QStringLiteral("20000"));
    cl.value(QStringLiteral("history"), QStringLiteral("n"), QStringLiteral("older slices to generate"), QStringLiteral("0"));
    cl.value(QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("runs of each measure"), QStringLiteral("5"));
    cl.value(QStringLiteral("cache-mb"), QStringLiteral("n"), QStringLiteral("the file's page cache in MB (default: the program's own)"));
    cl.value(QStringLiteral("dsn"), QStringLiteral("text"), QStringLiteral("an ODBC connect text to use instead of a file"), {}, false);
    cl.flag(QStringLiteral("statements"), QStringLiteral("list the statements of each presentation's first load, with their times"));
    cl.value(QStringLiteral("pictures"), QStringLiteral("folder"),
             QStringLiteral("only write the boards painted and their grids into the folder, to compare builds"), {}, false);
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    const int slices = cl.number(QStringLiteral("slices")), history = cl.number(QStringLiteral("history"));
    const int runs = qMax(1, cl.number(QStringLiteral("runs"))), cacheMb = cl.number(QStringLiteral("cache-mb"));
    const QString dsn = cl.text(QStringLiteral("dsn")), file = cl.positional(), pictures = cl.text(QStringLiteral("pictures"));
    QTemporaryDir tmp;
    if (!BoardBench::openDatabase(dsn, file, tmp.path(), QStringLiteral("bench_board.db")) || !BoardBench::setPageCache(cacheMb))
        return 1;
    QElapsedTimer t;
    if (!BoardBench::hasBoard()) {
        t.start();
        if (!BoardBench::generate(slices, history))
            return 1;
        std::printf("generated %d resources, %d clients, %d slices (and %d older ones) in %.0f ms\n", BoardBench::Resources,
                    BoardBench::Clients, slices, history, msSince(t));
    }
    std::printf("%s, %s, medians of %d runs\n", dsn.isEmpty() ? "SQLite file" : "ODBC data source",
                dsn.isEmpty() ? qPrintable(cacheMb > 0 ? QStringLiteral("page cache %1 MB").arg(cacheMb) : QStringLiteral("the program's page cache"))
                              : "the server's cache",
                runs);

    const bool listStatements = cl.isSet(QStringLiteral("statements"));
    if (!pictures.isEmpty())
        return writePictures(pictures) ? 0 : 1;

    // Bare read of the slice rows of the month, in board order.
    const QDate from = BoardBench::monthStart(), to = from.addDays(31);
    Db::SqlStatement bare("select d.noid,e.noidressource,t.datedeb,t.datefin,d.noidtache,d.urgence,d.commentaire "
                          " from qx_taches_desc d,qx_taches_dates t,qx_taches_ressources e "
                          " where d.noid = t.noid and d.noid = e.noid and t.datefin >= ? and t.datedeb <= ? "
                          " order by e.noidressource,d.noid,t.datedeb",
                          {Db::DateCodec::encode(from), Db::DateCodec::encode(to)});
    QVector<double> allCheapest, allBare;
    int bareRows = 0;
    // The two reads of the month's rows, timed in each run beside what it measures.
    auto timeReads = [&](QVector<double> &cheapest, QVector<double> &bareRuns) {
        cheapest << BoardBench::cheapestRead(bare);
        Db::Recordset rs;
        t.restart();
        SharedDatabase->query(bare, rs);
        bareRuns << msSince(t);
        bareRows = rs.recordCount();
        allCheapest << cheapest.last();
        allBare << bareRuns.last();
    };

    for (int pres = 0; pres < 3; ++pres) {
        QVector<double> loadRuns, readRuns, buildRuns, placeRuns, paintRuns, stepRuns, stepBuildRuns, stepPlaceRuns, stepPaintRuns;
        QVector<double> cheapRuns, bareRuns, drawnRuns, allRuns;
        qint64 statements = 0, stepStatements = 0, addedKb = 0;
        int bars = 0, rowCount = 0;
        // What a load reads, from a load of its own.
        const BoardBench::RecordedReads reads([&] {
            BoardState st = monthState(pres);
            BoardRowList rows;
            HolidayList holidays;
            Board::BoardWorkingHours hours;
            BoardSource src;
            if (LoadBoardRows(st, rows) && LoadPublicHolidays(holidays) && Board::LoadWorkingHours(hours)) {
                st.WorkingDays = hours.WorkingDays;
                ReadBoardSource(st, st.TextDate, st.TextDate.addDays(st.DisplayedDayCount), src);
            }
        });
        for (int i = 0; i < runs; ++i) {
            timeReads(cheapRuns, bareRuns);
            allRuns << reads.cheapest();
            BoardState st = monthState(pres);
            BoardRowList rows;
            HolidayList holidays;
            TabPlanning grid;
            const qint64 before = BoardBench::residentKb();
            BoardBench::resetPeak();
            SharedDatabase->resetStatementCount();
            // Each statement of the load with the time until the next one (the end of the load for the
            // last): its read and what is made of its rows.
            QVector<QPair<QString, qint64>> sent;
            QElapsedTimer sentAt;
            sentAt.start();
            if (listStatements && i == 0)
                Db::setStatementObserver([&](const QString &sql, bool answered) {
                    if (!answered)
                        sent.append(qMakePair(sql, sentAt.nsecsElapsed()));
                    return false;
                });
            t.restart();
            bool ok = LoadBoardRows(st, rows) && LoadPublicHolidays(holidays);
            Board::BoardWorkingHours hours;
            ok = ok && Board::LoadWorkingHours(hours);
            st.WorkingDays = hours.WorkingDays; // as the board window passes them
            auto src = std::make_shared<BoardSource>();
            QElapsedTimer part;
            part.start();
            ok = ok && ReadBoardSource(st, st.TextDate, st.TextDate.addDays(st.DisplayedDayCount), *src);
            readRuns << msSince(part);
            part.restart();
            if (ok)
                BuildBoardGrid(src, st, grid);
            buildRuns << msSince(part);
            loadRuns << msSince(t);
            if (listStatements && i == 0) {
                Db::setStatementObserver({});
                sent.append(qMakePair(QString(), sentAt.nsecsElapsed()));
                std::printf("presentation %d, the statements of the first load:\n", pres);
                for (int k = 0; k + 1 < sent.size(); ++k)
                    std::printf("  %6.2f ms  %s\n", (sent[k + 1].second - sent[k].second) / 1e6, qPrintable(sent[k].first.left(160)));
            }
            statements = SharedDatabase->statementCount();
            if (!ok) {
                std::printf("presentation %d: the load FAILED\n", pres);
                break;
            }
            bars = grid.rowCount();
            rowCount = rows.rows.size();
            const Painted p = placeAndPaint(st, rows, holidays, grid, hours);
            placeRuns << p.placeMs;
            paintRuns << p.paintMs;
            drawnRuns << loadRuns.last() + p.placeMs + p.paintMs;
            addedKb = qMax(addedKb, BoardBench::peakKb() - before);

            // A one-day step after a reload that read a week on both sides: from memory.
            src = std::make_shared<BoardSource>();
            ReadBoardSource(st, from.addDays(-7), to.addDays(7), *src);
            st.TextDate = from.addDays(1);
            SharedDatabase->resetStatementCount();
            t.restart();
            BuildBoardGrid(src, st, grid);
            stepBuildRuns << msSince(t);
            const Painted ps = placeAndPaint(st, rows, holidays, grid, hours);
            stepRuns << msSince(t);
            stepPlaceRuns << ps.placeMs;
            stepPaintRuns << ps.paintMs;
            stepStatements = SharedDatabase->statementCount();
        }
        const double load = median(loadRuns), place = median(placeRuns), paint = median(paintRuns), bareMs = median(bareRuns);
        const QVector<double> loadToBare = ratios(loadRuns, bareRuns), drawnToBare = ratios(drawnRuns, bareRuns),
                              drawnToCheapest = ratios(drawnRuns, cheapRuns), drawnToAll = ratios(drawnRuns, allRuns);
        std::printf("presentation %d: %d rows, %d bars, %lld statements; the month's rows read cheapest %.1f ms, bare %.1f ms;"
                    " every row the load reads, cheapest %.1f ms\n",
                    pres, rowCount, bars, statements, median(cheapRuns), bareMs, median(allRuns));
        std::printf("  load %.1f ms (%.2f x bare; bars read %.1f ms, grid built %.1f ms), placement %.1f ms, painting %.1f ms;"
                    " load and drawing %.2f x bare (highest %.2f), %.2f x cheapest (highest %.2f), %.2f x all cheapest (highest %.2f)\n",
                    load, median(loadToBare), median(readRuns), median(buildRuns), place, paint, median(drawnToBare), largest(drawnToBare),
                    median(drawnToCheapest), largest(drawnToCheapest), median(drawnToAll), largest(drawnToAll));
        std::printf("  one-day step from memory: %.1f ms (%.2f x bare; grid built %.1f ms, placement %.1f ms, painting %.1f ms),"
                    " %lld statements; peak memory added %.1f MB\n",
                    median(stepRuns), median(stepRuns) / bareMs, median(stepBuildRuns), median(stepPlaceRuns), median(stepPaintRuns),
                    stepStatements, addedKb / 1024.0);
    }
    std::printf("the month's rows, all runs: cheapest read %.1f ms, bare read %.1f ms, %d rows, 1 statement; resident memory at the end %.1f MB\n",
                median(allCheapest), median(allBare), bareRows, BoardBench::residentKb() / 1024.0);
    SharedDatabase.reset();
    return 0;
}
