#include "planning/view/boardlayout.h"
#include "planning/view/boardhours.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

// The positions of a run's placed bars cut into units: each distinct position is a unit and
// so is each stretch between two of them (position i is unit 2i, the stretch after it 2i + 1).
// A bar of some length holds the units strictly inside it and meets those from its start to
// its end; a bar of no length holds and meets the unit of its position. A bar overlaps an
// earlier one (overlap()) exactly when it meets a unit the earlier one holds.
struct Units {
    int meetLo = 0, meetHi = 0;
    int holdLo() const { return meetLo < meetHi ? meetLo + 1 : meetLo; }
    int holdHi() const { return meetLo < meetHi ? meetHi - 1 : meetHi; }
};

// The overlap groups of a run's bars so far, by the units their bars hold: the units of a
// group follow each other, and two groups hold none in common (a bar that met a unit of each
// joined them). Each held unit points towards its group's first found unit, which keeps the
// group's last unit and its highest lane.
class Groups {
public:
    void reset(int units)
    {
        m_up.assign(size_t(units), -1);
        m_last.resize(size_t(units));
        m_highest.resize(size_t(units));
    }
    // Joins a bar of the given lane to the groups it meets, and holds its units.
    void join(const Units &u, int lane)
    {
        int group = -1;
        auto merge = [&](int g) {
            if (group < 0) {
                group = g;
                return;
            }
            m_up[size_t(g)] = group;
            m_last[size_t(group)] = qMax(m_last[size_t(group)], m_last[size_t(g)]);
            m_highest[size_t(group)] = qMax(m_highest[size_t(group)], m_highest[size_t(g)]);
        };
        const int holdLo = u.holdLo(), holdHi = u.holdHi();
        // Each unit is walked once while free; a group is passed over in one step.
        for (int unit = u.meetLo; unit <= u.meetHi;) {
            if (m_up[size_t(unit)] < 0) {
                if (unit >= holdLo && unit <= holdHi) {
                    m_up[size_t(unit)] = unit;
                    m_last[size_t(unit)] = unit;
                    m_highest[size_t(unit)] = lane;
                    merge(unit);
                }
                ++unit;
                continue;
            }
            const int g = of(unit), next = m_last[size_t(g)] + 1;
            merge(g);
            unit = next;
        }
        m_highest[size_t(group)] = qMax(m_highest[size_t(group)], lane);
    }
    // The highest lane of the group holding a unit.
    int highest(int unit) { return m_highest[size_t(of(unit))]; }

private:
    int of(int unit)
    {
        while (m_up[size_t(unit)] != unit) {
            m_up[size_t(unit)] = m_up[size_t(m_up[size_t(unit)])];
            unit = m_up[size_t(unit)];
        }
        return unit;
    }
    std::vector<int> m_up, m_last, m_highest;
};

// A placed bar's start (bar) or end (~bar), by the bits of its position, which order as the
// positions do (none is negative) and are equal when they are.
struct BarEnd {
    quint32 key;
    int bar;
};
quint32 positionKey(float x)
{
    quint32 bits;
    const float x0 = x + 0.0f; // -0 as 0
    std::memcpy(&bits, &x0, sizeof bits);
    return bits;
}

// Sorts the n ends of a run by position, into `ends` or `spare` (the one returned): a long run
// a byte of their keys at a time (the bytes that all its ends share skipped), in time linear
// in its ends.
BarEnd *sortEnds(BarEnd *ends, size_t n, BarEnd *spare)
{
    if (n < 256) {
        std::sort(ends, ends + n, [](const BarEnd &a, const BarEnd &b) { return a.key < b.key; });
        return ends;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        std::array<quint32, 257> at{};
        for (size_t i = 0; i < n; ++i)
            ++at[((ends[i].key >> shift) & 255) + 1];
        if (std::find(at.begin(), at.end(), quint32(n)) != at.end())
            continue;
        for (size_t d = 1; d < at.size(); ++d)
            at[d] += at[d - 1];
        for (size_t i = 0; i < n; ++i)
            spare[at[(ends[i].key >> shift) & 255]++] = ends[i];
        std::swap(ends, spare);
    }
    return ends;
}

// The lanes that the placed bars of a run hold on its units, in trees over the units whose
// nodes keep the lanes of the bars that hold all the node's units (`all`) and of those that
// hold some of them (`any`). The first 64 lanes, which most rows never pass, are a full tree;
// every further 64 lanes a tree of only the nodes their bars reach, so that a row of bars
// stacked deep costs no more room than its bars.
class LaneTrees {
public:
    void reset(int units)
    {
        m_units = units;
        m_size = 1;
        while (m_size < units)
            m_size *= 2;
        m_first.resize(size_t(2 * m_size));
        std::memset(static_cast<void *>(m_first.data()), 0, m_first.size() * sizeof(Lanes));
        m_nodes.clear();
        m_roots.clear();
    }
    // The lowest lane that no bar holding a unit of [lo, hi] holds; `limit` at most.
    int lowestFree(int lo, int hi, int limit) const
    {
        for (int chunk = 0; chunk * 64 < limit; ++chunk) {
            const quint64 held = chunk == 0                      ? firstHeld(lo, hi)
                                 : chunk < int(m_roots.size()) ? heldIn(m_roots[size_t(chunk)], 0, m_units - 1, lo, hi)
                                                               : 0;
            if (held != ~quint64(0))
                return qMin(chunk * 64 + int(qCountTrailingZeroBits(~held)), limit);
        }
        return limit;
    }
    void hold(int lane, int lo, int hi)
    {
        const quint64 bit = quint64(1) << (lane % 64);
        if (lane < 64) {
            holdFirst(lo, hi, bit);
            return;
        }
        const size_t chunk = size_t(lane / 64);
        if (m_roots.size() <= chunk)
            m_roots.resize(chunk + 1, -1);
        m_roots[chunk] = mark(m_roots[chunk], 0, m_units - 1, lo, hi, bit);
    }

private:
    struct Lanes {
        quint64 all = 0, any = 0;
    };
    struct Node : Lanes {
        int left = -1, right = -1;
    };
    // The full tree, leaves from m_size: the nodes that cover [lo, hi] exactly, and above them
    // only nodes on the ways up from lo and hi.
    quint64 firstHeld(int lo, int hi) const
    {
        quint64 held = 0;
        int a = (lo + m_size) / 2, b = (hi + m_size) / 2;
        for (; a != b; a /= 2, b /= 2)
            held |= m_first[size_t(a)].all | m_first[size_t(b)].all;
        for (; a > 0; a /= 2)
            held |= m_first[size_t(a)].all;
        for (int l = lo + m_size, r = hi + m_size + 1; l < r; l /= 2, r /= 2) {
            if (l & 1)
                held |= m_first[size_t(l++)].any;
            if (r & 1)
                held |= m_first[size_t(--r)].any;
        }
        return held;
    }
    void holdFirst(int lo, int hi, quint64 bit)
    {
        for (int l = lo + m_size, r = hi + m_size + 1; l < r; l /= 2, r /= 2) {
            if (l & 1) {
                m_first[size_t(l)].all |= bit;
                m_first[size_t(l++)].any |= bit;
            }
            if (r & 1) {
                m_first[size_t(--r)].all |= bit;
                m_first[size_t(r)].any |= bit;
            }
        }
        int a = (lo + m_size) / 2, b = (hi + m_size) / 2;
        for (; a != b; a /= 2, b /= 2) {
            m_first[size_t(a)].any |= bit;
            m_first[size_t(b)].any |= bit;
        }
        for (; a > 0; a /= 2)
            m_first[size_t(a)].any |= bit;
    }

    quint64 heldIn(int node, int l, int r, int lo, int hi) const
    {
        if (node < 0)
            return 0;
        const Node &n = m_nodes[size_t(node)];
        if (lo <= l && r <= hi)
            return n.any;
        quint64 held = n.all;
        const int mid = l + (r - l) / 2;
        if (lo <= mid)
            held |= heldIn(n.left, l, mid, lo, hi);
        if (hi > mid && held != ~quint64(0))
            held |= heldIn(n.right, mid + 1, r, lo, hi);
        return held;
    }
    int mark(int node, int l, int r, int lo, int hi, quint64 bit)
    {
        if (node < 0) {
            node = int(m_nodes.size());
            m_nodes.emplace_back();
        }
        m_nodes[size_t(node)].any |= bit;
        if (lo <= l && r <= hi) {
            m_nodes[size_t(node)].all |= bit;
            return node;
        }
        const int mid = l + (r - l) / 2;
        if (lo <= mid) {
            const int child = mark(m_nodes[size_t(node)].left, l, mid, lo, hi, bit);
            m_nodes[size_t(node)].left = child;
        }
        if (hi > mid) {
            const int child = mark(m_nodes[size_t(node)].right, mid + 1, r, lo, hi, bit);
            m_nodes[size_t(node)].right = child;
        }
        return node;
    }

    int m_units = 1, m_size = 1;
    std::vector<Lanes> m_first; // the first 64 lanes: the children of i at 2i and 2i + 1
    std::vector<Node> m_nodes;
    std::vector<int> m_roots; // per 64 lanes from the second; -1 none
};
// The placing of one run after another: each bar in grid order takes the lowest lane that no
// earlier bar it overlaps holds (at most their number), and the bars linked by overlaps,
// directly or through others, form a group whose bars all take its highest lane. Done by the
// units of the run's positions (see Units) in time that grows with the bars and the log of
// their ends, however crowded the row.
class RunPlacer {
public:
    RunPlacer(BarPlacement *out, int bars) : m_out(out), m_units(size_t(bars)) {}
    // The placed bars of a run, in grid order, with their extents; then the run placed.
    void start(int bars)
    {
        if (m_ends.size() < size_t(2 * bars)) {
            m_ends.resize(size_t(2 * bars));
            m_spare.resize(size_t(2 * bars));
        }
        m_count = 0;
    }
    void add(int k, float x1, float x2)
    {
        m_ends[m_count++] = {positionKey(x1), k};
        m_ends[m_count++] = {positionKey(x2), ~k};
    }
    void place(const RowRun &run)
    {
        if (m_count == 0)
            return;
        const BarEnd *ends = sortEnds(m_ends.data(), m_count, m_spare.data());
        int unit = 0;
        for (size_t i = 0; i < m_count; ++i) {
            if (i > 0 && ends[i].key != ends[i - 1].key)
                unit += 2;
            if (ends[i].bar >= 0)
                m_units[size_t(ends[i].bar)].meetLo = unit;
            else
                m_units[size_t(~ends[i].bar)].meetHi = unit;
        }
        m_lanes.reset(unit + 1);
        m_groups.reset(unit + 1);
        for (int k = run.begin; k < run.end; ++k) {
            BarPlacement &p = m_out[k];
            if (!p.placed)
                continue;
            const Units &u = m_units[size_t(k)];
            p.lane = m_lanes.lowestFree(u.meetLo, u.meetHi, 99999);
            m_lanes.hold(p.lane, u.holdLo(), u.holdHi());
            m_groups.join(u, p.lane);
        }
        for (int k = run.begin; k < run.end; ++k)
            if (m_out[k].placed)
                m_out[k].maxLane = m_groups.highest(m_units[size_t(k)].holdLo());
    }

private:
    BarPlacement *m_out;
    std::vector<Units> m_units;
    std::vector<BarEnd> m_ends, m_spare;
    size_t m_count = 0;
    LaneTrees m_lanes;
    Groups m_groups;
};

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
    RunPlacer placer(out, n);
    for (const RowRun &run : placements.runs) {
        placer.start(run.end - run.begin);
        for (int k = run.begin; k < run.end; ++k) {
            const BarTimes &b = bars[k];
            BarPlacement &p = out[k];
            p.rawStart = position(first, b.startDay, b.startHours, day);
            p.rawEnd = position(first, b.endDay, b.endHours, day);
            if (!b.startDay.isValid() || !b.endDay.isValid() || !inPeriod(b.startDay, b.endDay, first, last))
                continue;
            p.cutStart = b.startDay < first;
            p.cutEnd = b.endDay > last;
            float x1 = p.cutStart ? position(first, first, startOfDay, day) : p.rawStart;
            float x2 = p.cutEnd ? position(first, last, endOfDay, day) : p.rawEnd;
            if (x1 > x2) std::swap(x1, x2);
            p.x1 = x1; p.x2 = x2;
            p.placed = true;
            placer.add(k, x1, x2);
        }
        placer.place(run);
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
