#include "planning/view/boardlayout.h"
#include "planning/view/boardhours.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
// dayFraction(float, hours) with the start and length of the working day read once.
struct DayScale {
    float start, scale;
    explicit DayScale(const BoardWorkingHours &hours) : start(hoursOfText(hours.HorDeb)), scale(hours.scaleHours()) {}
    float fraction(float time) const
    {
        const float between = std::isnan(time) || std::isnan(start) ? 0.0f : time - start;
        float f = between / scale;
        return f < 0 ? 0.0f : f > 1 ? 1.0f : f;
    }
};

// Positions in days: the day offset plus the fraction of the working day.
float position(const QDate &first, const QDate &d, float t, const DayScale &day)
{
    return float(first.daysTo(d)) + day.fraction(t);
}

bool overlap(float x1, float x2, float ox1, float ox2)
{
    return (ox1 < x1 && x1 < ox2) || (x1 <= ox1 && x2 >= ox2) || (ox1 < x2 && x2 < ox2);
}

int findRoot(std::vector<int> &parent, int i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}
} // namespace

float dayFraction(float time, const BoardWorkingHours &hours)
{
    // As HoursBetween(HorDeb, time): a time that is not one counts as the start of the day.
    return DayScale(hours).fraction(time);
}

BarPlacements placeBars(const QVector<BarTimes> &bars, const QDate &first, int displayedDays,
                        const BoardWorkingHours &hours)
{
    const int n = int(bars.size());
    BarPlacements placements;
    placements.bars = QVector<BarPlacement>(n); // exactly n (a resize would round up)
    placements.runs = rowRuns(bars);
    BarPlacement *out = placements.bars.data();
    const int days = qMax(1, displayedDays);
    const QDate last = first.addDays(days - 1);
    const float startOfDay = hoursOfText(hours.HorDeb), endOfDay = hoursOfText(hours.HorFin);
    const DayScale day(hours);
    // Earlier placed bars of the run by the slices of day they touch: two bars that overlap
    // share at least one slice, so each bar is tested against its neighbours only.
    const int perDay = days <= 62 ? 8 : 1;
    const int slotCount = days * perDay;
    std::vector<std::vector<int>> buckets(size_t(slotCount) + 1);
    std::vector<int> used;                          // buckets filled in this run
    const size_t count = size_t(n);
    std::vector<int> seen(count, -1), parent(count, 0), groupMax(count, -1);
    std::vector<int> hits;
    std::vector<char> taken;
    auto bucket = [slotCount, perDay](float x) { return qBound(0, int(std::floor(x * perDay)), slotCount); };
    for (const RowRun &run : placements.runs) {
        for (int c : used)
            buckets[size_t(c)].clear();
        used.clear();
        for (int k = run.begin; k < run.end; ++k) {
            const BarTimes &b = bars[k];
            BarPlacement &p = out[k];
            p.rawStart = position(first, b.startDay, b.startHours, day);
            p.rawEnd = position(first, b.endDay, b.endHours, day);
            if (!b.startDay.isValid() || !b.endDay.isValid() || !inPeriod(b.startDay, b.endDay, first, last))
                continue;
            QDate sd = b.startDay, ed = b.endDay;
            float st = b.startHours, et = b.endHours;
            if (sd < first) { sd = first; st = startOfDay; p.cutStart = true; }
            if (ed > last) { ed = last; et = endOfDay; p.cutEnd = true; }
            float x1 = position(first, sd, st, day), x2 = position(first, ed, et, day);
            if (x1 > x2) std::swap(x1, x2);
            p.x1 = x1; p.x2 = x2;
            p.placed = true;
            parent[size_t(k)] = k;

            // The earlier placed bars it overlaps, in any order.
            hits.clear();
            const int c1 = bucket(x1), c2 = bucket(x2);
            for (int c = c1; c <= c2; ++c)
                for (int j : buckets[size_t(c)])
                    if (seen[size_t(j)] != k) {
                        seen[size_t(j)] = k;
                        if (overlap(x1, x2, out[j].x1, out[j].x2))
                            hits.push_back(j);
                    }

            // The lowest lane that no overlapping earlier bar holds (at most their number);
            // the bars linked by overlaps, directly or through others, form one group.
            taken.assign(hits.size() + 1, 0);
            for (int j : hits) {
                if (size_t(out[j].lane) < taken.size())
                    taken[size_t(out[j].lane)] = 1;
                const int x = findRoot(parent, j), y = findRoot(parent, k);
                if (x != y)
                    parent[size_t(qMax(x, y))] = qMin(x, y);
            }
            int lane = 0;
            while (lane < 99999 && taken[size_t(lane)])
                ++lane;
            p.lane = lane;
            for (int c = c1; c <= c2; ++c) {
                if (buckets[size_t(c)].empty())
                    used.push_back(c);
                buckets[size_t(c)].push_back(k);
            }
        }

        // Every bar of a group takes the highest lane of the group.
        for (int k = run.begin; k < run.end; ++k)
            if (out[k].placed) {
                int &g = groupMax[size_t(findRoot(parent, k))];
                g = qMax(g, out[k].lane);
            }
        for (int k = run.begin; k < run.end; ++k)
            if (out[k].placed)
                out[k].maxLane = groupMax[size_t(findRoot(parent, k))];
    }
    return placements;
}

QVector<int> BarPlacements::overlaps(int k) const
{
    QVector<int> out;
    if (k < 0 || k >= bars.size() || !bars[k].placed)
        return out;
    const auto run = std::upper_bound(runs.cbegin(), runs.cend(), k, [](int row, const RowRun &r) { return row < r.begin; });
    if (run == runs.cbegin())
        return out;
    const RowRun &r = *(run - 1);
    const BarPlacement &p = bars[k];
    // The scan tests each bar against the earlier placed ones when it is placed.
    for (int j = r.begin; j < r.end; ++j) {
        const BarPlacement &o = bars[j];
        if (j != k && o.placed && (j < k ? overlap(p.x1, p.x2, o.x1, o.x2) : overlap(o.x1, o.x2, p.x1, p.x2)))
            out.append(j);
    }
    return out;
}

QVector<BarTimes> barTimes(const BoardData::TabPlanning &grid)
{
    QVector<BarTimes> times;
    times.reserve(grid.rowCount());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Minutes of the day, read once from each time.
    auto hours = [](const QTime &t) {
        const int minutes = t.msecsSinceStartOfDay() / 60000;
        return hoursOf(minutes / 60, minutes % 60);
    };
    for (const BoardData::BoardBar &b : grid.bars()) {
        const float st = b.start.isValid() ? hours(b.start.time()) : nan;
        QDate ed = b.end.date();
        float et = nan;
        if (b.end.isValid()) {
            const QTime t = b.end.time();
            if (t.msecsSinceStartOfDay() == 0) { ed = ed.addDays(-1); et = 24.0f; }   // shown as 24:00 the day before
            else et = hours(t);
        }
        times.append(BarTimes(b.rowKey, b.start.date(), st, ed, et));
    }
    return times;
}

} // namespace Board
