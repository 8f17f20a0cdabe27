/*
 * Lays a table out on pages and draws those pages, on the preview's surface or on a printer's.
 * layout must come first: it keeps the caller's widths and rows once, fits the columns to the
 * page, wraps the cells in multi-line mode and cuts the rows into pages. Drawing then only reads
 * that result, a header followed by the page's rows, and passes one PreviewCell along whose font
 * size and height the header sets for the rows.
 */
#include "output/preview/previewdocument.h"

#include <algorithm>
#include <cmath>

namespace Preview {

namespace {
// The cells are drawn and measured at this size on paper.
constexpr int kCellPoints = 8;
constexpr int kMaxSecondTitleLine = 99;

int savedCount(const Tableau &t) { return std::min(t.cols(), SavedColumns); }
}

int RowsPerPage(int pageHeight)
{
    // A page too short for one row is outside the design: it still takes one per page.
    return std::max(1, (pageHeight - BottomReserve - TableTop) / RowHeight);
}

// Copies what layout is about to overwrite. It runs once, while m_kept is false, so that later
// layouts start from the caller's table and not from a fitted one.
void PreviewDocument::keepCallerTable()
{
    savedColWidths.fill(0);
    for (int c = 0; c < savedCount(table); ++c)
        savedColWidths[size_t(c)] = float(table.colWidth(c));
    // Only the multi-line mode replaces rows; otherwise the widths alone change and need keeping.
    if (multiLine)
        memo = table;
    m_reflowed = false;
    m_kept = true;
}

// Works from the saved widths each time, so that repeated layouts do not shrink the columns again
// and a wider page gives them their width back.
void PreviewDocument::fitColumns()
{
    const int n = savedCount(table);
    double sum = 0;
    for (int c = 0; c < n; ++c)
        sum += savedColWidths[size_t(c)];
    unfittedTableWidth = int(sum);
    // Columns are shrunk to the page but never widened.
    tableWidth = std::min(unfittedTableWidth, pageWidth - WidthReserve);
    if (unfittedTableWidth <= 0) {
        // Nothing to fit (every width 0): the widths stay as they are.
        for (int c = 0; c < n; ++c)
            table.setColWidth(c, int(savedColWidths[size_t(c)]));
        tableWidth = std::max(0, unfittedTableWidth);
        return;
    }
    int total = 0;
    for (int c = 0; c < n; ++c) {
        // Each width is rounded down, so the sum cannot pass the limit: three columns of 100
        // fitted into 200 become 66 each, 198 in all.
        const int w = int(std::floor(double(savedColWidths[size_t(c)]) * tableWidth / unfittedTableWidth));
        table.setColWidth(c, w);
        total += w;
    }
    // The rounded sum replaces the target, so that centring uses the width really drawn.
    tableWidth = total;
}

int PreviewDocument::tableLeft() const
{
    if (!centre)
        return LeftMargin;
    return int(std::floor(pageWidth / 2.0 - tableWidth / 2.0));
}

// The order matters: the wrap needs the fitted widths, and the page cut needs the wrapped rows.
void PreviewDocument::layout(int width, int height)
{
    pageWidth = width;
    pageHeight = height;
    if (!m_kept)
        keepCallerTable();
    fitColumns();
    if (multiLine) {
        std::vector<int> widths(size_t(table.cols()));
        for (int c = 0; c < table.cols(); ++c)
            widths[size_t(c)] = table.colWidth(c);
        // The wrap only depends on the widths and the face: a zoom or a page change keeps it.
        if (!m_reflowed || widths != m_reflowWidths || fontName != m_reflowFont) {
            // Wraps from memo, since table may already hold cut lines that end in border codes.
            table = BuildBorderCodes(memo, widths, CellTextMeasure(fontName, kCellPoints));
            m_reflowWidths = widths;
            m_reflowFont = fontName;
            m_reflowed = true;
        }
    }
    rowsPerPage = RowsPerPage(pageHeight);
    cutPages();
}

bool PreviewDocument::beginsRecord(int row) const
{
    return !multiLine || BeginsRecord(table, row);
}

// Fills pageFirstRows with the first row of each page, leaving out title row 0. With 5 lines a
// page and two records of 3 lines, the second does not fit in the 2 lines left, so the pages begin
// at rows 1 and 4. A record longer than a page starts on a fresh one and is cut wherever that page
// is full.
void PreviewDocument::cutPages()
{
    pageFirstRows.clear();
    const int last = table.rows() - 1;
    int used = 0; // lines on the current page
    for (int r = 1; r <= last; ++r) {
        if (used > 0 && used < rowsPerPage && beginsRecord(r)) {
            int lines = 1;
            while (r + lines <= last && !beginsRecord(r + lines))
                ++lines;
            // A row that does not fit what is left of the page begins the next one.
            if (used + lines > rowsPerPage)
                used = rowsPerPage;
        }
        if (pageFirstRows.empty() || used == rowsPerPage) {
            pageFirstRows.push_back(r);
            used = 0;
        }
        ++used;
    }
    // A table without data rows has 0 pages, which both drawing methods handle.
    pageCount = int(pageFirstRows.size());
}

// page must lie within 1 to pageCount; the callers clamp it. A page ends one row before the next
// begins, and the last one runs to the table's end.
std::pair<int, int> PreviewDocument::pageRows(int page) const
{
    const int first = pageFirstRows[size_t(page - 1)];
    const int last = page < pageCount ? pageFirstRows[size_t(page)] - 1 : table.rows() - 1;
    return {first, last};
}

void PreviewDocument::drawHeader(Surface &s, int pageShown, double scale, const QDate &today, PreviewCell &cell)
{
    s.setFontScale(scale);
    s.setBold(false);
    s.setItalic(false);
    s.setFontSize(10 * scale);
    s.drawText(50, 200, QStringLiteral("Page :") + QString::number(pageShown) + QLatin1Char('/') + QString::number(pageCount));
    s.drawText(50, 200 + s.textHeight(), QStringLiteral("Date : ") + today.toString(QStringLiteral("dd/MM/yyyy")));

    s.setFontSize(15 * scale);
    s.setBold(true);
    QStringList lines;
    const int cr = int(title.indexOf(QLatin1Char('\r')));
    if (cr < 0) {
        lines << title;
    } else {
        lines << title.left(cr);
        // The LF of a CR LF is dropped after the cut and so counts among the 99 characters:
        // "A\r\nB" gives the lines "A" and "B".
        QString second = title.mid(cr + 1, kMaxSecondTitleLine);
        if (second.startsWith(QLatin1Char('\n')))
            second.remove(0, 1);
        if (!second.isEmpty())
            lines << second;
    }
    double y = 1000;
    for (const QString &line : lines) {
        s.drawText(std::floor(s.scaleWidth() / 2 - s.textWidth(line) / 2), y, line);
        y += s.textHeight();
    }

    // Cell fonts take whole points, halves going to the even in the default rounding mode: a scale
    // of 0.8 gives 6.4 and so 6.
    cell.FontSize = int(std::nearbyint(kCellPoints * scale));
    cell.Height = RowHeight;
    cell.Codes.clear();
    cell.Borders = QStringLiteral("S");
    if (noHeaderRow) {
        cell.Shaded = 0;
        return;
    }
    int x = tableLeft();
    for (int c = 0; c < table.cols(); ++c) {
        // Set again for every column, because DrawCell clears it.
        cell.Shaded = 1;
        cell.Width = table.colWidth(c);
        const CellParts p = SplitCellString(table.text(0, c));
        cell.Text = p.text;
        cell.Codes = p.codes;
        cell.Borders = QStringLiteral("S");
        Impression::DrawCell(s, x, TableTop, cell);
        x += cell.Width;
    }
    cell.Shaded = 0;
}

void PreviewDocument::drawRow(Surface &s, int row, int y, bool firstOnPage, bool lastOnPage, PreviewCell &cell)
{
    int x = tableLeft();
    for (int c = 0; c < table.cols(); ++c) {
        cell.Width = table.colWidth(c);
        if (multiLine) {
            const CellParts p = SplitBorderedCellString(table.text(row, c));
            cell.Text = p.text;
            cell.Codes = p.codes;
            cell.Borders = p.borders;
            // A row cut by a page break is closed at the page's end, and at the top of the
            // next page when no title row stands above it.
            if (firstOnPage && noHeaderRow && !cell.Borders.contains(QLatin1Char('H')))
                cell.Borders += QLatin1Char('H');
            // A first line " GDH" that ends the page becomes " GDHB" and is drawn with all four
            // sides.
            if (lastOnPage && !cell.Borders.contains(QLatin1Char('B')))
                cell.Borders += QLatin1Char('B');
        } else {
            const CellParts p = SplitCellString(table.text(row, c));
            cell.Text = p.text;
            cell.Codes = p.codes;
            cell.Borders = QStringLiteral("S");
        }
        Impression::DrawCell(s, x, y, cell);
        x += cell.Width;
    }
}

void PreviewDocument::drawRows(Surface &s, int page, PreviewCell &cell)
{
    const auto [first, last] = pageRows(page);
    int y = TableTop;
    for (int r = first; r <= last; ++r) {
        // Stepping down before drawing leaves the title row's place free, even when noHeaderRow
        // keeps it blank.
        y += RowHeight;
        drawRow(s, r, y, r == first, r == last, cell);
    }
}

int PreviewDocument::drawPreviewPage(Surface &surface, int page, double scale, const QDate &today)
{
    pageNumber = 1;
    // With no pages both bounds are 0, so page becomes 0 and only the header is drawn; a fixed
    // lower bound of 1 would exceed the upper one, which std::clamp does not allow.
    page = std::clamp(page, std::min(1, pageCount), pageCount);
    PreviewCell cell;
    drawHeader(surface, page, scale, today, cell);
    if (page > 0)
        drawRows(surface, page, cell);
    return page;
}

bool PreviewDocument::printPages(Surface &surface, int from, int to, const QDate &today)
{
    if (pageCount <= 0)
        return false;
    // from is settled first and then bounds to, so the range is never empty: 4 to 2 out of 5 pages
    // prints page 4 alone.
    from = std::clamp(from, 1, pageCount);
    to = std::clamp(to, from, pageCount);
    PreviewCell cell;
    for (pageNumber = from; pageNumber <= to; ++pageNumber) {
        // The first page goes onto the surface as it stands; a new one is asked for only between
        // pages, which avoids a blank sheet at either end.
        if (pageNumber > from && !surface.newPage())
            return false;
        drawHeader(surface, pageNumber, 1, today, cell);
        drawRows(surface, pageNumber, cell);
    }
    // The loop leaves pageNumber one past the end, so it is set back to the last page printed.
    pageNumber = to;
    return true;
}

} // namespace Preview
