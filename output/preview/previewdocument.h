#pragma once
// The page layout of the table preview: the columns fitted to the printable width, the data
// rows cut into pages, the page header (page number, date, title and the shaded title row),
// and the drawing of one page on the preview or of a range of pages on the printer. A page
// holds at most a fixed number of lines, and the lines of one table row (several in
// multi-line mode) stay on one page: a row that would cross the page's end begins the next
// page. Only a row taller than a whole page is cut, at each page's end, after beginning a
// page of its own. One geometry in twips serves both devices, so a printed page looks like
// its preview:
//   header "Page :" n/N at (50, 200), "Date : " on the next line, the title centred at 1000,
//   the title row at 2000, data rows 300 twips high from 2300, no row lower than the page
//   height less 1000; the table 200 twips from the left, or centred; never wider than the
//   printable width less 400.

#include "output/preview/multiline.h"
#include "output/preview/previewcell.h"
#include "output/preview/surface.h"
#include "output/preview/tableau.h"

#include <QDate>
#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace Preview {

constexpr int RowHeight = 300;
constexpr int TableTop = 2000;
constexpr int BottomReserve = 1000;
constexpr int LeftMargin = 200;
constexpr int WidthReserve = 400;
// Columns whose widths the layout keeps and fits; further ones keep their own widths.
constexpr int SavedColumns = 51;

// Lines on a page of that height: Int((height - 3000) / 300), and at least one.
int RowsPerPage(int pageHeight);

class PreviewDocument {
public:
    // Filled by the caller: the table as it wants it printed, and its options.
    Tableau table;                 // re-flowed in place in multi-line mode
    QString title;                 // a carriage return starts the title's second line
    bool multiLine = false;        // wrap the cell texts
    bool noHeaderRow = false;      // do not repeat the title row on each page
    bool centre = true;            // centre the table across the page
    QString fontName = Surface::DefaultFontName();

    // The caller's widths and, in multi-line mode, its texts: the layout always starts
    // from these (the window takes them at its first activation).
    void keepCallerTable();

    // Fits the columns to the printable width, re-flows multi-line cells for those widths,
    // and cuts the rows into pages.
    void layout(int pageWidth, int pageHeight);

    // Draws page `page` (after layout): a page beyond the last shows the last one, a page
    // below 1 the first. scale is the device's size per page twip (1 on paper). Returns the
    // page drawn, 0 when the table has no data row (the header alone is drawn).
    int drawPreviewPage(Surface &surface, int page, double scale, const QDate &today);
    // Prints pages from..to (after layout) as one run, a new sheet at each page break; the
    // range is kept within 1..pageCount. False when nothing is printed (no data row) or the
    // device refused a new sheet.
    bool printPages(Surface &surface, int from, int to, const QDate &today);

    // Left edge of every row.
    int tableLeft() const;

    // The state the layout computes.
    std::array<float, SavedColumns> savedColWidths {};
    Tableau memo;                  // the caller's table in multi-line mode
    int pageWidth = 0;
    int pageHeight = 0;
    int tableWidth = 0;            // after fitting
    int unfittedTableWidth = 0;
    int rowsPerPage = 1;           // lines a page holds at most
    int pageCount = 0;
    std::vector<int> pageFirstRows; // the first table row of each page
    int pageNumber = 0;            // of the page being printed

private:
    void fitColumns();
    void cutPages();
    bool beginsRecord(int row) const;
    // The data rows of a page (from 1): first and last.
    std::pair<int, int> pageRows(int page) const;
    void drawHeader(Surface &s, int pageShown, double scale, const QDate &today, PreviewCell &cell);
    void drawRows(Surface &s, int page, PreviewCell &cell);
    void drawRow(Surface &s, int row, int y, bool firstOnPage, bool lastOnPage, PreviewCell &cell);

    std::vector<int> m_reflowWidths;
    QString m_reflowFont;
    bool m_reflowed = false;
    bool m_kept = false;
};

} // namespace Preview
