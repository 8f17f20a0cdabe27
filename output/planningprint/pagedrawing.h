#pragma once
// Drawing of one page of the planning: the title band, the date header and, under it, the day
// columns, the row bands with their labels and icons, and the bars in their lanes. One drawer
// serves the page picture on screen, the printer (a PDF file when no printer is installed),
// the page images and the HTML export, through a painter whose coordinates are the page units
// (twips of the printable page; in HTML mode a page 1024 pixels wide at 15 twips a pixel).
// Fonts are sized in page units (a point is 20 units), so a page looks the same at any zoom
// and on any device. No widget includes.

#include "output/planningprint/printdata.h"
#include "planning/view/boardlayout.h"

#include <QPainter>
#include <QRectF>
#include <functional>

namespace PlanningPrint {

// Everything the drawing loaded for one opening, and what the placement made of it.
struct DrawingData {
    PrintInputs in;
    PrintDisplay display;
    BoardData::BoardRowList rows;
    BoardData::HolidayList holidays;
    Board::BoardWorkingHours hours;
    PrintGrid grid;
    QString longestRowLabel = QStringLiteral("RESSOURCE");
    QString Lbl_Titre, Lbl_Titre2;
    // Lanes depend on dates and times only: placed once per load, for every page.
    Board::BarPlacements placement;
    QHash<qint64, QPair<int, int>> ranges;

    // Days drawn: DateDeb up to the day before DateFin, at least one.
    int dayCount() const;
    // Places every bar in its lane and indexes the bars of each row key.
    void place();
};

// Where the page's parts go, in page units (Part of the window's layout).
struct PageGeometry {
    double width = 0, height = 0;           // scale width and height of the page
    double labelColumnWidth = 0, headerHeight = 0, titleBandHeight = 0;
    int rowsPerPage = 20;
    double maxRowHeight = 900;
    bool printer = false;                   // the printed page's own starting font sizes
};

// The layout of the window: portrait or landscape bands of the printable page, or the
// 1024-pixel HTML page with every row on it.
PageGeometry LayoutPage(int printableWidth, int printableHeight, bool landscape, bool html, int rowCount,
                        const PrintDisplay &display, double twipsPerPixel);

// Pages needed for the rows, at least 1.
int PageCount(int rows, int rowsPerPage);

// One bar drawn: its grid row and its rectangle in page units.
using BarDrawn = std::function<void(int gridRow, const QRectF &rect)>;

struct PageResult {
    int dayCount = 1;
    double dayWidth = 0;
    int hourLineStep = 2;
    double rowBandHeight = 0;
    int firstRow = 0, lastRow = -1;         // 0-based rows of the list drawn
};

// Draws page `page` (from 1) of pageCount on a painter set to page units; the page is
// cleared white first. Writes the grid's drawing columns of the bars drawn.
PageResult DrawPage(QPainter &p, DrawingData &data, const PageGeometry &g, int page, int pageCount,
                    const QDate &today, const BarDrawn &onBar = {});

// Maps a painter's page units onto a device rectangle, the page's edges on its outermost
// pixels.
void SetPageUnits(QPainter &p, const PageGeometry &g, const QRect &deviceRect);

// The page as a picture of the given pixel size (the page picture, the page images and the
// HTML image).
QImage RenderPage(DrawingData &data, const PageGeometry &g, int page, int pageCount, const QSize &pixels,
                  const QDate &today, const BarDrawn &onBar = {});

// The widest full weekday name in the header font (the week from 01/01/1980).
QString WidestDayName(const QString &family);

} // namespace PlanningPrint

class QPrinter;
namespace PlanningPrint {
// Prints pages from..to (1-based, clamped to the pages) as one job on the printer, whose
// orientation and paper are set; each page laid out on the printer's printable area. A printer
// that prints into a file writes it as Impression::FileOutput says. False with the reason when
// the printer (or its file) cannot be opened, refuses a page, or the file is not whole.
bool PrintPages(DrawingData &data, QPrinter &printer, int from, int to, const QDate &today, QString *error,
                int *printed = nullptr);
} // namespace PlanningPrint
