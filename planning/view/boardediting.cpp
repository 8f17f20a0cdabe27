/*
 * Converts between pixels on the planning board and days and times, for clicking, moving,
 * stretching and creating bars. A horizontal distance is split into day columns and a remainder,
 * and the remainder is scaled by the working hours of a day and snapped to the step. A time that
 * lands on a day boundary goes to the side that fits its role: a start opens a day, an end closes
 * one. The functions keep no state; their input is the geometry and the arguments.
 */
#include "planning/view/boardediting.h"
#include "planning/view/periodkinds.h"
#include "core/helpers/boardsettings.h"
#include "core/helpers/clocktime.h"

#include <cmath>

namespace BoardEdit {

namespace {

// Int of the original: the whole number at or below v, also for negative values.
double intOf(double v) { return std::floor(v); }

QString twoDigits(int v) { return (QStringLiteral("00") + QString::number(v)).right(2); }

int snapOf(const Geometry &g) { return g.snapMinutes > 0 ? g.snapMinutes : 30; }
double widthOf(const Geometry &g) { return g.dayWidth > 0 ? g.dayWidth : 1; }

// A day and a number of minutes that may leave it, brought back into 0 .. 1440.
DayTime normalised(const QDate &day, int minutes)
{
    // 1440 is kept so that 24:00 can stand as the end of a day: 1500 becomes 01:00 the next day,
    // -30 becomes 23:30 the day before.
    DayTime t{day, minutes};
    while (t.minutes < 0) {
        t.minutes += 1440;
        t.date = t.date.addDays(-1);
    }
    while (t.minutes > 1440) {
        t.minutes -= 1440;
        t.date = t.date.addDays(1);
    }
    return t;
}

} // namespace

bool Geometry::wholeDayTimes() const
{
    using namespace Board;
    return periodKind == KindQuarter || periodKind == KindHalfYear || periodKind == KindYear
           || (periodKind == KindNbDays && slotsPerDay == 1.0f);
}

bool Geometry::halfDayTimes() const
{
    using namespace Board;
    return periodKind == KindMonth || periodKind == KindTwoMonths || (periodKind == KindNbDays && slotsPerDay == 2.0f);
}

QString XToTime(double x, int mode, const Geometry &g)
{
    const Board::BoardWorkingHours &h = g.hours;
    const int S = snapOf(g);
    // Offset of the day start, its minutes snapped.
    const int h0 = h.HorDeb.left(2).toInt();
    const int m0 = h.HorDeb.mid(3, 2).toInt();
    const double m0s = intOf(m0 / double(S) + 0.5) * S;
    const double base = h0 + m0s / 60.0;
    // Fraction of the day column, in working hours.
    const double q = x / widthOf(g);
    const double f = q - intOf(q);
    const double w = f * g.hoursPerDay();
    // Snapped to the step.
    const double hours = intOf(w);
    // Rounded to a whole minute first, so that a floating-point 14.9999 counts as 15 and snaps up
    // to 30 instead of down to 0.
    const double m = double(Board::roundHalfEven((w - intOf(w)) * 60));
    const double ms = intOf(m / S + 0.5) * S;
    double t = base + hours + ms / 60.0;
    if (t <= 0)
        t = 0;
    int hh = int(intOf(t));
    // Minutes rounded half-up to two decimals, the decimals then cut off.
    int mm = int(intOf(intOf((t - hh) * 60 * 100 + 0.5) / 100));
    if (mm >= 60) {
        hh += 1;
        mm -= 60;
    }
    QString r = twoDigits(hh) + QLatin1Char(':') + twoDigits(mm);
    // A column edge is one day's end and the next day's start, and computes as the day start. The
    // mode decides: an end reads as HorFin there, a start as HorDeb.
    if (mode == EndTime) {
        if (r == h.HorDeb)
            r = h.HorFin;
    } else if (r == h.HorFin) {
        r = h.HorDeb;
    }
    if (g.wholeDayTimes()) {
        if (r == h.HorDeb)
            r = h.HorDMatAnn;
        if (r == h.HorFin)
            r = h.HorFApAnn;
    } else if (g.halfDayTimes()) {
        if (r == h.HorDeb)
            r = h.HorDMatMens;
        else if (r == h.HorFin)
            r = h.HorFApMens;
        else
            r = mode == EndTime ? h.HorFMatMens : h.HorDApMens;
    }
    return r;
}

QDate XToDate(double x, const Geometry &g)
{
    // Floors rather than truncates, so x = -1 gives the day before firstDay.
    return g.firstDay.addDays(qint64(intOf(x / widthOf(g))));
}

QString DayTime::dateText() const { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString DayTime::timeText() const { return twoDigits(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60); }

QDateTime DayTime::toDateTime() const
{
    // 24:00 is not a valid clock time in Qt, so it becomes 00:00 of the next day.
    if (minutes >= 1440)
        return ClockTime::at(date.addDays(minutes / 1440), (minutes % 1440) * 60);
    return ClockTime::at(date, qMax(0, minutes) * 60);
}

// Gives -1 for anything but a five-character hh:mm: "08:30" is 510 and "24:00" is 1440, while
// "8:30" and "24:30" are refused. The callers replace -1 by 0 or 1440.
int minutesOf(const QString &time)
{
    const QString t = time.trimmed();
    if (t.size() != 5 || t.at(2) != QLatin1Char(':'))
        return -1;
    bool okH = false, okM = false;
    const int h = t.left(2).toInt(&okH), m = t.mid(3, 2).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 24 || m < 0 || m > 59 || (h == 24 && m != 0))
        return -1;
    return h * 60 + m;
}

DayTime dayTime(const QString &date, const QString &time)
{
    return {QDate::fromString(date.trimmed(), QStringLiteral("dd/MM/yyyy")), qMax(0, minutesOf(time))};
}

// --- Hit test ---------------------------------------------------------------------------------

int hitTest(const BoardData::TabPlanning &grid, double x, double y, int begin, int end)
{
    const int n = qMin(end, grid.rowCount());
    // The lowest index wins where bars overlap; borders count as inside.
    for (int k = qMax(0, begin); k < n; ++k) {
        const BoardData::BoardBar &b = grid.bar(k);
        if (b.left <= x && x <= b.right && b.top <= y && y <= b.bottom)
            return k;
    }
    return -1;
}

// --- Move ------------------------------------------------------------------------------------------

bool isClick(double pressX, double x, const Geometry &g)
{
    const double perDay = g.slotsPerDay > 0 ? g.slotsPerDay : 1;
    // The tolerance is a tenth of a slot: 100 pixels a day with 2 slots allows 5 pixels.
    return std::fabs(pressX - x) <= g.dayWidth / (10 * perDay);
}

Shift moveShift(double dx, double originLeft, const DayTime &start, const DayTime &end, const Geometry &g)
{
    const double W = widthOf(g), H = g.hoursPerDay();
    const int S = snapOf(g);
    // Below zero a partial day counts toward zero: -1.5 columns give -1, and the remaining half
    // column goes to the steps.
    double d = intOf(dx / W);
    if (d < 0)
        d += 1;
    Shift s;
    if (g.longPeriod()) {
        s.boxLeft = originLeft + d * W;
        s.start = {start.date.addDays(qint64(d)), start.minutes};
        s.end = {end.date.addDays(qint64(d)), end.minutes};
    } else {
        const int dayStart = qMax(0, minutesOf(g.hours.HorDeb));
        const int dayEnd = minutesOf(g.hours.HorFin) < 0 ? 1440 : minutesOf(g.hours.HorFin);
        auto steps = [&](double days) { return intOf((dx - days * W) / W * H * 60 / S); };
        const double k0 = steps(d);
        s.boxLeft = originLeft + d * W + k0 * W / H / (60.0 / S);
        auto side = [&](const DayTime &from) {
            double dd = d, k = k0;
            const double t = from.minutes + k * S;
            // Past closing time, one more day is counted and the steps are recounted, which makes
            // them negative. With 10-hour days from 08:00 to 18:00, a 16:00 start moved by 1 day
            // and 6 half-hour steps would reach 19:00; 2 days and -14 steps give 09:00, so the
            // closed hours are skipped.
            if (t >= dayEnd) {
                dd = d + 1;
                k = steps(dd);
            } else if (t <= dayStart) {
                // A start at 08:00 with no steps lands here too: a day less and 20 steps more give
                // 18:00, which the HorFin check below turns back into 08:00 of the right day.
                dd = d - 1;
                k = steps(dd);
            }
            return normalised(from.date.addDays(qint64(dd)), from.minutes + int(k) * S);
        };
        s.start = side(start);
        s.end = side(end);
    }
    // A start on the end of the day is the next day's start; an end on the start of the day
    // the previous day's end.
    if (s.start.timeText() == g.hours.HorFin) {
        s.start.date = s.start.date.addDays(1);
        s.start.minutes = qMax(0, minutesOf(g.hours.HorDeb));
    }
    if (s.end.timeText() == g.hours.HorDeb) {
        s.end.date = s.end.date.addDays(-1);
        s.end.minutes = minutesOf(g.hours.HorFin) < 0 ? 1440 : minutesOf(g.hours.HorFin);
    }
    return s;
}

// --- Stretch ---------------------------------------------------------------------------------------

Edge stretchEdge(int edge, double x, double startGuideX, double endGuideX, const DayTime &start, const DayTime &end,
                 bool atRelease, const Geometry &g)
{
    const double W = widthOf(g), H = g.hoursPerDay();
    const int S = snapOf(g);
    const bool whole = g.longPeriod();
    const int dayStart = qMax(0, minutesOf(g.hours.HorDeb));
    const int dayEnd = minutesOf(g.hours.HorFin) < 0 ? 1440 : minutesOf(g.hours.HorFin);
    Edge e;
    if (edge == 0) {
        // Counts one day past the pointer, so the steps are negative: 30 pixels right of the
        // guide, with 100-pixel days, gives D = 1 and M = -14. An 08:00 start then falls below the
        // day start and is recounted as D = 0 and M = 6, which is 11:00.
        double D = intOf((x - startGuideX) / W) + 1;
        auto stepsAt = [&](double days) { return whole ? 0.0 : intOf((x - startGuideX - days * W) / W * H * 60 / S); };
        double M = stepsAt(D);
        e.left = startGuideX + D * W + (whole ? 0.0 : (M * W / H) / (60.0 / S));
        e.right = endGuideX;
        // No width is left: left and right are filled in, but the function returns before valid is
        // set to true.
        if (e.right - e.left <= 0)
            return e;
        const double D0 = D;
        const double t = start.minutes + M * S;
        if (t > dayEnd) {
            D = D0 + 1;
            M = stepsAt(D);
        } else if (t <= dayStart) {
            D = D0 - 1;
            M = stepsAt(D);
        }
        if (atRelease && whole)
            M = 0;
        e.at = normalised(start.date.addDays(qint64(D)), start.minutes + int(M) * S);
        if (e.at.timeText() == g.hours.HorFin) {
            e.at.minutes = dayStart;
            e.at.date = e.at.date.addDays(1);
        }
    } else {
        double D = intOf((x - endGuideX) / W);
        if (D < 0)
            D += 1;
        auto stepsAt = [&](double days) { return whole ? 0.0 : intOf((x - endGuideX - days * W) / W * H * 60 / S); };
        double M = stepsAt(D);
        if (M < 0)
            M += 1;
        e.right = endGuideX + D * W + (whole ? 0.0 : (M * W / H) / (60.0 / S));
        e.left = startGuideX;
        if (e.right - e.left <= 0)
            return e;
        const double D0 = D;
        const double t = end.minutes + M * S;
        // An end exactly at closing time stays on its day. 16:00 plus 6 steps is 19:00, so D goes
        // from 0 to 1, M becomes -14 and the end is 09:00 the next day.
        if (t > dayEnd) {
            D = D0 + 1;
            M = stepsAt(D);
        } else if (t <= dayStart) {
            D = D0 - 1;
            M = stepsAt(D);
        }
        if (atRelease && whole)
            M = 0;
        e.at = normalised(end.date.addDays(qint64(D)), end.minutes + int(M) * S);
        if (e.at.timeText() == g.hours.HorDeb) {
            e.at.minutes = dayEnd;
            e.at.date = e.at.date.addDays(-1);
        }
    }
    e.valid = true;
    return e;
}

// --- Creation ----------------------------------------------------------------------------------------

Range rangeOf(double x1, double x2, const Geometry &g)
{
    Range r;
    r.x1 = qMin(x1, x2);
    r.x2 = qMax(x1, x2);
    const double W = widthOf(g);
    // One pixel inward keeps both days inside the box: with 100-pixel days, a box from 100 to 200
    // starts and ends on day 1, where x2 itself would already give day 2.
    r.startDate = g.firstDay.addDays(qint64(intOf((r.x1 + 1) / W)));
    r.endDate = g.firstDay.addDays(qint64(intOf((r.x2 - 1) / W)));
    r.startTime = XToTime(r.x1, StartTime, g);
    r.endTime = XToTime(r.x2, EndTime, g);
    r.boxLeft = r.x1;
    r.boxWidth = r.x2 - r.x1;
    return r;
}

Range creationRange(double originLeft, double x, const Geometry &g)
{
    const double s = g.slotWidth() > 0 ? g.slotWidth() : 1;
    if (x < 0)
        x = 0;
    // Covers the slot under the pointer in full on either side: with s = 50 and originLeft = 100,
    // x = 130 gives 100 to 150, and x = 70 gives w = -50, which rangeOf reorders into 50 to 100.
    const double w = x >= originLeft ? intOf((x + s) / s) * s - originLeft : intOf(x / s) * s - originLeft;
    return rangeOf(originLeft, originLeft + w, g);
}

// --- Selection band -------------------------------------------------------------------------------------

bool bandTouches(double x1, double x2, double y1, double y2, double l, double r, double t, double b)
{
    // An axis overlaps when either band edge lies within the bar or the band spans it. The
    // spanning test needs x1 <= x2 and y1 <= y2 from the caller.
    const bool h = (l <= x1 && x1 <= r) || (x1 <= l && x2 >= r) || (l <= x2 && x2 <= r);
    const bool v = (t <= y1 && y1 <= b) || (y1 <= t && y2 >= b) || (t <= y2 && y2 <= b);
    return h && v;
}

// --- Menus ------------------------------------------------------------------------------------------------

MenuItems barMenuItems(bool leave, bool own, const std::array<bool, 3> &leaveRights,
                       const std::array<bool, 3> &othersRights, bool pastLocking)
{
    // Restrictions add up, so a leave bar that is not the user's own must pass both sets of
    // rights. Index 0 is not read here.
    MenuItems m;
    if (leave) {
        if (!leaveRights[1])
            m.modify = m.lock = false;
        if (!leaveRights[2])
            m.remove = false;
    }
    if (!own) {
        if (!othersRights[1])
            m.modify = m.lock = false;
        if (!othersRights[2])
            m.remove = false;
    }
    if (pastLocking)
        m.lock = m.remove = false;
    return m;
}

} // namespace BoardEdit
