#pragma once
// Painting of the board: the date header, the day columns, the row labels and the bars,
// on any paint device (the window's boxes or an off-screen image). Painters are set to
// twips (1/1440 inch) with the origin at the box's top-left corner; fonts are sized in
// twips too (a point is 20 twips), so every length of the board stays in twips.

#include "planning/view/boardhours.h"
#include "planning/view/boardlayout.h"
#include "core/helpers/boardsettings.h"
#include "planning/board/tabplanning.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QString>

namespace Board {

// Sets a painter to twips for a device of the given dots per inch.
void setTwips(QPainter &p, double dpiX, double dpiY);
// A font of a family at a size in points, expressed in twips for twip painters.
QFont twipsFont(const QString &family, double points, bool bold = false);
// Text extent in twips, in a twips font.
double textWidth(const QFont &f, const QString &text);
double textHeight(const QFont &f, const QString &text);

// The French names used by the header.
QLocale boardLocale();
// The widest full day name of the week starting on 1 January 1980 (a Tuesday) in a font.
QString widestDayName(const QString &family);

// --- Date header ----------------------------------------------------------------------------
struct HeaderInput {
    QDate start;
    int days = 1;
    double width = 0;                    // inner width of the header, in twips
    BoardWorkingHours hours;
    BoardDisplaySettings settings;
    QString family;                      // font of the header
    QString widestDayName;
};
struct HeaderResult {
    double dayWidth = 0;
    int hourStep = 2;
    int extra = 0;                       // E: 200 when the day row has no room
};
HeaderResult drawDateHeader(QPainter &p, const HeaderInput &in);
// The label of a month band of that width (twips): "septembre 2027" where it fits, else
// "sept. 2027", "septembre", "sept.", else nothing.
QString monthBandLabel(const QFont &font, const QDate &month, double width);
// The label of a week band of that width (twips): the prefix and the number ("Semaine 51")
// where it fits, else "s51", else nothing; a band cut by the period's edge is narrow.
QString weekBandLabel(const QFont &font, const QString &prefix, int week, double width);

// --- Outlined boxes -----------------------------------------------------------------------
// Boxes filled, then outlined as a one-pixel cosmetic pen outlines them. That pen sets the
// outline pixel by pixel, most of a board's painting; here the outline of a box that lies in
// the picture and whose corners round to distinct pixels is filled as four whole-pixel runs,
// the same pixels, on a raster painter that only scales, paints opaque and clips nothing (the
// painter's state when made). Any other box, or painter, gets the pen. On a picture of 32-bit
// pixels, the fill of such a box at least a pixel wide and high, in an opaque plain colour, is
// written as the pixels the painter fills too.
class OutlinedBoxes {
public:
    explicit OutlinedBoxes(QPainter &p);
    // Fills r (in the painter's coordinates) with fill and outlines it in line (opaque).
    void draw(const QRectF &r, const QColor &line, const QBrush &fill);
    // The outline's pixels of r as whole-pixel runs in device pixels (empty ones left out);
    // false where the pen draws it.
    bool runs(const QRectF &r, QVector<QRect> &out) const;
    // The pixels the painter fills for r, in device pixels; false where the painter fills it.
    bool fillPixels(const QRectF &r, QRect &out) const;

private:
    QPainter &m_p;
    bool m_fillRuns = false;
    QTransform m_toDevice, m_fromDevice;
    double m_width = 0, m_height = 0;
    uchar *m_bits = nullptr;   // the picture's pixels, where the runs are written in place
    qsizetype m_stride = 0;
    QPen m_pen, m_noPen;
    QVector<QRect> m_runs;
};

// --- Rows and bars --------------------------------------------------------------------------
struct Hover {
    qint64 task = 0;                     // 0: the pointer is over no bar
    qint64 dateRow = 0;
    int occurrence = 0;
};

// Where the drag guides go, when a painted bar carries them.
struct GuidePlacement {
    bool placed = false;
    QRectF start, end;                   // 45 twips wide, centred on the bar's edges
    bool startShown = false, endShown = false;
    QString startDate, startTime, endDate, endTime;
};

// Where a bar's state icons go, in twips: the lock at the bottom right, the periodic icon at
// the bottom left and the alert above it (beside it when the lane has no room above). Icons
// keep their natural size (240 twips; the alert 210 x 180) in a lane that holds it, shrink
// to the lane's height below that, and are left out (an empty rectangle) under 120 twips, or
// where the bar has no width for them.
struct BarIconPlaces {
    QRectF lock, periodic, alert;
};
BarIconPlaces placeBarIcons(const QRectF &bar, bool lock, bool periodic, bool alert);

struct BarsInput {
    BoardData::TabPlanning *grid = nullptr;
    const BarPlacements *placement = nullptr;   // in days, from placeBars
    const QHash<qint64, QPair<int, int>> *ranges = nullptr;
    const BoardData::BoardRowList *rows = nullptr;
    const BoardData::HolidayList *holidays = nullptr;
    QDate start;
    int days = 1;
    double dayWidth = 0;
    int hourStep = 2;
    BoardWorkingHours hours;
    BoardDisplaySettings settings;
    int firstRow = 1;                    // 1-based
    double labelWidth = 0, detailWidth = 0, boardHeight = 0;
    int selectedRowIndex = 0;
    qint64 selectedRowKey = 0;
    Hover hover;
    bool selectionMode = false;
};
struct BarsResult {
    double rowHeight = 0;
    double rowIconSize = 0;
    int labelPoints = 10;
    GuidePlacement guides;
};

// Writes the scaled extents of every bar into the grid (columns 14, 15, 20 to 22, 26, 27)
// from a placement in days.
void writePlacement(BoardData::TabPlanning &grid, const BarPlacements &placement, double dayWidth);

// Paints the row labels on labels and the bar area on detail (either may be null to skip
// it), writing columns 14 to 17 and 19 of the painted bars; only visible rows are painted.
BarsResult drawBoardBars(QPainter *labels, QPainter *detail, const BarsInput &in);

// The widths of the beginnings of lines in one font, measured once: measuring a text shapes
// it, and the bars of a board repeat their texts.
class TextWidths {
public:
    explicit TextWidths(const QFont &font);
    const QFontMetricsF &metrics() const { return m_metrics; }
    double dotWidth() const { return m_dotWidth; }
    // The widths of a line's beginnings by length, -1 where not measured yet.
    QVector<double> &prefixes(const QString &line);
    // The width of a whole line, measured once.
    double width(const QString &line);
    // The width of the first n characters of line, from its prefixes(line).
    double prefix(const QString &line, QVector<double> &widths, int n) const;

private:
    QFontMetricsF m_metrics;
    double m_dotWidth;
    QHash<QString, QVector<double>> m_widths;
};

// Writes a text of several lines into a rectangle at 8 points: each line cut at the right
// edge, the lines that no longer fit above the bottom left out. Returns the lines written.
int drawTextInBox(QPainter &p, const QString &family, double left, double right, double top,
                  double bottom, const QString &text);
// The same in a font made by twipsFont(family, 8).
int drawTextInBox(QPainter &p, const QFont &font8, double left, double right, double top, double bottom,
                  const QString &text);

// The same, measuring with widths kept for the font f.
int drawTextInBox(QPainter &p, const QFont &f, TextWidths &widths, double left, double right, double top, double bottom,
                  const QString &text);

// The lines drawTextInBox writes, without painting (the same rules).
QStringList fitTextInBox(const QFont &font8, double left, double right, double top, double bottom,
                         const QString &text);
QStringList fitTextInBox(TextWidths &widths, double left, double right, double top, double bottom, const QString &text);

// Pictures of the bar icons and of the built-in row icons.
QImage barIcon(const QString &name);      // "lock", "blocadm", "per", "perout", "alerte"
QImage rowIcon(const BoardData::BoardRow &row, const BoardData::BoardRowList &rows);

} // namespace Board
