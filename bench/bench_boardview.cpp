// Board window benchmark on the benchmark board (bench/boardbenchdata.h), with the real
// loaders on a SQLite file with the full schema: the start-up with the first refresh, a full
// refresh with painting, a redraw from the loaded grid, a row scroll step, one-day steps
// (the first reads a margin of days, the next ones are drawn from memory), a burst of steps,
// a drag step of a grabbed bar, the painting of the whole window into an image, a yearly view,
// and the resident memory that opening and painting the board added to a program whose main
// window is open. Messages are answered "OK" and printed.
//
//   ./build/bench_boardview [--slices N] [file.db]
#include "core/memory.h"
#include "benchoptions.h"
#include "boardbenchdata.h"
#include "planning/view/planning.h"
#include "app/principal.h"
#include "core/clock.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace {
double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }
}

int main(int argc, char **argv)
{
    Memory::KeepFreedMemory(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    BenchOptions::Parser cl(QStringLiteral("Times the board window's opening, paint and scrolling, and the memory it holds."),
                            QStringLiteral("file"),
                            QStringLiteral("the SQLite file to use, filled when it holds no board (default: a temporary one)"));
    cl.value(QStringLiteral("slices"), QStringLiteral("n"), QStringLiteral("time slices to generate"), QStringLiteral("20000"));
    if (const int status = cl.parse(app.arguments()); status >= 0)
        return status;
    const int slices = cl.number(QStringLiteral("slices"));
    QString file = cl.positional();
    if (file.isEmpty())
        file = home.path() + QStringLiteral("/bench.db");
    // No message box waits for an answer: each is printed and answered OK.
    Msg::setAnswerer([](const Msg::Message &m) {
        std::printf("message: %s\n", qPrintable(m.text));
        return Msg::ResOk;
    });
    Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(file, QString(), true, &err);
    if (!SharedDatabase || !Connection::CreateOrUpgradeSchema()) {
        std::printf("cannot open the database\n");
        return 1;
    }
    if (!BoardBench::hasBoard() && !BoardBench::generate(slices, 0))
        return 1;

    // The running program: its main window is open and painted before the board opens.
    auto *main = new Principal;
    main->show();
    QApplication::processEvents();

    const qint64 before = BoardBench::residentKb();
    BoardBench::resetPeak();
    auto *w = new Planning;
    w->resize(1600, 1000);
    w->show();
    PlanningOpen = true;
    QElapsedTimer t;
    t.start();
    w->Form_Activate();
    std::printf("start-up with the first refresh (month, %d rows, %d bars): %.1f ms\n", int(w->ListViewRessource.rows.size()),
                w->TabPlanning.rowCount(), ms(t));
    QApplication::processEvents(); // the window painted on its backing store
    // The pixels of the window's size: the board's pictures and the backing store.
    double pixels = 0;
    for (const PicBox *b : w->findChildren<PicBox *>())
        pixels += b->picture().sizeInBytes();
    if (QPaintDevice *d = w->backingStore() ? w->backingStore()->paintDevice() : nullptr)
        if (d->devType() == QInternal::Image)
            pixels += static_cast<QImage *>(d)->sizeInBytes();
    std::printf("resident memory added by opening the board, painted, beside the main window: %.1f MB (peak %.1f MB),"
                " of which %.1f MB of pixels of the window's size (board pictures, backing store)\n",
                (BoardBench::residentKb() - before) / 1024.0, (BoardBench::peakKb() - before) / 1024.0, pixels / 1048576.0);

    const int reps = 5;
    SharedDatabase->resetStatementCount();
    t.restart();
    for (int i = 0; i < reps; ++i)
        w->RefreshBoard();
    std::printf("full refresh with painting: %.1f ms, %lld statements\n", ms(t) / reps,
                SharedDatabase->statementCount() / reps);

    t.restart();
    for (int i = 0; i < reps; ++i)
        w->DrawBoardBars(-1);
    const double redrawMs = ms(t) / reps;
    std::printf("redraw of the visible rows from the loaded grid: %.1f ms\n", redrawMs);

    // A drag step on the first period, whose bars span working hours: the drag box of a
    // grabbed bar follows the mouse, painted; the bars are neither read nor laid out again.
    // Ended by a release at the press point (no write).
    {
        int k = -1;
        for (int i = 0; i < w->TabPlanning.rowCount() && k < 0; ++i) {
            const BoardData::BoardBar &b = w->TabPlanning.bar(i);
            if (b.lock == 0 && b.bottom > b.top && b.right > b.left && b.left > w->DayWidth)
                k = i;
        }
        if (k < 0) {
            int shown = 0, free = 0;
            for (const BoardData::BoardBar &b : w->TabPlanning.bars()) {
                shown += b.bottom > b.top;
                free += b.lock == 0;
            }
            std::printf("drag step: no free bar of some width shown (%d shown, %d free)\n", shown, free);
        }
        if (k >= 0) {
            const BoardData::BoardBar &b = w->TabPlanning.bar(k);
            const double x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
            w->PicDetail_MouseMove(0, 0, x, y);
            w->PicDetail_MouseDown(1, 0, x, y);
            app.processEvents();
            const int steps = 60, refreshes = w->refreshCount();
            const QPoint from = w->Carre->pos();
            SharedDatabase->resetStatementCount();
            t.restart();
            for (int i = 1; i <= steps; ++i) {
                w->PicDetail_MouseMove(1, 0, x + i * w->DayWidth / 20, y + (i % 7) * 20);
                app.processEvents();
            }
            const double step = ms(t) / steps;
            if (!w->BarDragging || w->Carre->pos() == from)
                std::printf("drag step: the bar of task %lld was not dragged\n", b.task);
            else
                std::printf("drag step (the drag box moved and painted): %.2f ms, %lld statements, %d reloads; "
                            "redraw of the bars / drag step: %.0f\n",
                            step, SharedDatabase->statementCount(), w->refreshCount() - refreshes,
                            step > 0 ? redrawMs / step : 0.0);
            w->PicDetail_MouseUp(1, 0, x, y);
        }
    }

    t.restart();
    for (int i = 0; i < 20; ++i)
        w->PicDetail_KeyDown(40, 0);
    std::printf("row scroll step (layout and redraw, no reload): %.1f ms\n", ms(t) / 20);

    // One-day steps: the first leaves what the last refresh read and reads a margin.
    for (int i = 0; i < 4; ++i) {
        SharedDatabase->resetStatementCount();
        t.restart();
        w->PicDetail_KeyDown(39, 0);
        while (w->refreshPending())
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::printf("one-day step %d: %.1f ms, %lld statements, first day %s\n", i + 1, ms(t), SharedDatabase->statementCount(),
                    qPrintable(w->PeriodStart.toString(QStringLiteral("dd/MM/yyyy"))));
    }

    const int reloads = w->refreshCount();
    SharedDatabase->resetStatementCount();
    t.restart();
    for (int i = 0; i < 30; ++i) {
        w->PicDetail_KeyDown(39, 0);
        app.processEvents();
    }
    while (w->refreshPending())
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("30 date steps in a burst: %.1f ms, %d reloads, %lld statements, first day %s\n", ms(t),
                w->refreshCount() - reloads, SharedDatabase->statementCount(),
                qPrintable(w->PeriodStart.toString(QStringLiteral("dd/MM/yyyy"))));

    t.restart();
    QImage img = w->grab().toImage();
    std::printf("whole window painted into an image (%dx%d): %.1f ms\n", img.width(), img.height(), ms(t));

    w->item(QStringLiteral("AffAnnuel"))->trigger();
    t.restart();
    w->RefreshBoard();
    std::printf("full refresh, yearly view: %.1f ms\n", ms(t));
    delete w;
    SharedDatabase.reset();
    return 0;
}
