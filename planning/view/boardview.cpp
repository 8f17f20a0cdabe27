/*
 * Paints the planning board through QPainter in twips: the date header, the row labels, the day
 * columns and the bars with their text and icons. drawDateHeader divides its width by the number
 * of days and returns the day width and hour step; drawBoardBars takes such values as input,
 * scales placements held in days by them, and writes the resulting rectangles back into the grid's
 * bars for later use. OutlinedBoxes serves both: it reads the painter's state once, when built,
 * and fills pixel runs itself where that gives the pen's result, else it calls drawRect.
 * TextWidths keeps measured widths for one font, so an instance must stay with that font. The
 * painter needs its twips scale before either drawing function starts.
 */
#include "planning/view/boardview.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QHash>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>

namespace Board {

using BoardData::BoardBar;
using BoardData::BoardRow;

// There are 1440 twips to the inch, so at 96 dpi one twip becomes 1/15 of a pixel and a 300-twip
// band is 20 pixels high. The scale multiplies the transform already there: a second call on the
// same painter would shrink everything again.
void setTwips(QPainter &p, double dpiX, double dpiY)
{
    p.scale(dpiX / 1440.0, dpiY / 1440.0);
}

// The font is sized in pixels, which under the twips scale are twips, 20 to the point: 8 points
// give 160. Measuring with this font therefore gives twips as well, whatever the screen. The size
// is kept at 1 or more because QFont refuses a pixel size of zero or less.
QFont twipsFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(points * 20)));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

// Builds font metrics at each call, which is fine for a few texts; loops over many texts go
// through TextWidths instead.
double textWidth(const QFont &f, const QString &text) { return QFontMetricsF(f).horizontalAdvance(text); }
// The height is that of a line in the font. The text passed has no effect on the result, so
// callers' sample strings matter only for widths.
double textHeight(const QFont &f, const QString &) { return QFontMetricsF(f).height(); }

// The language is fixed, so day names, month names and the initials cut from them do not follow
// the system's settings.
QLocale boardLocale() { return QLocale(QLocale::French, QLocale::France); }

QString widestDayName(const QString &family)
{
    const QFont f = twipsFont(family, 10);
    QString widest;
    double best = 0;
    // Seven consecutive days hold each weekday once, whichever date they start from. The
    // comparison below is strict, so the first of two equally wide names is kept.
    const QDate d0(1980, 1, 1);
    for (int i = 0; i < 7; ++i) {
        QString name = boardLocale().toString(d0.addDays(i), QStringLiteral("dddd"));
        double w = textWidth(f, name);
        if (w > best) { best = w; widest = name; }
    }
    return widest;
}

namespace {

const QColor Black(0, 0, 0);

// A cosmetic pen counts its width in device pixels. Under the twips scale an ordinary pen of width
// 1 would be 1/15 of a pixel wide at 96 dpi.
QPen cosmeticPen(const QColor &c, int width = 1)
{
    QPen pen(c);
    pen.setCosmetic(true);
    pen.setWidth(width);
    return pen;
}

void box(QPainter &p, double x1, double y1, double x2, double y2, const QPen &pen, const QColor &fill)
{
    p.setPen(pen);
    p.setBrush(fill);
    p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

void box(QPainter &p, double x1, double y1, double x2, double y2, const QColor &line, const QColor &fill, int width = 1)
{
    box(p, x1, y1, x2, y2, cosmeticPen(line, width), fill);
}

void box(OutlinedBoxes &boxes, double x1, double y1, double x2, double y2, const QColor &line, const QColor &fill)
{
    boxes.draw(QRectF(QPointF(x1, y1), QPointF(x2, y2)), line, fill);
}

void line(QPainter &p, double x1, double y1, double x2, double y2, const QColor &c, int width = 1)
{
    QPen pen(c);
    pen.setCosmetic(true);
    pen.setWidth(width);
    p.setPen(pen);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Text with its top at y (the original's current position is the top of the text).
void textAt(QPainter &p, const QFont &f, double ascent, double x, double y, const QString &t, const QColor &c)
{
    p.setFont(f);
    p.setPen(c);
    // drawText places the baseline, so the ascent brings the top of the text down to y. Loops that
    // write many labels in one font pass an ascent read once.
    p.drawText(QPointF(x, y + ascent), t);
}

void textAt(QPainter &p, const QFont &f, double x, double y, const QString &t, const QColor &c)
{
    textAt(p, f, QFontMetricsF(f).ascent(), x, y, t, c);
}

// A text wider than its span starts at the left edge and runs over on the right, so its beginning
// stays readable: from 0 to 100 with a width of 140 the centred position would be -20, and 0 is
// returned.
double centred(double x1, double x2, double w)
{
    double x = x1 + (x2 - x1) / 2 - w / 2;
    return x < x1 ? x1 : x;
}

// Brushes or pens of one colour, made once for each colour (exactly: by its 16-bit channels).
template <class Tool> class ColourCache {
public:
    // The last colour is kept aside so that neighbours of the same colour skip the hash. An
    // insertion may move the stored tools, which is why m_last is taken again after each lookup; a
    // caller should use the returned reference before asking for another colour.
    const Tool &of(const QColor &c)
    {
        const quint64 key = c.rgba64();
        if (m_last && m_lastKey == key)
            return *m_last;
        auto it = m_tools.find(key);
        if (it == m_tools.end())
            it = m_tools.insert(key, Tool(c));
        m_lastKey = key;
        m_last = &*it;
        return *m_last;
    }

private:
    QHash<quint64, Tool> m_tools;
    quint64 m_lastKey = 0;
    const Tool *m_last = nullptr;
};

QString upperFirst(const QString &s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1); }

// Lowers a size while a test holds and the size is at least minimum.
template <class Test> int shrink(int size, int minimum, Test tooBig)
{
    // The size is tested against the minimum before it is lowered, so a test that goes on holding
    // ends one below it: shrink(10, 4, ...) can return 3.
    while (tooBig(size) && size >= minimum) {
        --size;
    }
    return size;
}

// The first of the labels that fits the width, else nothing.
QString firstThatFits(const QFont &font, const QStringList &labels, double width)
{
    // The order of the list is the order of preference, so callers put the longest form first. The
    // empty string returned at the end tells them to draw no label.
    for (const QString &label : labels)
        if (textWidth(font, label) <= width)
            return label;
    return QString();
}

} // namespace

// --- Outlined boxes -------------------------------------------------------------------------

OutlinedBoxes::OutlinedBoxes(QPainter &p) : m_p(p), m_noPen(Qt::NoPen)
{
    m_pen = cosmeticPen(Black);
    const QPaintDevice *device = p.device();
    // The transform and the checks below are taken once. Changing the painter's transform, clip,
    // opacity, composition mode or render hints while this object is in use would leave the runs
    // computed for the old state.
    m_toDevice = p.deviceTransform();
    m_fromDevice = m_toDevice.inverted();
    // Runs stand in for the pen only where its pixels can be predicted: a raster engine without
    // clip, blending or antialiasing, and a transform that at most moves and scales by positive
    // factors. In other states m_fillRuns stays false and draw() leaves the whole box to the
    // painter.
    m_fillRuns = device && p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && !p.hasClipping()
                 && p.opacity() == 1.0 && p.compositionMode() == QPainter::CompositionMode_SourceOver
                 && !p.testRenderHint(QPainter::Antialiasing) && device->devicePixelRatio() == 1.0
                 && m_toDevice.type() <= QTransform::TxScale && m_toDevice.m11() > 0 && m_toDevice.m22() > 0;
    if (m_fillRuns) {
        m_width = device->width();
        m_height = device->height();
        // On a picture of 32-bit pixels that no copy shares, the runs are written in place: an
        // opaque colour is the same pixel in each of these formats, and the painter keeps none.
        if (device->devType() == QInternal::Image) {
            QImage *image = static_cast<QImage *>(const_cast<QPaintDevice *>(device));
            const QImage::Format f = image->format();
            if (image->isDetached() && (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32
                                        || f == QImage::Format_ARGB32_Premultiplied)) {
                // bits() gives a shared picture a new buffer, apart from the one the painter
                // already draws on. The isDetached() test before it makes sure the pointer taken
                // here is the painter's own memory.
                m_bits = image->bits();
                m_stride = image->bytesPerLine();
            }
        }
    }
}

// Gives the pixels of a one-pixel outline as up to four runs whose corners are inclusive. A box
// from device (10, 20) to (30, 40) gives the top row 20 from column 11 to 29, column 30 from row
// 20 to 39, row 40 from column 10 to 30, and column 10 from row 20 to 39, so no pixel is written
// twice. A false return leaves out empty and means the pen must draw the box.
bool OutlinedBoxes::runs(const QRectF &r, QVector<QRect> &out) const
{
    out.clear();
    // The comparisons are written negated so that a NaN size is turned away too. A width of zero
    // is accepted, a height of zero is not.
    if (!m_fillRuns || !(r.width() >= 0) || !(r.height() > 0))
        return false;
    // The pen's corners: the box's edges as the painter makes them, mapped to the device.
    const QPointF a = m_toDevice.map(QPointF(r.x(), r.y()));
    const QPointF c = m_toDevice.map(QPointF(r.x() + r.width(), r.y() + r.height()));
    // An edge lying exactly on the picture's width or height passes, though its run falls one
    // pixel outside; draw() cuts such runs before writing to memory.
    if (!(a.x() >= 0 && a.y() >= 0 && c.x() <= m_width && c.y() <= m_height))
        return false; // the pen clips its lines at the picture's edges
    // In 1/64 pixel, as the pen rounds: lines run over the pixels from the rounded start to the
    // rounded end (at least one), in the column or row the coordinate falls in.
    const int left = int(a.x() * 64.), top = int(a.y() * 64.), right = int(c.x() * 64.), bottom = int(c.y() * 64.);
    // Half a pixel is 32 units. At 10.5 pixels the value is 672: rounded gives 704 >> 6 = 11 and
    // floored gives 10. The coordinates are known not to be negative here, so the plain int
    // conversion above rounds down.
    auto rounded = [](int v) { return (v + 32) >> 6; };
    auto floored = [](int v) { return v >> 6; };
    const int rl = rounded(left), rt = rounded(top), rr = rounded(right), rb = rounded(bottom);
    const int fl = floored(left), ft = floored(top), fr = floored(right), fb = floored(bottom);
    if (rl == rr && rt < rb) {
        // Narrower than a pixel once rounded: the top and bottom have no pixel and the pen turns
        // back at the ends of the sides, in the column the box lies in or in the two it straddles
        // (the left one then reaching further down, by its turn at the foot).
        const int turn = rb - 1 != fb || rb - rt == 1 ? 1 : 0;
        // For x from 10.1 to 10.3 and y from 5 to 9, both sides round to column 10, rt is 5 and rb
        // is 9; the foot falls in row 9 rather than 8, so turn is 1 and the single run covers rows
        // 5 to 9.
        if (fl == fr) {
            out.append(QRect(QPoint(fl, rt), QPoint(fl, rb - 1 + turn)));
        } else {
            out.append(QRect(QPoint(fl, rt), QPoint(fl, rb - 1 + (rb - 1 == fb ? 0 : 2))));
            out.append(QRect(QPoint(fr, rt), QPoint(fr, rb - 1)));
        }
        return true;
    }
    if (rl >= rr || rt >= rb)
        return false; // no pixel high, or none at all: the pen's ends go other ways
    // At each corner, going round from the top left, the pen leaves out the first pixel of a
    // side that the side before ended on (a side left with none still sets the next one), and
    // adds one where the two sides touch only diagonally.
    int topFrom = rl;
    // Here rl == fl means that the top side starts in the left side's own column, and rt == ft
    // that the left side ends in the top row. Both together mean a shared corner pixel, which the
    // top gives up; neither means the two touch only diagonally, so the top reaches one pixel
    // back. The three corners below follow the same pattern.
    if (rl == fl && rt == ft)
        topFrom = rl + 1;
    else if (rl != fl && rt != ft)
        topFrom = rl - 1;
    int rightFrom = rt;
    if (rr - 1 == fr && rt == ft)
        rightFrom = rt + 1;
    else if (rr - 1 != fr && rt != ft)
        rightFrom = rt - 1;
    int bottomTo = rr;
    if (rr - 1 == fr && rb - 1 == fb)
        bottomTo = rr - 1;
    else if (rr - 1 != fr && rb - 1 != fb)
        bottomTo = rr + 1;
    int leftTo = rb;
    if (rl == fl && rb - 1 == fb)
        leftTo = rb - 1;
    else if (rl != fl && rb - 1 != fb)
        leftTo = rb + 1;
    // The qMax keeps each side at least one pixel long. With rl = 10, rr = 11 and topFrom moved to
    // 11, the top still covers column 11 instead of becoming an empty run.
    out.append(QRect(QPoint(topFrom, ft), QPoint(qMax(rr, topFrom + 1) - 1, ft)));
    out.append(QRect(QPoint(fr, rightFrom), QPoint(fr, qMax(rb, rightFrom + 1) - 1)));
    out.append(QRect(QPoint(rl, fb), QPoint(qMax(bottomTo, rl + 1) - 1, fb)));
    out.append(QRect(QPoint(fl, rt), QPoint(fl, qMax(leftTo, rt + 1) - 1)));
    return true;
}

// Gives the inclusive pixel rectangle of the fill when it can be written straight into the
// picture. On false, out is not set and the painter has to do the filling.
bool OutlinedBoxes::fillPixels(const QRectF &r, QRect &out) const
{
    if (!m_bits)
        return false;
    // The painter fills a box as a line along its middle, as thick as the box is high, turned
    // to stand upright; then the columns and rows whose centres the line covers, a centre on
    // its edge taken at the start and left at the end. Worked out as it works it out, step by
    // step, so that edges on a centre fall the same way.
    const QRectF n = r.normalized();
    // a and b are the middles of the left and right edges on the device. For a box from (10, 20)
    // to (30, 40) at scale 1 they are (10, 30) and (30, 30): thickness is 1, half is 10, and the
    // edges come back as 10, 20, 30 and 40.
    const QPointF a = m_toDevice.map((n.topLeft() + n.bottomLeft()) * 0.5);
    const QPointF b = m_toDevice.map((n.topRight() + n.bottomRight()) * 0.5);
    // Below a pixel wide or high the painter leaves out lines thinner than its own grain.
    if (!(b.x() - a.x() >= 1) || !(n.height() * m_toDevice.m22() >= 1))
        return false;
    const double thickness = n.height() / n.width();
    const double x = (a.x() + b.x()) * 0.5, half = (b.x() - a.x()) * 0.5;
    const double top = a.y() - thickness * half, bottom = a.y() + thickness * half;
    const double halfWidth = 0.5 * (1 / thickness) * (bottom - top);
    const double left = x - halfWidth, right = x + halfWidth;
    if (!(left >= 0 && top >= 0 && right <= m_width && bottom <= m_height))
        return false; // the painter clips at the picture's edges
    // A fill from 10.2 to 13.7 gives int(10.7) = 10 and int(13.2) = 13, the pixels whose centres
    // 10.5 to 13.5 lie inside.
    const int iLeft = int(left + 0.5), iRight = int(right - 0.5), iTop = int(top + 0.5), iBottom = int(bottom - 0.5);
    out = QRect(QPoint(iLeft, iTop), QPoint(iRight, iBottom));
    return true;
}

// The fill goes first because the outline shares its left and top pixels and must end up over it.
// Depending on the path taken the painter's pen and brush are changed or left alone, so callers
// set their own before drawing anything else.
void OutlinedBoxes::draw(const QRectF &r, const QColor &line, const QBrush &fill)
{
    // Only an opaque line can replace pixels outright. A translucent one has to be blended with
    // what lies below, which is left to the painter.
    if (line.alpha() == 255 && runs(r, m_runs)) {
        QRect filled;
        if (fill.style() == Qt::SolidPattern && fill.color().alpha() == 255 && fillPixels(r, filled)) {
            const quint32 pixel = fill.color().rgba64().toArgb32();
            for (int y = filled.top(); y <= filled.bottom(); ++y)
                std::fill_n(reinterpret_cast<quint32 *>(m_bits + y * m_stride) + filled.left(), filled.width(), pixel);
        } else {
            // Without a pen, drawRect fills the inside only and the runs then supply the outline.
            // This serves translucent or patterned fills, and boxes fillPixels() turned down.
            m_p.setPen(m_noPen);
            m_p.setBrush(fill);
            m_p.drawRect(r);
        }
        if (m_bits) {
            const quint32 pixel = line.rgba64().toArgb32();
            const QRect picture(0, 0, int(m_width), int(m_height));
            for (const QRect &run : m_runs) {
                const QRect in = run & picture; // a box on the edge has runs just past it
                for (int y = in.top(); y <= in.bottom(); ++y)
                    std::fill_n(reinterpret_cast<quint32 *>(m_bits + y * m_stride) + in.left(), in.width(), pixel);
            }
        } else {
            // fillRect takes logical coordinates, so the device runs are mapped back through the
            // inverse transform before the painter maps them forward again.
            for (const QRect &run : m_runs)
                m_p.fillRect(m_fromDevice.mapRect(QRectF(run)), line);
        }
        return;
    }
    if (m_pen.color() != line)
        m_pen.setColor(line);
    m_p.setPen(m_pen);
    m_p.setBrush(fill);
    m_p.drawRect(r);
}

// Tries the full month with its year, the short month with its year, the full month alone, then
// the short month. The year is given up before the full name, and a band too narrow for the last
// form gets an empty label.
QString monthBandLabel(const QFont &font, const QDate &month, double width)
{
    const QLocale loc = boardLocale();
    QStringList labels;
    for (const char *form : {"MMMM yyyy", "MMM yyyy", "MMMM", "MMM"})
        labels << loc.toString(month, QString::fromLatin1(form));
    return firstThatFits(font, labels, width);
}

// With the prefix "Semaine " week 7 is tried as "Semaine 7" and then as "s7". Bands cut short by
// the first or last day shown can thus fall back on their own while full weeks keep the long form.
QString weekBandLabel(const QFont &font, const QString &prefix, int week, double width)
{
    const QString number = QString::number(week);
    return firstThatFits(font, {prefix + number, QLatin1Char('s') + number}, width);
}

// Chooses its bands by the number of days: from 7 days on, months, weeks and day initials with
// numbers; below 7, months, day names and hours. Each band first settles one font size for all its
// labels, so that neighbours look alike, and then draws. The bars must be drawn with the returned
// dayWidth and hourStep to line up with the header.
HeaderResult drawDateHeader(QPainter &p, const HeaderInput &in)
{
    HeaderResult r;
    OutlinedBoxes boxes(p);
    const auto &s = in.settings;
    // At least one day is drawn, which also keeps the division for the day width away from zero.
    const int days = qMax(1, in.days);
    const double dw = in.width / days;
    r.dayWidth = dw;
    // Only the first two characters count: "08:30" gives 8, so the hour labels start on the whole
    // hour. A text that is not a number gives 0.
    const int startHour = in.hours.HorDeb.left(2).toInt();
    const QLocale loc = boardLocale();

    // Width probe: how much of a day number fits in a column.
    int size = shrink(10, 4, [&](int sz) { return textWidth(twipsFont(in.family, sz), QStringLiteral("00")) > dw; });
    enum Style { Blank, Initial, Full } style = Full;
    int E = 0;
    if (days >= 7) {
        // In columns this narrow the day band is given up. Each upper band gains 200 twips and
        // they end at 500 and 1000; the third would start at 601 + 400 = 1001, below the header's
        // 1000, so the test on top3 drops it.
        if (size <= 6) { E = 200; style = Blank; }
        else if (size <= 8) style = Initial;
    }
    r.extra = E;

    // Band 1: months.
    {
        int sz = shrink(10, 4, [&](int z) { return textHeight(twipsFont(in.family, z), QStringLiteral("SEPTEMBRE 2004")) > 300; });
        const QFont f = twipsFont(in.family, sz);
        int bandStart = 0;
        // The loop runs one step past the last day, where the same-month test is skipped, so that
        // the last band is closed too. Five days from 30 January give a band from 0 to 2, closed
        // when 1 February is met, and one from 2 to 5.
        for (int k = 0; k <= days; ++k) {
            const QDate d = in.start.addDays(k);
            const QDate bd = in.start.addDays(bandStart);
            if (k < days && d.month() == bd.month() && d.year() == bd.year())
                continue;
            if (k > bandStart) {
                const bool odd = bd.month() % 2 == 1;
                const QColor back = colourFromLong(odd ? s.MoisPair : s.MoisImPair);
                const QColor text = colourFromLong(odd ? s.TxtMoisPair : s.TxtMoisImPair);
                const double x1 = bandStart * dw, x2 = k * dw;
                box(boxes, x1, 0, x2, 300 + E, Black, back);
                const QString label = monthBandLabel(f, bd, x2 - x1);
                if (!label.isEmpty())
                    textAt(p, f, centred(x1, x2, textWidth(f, label)), 0, label, text);
            }
            bandStart = k;
        }
    }

    if (days >= 7) {
        // Band 2: ISO weeks.
        QString prefix = QStringLiteral("Semaine ");
        int sz = 10;
        bool shortPrefix = false;
        // The long prefix is tried at sizes 10 down to 7. If it still does not fit, "s" is taken
        // at size 7 and the width loop below is skipped. 53 stands for the longest week number.
        while (!shortPrefix && textHeight(twipsFont(in.family, sz), QStringLiteral("Semaine 53")) > 300) {
            if (sz >= 8) --sz; else { prefix = QStringLiteral("s"); shortPrefix = true; }
        }
        while (!shortPrefix && textWidth(twipsFont(in.family, sz), prefix + QStringLiteral("53")) > 7 * dw) {
            if (sz >= 8) --sz; else { prefix = QStringLiteral("s"); shortPrefix = true; }
        }
        const QFont f = twipsFont(in.family, sz);
        int bandStart = 0;
        for (int k = 0; k <= days; ++k) {
            const QDate d = in.start.addDays(k);
            const QDate bd = in.start.addDays(bandStart);
            // Comparing the numbers alone is enough: the days are consecutive, so a week's number
            // changes before it can come round again a year later.
            if (k < days && d.weekNumber() == bd.weekNumber())
                continue;
            if (k > bandStart) {
                const int week = in.start.addDays(k - 1).weekNumber();
                const bool even = week % 2 == 0;
                const QColor back = colourFromLong(even ? s.SemPair : s.SemImPair);
                const QColor text = colourFromLong(even ? s.TxtSemPair : s.TxtSemImPair);
                const double x1 = bandStart * dw, x2 = k * dw;
                box(boxes, x1, 300 + E, x2, 600 + 2 * E, Black, back);
                const QString label = weekBandLabel(f, prefix, week, x2 - x1);
                if (!label.isEmpty())
                    textAt(p, f, centred(x1, x2, textWidth(f, label)), 300 + E, label, text);
            }
            bandStart = k;
        }
    } else {
        // Band 2: day names.
        QString sample = in.widestDayName + QLatin1Char(' ');
        int sz = 8;
        bool shortForm = false;
        while (!shortForm && textHeight(twipsFont(in.family, sz), sample) > 300) {
            if (sz >= 8) --sz; else { shortForm = true; sample = QStringLiteral("A "); }
        }
        // Lowers the size to 7 with the full day name, then changes to the initial and measures
        // once more. If that is still too wide the loop gives up, and centred() lets the label
        // start at the column's left edge.
        while (textWidth(twipsFont(in.family, sz), sample + QStringLiteral("53")) > dw) {
            if (!shortForm && sz >= 8) --sz;
            else if (!shortForm) { shortForm = true; sample = QStringLiteral("A "); }
            else break;
        }
        const QFont f = twipsFont(in.family, sz);
        for (int k = 0; k < days; ++k) {
            const QDate d = in.start.addDays(k);
            // Weekdays count from Monday as 1, so Tuesday, Thursday and Saturday take the even
            // colours. These are the colours the week band uses when more days are shown.
            const bool even = d.dayOfWeek() % 2 == 0;
            const double x1 = k * dw, x2 = (k + 1) * dw;
            box(boxes, x1, 300, x2, 600, Black, colourFromLong(even ? s.SemPair : s.SemImPair));
            const QString name = upperFirst(loc.toString(d, QStringLiteral("dddd")));
            const QString label = (shortForm ? name.left(1) : name) + QLatin1Char(' ') + d.toString(QStringLiteral("dd"));
            textAt(p, f, centred(x1, x2, textWidth(f, label)), 300, label, colourFromLong(even ? s.TxtSemPair : s.TxtSemImPair));
        }
    }

    // The step stays 2 from 7 days on, where no hours are written, and becomes 1 only when the
    // labels of all hours fit in a day.
    r.hourStep = 2;
    const double top3 = 601 + 2 * E;
    const QColor jour = colourFromLong(s.Jour), txtJour = colourFromLong(s.TxtJour);
    if (days >= 7) {
        if (top3 < 1000) {
            int sz = shrink(8, 4, [&](int z) { return textWidth(twipsFont(in.family, z), QStringLiteral("00")) > dw; });
            const QFont f = twipsFont(in.family, sz);
            // A lone initial is centred on 801, about the middle of the band from 601 to 1000. The
            // full style instead uses 601 and 801 as the tops of its two lines.
            const double mHalf = textHeight(f, QStringLiteral("M")) / 2;
            // The days repeat their initials: each measured once.
            TextWidths widths(f);
            const double ascent = widths.metrics().ascent();
            for (int k = 0; k < days; ++k) {
                const QDate d = in.start.addDays(k);
                const double x1 = k * dw, x2 = (k + 1) * dw;
                box(boxes, x1, top3, x2, 1000, Black, jour);
                const QString initial = loc.toString(d, QStringLiteral("dddd")).left(1).toUpper();
                if (style == Full) {
                    textAt(p, f, ascent, centred(x1, x2, widths.width(initial)), 601, initial, txtJour);
                    // Pads to two digits: day 5 becomes "005" and then "05", day 12 becomes "0012"
                    // and then "12".
                    const QString num = (QStringLiteral("00") + QString::number(d.day())).right(2);
                    textAt(p, f, ascent, centred(x1, x2, widths.width(num)), 801, num, txtJour);
                } else if (style == Initial) {
                    textAt(p, f, ascent, centred(x1, x2, widths.width(initial)), 801 - mHalf, initial, txtJour);
                }
            }
        }
    } else {
        // Half hours round to the even number: 7.5 gives 8, and so does 8.5. The loops run from 0
        // to n inclusive, so the hour at the end of the day is labelled as well.
        const int n = int(roundHalfEven(in.hours.DayHours));
        const float dh = in.hours.scaleHours();
        QString all, even;
        for (int h = 0; h <= n; ++h) {
            const QString t = QString::number(startHour + h) + QStringLiteral("h ");
            all += t;
            if (h % 2 == 0) even += t;
        }
        int sz = 8;
        bool gaveUp = false;
        // All labels of a day joined, like "8h 9h 10h ", must fit in one day's width. The size may
        // go down to 5; past that the attempt is given up, and the search starts again from 8 with
        // every second hour only.
        while (!gaveUp && textHeight(twipsFont(in.family, sz), all) > 300) { if (sz >= 6) --sz; else gaveUp = true; }
        while (!gaveUp && textWidth(twipsFont(in.family, sz), all) > dw) { if (sz >= 6) --sz; else gaveUp = true; }
        if (!gaveUp) {
            r.hourStep = 1;
        } else {
            sz = 8;
            while (textHeight(twipsFont(in.family, sz), even) > 300 && sz >= 6) --sz;
            while (textWidth(twipsFont(in.family, sz), even) > dw && sz >= 6) --sz;
        }
        const QFont f = twipsFont(in.family, sz);
        TextWidths widths(f); // every day has the same hours
        const double ascent = widths.metrics().ascent();
        for (int k = 0; k < days; ++k) {
            const double x0 = k * dw;
            box(boxes, x0, 601, x0 + dw, 1000, Black, jour);
            for (int h = 0; h <= n; h += r.hourStep) {
                line(p, x0 + h * dw / dh, 900, x0 + h * dw / dh, 1000, Black);
                const QString label = QString::number(startHour + h) + QLatin1Char('h');
                // The label slides along with its hour so that it stays inside its day. With dw
                // 1000, dh 10 and a label 100 wide, hour 0 starts at 0, hour 5 at 450 and hour 10
                // at 900, ending exactly at the day's edge.
                textAt(p, f, ascent, x0 + (h / dh) * (dw - widths.width(label)), 601, label, txtJour);
            }
        }
    }
    return r;
}

// --- Text in a box -----------------------------------------------------------------------------

TextWidths::TextWidths(const QFont &font) : m_metrics(font), m_dotWidth(m_metrics.horizontalAdvance(QLatin1Char('.'))) {}

// Slot n holds the width of the first n characters, with -1 for not yet measured. There is one
// slot more than there are characters, so even an empty line has one and an empty vector can only
// mean a new line. Asking for another line may move the stored vectors, so the reference must not
// be kept across such a call.
QVector<double> &TextWidths::prefixes(const QString &line)
{
    QVector<double> &w = m_widths[line];
    if (w.isEmpty())
        w.fill(-1, line.size() + 1);
    return w;
}

double TextWidths::width(const QString &line)
{
    return prefix(line, prefixes(line), int(line.size()));
}

// widths must be the vector prefixes() gave for this same line, and n must lie between 0 and its
// size. A width is measured at the first request and read back afterwards.
double TextWidths::prefix(const QString &line, QVector<double> &widths, int n) const
{
    double &w = widths[n];
    if (w < 0)
        w = n == line.size() ? m_metrics.horizontalAdvance(line) : m_metrics.horizontalAdvance(line.left(n));
    return w;
}

QStringList fitTextInBox(const QFont &font8, double left, double right, double top, double bottom,
                         const QString &text)
{
    TextWidths widths(font8);
    return fitTextInBox(widths, left, right, top, bottom, text);
}

QStringList fitTextInBox(TextWidths &widths, double left, double right, double top, double bottom, const QString &text)
{
    QStringList written;
    const QFontMetricsF &fm = widths.metrics();
    const double avail = right - left;
    // drawTextInBox() rounds the top in the same way, so the lines are drawn at the heights
    // counted here.
    double y = double(roundHalfEven(top));
    const double h = fm.height();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A box narrower than any character shows no text: nothing to measure.
    const bool tooNarrow = avail < widths.dotWidth();
    for (QString l : lines) {
        // A line that has no room below the previous ones ends the text: nothing to measure.
        if (bottom - y < h)
            break;
        // A blank line between two others is treated as a space, so it takes up a line's height
        // and the text after it keeps its distance.
        if (l.isEmpty())
            l = QStringLiteral(" ");
        // Longest beginning that fits; widths grow with the length. A line far wider than any
        // box (a word of a million characters) measures past what the font's metrics can count
        // and comes back with a wrong width: a long line is measured from its beginning, at
        // lengths that double, never much beyond the longest beginning that fits.
        int lo = 0;
        // When even a dot does not fit, the first character is measured alone before any widths
        // are stored. If it is too wide, lo stays 0 and an empty string is written, which still
        // counts as a line.
        if (!(tooNarrow && fm.horizontalAdvance(l.at(0)) > avail)) {
            QVector<double> &w = widths.prefixes(l);
            const int n = int(l.size());
            int over = -1; // a length that does not fit; lo fits
            // For 1000 characters of which 300 fit, 256 fits and 512 does not, so the search below
            // runs between 256 and 511. A line that fits whole leaves over at -1, and that search
            // does not start.
            for (int len = qMin(n, 256);; len = qMin(n, 2 * len)) {
                if (widths.prefix(l, w, len) > avail) {
                    over = len;
                    break;
                }
                lo = len;
                if (len == n)
                    break;
            }
            // mid is rounded up so that lo = mid moves forward even when only two lengths remain;
            // rounded down, the loop could stay on the same pair.
            for (int hi = over - 1; over >= 0 && lo < hi;) {
                const int mid = (lo + hi + 1) / 2;
                if (widths.prefix(l, w, mid) > avail) hi = mid - 1; else lo = mid;
            }
        }
        const QString kept = l.left(lo);
        if (bottom - y >= h) {
            written << kept;
            y += h;
        } else {
            break;
        }
    }
    return written;
}

int drawTextInBox(QPainter &p, const QString &family, double left, double right, double top,
                  double bottom, const QString &text)
{
    return drawTextInBox(p, twipsFont(family, 8), left, right, top, bottom, text);
}

int drawTextInBox(QPainter &p, const QFont &f, double left, double right, double top, double bottom,
                  const QString &text)
{
    TextWidths widths(f);
    return drawTextInBox(p, f, widths, left, right, top, bottom, text);
}

// The text takes the pen already set on the painter, so the caller chooses the colour first. f
// must be the font that widths measures, or the cuts and line heights would not match what is
// drawn. The result counts the lines that fitted, empty ones included.
int drawTextInBox(QPainter &p, const QFont &f, TextWidths &widths, double left, double right, double top, double bottom,
                  const QString &text)
{
    const QStringList lines = fitTextInBox(widths, left, right, top, bottom, text);
    const QFontMetricsF &fm = widths.metrics();
    double y = double(roundHalfEven(top));
    p.setFont(f);
    for (const QString &l : lines) {
        if (!l.isEmpty())
            p.drawText(QPointF(left, y + fm.ascent()), l);
        y += fm.height();
    }
    return lines.size();
}

// --- Icons ----------------------------------------------------------------------------------------

QImage barIcon(const QString &name)
{
    // Each icon is painted once per name and then handed out from the cache. A name with no
    // drawing below gives a transparent 16 by 16 picture, which is cached like the others.
    static QHash<QString, QImage> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    const bool alert = name == QLatin1String("alerte");
    QImage img(alert ? 14 : 16, alert ? 12 : 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("lock") || name == QLatin1String("blocadm")) {
        const QColor body = name == QLatin1String("lock") ? QColor(200, 160, 0) : QColor(200, 30, 30);
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right, so 0 to
        // 180 * 16 is the upper half of the ellipse. The two short lines join its ends to the
        // body.
        p.drawArc(QRectF(4, 1.5, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(4, 6), QPointF(4, 8));
        p.drawLine(QPointF(12, 6), QPointF(12, 8));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(body);
        p.drawRect(QRectF(2.5, 7.5, 11, 7.5));
    } else if (name == QLatin1String("per") || name == QLatin1String("perout")) {
        const QColor c = name == QLatin1String("per") ? QColor(0, 110, 0) : QColor(150, 110, 0);
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 300 * 16);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(10, 0.5), QPointF(15.5, 4), QPointF(10, 6.5)}));
        if (name == QLatin1String("perout")) {
            p.setPen(QPen(QColor(200, 0, 0), 1.8));
            p.drawLine(QPointF(2, 14), QPointF(14, 2));
        }
    } else if (alert) {
        p.setPen(QPen(QColor(120, 60, 0), 1));
        p.setBrush(QColor(255, 200, 0));
        p.drawPolygon(QPolygonF({QPointF(7, 0.5), QPointF(13.5, 11.5), QPointF(0.5, 11.5)}));
        p.setPen(QPen(Qt::black, 1.6));
        p.drawLine(QPointF(7, 4), QPointF(7, 8));
        p.drawPoint(QPointF(7, 10));
    }
    // Painting is ended before the picture is copied into the cache and returned, so that the
    // copies can share finished pixels.
    p.end();
    cache.insert(name, img);
    return img;
}

// A picture found under the row's key comes first; a missing or null one falls through to the
// drawn icon for smallIcon. A number of zero or less gives a null picture, which the caller tests
// before drawing.
QImage rowIcon(const BoardRow &row, const BoardData::BoardRowList &rows)
{
    if (!row.pictureKey.isEmpty()) {
        auto it = rows.pictures.constFind(row.pictureKey);
        if (it != rows.pictures.constEnd() && !it->isNull())
            return *it;
    }
    static QHash<int, QImage> cache;
    const int n = row.smallIcon;
    if (n <= 0)
        return {};
    auto it = cache.find(n);
    if (it != cache.end())
        return *it;
    static const QColor colours[10] = {QColor(), QColor(150, 150, 150), QColor(90, 90, 160), QColor(40, 120, 200),
                                       QColor(0, 150, 120), QColor(40, 90, 200), QColor(200, 60, 120),
                                       QColor(220, 120, 160), QColor(120, 80, 40), QColor(0, 140, 60)};
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Numbers above 9 share the last colour. Entry 0 of the table is never reached, because
    // numbers below 1 have already returned.
    p.setPen(QPen(colours[qBound(1, n, 9)].darker(140), 1));
    p.setBrush(colours[qBound(1, n, 9)]);
    if (n == BoardData::IconCompany) {
        p.drawRect(QRectF(2.5, 3.5, 11, 11));
        p.setPen(QPen(Qt::white, 1));
        for (int x = 5; x <= 11; x += 3) p.drawLine(QPointF(x, 6), QPointF(x, 8));
    } else if (n == BoardData::IconTaskType) {
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 2, 2);
    } else if (n == BoardData::IconResourceEquipment) {
        p.drawEllipse(QRectF(3, 3, 10, 10));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
    } else {
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawChord(QRectF(2, 8, 12, 12), 0, 180 * 16);
    }
    p.end();
    cache.insert(n, img);
    return img;
}

// --- Rows and bars -------------------------------------------------------------------------------

void writePlacement(BoardData::TabPlanning &grid, const BarPlacements &placement, double dw)
{
    // The two lists may differ in length, so only the bars present in both are written.
    const int n = qMin(grid.rowCount(), placement.size());
    // The function holds its own copy of the placements, so the overlaps can still be asked for
    // after the caller's object is gone or changed. QVector shares its data, which keeps that copy
    // cheap.
    grid.setOverlapSource([placement](int row) { return placement.overlaps(row); });
    for (int k = 0; k < n; ++k) {
        BoardBar &b = grid.bar(k);
        const BarPlacement &p = placement[k];
        b.startX = float(p.rawStart * dw);
        b.endX = float(p.rawEnd * dw);
        b.lane = p.placed ? p.lane : 0;
        b.laneMax = p.placed ? p.maxLane : -1;
        // A bar outside the period keeps the left and right it had before. A laneMax of -1 marks
        // it as not placed, so those two values must not be read as its position.
        if (p.placed) {
            b.left = float(p.x1 * dw);
            b.right = float(p.x2 * dw);
        }
    }
}

// Places the icons without overlap: the lock in the bottom right corner, the periodic icon in the
// bottom left, the alert above or beside the latter. A rectangle left null means that the icon has
// no room or was not asked for.
BarIconPlaces placeBarIcons(const QRectF &bar, bool lock, bool periodic, bool alert)
{
    BarIconPlaces out;
    const double natural = 240, smallest = 120;
    // Icons shrink with bars lower than 240 twips: at 180, k is 0.75, the square icons are 180
    // wide and the alert is 157.5 by 135. Bars lower than 120 show none.
    const double k = qMin(1.0, bar.height() / natural);
    const double side = natural * k;
    if (side < smallest || (!lock && !periodic && !alert))
        return out;
    const double alertW = 210 * k, alertH = 180 * k;
    double right = bar.right();
    if (lock && bar.width() >= side) {
        out.lock = QRectF(bar.right() - side, bar.bottom() - side, side, side);
        right = out.lock.left();
    }
    double left = bar.left();
    // right is already moved to the lock's left edge when there is one, so the lock goes before
    // this icon, and both go before the alert. A bar 300 high has less than the 240 + 180 needed
    // for stacking, so left is advanced and the alert goes beside.
    if (periodic && left + side <= right) {
        out.periodic = QRectF(left, bar.bottom() - side, side, side);
        if (bar.height() < side + alertH)
            left += side; // no room above: the alert goes beside it
    }
    if (alert) {
        const double bottom = out.periodic.isNull() || left > bar.left() ? bar.bottom() : out.periodic.top();
        if (left + alertW <= right)
            out.alert = QRectF(left, bottom - alertH, alertW, alertH);
    }
    return out;
}

// Draws the rows in view on either painter or on both; a null one is skipped. With a detail
// painter it also stores each drawn bar's rectangle and continuation marks in the grid, so the
// grid is changed, and bars of rows out of view keep their old values. Grid, placements and ranges
// must come from the same load, since they are matched by index. Without rows only the row height
// is returned.
BarsResult drawBoardBars(QPainter *labels, QPainter *detail, const BarsInput &in)
{
    BarsResult r;
    const auto &s = in.settings;
    const int n = in.rows ? in.rows->rows.size() : 0;
    r.rowHeight = rowBandHeight(in.boardHeight, n, s.NbRessMax, s.HautMaxRess);
    if (n == 0)
        return r;
    const double RH = r.rowHeight;

    // Row-label font: the largest size up to 10 whose "RESSOURCE" fits the band.
    int sz = 10;
    // The size is lowered while it is at least 4, so very low bands end with a label font of 3
    // points.
    while (RH < textHeight(twipsFont(s.DateRess, sz), QStringLiteral("RESSOURCE")) && sz >= 4)
        --sz;
    r.labelPoints = sz;
    // Row pictures: half the band, at most the size the original's icons reached.
    const double iconCap = 423;
    r.rowIconSize = RH * 50 / 100 < iconCap ? RH * 50 / 100 : iconCap;

    // Rows are counted from 1 here and turned into indexes further down. With firstRow 3, at most
    // 20 rows shown and 10 in all, rows 3 to 10 are drawn.
    const int first = qMax(1, in.firstRow);
    const int lastShown = qMin(first + s.NbRessMax - 1, n);
    const double dw = in.dayWidth;
    const int days = qMax(1, in.days);

    // The box drawers are built only for the painters given, and read their state at this point.
    // Transform and clip must therefore be set before the call.
    std::optional<OutlinedBoxes> labelBoxes, detailBoxes;
    if (labels)
        labelBoxes.emplace(*labels);
    if (detail)
        detailBoxes.emplace(*detail);
    if (detail) {
        // Day columns over the rows actually shown.
        const double y1 = (lastShown - first + 1) * RH;
        const QColor even = colourFromLong(s.JoursPairs), odd = colourFromLong(s.JoursImpairs);
        const QColor week = colourFromLong(s.JoursWeek), holiday = colourFromLong(s.JoursFeries);
        const QColor hourLine = colourFromLong(SysButtonFace);
        const int n24 = int(roundHalfEven(in.hours.DayHours));
        const float dh = in.hours.scaleHours();
        for (int k = 0; k < days; ++k) {
            const QDate d = in.start.addDays(k);
            const int w = d.dayOfWeek();
            // WorkingDays starts with Monday at index 0, while dayOfWeek() starts at 1. A holiday
            // takes precedence over both working and non-working days.
            QColor c = !in.hours.WorkingDays[w - 1] ? week : (w % 2 == 0 ? even : odd);
            if (in.holidays && in.holidays->isHoliday(d))
                c = holiday;
            detailBoxes->draw(QRectF(QPointF(k * dw, 0), QPointF((k + 1) * dw, y1)), c, c);
            // Hour lines appear up to 6 days, as the header's hours do. The test on hourStep also
            // matters to the loop: a step of zero would never reach its end.
            if (days <= 6 && in.hourStep > 0)
                for (int h = 0; h <= n24; h += in.hourStep)
                    line(*detail, k * dw + dw * h / dh, 0, k * dw + dw * h / dh, y1, hourLine);
        }
    }

    const QFont labelFont = twipsFont(s.DateRess, sz);
    const QFont labelBold = twipsFont(s.DateRess, sz, true);
    const QImage imgLock = barIcon(QStringLiteral("lock")), imgBloc = barIcon(QStringLiteral("blocadm"));
    const QImage imgPer = barIcon(QStringLiteral("per")), imgPerOut = barIcon(QStringLiteral("perout"));
    const QImage imgAlert = barIcon(QStringLiteral("alerte"));
    const QFont detailFont = twipsFont(s.DateDet, 8);
    const double dotsW = textWidth(detailFont, QStringLiteral("...")), dotsH = textHeight(detailFont, QStringLiteral("..."));
    const QPalette palette = QGuiApplication::palette();
    // Bars repeat a few colours: their brushes and text pens are made once.
    ColourCache<QBrush> brushes;
    ColourCache<QPen> textPens;
    // Bars repeat their texts: the widths measured are kept for the whole board.
    TextWidths detailWidths(detailFont);
    const double lineH = detailWidths.metrics().height();

    double Y = 0;
    for (int i = first; i <= lastShown; ++i) {
        const BoardRow &row = in.rows->rows[i - 1];
        if (labels) {
            labelBoxes->draw(QRectF(QPointF(0, Y), QPointF(in.labelWidth, Y + RH)), Black, colourFromLong(qint32(row.backColour)));
            const QImage icon = rowIcon(row, *in.rows);
            if (!icon.isNull())
                labels->drawImage(QRectF(0, Y + RH / 2 - r.rowIconSize / 2, r.rowIconSize, r.rowIconSize), icon);
            const QFont &f = i == in.selectedRowIndex ? labelBold : labelFont;
            textAt(*labels, f, r.rowIconSize + 10, Y + RH / 2 - textHeight(f, row.text) / 2, row.text,
                   colourFromLong(qint32(row.textColour)));
        }
        if (!detail) {
            Y += RH;
            continue;
        }
        if (i == first)
            line(*detail, 0, Y, in.detailWidth, Y, Black);
        // The pair is a half-open range of grid rows. A row without an entry gets (0, 0), so the
        // loop below does not run for it.
        auto range = in.ranges ? in.ranges->value(row.recordNo, qMakePair(0, 0)) : qMakePair(0, 0);
        for (int k = range.first; k < range.second && k < in.grid->rowCount(); ++k) {
            BoardBar &b = in.grid->bar(k);
            if (!in.placement || k >= in.placement->size())
                break;
            const BarPlacement &pl = (*in.placement)[k];
            if (!pl.placed)
                continue;
            const double x1 = pl.x1 * dw, x2 = pl.x2 * dw;
            // The band is shared among the lanes of the bar's own overlap group, so groups in one
            // row can differ in height. With RH 600, lane 1 and maxLane 2, the bar runs from Y +
            // 200 to Y + 400. A maxLane of -1 counts as one lane, which avoids a division by zero.
            const int lanes = pl.maxLane < 0 ? 1 : pl.maxLane + 1;
            const double y1 = Y + pl.lane * RH / lanes, y2 = Y + (pl.lane + 1) * RH / lanes;
            const QColor back = colourFromLong(qint32(b.backColour), palette), fore = colourFromLong(qint32(b.textColour), palette);
            detailBoxes->draw(QRectF(QPointF(x1, y1), QPointF(x2, y2)), Black, brushes.of(back));
            // Bars of the hovered task get thick sides wherever they appear, task 0 meaning none.
            // Guides go only to the one whose slice, row key and occurrence also match.
            if (b.task == in.hover.task && in.hover.task != 0 && !in.selectionMode) {
                line(*detail, x1, y1, x1, y2, Black, 2);
                line(*detail, x2, y1, x2, y2, Black, 2);
                if (b.slice == in.hover.dateRow && b.rowKey == in.selectedRowKey && b.occurrence == in.hover.occurrence) {
                    GuidePlacement &g = r.guides;
                    g.placed = true;
                    // Each guide is 45 twips wide, 3 pixels at 96 dpi, and centred on the bar's
                    // edge, so half of it lies outside the bar.
                    g.start = QRectF(x1 - 22.5, y1, 45, y2 - y1);
                    g.end = QRectF(x2 - 22.5, y1, 45, y2 - y1);
                    // A guide is shown only where the bar's real end is in view, since a cut edge
                    // is just the limit of the period. Any lock value but 0 hides both.
                    g.startShown = !pl.cutStart && b.lock == 0;
                    g.endShown = !pl.cutEnd && b.lock == 0;
                    g.startDate = in.grid->cellText(k, BoardData::ColStartDate);
                    g.startTime = in.grid->cellText(k, BoardData::ColStartTime);
                    g.endDate = in.grid->cellText(k, BoardData::ColEndDate);
                    g.endTime = in.grid->cellText(k, BoardData::ColEndTime);
                }
            }
            // This repeats the box, fill included, with a thicker blue outline, so it has to come
            // before the text and icons or it would cover them.
            if (b.inSelection)
                box(*detail, x1, y1, x2, y2, QColor(0, 0, 255), back, 2);
            b.left = float(x1); b.right = float(x2); b.top = float(y1); b.bottom = float(y2);
            // A lane lower than a line of text shows none: its label is not even built.
            if (y2 - double(roundHalfEven(y1)) >= lineH) {
                // drawTextInBox() writes with the current pen, which the box or selection drawn
                // before may have changed.
                detail->setPen(textPens.of(fore));
                drawTextInBox(*detail, detailFont, detailWidths, x1, x2, y1, y2, in.grid->label(k));
            }
            const BarIconPlaces icons = placeBarIcons(QRectF(x1, y1, x2 - x1, y2 - y1), b.lock == 1 || b.lock == 2,
                                                      b.master != 0, b.alert != 0);
            if (!icons.lock.isNull())
                detail->drawImage(icons.lock, b.lock == 1 ? imgLock : imgBloc);
            // Whether there is a place for this icon depends on master; periodic only chooses
            // between the two pictures.
            if (!icons.periodic.isNull())
                detail->drawImage(icons.periodic, b.periodic == 1 ? imgPer : imgPerOut);
            if (!icons.alert.isNull())
                detail->drawImage(icons.alert, imgAlert);
            b.setContinuation(pl.cutStart, pl.cutEnd);
            // RH / lanes is the bar's height, so the dots stand on its bottom edge. At the start
            // they are written from 0, the left limit of the first day, and left out if they would
            // pass the bar's right end; at the end they must fit between its two sides.
            const double dotsY = y1 + RH / lanes - dotsH;
            if (pl.cutStart && dotsW <= x2)
                textAt(*detail, detailFont, 0, dotsY, QStringLiteral("..."), fore);
            if (pl.cutEnd && x2 - dotsW >= x1)
                textAt(*detail, detailFont, x2 - dotsW, dotsY, QStringLiteral("..."), fore);
        }
        // The line below a row is drawn after its bars, so it stays visible over their lower
        // edges. The line above the first row was drawn before any bar.
        Y += RH;
        line(*detail, 0, Y, in.detailWidth, Y, Black);
    }
    return r;
}

} // namespace Board
