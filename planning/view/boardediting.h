#pragma once
// The arithmetic of the board's mouse editing, without widgets: an x of the bar area as a
// date and a time of day, the bar under a point, the snapped shift of a moved bar, the new
// edge of a stretched bar, the range of a creation drag, the selection band and the items
// of the bar menus. Lengths are twips of the bar area, as the drawing writes them into the
// grid; times are "hh:mm" texts, "24:00" being the end of a day.

#include "planning/view/boardhours.h"
#include "planning/board/tabplanning.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

namespace BoardEdit {

// What the editing reads of the displayed period.
struct Geometry {
    double dayWidth = 0;          // twips of one day column
    float slotsPerDay = 2;        // subdivisions of a day column in the date header
    int snapMinutes = 30;
    int periodKind = 4;           // Board::PeriodKindIndex
    QDate firstDay;
    Board::BoardWorkingHours hours;

    double hoursPerDay() const { return hours.scaleHours(); }
    double slotWidth() const { return slotsPerDay > 0 ? dayWidth / slotsPerDay : dayWidth; }
    // The monthly kinds and above move by whole days.
    bool longPeriod() const { return periodKind >= 4; }
    // Whole days: the last three kinds, or a number of days shown with one slot a day.
    bool wholeDayTimes() const;
    // Half days: the monthly kinds, or a number of days shown with two slots a day.
    bool halfDayTimes() const;
};

enum TimeMode { StartTime = 1, EndTime = 2 };

// The time of day at x, snapped, with the substitutions of the period shown.
QString XToTime(double x, int mode, const Geometry &g);
// The day at x: the first day plus the whole day columns left of x.
QDate XToDate(double x, const Geometry &g);

// A point of the board in time: a day and its minutes from midnight (0 to 1440, 1440 being
// the end of the day, shown "24:00").
struct DayTime {
    QDate date;
    int minutes = 0;
    QString dateText() const;
    QString timeText() const;
    // The stored form: the end of a day is the next day at 00:00.
    QDateTime toDateTime() const;
    bool operator<(const DayTime &o) const { return date != o.date ? date < o.date : minutes < o.minutes; }
    bool operator==(const DayTime &o) const { return date == o.date && minutes == o.minutes; }
};
// "hh:mm" as minutes ("24:00" is 1440); -1 when the text is no time.
int minutesOf(const QString &time);
// A day and its "hh:mm" time as read from the grid.
DayTime dayTime(const QString &date, const QString &time);

// --- The bar under a point ----------------------------------------------------------------------

// The first grid row in [begin, end) whose drawn rectangle holds (x, y), bounds included; -1
// when none.
int hitTest(const BoardData::TabPlanning &grid, double x, double y, int begin, int end);

// --- Moving a bar ------------------------------------------------------------------------------------

struct Shift {
    DayTime start, end;
    double boxLeft = 0;        // where the drag box goes
};
// The bar moved by dx from its press, snapped to the period's grid: whole days in the long
// periods, else steps of snapMinutes of working time, a side that leaves the working day
// going on with the next or the previous day.
Shift moveShift(double dx, double originLeft, const DayTime &start, const DayTime &end, const Geometry &g);
// A release this close to the press (a tenth of a slot, horizontally) is a click, no move.
bool isClick(double pressX, double x, const Geometry &g);

// --- Stretching an edge ---------------------------------------------------------------------------

struct Edge {
    bool valid = false;        // false: the edge met or passed the other one (box kept as it was)
    double left = 0, right = 0; // the new extent of the box
    DayTime at;                // the new start or end
};
// The new start (edge 0) or end (edge 1) for a cursor at x; atRelease drops the steps of the
// long periods as the release writes it.
Edge stretchEdge(int edge, double x, double startGuideX, double endGuideX, const DayTime &start, const DayTime &end,
                 bool atRelease, const Geometry &g);

// --- Creating -----------------------------------------------------------------------------------------

struct Range {
    double x1 = 0, x2 = 0;     // ordered
    double boxLeft = 0, boxWidth = 0;
    QDate startDate, endDate;
    QString startTime, endTime;
};
// The range dragged from originLeft (the pressed slot's left) to x: to the right it ends with
// the slot under x, to the left it begins with it.
Range creationRange(double originLeft, double x, const Geometry &g);
// The range of width w from originLeft (the drop's own width rules).
Range rangeOf(double x1, double x2, const Geometry &g);

// --- Selection band ------------------------------------------------------------------------------------

// Whether a band touches a bar's box, bounds included.
bool bandTouches(double x1, double x2, double y1, double y2, double l, double r, double t, double b);

// --- Bar menus ---------------------------------------------------------------------------------------

struct MenuItems {
    bool modify = true, lock = true, remove = true;
};
// The items of the bar menu: leave bars follow the leave rights, other persons' bars the
// others' rights, and the automatic locking of past tasks keeps lock and delete from users.
MenuItems barMenuItems(bool leave, bool own, const std::array<bool, 3> &leaveRights,
                       const std::array<bool, 3> &othersRights, bool pastLocking);

} // namespace BoardEdit
