#include "planning/view/boardlayout.h"
#include "planning/view/boardhours.h"

#include <QHash>
#include <algorithm>
#include <cmath>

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
// Positions in days: the day offset plus the fraction of the working day.
float position(const QDate &first, const QDate &d, const QString &t, const BoardWorkingHours &hours)
{
    return float(first.daysTo(d)) + dayFraction(t, hours);
}

bool overlap(float x1, float x2, float ox1, float ox2)
{
    return (ox1 < x1 && x1 < ox2) || (x1 <= ox1 && x2 >= ox2) || (ox1 < x2 && x2 < ox2);
}

void closeRun(QVector<BarPlacement> &out, int begin, int end)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (int b = begin; b < end; ++b) {
            if (!out[b].placed)
                continue;
            const int v = out[b].maxLane;
            for (int r : out[b].overlaps)
                if (out[r].maxLane < v) { out[r].maxLane = v; changed = true; }
        }
    }
}
}

QVector<BarPlacement> placeBars(const QVector<BarTimes> &bars, const QDate &first, int displayedDays,
                                const BoardWorkingHours &hours)
{
    QVector<BarPlacement> out(bars.size());
    const int days = qMax(1, displayedDays);
    const QDate last = first.addDays(days - 1);
    // Earlier placed bars of the run by the day columns they touch: two bars that overlap
    // share at least one column, so each bar is tested against its neighbours only.
    QVector<QVector<int>> columns(days + 1);
    QVector<int> seen(bars.size(), -1);
    auto column = [days](float x) { return qBound(0, int(std::floor(x)), days); };
    for (const RowRun &run : rowRuns(bars)) {
        for (auto &c : columns)
            c.clear();
        for (int k = run.begin; k < run.end; ++k) {
            const BarTimes &b = bars[k];
            BarPlacement &p = out[k];
            p.rawStart = position(first, b.startDay, b.startTime, hours);
            p.rawEnd = position(first, b.endDay, b.endTime, hours);
            if (!b.startDay.isValid() || !b.endDay.isValid() || !inPeriod(b.startDay, b.endDay, first, last))
                continue;
            QDate sd = b.startDay, ed = b.endDay;
            QString st = b.startTime, et = b.endTime;
            if (sd < first) { sd = first; st = hours.HorDeb; p.cutStart = true; }
            if (ed > last) { ed = last; et = hours.HorFin; p.cutEnd = true; }
            float x1 = position(first, sd, st, hours), x2 = position(first, ed, et, hours);
            if (x1 > x2) std::swap(x1, x2);
            p.x1 = x1; p.x2 = x2;
            p.placed = true;

            // The earlier placed bars it may overlap, in grid order.
            QVector<int> candidates;
            const int c1 = column(x1), c2 = column(x2);
            for (int c = c1; c <= c2; ++c)
                for (int j : columns[c])
                    if (seen[j] != k) { seen[j] = k; candidates.append(j); }
            std::sort(candidates.begin(), candidates.end());

            QVector<int> taken;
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
                columns[c].append(k);
        }
        closeRun(out, run.begin, run.end);
    }
    return out;
}

} // namespace Board
