/*
 * Draws the planning page by page in page units, which SetPageUnits maps onto an image or a
 * printer, so that one DrawPage serves both. The caller loads DrawingData and calls place() first;
 * LayoutPage then gives the page's measures, and RenderPage or PrintPages runs the painter. Within
 * a page drawHeader comes first, because the day width and hour step it works out position the
 * columns, lines and bars of the rows. Drawing also writes positions back into the grid's bars, so
 * it changes DrawingData.
 */
#include "output/planningprint/pagedrawing.h"
#include "planning/view/boardview.h"
#include "core/sharedstate.h"

#include <QFontMetricsF>
#include <cmath>

namespace PlanningPrint {

using Board::colourFromLong;
using Board::roundHalfEven;

namespace {

const QColor Black(0, 0, 0);
// Row icons keep their natural size (16 pixels of a 96-dpi screen) in a band that holds it.
constexpr double kIconCap = 240;

QFont fontOf(const QString &family, int points, bool bold = false) { return Board::twipsFont(family, points, bold); }
double widthOf(const QFont &f, const QString &t) { return t.isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(t); }
double heightOf(const QFont &f) { return QFontMetricsF(f).height(); }

// Lowers a size one point at a time until the sample fits; stops below the floor
// (*floorReached then true).
template <class Fits> int fitSize(int size, int floor, Fits fits, bool *floorReached = nullptr)
{
    // The size is tested before the floor, so the result can be one below it: with a floor of 4,
    // size 3 is tried and returned whether it fits or not, and the flag is set only when it does
    // not fit. The flag is never cleared, so several calls can share one.
    while (!fits(size)) {
        if (size < floor) {
            if (floorReached)
                *floorReached = true;
            return size;
        }
        --size;
    }
    return size;
}

void box(QPainter &p, double x1, double y1, double x2, double y2, const QColor &outline, const QColor &fill)
{
    // A cosmetic pen stays one device pixel wide; otherwise the page scale would thin it to about
    // a fifteenth of a pixel in the HTML image.
    QPen pen(outline);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(fill);
    p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

void line(QPainter &p, double x1, double y1, double x2, double y2, const QColor &c)
{
    QPen pen(c);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// A text whose top is at y (the current position is the top of the line).
void textAt(QPainter &p, const QFont &f, double x, double y, const QString &t, const QColor &c)
{
    if (t.isEmpty())
        return;
    p.setFont(f);
    p.setPen(c);
    // drawText takes the baseline, so the ascent is added to the top of the line.
    p.drawText(QPointF(x, y + QFontMetricsF(f).ascent()), t);
}

// Centred in [x1, x2], but starting no further left than x1.
double centred(double x1, double x2, double w)
{
    // A text wider than the span overflows on the right only: between 100 and 200 with a width of
    // 140, x is 80 and becomes 100.
    const double x = (x1 + x2) / 2 - w / 2;
    return x < x1 ? x1 : x;
}

QString upperFirst(const QString &s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1); }

QColor colour(qint64 v) { return colourFromLong(qint32(v)); }

// What DrawPage takes over from the header, so that the day columns and hour lines of the rows
// meet the header's.
struct Header {
    int dayCount = 1;
    double dayWidth = 0;
    int hourLineStep = 2;
};

Header drawHeader(QPainter &p, const DrawingData &d, const PageGeometry &g, int page, int pageCount, const QDate &today)
{
    Header r;
    const Board::BoardDisplaySettings &s = d.display.settings;
    const QString family = s.DateFont;
    const QLocale loc = Board::boardLocale();
    const QDate start = d.in.DateDeb;
    const int N = d.dayCount();
    const double x0 = g.labelColumnWidth, H = g.headerHeight, T = g.titleBandHeight;
    const double W = (g.width - x0) / N;
    r.dayCount = N;
    r.dayWidth = W;
    // Takes the two leading hour digits: "08:30" gives 8.
    const int h0 = Board::BoardWorkingHours(d.hours).HorDeb.left(2).toInt();

    // Layout of the day band: how much of a day number fits in a column.
    const int probe = fitSize(g.printer ? 10 : 15, 4, [&](int z) { return widthOf(fontOf(family, z), QStringLiteral("00")) <= W; });
    // Mode 0 shows initial and number, mode 1 the initial alone, mode 2 no day band. In mode 2, E
    // raises the month and week bands from 0.3 to 0.5 of H, so that the two fill the header: with
    // H = 1500, E is 300 and each band 750.
    int mode = 0;
    double E = 0;
    if (N >= 7) {
        if (probe <= 6) {
            mode = 2;
            E = double(roundHalfEven(0.2 * H));
        } else if (probe <= 8) {
            mode = 1;
        }
    }

    // Title band: title, subtitle, page and date.
    if (T != 0) {
        const QFont plain = fontOf(family, 20), bold = fontOf(family, 20, true);
        const double tx = g.width / 2 - widthOf(plain, d.Lbl_Titre) / 2;
        const double ty = T / 2 - heightOf(plain) / 2;
        textAt(p, bold, tx, ty, d.Lbl_Titre, Black);
        if (!d.Lbl_Titre2.isEmpty()) {
            const QFont sub = fontOf(family, 14, true);
            textAt(p, sub, g.width / 2 - widthOf(sub, d.Lbl_Titre2) / 2, ty + heightOf(bold),
                   QLatin1Char('(') + d.Lbl_Titre2 + QLatin1Char(')'), Black);
        }
        const QFont small = fontOf(family, 8, true);
        textAt(p, small, 0, 0, QStringLiteral("Page : ") + QString::number(page) + QLatin1Char('/') + QString::number(pageCount), Black);
        textAt(p, small, 0, heightOf(small), QStringLiteral("Date : ") + today.toString(QStringLiteral("dd/MM/yyyy")), Black);
    }

    // Band 1: months.
    const double band = 0.3 * H + E;
    {
        const int z = fitSize(15, 4, [&](int z) { return heightOf(fontOf(family, z)) <= 0.3 * H; });
        const QFont f = fontOf(family, z);
        double s0 = 0;
        // Paints the month holding lastDay, from s0 to x2; s0 is counted from x0, while x2 is a
        // position on the page. For a period starting on 28 January the month changes at k = 4:
        // close(3, x0 + 4 * W) paints January and s0 moves to 4 * W.
        auto close = [&](int lastDay, double x2) {
            const QDate m = start.addDays(lastDay);
            const bool odd = m.month() % 2 == 1;
            box(p, x0 + s0, T, x2, T + band, Black, colourFromLong(odd ? s.MoisPair : s.MoisImPair));
            const QString label = Board::monthBandLabel(f, m, x2 - (x0 + s0));
            if (!label.isEmpty())
                textAt(p, f, centred(x0 + s0, x2, widthOf(f, label)), T, label, colourFromLong(odd ? s.TxtMoisPair : s.TxtMoisImPair));
        };
        for (int k = 1; k < N; ++k)
            if (start.addDays(k).month() != start.addDays(k - 1).month()) {
                close(k - 1, x0 + k * W);
                s0 = k * W;
            }
        // The loop closes a month only when the next one starts, so the last or only one is closed
        // here.
        close(N - 1, x0 + N * W);
    }

    const double y2 = T + band;
    const double y3 = y2 + band + 1;
    if (N >= 7) {
        // Band 2: ISO weeks.
        QString prefix = QStringLiteral("Semaine ");
        bool compact = false;
        int z = fitSize(g.printer ? 10 : 15, 8, [&](int z) { return heightOf(fontOf(family, z)) <= 0.3 * H; }, &compact);
        if (compact)
            prefix = QStringLiteral("s");
        bool compact2 = false;
        // Starts from the size the height allowed, so both limits hold. Seven columns are the room
        // of a full week and 53 is the highest ISO week number; a week cut by the period is left
        // to weekBandLabel, which gets its real width.
        z = fitSize(z, 8, [&](int z) { return widthOf(fontOf(family, z), prefix + QStringLiteral("53")) <= 7 * W; }, &compact2);
        if (compact2)
            prefix = QStringLiteral("s");
        const QFont f = fontOf(family, z);
        double s0 = 0;
        auto close = [&](int lastDay, double x2) {
            const int week = start.addDays(lastDay).weekNumber();
            const bool even = week % 2 == 0;
            box(p, x0 + s0, y2, x2, y2 + band, Black, colourFromLong(even ? s.SemPair : s.SemImPair));
            const QString label = Board::weekBandLabel(f, prefix, week, x2 - (x0 + s0));
            if (!label.isEmpty())
                textAt(p, f, centred(x0 + s0, x2, widthOf(f, label)), y2, label, colourFromLong(even ? s.TxtSemPair : s.TxtSemImPair));
        };
        for (int k = 1; k < N; ++k)
            if (start.addDays(k).weekNumber() != start.addDays(k - 1).weekNumber()) {
                close(k - 1, x0 + k * W);
                s0 = k * W;
            }
        close(N - 1, x0 + N * W);

        // Band 3: days, initial and number; in mode 2 the bands above fill the header.
        if (mode != 2 && y3 < T + H) {
            // Initial and number take a line of 0.2 * H each, half of the day band.
            int dz = fitSize(8, 4, [&](int z) { return heightOf(fontOf(family, z)) <= 0.2 * H; });
            dz = fitSize(dz, 4, [&](int z) { return widthOf(fontOf(family, z), QStringLiteral("00")) <= W; });
            const QFont df = fontOf(family, dz);
            const QColor jour = colourFromLong(s.Jour), txt = colourFromLong(s.TxtJour);
            for (int k = 0; k < N; ++k) {
                const QDate day = start.addDays(k);
                const double a = x0 + k * W, b = x0 + (k + 1) * W;
                box(p, a, y3, b, T + H, Black, jour);
                const QString initial = loc.toString(day, QStringLiteral("dddd")).left(1).toUpper();
                if (mode == 0) {
                    textAt(p, df, centred(a, b, widthOf(df, initial)), y3, initial, txt);
                    const QString num = day.toString(QStringLiteral("dd"));
                    textAt(p, df, centred(a, b, widthOf(df, num)), y3 + 0.2 * H, num, txt);
                } else {
                    textAt(p, df, centred(a, b, widthOf(df, initial)), y3 + 0.2 * H - heightOf(df) / 2, initial, txt);
                }
            }
        }
        // hourLineStep keeps its default here: from seven days on, DrawPage draws no hour lines.
        return r;
    }

    // Band 2, under a week: day names.
    {
        // Measures like the longest label: the widest name, a blank and two digits. When that does
        // not fit, all days shrink to their initial, as in "L 07".
        QString sample = QLatin1Char(' ') + WidestDayName(family);
        bool compact = false;
        int z = fitSize(g.printer ? 8 : 15, 8, [&](int z) { return heightOf(fontOf(family, z)) <= 0.3 * H; }, &compact);
        if (compact)
            sample = QStringLiteral("A ");
        bool compact2 = false;
        z = fitSize(z, 8, [&](int z) { return widthOf(fontOf(family, z), sample + QStringLiteral("53")) <= W; }, &compact2);
        compact = compact || compact2;
        const QFont f = fontOf(family, z);
        for (int k = 0; k < N; ++k) {
            const QDate day = start.addDays(k);
            const bool even = day.dayOfWeek() % 2 == 0;
            const double a = x0 + k * W, b = x0 + (k + 1) * W;
            box(p, a, y2, b, y2 + band, Black, colourFromLong(even ? s.SemPair : s.SemImPair));
            const QString name = upperFirst(loc.toString(day, QStringLiteral("dddd")));
            const QString label = (compact ? name.left(1) : name) + QLatin1Char(' ') + day.toString(QStringLiteral("dd"));
            textAt(p, f, centred(a, b, widthOf(f, label)), y2, label, colourFromLong(even ? s.TxtSemPair : s.TxtSemImPair));
        }
    }

    // Band 3, under a week: the hours of the working day. A day of no length has no hour scale.
    const float hpd = d.hours.DayHours;
    // Without working hours, -1 keeps the loops below from running, so that j / hpd never divides
    // by zero.
    const int n = hpd > 0 ? int(roundHalfEven(hpd)) : -1;
    // Label rows for every hour and for every second hour: from 8h over 4 hours, the first holds
    // 8h to 12h and the second 8h, 10h and 12h.
    QString all, even;
    for (int k = 0; k <= n; ++k) {
        const QString t = QString::number(h0 + k) + QStringLiteral("h ");
        all += t;
        if (k % 2 == 0)
            even += t;
    }
    bool tooBig = false;
    int z = fitSize(8, 8, [&](int z) { return heightOf(fontOf(family, z)) <= 0.3 * H; }, &tooBig);
    z = fitSize(z, 8, [&](int z) { return widthOf(fontOf(family, z), all) <= W; }, &tooBig);
    // Each hour is labelled only if the full row fits a day column. Otherwise the size is fitted
    // afresh to the shorter row and the step stays 2.
    if (!tooBig) {
        r.hourLineStep = 1;
    } else {
        z = fitSize(8, 8, [&](int z) { return heightOf(fontOf(family, z)) <= 0.3 * H; });
        z = fitSize(z, 8, [&](int z) { return widthOf(fontOf(family, z), even) <= W; });
    }
    const QFont f = fontOf(family, z);
    const QColor jour = colourFromLong(s.Jour), txt = colourFromLong(s.TxtJour);
    for (int k = 0; k < N; ++k) {
        const double c = x0 + k * W;
        box(p, c, y3, c + W, T + H, Black, jour);
        for (int j = 0; j <= n; j += r.hourLineStep) {
            const double frac = j / hpd;
            const double x = c + frac * W;
            line(p, x, T + 0.9 * H, x, T + H, Black);
            const QString label = QString::number(h0 + j) + QLatin1Char('h');
            // The label slides left by its share of the day: at the start its left edge is on the
            // mark, halfway its middle, at the end its right edge.
            textAt(p, f, x - frac * widthOf(f, label), y3, label, txt);
        }
    }
    return r;
}

} // namespace

// DateFin itself is not counted: from the 3rd to the 10th gives 7 days. Equal or reversed dates
// give 1, so the day width never divides by zero.
int DrawingData::dayCount() const { return qMax(1, int(in.DateDeb.daysTo(in.DateFin))); }

// Call it after the grid, dates or hours change and before drawing, since DrawPage reads both
// results. Positions come out in day columns, not page units, so one placement serves every page
// width.
void DrawingData::place()
{
    BoardData::TabPlanning &bars = grid.bars();
    placement = Board::placeBars(Board::barTimes(bars), in.DateDeb, dayCount(), hours);
    ranges = bars.rowKeyRanges();
}

PageGeometry LayoutPage(int printableWidth, int printableHeight, bool landscape, bool html, int rowCount,
                        const PrintDisplay &display, double twipsPerPixel)
{
    PageGeometry g;
    g.maxRowHeight = display.MaxRowHeight;
    g.rowsPerPage = display.RowsPerPage;
    if (html) {
        auto px = [twipsPerPixel](double n) { return n * twipsPerPixel; };
        g.rowsPerPage = rowCount;
        // With 20 rows of 450 twips, 1500 + 9000 = 10500. DrawPage takes the header off again and
        // finds 450 for each row, so rows get their full height.
        g.height = rowCount > 0 ? px(100) + rowCount * g.maxRowHeight : px(768);
        g.width = px(1024);
        g.labelColumnWidth = g.width * display.LabelColumnPercent / 100.0;
        g.headerHeight = px(100);
        // A zero title band makes drawHeader leave out the titles, page number and date.
        g.titleBandHeight = 0;
        return g;
    }
    g.width = printableWidth;
    g.height = printableHeight;
    if (landscape) {
        // Five sixths of the set share: 24 percent becomes 20. The two top bands take an eighth of
        // the height each and leave three quarters to the rows; in portrait, a tenth each leaves
        // four fifths.
        g.labelColumnWidth = g.width * display.LabelColumnPercent / 100.0 * 5 / 6;
        g.headerHeight = g.titleBandHeight = g.height / 8;
    } else {
        g.labelColumnWidth = g.width * display.LabelColumnPercent / 100.0;
        g.headerHeight = g.titleBandHeight = g.height / 10;
    }
    return g;
}

int PageCount(int rows, int rowsPerPage)
{
    const int rpp = qMax(1, rowsPerPage);
    // Rounds up: 41 rows at 20 a page give 60 / 20 = 3. No rows still give one page, which shows
    // the header.
    return qMax(1, (rows + rpp - 1) / rpp);
}

// onBar gets a bar's index in the grid and its rectangle in page units, before the painter's
// transform.
PageResult DrawPage(QPainter &p, DrawingData &d, const PageGeometry &g, int page, int pageCount, const QDate &today,
                    const BarDrawn &onBar)
{
    PageResult r;
    p.save();
    p.fillRect(QRectF(0, 0, g.width, g.height), Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const Header h = drawHeader(p, d, g, page, pageCount, today);
    r.dayCount = h.dayCount;
    r.dayWidth = h.dayWidth;
    r.hourLineStep = h.hourLineStep;

    const Board::BoardDisplaySettings &s = d.display.settings;
    const double LCW = g.labelColumnWidth, W = h.dayWidth;
    const double top = g.titleBandHeight + g.headerHeight;
    const double area = g.height - g.headerHeight - g.titleBandHeight;
    const int rpp = qMax(1, g.rowsPerPage);
    const int N = d.rows.rows.size();
    if (N == 0) {
        r.rowBandHeight = area / rpp;
        p.restore();
        return r;
    }
    // The total row count decides, not the rows of this page, so a short last page keeps the row
    // height of the others. With an area of 12000 and 20 rows a page, 45 rows get 600 each; 10
    // rows get 1200, unless maxRowHeight is less.
    double band = N >= rpp ? area / rpp : area / N;
    if (band > g.maxRowHeight)
        band = g.maxRowHeight;
    r.rowBandHeight = band;
    // The icon takes half the band up to its cap: 300 gives 150, 600 gives 240.
    double S = band * 50 / 100;
    if (S >= kIconCap)
        S = kIconCap;

    // The label size of the page. A label too wide for its column even at the smallest size is
    // cut to the column, as the board window does, and leaves the other labels their size.
    int lz = g.printer ? 10 : 15;
    while (heightOf(fontOf(s.DateRess, lz)) > band && lz >= 4)
        --lz;
    // Size 3 is the smallest these loops can reach. The 10 units are the gap between icon and
    // text, used again when the label is drawn.
    const bool widestFits = widthOf(fontOf(s.DateRess, 3), d.longestRowLabel) <= LCW - S - 10;
    while (widestFits && widthOf(fontOf(s.DateRess, lz), d.longestRowLabel) > LCW - S - 10 && lz >= 4)
        --lz;
    const QFont labelFont = fontOf(s.DateRess, lz);

    // First and last row of the page, counted from 0: for page 3 of 45 rows at 20 a page, F is 40
    // and G is min(60, 45) - 1 = 44.
    const int F = (qMax(1, page) - 1) * rpp;
    const int G = qMin(qMax(1, page) * rpp, N) - 1;
    r.firstRow = F;
    r.lastRow = G;
    const double rowsHeight = band * (G - F + 1);

    // Day columns, holidays, hour lines.
    const QColor buttonFace = colourFromLong(Board::SysButtonFace);
    const int hours = d.hours.DayHours > 0 ? int(roundHalfEven(d.hours.DayHours)) : -1;
    for (int k = 0; k < h.dayCount; ++k) {
        const QDate day = d.in.DateDeb.addDays(k);
        const int w = day.dayOfWeek();
        // dayOfWeek counts from 1 for Monday, the array from 0. A day not worked takes JoursWeek
        // whatever its parity.
        const qint32 c = d.hours.WorkingDays[w - 1] ? (w % 2 == 0 ? s.JoursPairs : s.JoursImpairs) : s.JoursWeek;
        const double a = LCW + k * W, b = LCW + (k + 1) * W;
        // Outline and fill share a colour, so no border shows between days. A holiday is painted
        // over this, and both come before the hour lines, which they would otherwise cover.
        box(p, a, top, b, top + rowsHeight, colourFromLong(c), colourFromLong(c));
        if (d.holidays.isHoliday(day))
            box(p, a, top, b, top + rowsHeight, colourFromLong(s.JoursFeries), colourFromLong(s.JoursFeries));
        if (h.dayCount < 7)
            for (int j = 0; j <= hours; j += h.hourLineStep) {
                const double x = LCW + W * (k + j / d.hours.DayHours);
                line(p, x, top, x, top + rowsHeight, buttonFace);
            }
    }

    // The drawing columns of every bar, from the placement made once per load.
    BoardData::TabPlanning &grid = d.grid.bars();
    Board::writePlacement(grid, d.placement, W);

    const QFont barFont = fontOf(s.DateDet, 8);
    const double dotsWidth = widthOf(barFont, QStringLiteral("...")), dotsHeight = heightOf(barFont);
    double y = top;
    for (int i = F; i <= G; ++i) {
        const BoardData::BoardRow &row = d.rows.rows[i];
        box(p, 0, y, LCW, y + band, Black, colour(row.backColour));
        const QImage icon = Board::rowIcon(row, d.rows);
        if (!icon.isNull() && S > 0)
            p.drawImage(QRectF(0, y + band / 2 - S / 2, S, S), icon);
        const QColor labelColour = colour(row.textColour);
        p.save();
        // IntersectClip keeps a clip set by the caller; the restore below lifts this one before
        // the bars are drawn.
        p.setClipRect(QRectF(0, y, LCW, band), Qt::IntersectClip);
        textAt(p, labelFont, S + 10, y + band / 2 - heightOf(labelFont) / 2, row.text, labelColour);
        p.restore();
        if (i == 0)
            line(p, 0, y, g.width, y, labelColour);

        // A row with no entry in ranges is drawn without bars. The pair is a half-open range of
        // bar indexes.
        const auto range = d.ranges.constFind(row.recordNo);
        if (range != d.ranges.constEnd())
            for (int k = range->first; k < range->second && k < d.placement.size(); ++k) {
                const Board::BarPlacement &pl = d.placement[k];
                // A bar without a place is neither drawn nor reported to onBar, so the HTML export
                // gives it no map area.
                if (!pl.placed)
                    continue;
                BoardData::BoardBar &bar = grid.bar(k);
                const double x1 = pl.x1 * W, x2 = pl.x2 * W;
                // A negative maxLane means one lane over the whole band. With a band of 300,
                // maxLane 2 and lane 1, three lanes of 100 put the bar from y + 100 to y + 200.
                const int lines = pl.maxLane < 0 ? 1 : pl.maxLane + 1;
                const double bt = y + pl.lane * band / lines, bb = y + (pl.lane + 1) * band / lines;
                box(p, LCW + x1, bt, LCW + x2, bb, Black, colour(bar.backColour));
                const QRectF rect(QPointF(LCW + x1, bt), QPointF(LCW + x2, bb));
                if (onBar)
                    onBar(k, rect);
                // Only bars drawn on this page get new values here.
                bar.top = float(bt);
                bar.bottom = float(bb);
                const QColor textColour = colour(bar.textColour);
                p.setPen(textColour);
                Board::drawTextInBox(p, barFont, LCW + x1, LCW + x2, bt, bb, d.grid.cellText(k, BoardData::ColLabel));
                bar.setContinuation(pl.cutStart, pl.cutEnd);
                // The dots sit at the bottom of the bar's lane, at the left edge of the days for a
                // cut start and at the right edge for a cut end.
                const double markY = bt + band / lines - dotsHeight;
                if (pl.cutStart && LCW + x2 >= dotsWidth)
                    textAt(p, barFont, LCW, markY, QStringLiteral("..."), textColour);
                if (pl.cutEnd && LCW + x1 <= g.width - dotsWidth)
                    textAt(p, barFont, g.width - dotsWidth, markY, QStringLiteral("..."), textColour);
            }
        y += band;
        line(p, 0, y, g.width, y, Black);
    }

    // Frame of the rows area.
    QPen pen(Black);
    pen.setCosmetic(true);
    p.setPen(pen);
    // The brush left by the bars would fill the frame and cover the rows.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(0, top), QPointF(g.width, g.height)));
    p.restore();
    return r;
}

void SetPageUnits(QPainter &p, const PageGeometry &g, const QRect &deviceRect)
{
    // The page's right and bottom edges fall in the middle of the device's last column and
    // row of pixels, not just past them, so that the lines drawn there (the frame, the last
    // band's line, the right side of the header boxes) show whatever the rounding.
    p.setViewTransformEnabled(false);
    QTransform t;
    t.translate(deviceRect.left(), deviceRect.top());
    // For an image 1024 pixels wide and a page of 15360 twips, the right edge lands at 1023.5. The
    // lower limit of 1 avoids a division by zero.
    t.scale((deviceRect.width() - 0.5) / qMax(1.0, g.width), (deviceRect.height() - 0.5) / qMax(1.0, g.height));
    // Replaces the transform instead of adding to it, so a call before each page does not compound
    // the scale.
    p.setWorldTransform(t);
}

QImage RenderPage(DrawingData &data, const PageGeometry &g, int page, int pageCount, const QSize &pixels,
                  const QDate &today, const BarDrawn &onBar)
{
    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    QImage img(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    SetPageUnits(p, g, img.rect());
    DrawPage(p, data, g, page, pageCount, today, onBar);
    p.end();
    return img;
}

QString WidestDayName(const QString &family)
{
    // The first name strictly wider than every earlier one.
    const QFont f = fontOf(family, 10);
    const QLocale loc = Board::boardLocale();
    QString widest;
    double best = 0;
    // Seven days in a row cover each weekday once, whatever the starting date.
    for (int i = 0; i < 7; ++i) {
        const QString name = loc.toString(QDate(1980, 1, 1).addDays(i), QStringLiteral("dddd"));
        const double w = widthOf(f, name);
        if (w > best) {
            best = w;
            widest = name;
        }
    }
    return widest;
}

} // namespace PlanningPrint

#include "output/preview/impression.h"
#include <QPrinter>

namespace PlanningPrint {

bool PrintPages(DrawingData &data, QPrinter &printer, int from, int to, const QDate &today, QString *error, int *printed)
{
    if (printed)
        *printed = 0;
    Impression::ReadPrinterMetrics();
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    PageGeometry g = LayoutPage(Impression::PrintableWidthTwips, Impression::PrintableHeightTwips, landscape, false,
                                data.rows.rows.size(), data.display, 0);
    // Makes the header and row labels start from smaller sizes, such as 10 instead of 15, so it
    // has to be set before drawing.
    g.printer = true;
    const int pages = PageCount(data.rows.rows.size(), g.rowsPerPage);
    // Both ends are brought within the existing pages: 5 to 9 of 3 pages prints page 3. A reversed
    // range prints nothing and counts as success, before any output is opened.
    from = qBound(1, from, pages);
    to = qBound(1, to, pages);
    if (from > to)
        return true;
    Impression::FileOutput file(printer);
    if (!file.open(error))
        return false;
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = file.toFile() ? QStringLiteral("Impossible d'écrire le fichier ") + file.path()
                                   : QStringLiteral("L'imprimante ne peut pas être ouverte.");
        return false;
    }
    const QRect device(0, 0, printer.width(), printer.height());
    for (int page = from; page <= to; ++page) {
        SetPageUnits(p, g, device);
        DrawPage(p, data, g, page, pages, today);
        if (printed)
            ++*printed;
        // Asked for only between two pages, so no blank one follows the last. The page just drawn
        // is already counted in printed if this fails.
        if (page < to && !printer.newPage()) {
            p.end();
            if (error)
                *error = QStringLiteral("L'imprimante a refusé la page ") + QString::number(page + 1) + QLatin1Char('.');
            file.abandon(error);
            return false;
        }
    }
    // Ending the painter completes the document, so its result decides between abandon and commit.
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("Le document n'a pas pu être terminé.");
        file.abandon(error);
        return false;
    }
    return file.commit(error);
}

} // namespace PlanningPrint
