/*
 * Splits a cell string into text, style codes and border letters, and draws one cell from those
 * parts. The split is made at the first bar, so a later bar stays among the codes. DrawCell turns
 * the codes into surface state and box lines, then has FitText shorten the text under that same
 * state, so that measuring and drawing agree.
 */
#include "output/preview/previewcell.h"
#include "output/preview/surface.h"

namespace Preview {

namespace {
constexpr int kMaxCodes = 99;
constexpr int kBorderLength = 4;
}

CellParts SplitCellString(const QString &cell)
{
    CellParts p;
    const int bar = cell.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        p.text = cell;
    } else {
        p.text = cell.left(bar);
        p.codes = cell.mid(bar + 1, kMaxCodes);
    }
    return p;
}

CellParts SplitBorderedCellString(const QString &cell)
{
    // The border code comes off before the split, since its B would otherwise be read as bold:
    // "AB|I GDB" gives text "AB", codes "I" and borders " GDB".
    if (cell.size() <= kBorderLength) {
        CellParts p;
        p.borders = cell;
        return p;
    }
    CellParts p = SplitCellString(cell.left(cell.size() - kBorderLength));
    p.borders = cell.right(kBorderLength);
    return p;
}

QString CellText(const QString &cell)
{
    const int bar = cell.indexOf(QLatin1Char('|'));
    return bar < 0 ? cell : cell.left(bar);
}

} // namespace Preview

namespace Impression {

using Preview::PreviewCell;
using Preview::Surface;

QString FitText(const Surface &surface, const QString &text, int maxWidth, bool keepEnd)
{
    if (maxWidth < 1)
        return QString();
    const int len = int(text.size());
    auto part = [&](int n) { return keepEnd ? text.right(n) : text.left(n); };
    auto fits = [&](int n) { return surface.textWidth(part(n)) <= maxWidth; };
    if (fits(len))
        return text;
    // Widths grow with every character added, so the longest part that fits is found by
    // halving instead of measuring once per removed character.
    int lo = 0, hi = len - 1;
    while (lo < hi) {
        // Rounding up makes every turn shrink the range: with lo 3 and hi 4 it tests 4, where
        // rounding down would test 3 and repeat forever once 3 fits.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    int n = lo;
    // Never leave half of a surrogate pair.
    if (n > 0 && !keepEnd && text.at(n - 1).isHighSurrogate())
        --n;
    // With the end kept, the cut lies before the first kept character; a low surrogate there has
    // lost its first half.
    if (n > 0 && keepEnd && text.at(len - n).isLowSurrogate())
        --n;
    return part(n);
}

void DrawCell(Surface &surface, int x, int y, PreviewCell &cell)
{
    // Styles set for an earlier cell must not carry over to this one.
    surface.setLineWidth(1);
    surface.setBold(false);
    surface.setItalic(false);
    bool right = false;
    bool noLines = false;
    for (const QChar c : cell.Codes) {
        switch (c.unicode()) {
        case 'B': surface.setBold(true); break;
        case 'I': surface.setItalic(true); break;
        case 'R': right = true; break;
        case 'O': cell.Shaded = 1; break;
        case 'X': noLines = true; break;
        default: break;
        }
    }

    const int w = cell.Width;
    const int h = cell.Height;
    // Shading wins over both X and the border letters.
    if (cell.Shaded == 1) {
        surface.drawShadedBox(x, y, w, h);
    } else if (!noLines) {
        if (cell.Borders == QLatin1String("S")) {
            surface.drawLine(x, y, x, y + h);
            surface.drawLine(x, y, x + w, y);
            surface.drawLine(x + w, y, x + w, y + h);
            surface.drawLine(x, y + h, x + w, y + h);
        } else {
            if (cell.Borders.contains(QLatin1Char('H')))
                surface.drawLine(x, y, x + w, y);
            if (cell.Borders.contains(QLatin1Char('G')))
                surface.drawLine(x, y, x, y + h);
            if (cell.Borders.contains(QLatin1Char('D')))
                surface.drawLine(x + w, y, x + w, y + h);
            if (cell.Borders.contains(QLatin1Char('B')))
                surface.drawLine(x, y + h, x + w, y + h);
        }
    }

    // The size must be set before FitText, which measures with the surface's current font.
    surface.setFontSize(cell.FontSize);
    cell.Text = FitText(surface, cell.Text, Preview::CellTextWidth(w), right);
    if (!cell.Text.isEmpty()) {
        if (right)
            surface.drawText(x + w - Preview::CellTextInset - surface.textWidth(cell.Text), y + 20, cell.Text);
        else
            surface.drawText(x + Preview::CellTextInset, y + 20, cell.Text);
    }
    // Callers reuse one cell for a whole row, so the shading must not reach the next column.
    cell.Shaded = 0;
}

} // namespace Impression
