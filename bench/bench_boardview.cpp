// Board view on the benchmark board: 200 resources and 20,000 bars in a month. Reports a
// full refresh with painting, a redraw from the loaded grid, a row scroll step, a burst of
// date steps (coalesced reloads) and the painting of the whole window into an image.
// Run by hand: QT_QPA_PLATFORM=offscreen ./build/bench_boardview
#include "planning/view/planning.h"
#include "core/clock.h"
#include "core/sharedstate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const int Rows = 200;
const int Bars = 20000;

void install(int &barLoads)
{
    BoardWindows::Loaders l;
    l.rows = [](BoardData::BoardState &, BoardData::BoardRowList &list, BoardData::Reload mode) {
        if (mode == BoardData::Reload::IfChanged && !list.rows.isEmpty())
            return true;
        list.rows.clear();
        for (int i = 1; i <= Rows; ++i) {
            BoardData::BoardRow r;
            r.key = QStringLiteral("C%1").arg(i);
            r.text = QStringLiteral("Ressource %1").arg(i);
            r.recordNo = i;
            r.smallIcon = BoardData::IconResourcePerson;
            r.backColour = 16777215;
            list.rows << r;
        }
        return true;
    };
    l.holidays = [](BoardData::HolidayList &h, BoardData::Reload) { h.loaded = true; return true; };
    l.bars = [&barLoads](BoardData::BoardState &s, BoardData::TabPlanning &grid) {
        ++barLoads;
        grid.clear();
        grid.bars().reserve(Bars);
        const int perRow = Bars / Rows;
        qint64 task = 1;
        for (int r = 1; r <= Rows; ++r)
            for (int k = 0; k < perRow; ++k) {
                BoardData::BoardBar b;
                b.task = task++;
                b.rowKey = r;
                b.slice = b.task;
                const QDate d = s.TextDate.addDays((k * 7 + r) % qMax(1, s.DisplayedDayCount));
                b.start = QDateTime(d, QTime(8 + k % 9, 0));
                b.end = QDateTime(d.addDays(k % 3), QTime(10 + k % 8, 0));
                b.backColour = 12640511;
                b.label = QStringLiteral("Tâche %1\r\nClient %2").arg(b.task).arg(k);
                b.bubble = b.label;
                b.lock = k % 11 == 0 ? 1 : 0;
                b.alert = k % 13 == 0 ? 1 : 0;
                grid.append(b);
            }
        return true;
    };
    BoardWindows::setLoaders(l);
}

double ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(home.path() + QStringLiteral("/bench.db"), QString(), true, &err);
    if (!SharedDatabase) { std::printf("cannot open the database\n"); return 1; }
    SharedDatabase->execute(Db::SqlStatement("create table qx_paramplan (hordeb varchar(5), horfin varchar(5), hordmatmens varchar(5), "
                                             "horfmatmens varchar(5), hordapmens varchar(5), horfapmens varchar(5), hordmatann varchar(5), "
                                             "horfapann varchar(5), jourstrav varchar(7))"));
    SharedDatabase->execute(Db::SqlStatement("create table qx_refresh (utilmaj varchar(60))"));
    SharedDatabase->execute(Db::SqlStatement("create table histo_taches_desc (noid integer, nomordi varchar(50))"));
    int barLoads = 0;
    install(barLoads);

    auto *w = new Planning;
    w->resize(1600, 1000);
    w->show();
    PlanningOpen = true;
    QElapsedTimer t;
    t.start();
    w->Form_Activate();
    std::printf("start-up with the first refresh (month, %d rows, %d bars): %.1f ms\n", Rows, w->TabPlanning.rowCount(), ms(t));

    const int reps = 5;
    t.restart();
    for (int i = 0; i < reps; ++i)
        w->RefreshBoard();
    std::printf("full refresh with painting: %.1f ms\n", ms(t) / reps);

    {
        BoardData::TabPlanning grid;
        t.restart();
        BoardWindows::loaders().bars(w->state, grid);
        std::printf("  of which the fixture's own load: %.1f ms\n", ms(t));
    }
    t.restart();
    for (int i = 0; i < reps; ++i)
        w->DrawBoardBars(-1);
    std::printf("redraw of the visible rows from the loaded grid: %.1f ms\n", ms(t) / reps);

    t.restart();
    for (int i = 0; i < 20; ++i)
        w->PicDetail_KeyDown(40, 0);
    std::printf("row scroll step (layout and redraw, no reload): %.1f ms\n", ms(t) / 20);

    const int before = barLoads;
    t.restart();
    for (int i = 0; i < 30; ++i) {
        w->PicDetail_KeyDown(39, 0);
        app.processEvents();
    }
    while (w->refreshPending())
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("30 date steps in a burst: %.1f ms, %d reloads, first day %s\n", ms(t), barLoads - before,
                qPrintable(w->PeriodStart.toString(QStringLiteral("dd/MM/yyyy"))));

    t.restart();
    QImage img = w->grab().toImage();
    std::printf("whole window painted into an image (%dx%d): %.1f ms\n", img.width(), img.height(), ms(t));

    w->item(QStringLiteral("AffAnnuel"))->trigger();
    t.restart();
    w->RefreshBoard();
    std::printf("full refresh, yearly view: %.1f ms\n", ms(t));
    delete w;
    BoardWindows::setLoaders({});
    SharedDatabase.reset();
    return 0;
}
