#pragma once
// Geometry of the board in twips, without widgets: where the boxes of the window go, the
// height of a row band, and the horizontal extent and lane of every bar. Lanes depend only
// on dates and times, so they are computed once per load in day units (a day is 1.0) and
// scaled by the width of a day when drawn.

#include "planning/board/tabplanning.h"
#include <QDate>
#include <QRectF>
#include <QString>
#include <QVector>

namespace Board {

struct BoardWorkingHours;

// --- Window layout --------------------------------------------------------------------------
struct LayoutInput {
    double innerWidth = 0, innerHeight = 0;     // the window's drawable area
    double filterLeft = 0, filterTop = 0, filterHeight = 0;
    bool filterVisible = true;
    double statusHeight = 0;
    double scrollWidth = 0;                     // width of the row scroll bar
    int largMaxRess = 20;                       // percent for the row labels
    int rowCount = 0;
    int nbRessMax = 20;
};
struct LayoutResult {
    double filterWidth = 0;
    QRectF picAff;                              // in the window
    QRectF picGauche, picDates, picRessource, picDetail, scroll; // in PicAff
    bool scrollVisible = false;
};
constexpr double HeaderHeight = 1000;
constexpr double MinWindowSize = 5000;
LayoutResult computeLayout(const LayoutInput &in);

// --- Row bands --------------------------------------------------------------------------------
// Height of one band: boardHeight / NbRessMax when there are no rows or at least NbRessMax
// of them, else boardHeight / rows, cut down to maxHeight when rows exist.
double rowBandHeight(double boardHeight, int rows, int nbRessMax, double maxHeight);

// --- Bar positions ----------------------------------------------------------------------------
// The fraction of the working day at which a time falls, from 0 to 1.
float dayFraction(const QString &time, const BoardWorkingHours &hours);
float dayFraction(float hours, const BoardWorkingHours &workingHours);

// The hours of a time of day as the hour arithmetic counts them ("10:30" is 10.5, "24:00" 24);
// NaN when the text is not a time.
float hoursOfText(const QString &time);
float hoursOf(int hour, int minute);

struct BarTimes {
    qint64 rowKey = 0;
    QDate startDay, endDay;
    float startHours = 0;   // NaN: not a time
    float endHours = 0;
    BarTimes() = default;
    BarTimes(qint64 key, const QDate &sd, float sh, const QDate &ed, float eh)
        : rowKey(key), startDay(sd), endDay(ed), startHours(sh), endHours(eh) {}
    // From "hh:mm" texts.
    BarTimes(qint64 key, const QDate &sd, const QString &st, const QDate &ed, const QString &et)
        : BarTimes(key, sd, hoursOfText(st), ed, hoursOfText(et)) {}
};

struct BarPlacement {
    float rawStart = 0, rawEnd = 0;     // unclipped, in days from the first day shown
    bool placed = false;                // passed the period test
    float x1 = 0, x2 = 0;               // clipped, x1 <= x2, in days
    bool cutStart = false, cutEnd = false;
    int lane = 0;
    int maxLane = -1;                   // highest lane of its overlap group; -1 when not placed
};

// [begin, end) of the grid rows of each run, by row key, in grid order.
struct RowRun { qint64 key = 0; int begin = 0; int end = 0; };

// The placements of a grid's bars, with the runs they were placed in.
struct BarPlacements {
    QVector<BarPlacement> bars;
    QVector<RowRun> runs;

    int size() const { return int(bars.size()); }
    bool isEmpty() const { return bars.isEmpty(); }
    void clear() { bars.clear(); runs.clear(); }
    BarPlacement &operator[](int k) { return bars[k]; }
    const BarPlacement &operator[](int k) const { return bars[k]; }
    auto begin() const { return bars.cbegin(); }
    auto end() const { return bars.cend(); }
    // The placed rows of bar k's run that the lane scan found overlapping it, in grid order: an
    // earlier row that bar k overlaps, a later row that overlaps bar k. Built when asked (only
    // the grid's column of overlaps reads them): the scan's pairs would cost more than the lanes.
    QVector<int> overlaps(int k) const;
};

// Whether a bar shows in the period [first, last] (calendar days).
bool inPeriod(const QDate &sd, const QDate &ed, const QDate &first, const QDate &last);

// Places every bar: unclipped and clipped extents, lanes per run of equal row keys, and the
// highest lane of each overlap group. The bars of one row key are consecutive.
BarPlacements placeBars(const QVector<BarTimes> &bars, const QDate &first, int displayedDays,
                        const BoardWorkingHours &hours);

// The times of every bar of the grid, for placeBars.
QVector<BarTimes> barTimes(const BoardData::TabPlanning &grid);

QVector<RowRun> rowRuns(const QVector<BarTimes> &bars);

} // namespace Board
