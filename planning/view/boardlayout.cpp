#include "planning/view/boardlayout.h"
#include "planning/view/boardhours.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Board {

LayoutResult computeLayout(const LayoutInput &in)
{
    LayoutResult r;
    const double margin = in.filterLeft;
    r.filterWidth = in.innerWidth - 2 * margin;
    const double affTop = in.filterVisible ? in.filterTop + in.filterHeight : 0;
    r.picAff = QRectF(margin, affTop, in.innerWidth - 2 * margin, in.innerHeight - affTop - in.statusHeight);
    const double w = r.picAff.width(), h = r.picAff.height();
    const double leftW = w * in.largMaxRess / 100.0;
    r.picGauche = QRectF(0, 0, leftW, HeaderHeight);
    r.picDates = QRectF(leftW, 0, w - leftW, HeaderHeight);
    r.picRessource = QRectF(0, HeaderHeight, leftW, h - HeaderHeight);
    r.scrollVisible = in.rowCount >= in.nbRessMax;
    const double sw = r.scrollVisible ? in.scrollWidth : 0;
    r.scroll = QRectF(w - in.scrollWidth, HeaderHeight, in.scrollWidth, h - HeaderHeight);
    r.picDetail = QRectF(leftW, HeaderHeight, w - leftW - sw, h - HeaderHeight);
    r.picDates.setWidth(r.picDetail.width());
    return r;
}

double rowBandHeight(double boardHeight, int rows, int nbRessMax, double maxHeight)
{
    const int cap = nbRessMax > 0 ? nbRessMax : 20;
    if (rows <= 0)
        return boardHeight / cap;
    double h = rows >= cap ? boardHeight / cap : boardHeight / rows;
    return h > maxHeight ? maxHeight : h;
}

float hoursOf(int hour, int minute) { return float(double(hour) + double(minute) / 60.0); }

float hoursOfText(const QString &time)
{
    bool ok = false;
    const float h = HoursBetween(QStringLiteral("00:00"), time, &ok);
    return ok ? h : std::numeric_limits<float>::quiet_NaN();
}

float dayFraction(const QString &time, const BoardWorkingHours &hours)
{
    float f = HoursBetween(hours.HorDeb, time) / hours.scaleHours();
    return f < 0 ? 0.0f : f > 1 ? 1.0f : f;
}

float dayFraction(float time, const BoardWorkingHours &hours)
{
    // As HoursBetween(HorDeb, time): a time that is not one counts as the start of the day.
    const float start = hoursOfText(hours.HorDeb);
    const float between = std::isnan(time) || std::isnan(start) ? 0.0f : time - start;
    float f = between / hours.scaleHours();
    return f < 0 ? 0.0f : f > 1 ? 1.0f : f;
}

bool inPeriod(const QDate &sd, const QDate &ed, const QDate &first, const QDate &last)
{
    return (sd >= first || ed >= first) && (sd <= last || ed < last);
}

QVector<RowRun> rowRuns(const QVector<BarTimes> &bars)
{
    QVector<RowRun> runs;
    for (int k = 0; k < bars.size(); ++k) {
        if (runs.isEmpty() || runs.last().key != bars[k].rowKey)
            runs.append({bars[k].rowKey, k, k + 1});
        else
            runs.last().end = k + 1;
    }
    return runs;
}

namespace {
// Positions in days: the day offset plus the fraction of the working day.
float position(const QDate &first, const QDate &d, float t, const BoardWorkingHours &hours)
{
    return float(first.daysTo(d)) + dayFraction(t, hours);
}

bool overlap(float x1, float x2, float ox1, float ox2)
{
    return (ox1 < x1 && x1 < ox2) || (x1 <= ox1 && x2 >= ox2) || (ox1 < x2 && x2 < ox2);
}

int findRoot(QVector<int> &parent, int i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Every bar of an overlap group takes the highest lane of the group: the bars linked by
// overlaps, directly or through others (what raising along the overlap lists until nothing
// changes gives).
void closeRun(QVector<BarPlacement> &out, int begin, int end, QVector<int> &parent)
{
    for (int b = begin; b < end; ++b)
        parent[b] = b;
    for (int b = begin; b < end; ++b) {
        if (!out[b].placed)
            continue;
        for (int r : out[b].overlaps) {
            const int x = findRoot(parent, b), y = findRoot(parent, r);
            if (x != y)
                parent[qMax(x, y)] = qMin(x, y);
        }
    }
    for (int b = begin; b < end; ++b)
        if (out[b].placed) {
            const int root = findRoot(parent, b);
            out[root].maxLane = qMax(out[root].maxLane, out[b].maxLane);
        }
    for (int b = begin; b < end; ++b)
        if (out[b].placed)
            out[b].maxLane = out[findRoot(parent, b)].maxLane;
}
} // namespace

QVector<BarPlacement> placeBars(const QVector<BarTimes> &bars, const QDate &first, int displayedDays,
                                const BoardWorkingHours &hours)
{
    QVector<BarPlacement> out(bars.size());
    const int days = qMax(1, displayedDays);
    const QDate last = first.addDays(days - 1);
    const float startOfDay = hoursOfText(hours.HorDeb), endOfDay = hoursOfText(hours.HorFin);
    // Earlier placed bars of the run by the slices of day they touch: two bars that overlap
    // share at least one slice, so each bar is tested against its neighbours only.
    const int perDay = days <= 62 ? 8 : 1;
    const int slotCount = days * perDay;
    QVector<QVector<int>> buckets(slotCount + 1);
    QVector<int> seen(bars.size(), -1), parent(bars.size());
    QVector<int> candidates, taken;
    auto bucket = [slotCount, perDay](float x) { return qBound(0, int(std::floor(x * perDay)), slotCount); };
    for (const RowRun &run : rowRuns(bars)) {
        for (auto &c : buckets)
            c.clear();
        for (int k = run.begin; k < run.end; ++k) {
            const BarTimes &b = bars[k];
            BarPlacement &p = out[k];
            p.rawStart = position(first, b.startDay, b.startHours, hours);
            p.rawEnd = position(first, b.endDay, b.endHours, hours);
            if (!b.startDay.isValid() || !b.endDay.isValid() || !inPeriod(b.startDay, b.endDay, first, last))
                continue;
            QDate sd = b.startDay, ed = b.endDay;
            float st = b.startHours, et = b.endHours;
            if (sd < first) { sd = first; st = startOfDay; p.cutStart = true; }
            if (ed > last) { ed = last; et = endOfDay; p.cutEnd = true; }
            float x1 = position(first, sd, st, hours), x2 = position(first, ed, et, hours);
            if (x1 > x2) std::swap(x1, x2);
            p.x1 = x1; p.x2 = x2;
            p.placed = true;

            // The earlier placed bars it may overlap, in grid order.
            candidates.clear();
            const int c1 = bucket(x1), c2 = bucket(x2);
            for (int c = c1; c <= c2; ++c)
                for (int j : buckets[c])
                    if (seen[j] != k) { seen[j] = k; candidates.append(j); }
            std::sort(candidates.begin(), candidates.end());

            taken.clear();
            int highest = 0;
            for (int j : candidates) {
                if (!overlap(x1, x2, out[j].x1, out[j].x2))
                    continue;
                taken.append(out[j].lane);
                highest = qMax(highest, out[j].lane);
                p.overlaps.append(j);
                out[j].overlaps.append(k);
            }
            int lane = 0;
            if (!taken.isEmpty()) {
                std::sort(taken.begin(), taken.end());
                while (lane < 99999 && std::binary_search(taken.begin(), taken.end(), lane))
                    ++lane;
            }
            p.lane = lane;
            p.maxLane = qMax(highest, lane);
            for (int j : p.overlaps)
                if (out[j].maxLane < lane) out[j].maxLane = lane;
            for (int c = c1; c <= c2; ++c)
                buckets[c].append(k);
        }
        closeRun(out, run.begin, run.end, parent);
    }
    return out;
}

QVector<BarTimes> barTimes(const BoardData::TabPlanning &grid)
{
    QVector<BarTimes> times;
    times.reserve(grid.rowCount());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const BoardData::BoardBar &b : grid.bars()) {
        const QTime st = b.start.time(), et = b.end.time();
        const bool midnightEnd = b.end.isValid() && et == QTime(0, 0);
        times.append(BarTimes(b.rowKey, b.start.date(), b.start.isValid() ? hoursOf(st.hour(), st.minute()) : nan,
                              b.shownEndDate(), midnightEnd ? 24.0f : b.end.isValid() ? hoursOf(et.hour(), et.minute()) : nan));
    }
    return times;
}

} // namespace Board
