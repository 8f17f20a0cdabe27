#pragma once
// One cell of the preview table as the drawers take it, the split of a cell string into its
// text, style codes and border letters, and the drawing of one cell.
//
// Cell string: a text, optionally followed by "|" and code letters (at most 99 are read):
// "B" bold, "I" italic, "R" right-aligned, "O" one shaded box in place of the lines, "X" no
// lines. The text ends at the first "|". In multi-line mode every data cell string ends
// with four border letters ("GDHB", " GDH", " GDB", "  GD": left, right, top, bottom sides);
// "S" draws all four sides.

#include <QString>

namespace Preview {
class Surface;

struct PreviewCell {
    QString Borders = QStringLiteral("S");
    QString Text;
    QString Codes;
    int FontSize = 8;   // points
    int Height = 300;   // twips
    int Width = 0;      // twips
    int Shaded = 0;     // 1: draw the cell shaded
};

struct CellParts {
    QString text;
    QString codes;
    QString borders; // only for a string that carries a border code
};

// Splits at the first "|": the text before it, at most 99 code characters after it.
CellParts SplitCellString(const QString &cell);
// The same after taking the last four characters as the border code (a multi-line data
// cell); a shorter string is all border code.
CellParts SplitBorderedCellString(const QString &cell);

// The cell's text without its codes, as the text export writes it.
QString CellText(const QString &cell);

// A cell's text is drawn this far inside its left and right sides.
constexpr int CellTextInset = 50;
// The width a cell's text may take between its insets (0 or less in a very narrow cell).
constexpr int CellTextWidth(int cellWidth) { return cellWidth - 2 * CellTextInset; }

} // namespace Preview

namespace Impression {

// Draws one cell with its top-left corner at (x, y): box or lines, then the text, shortened
// in place to what fits between the cell's insets (from its end when left-aligned, from its
// start when right-aligned), so that it never crosses a side. On return cell.Text is the
// drawn text and cell.Shaded is 0.
void DrawCell(Preview::Surface &surface, int x, int y, Preview::PreviewCell &cell);

// The longest start of text (its longest end with keepEnd) at most maxWidth wide, as
// removing one character at a time would leave it (the wrap's own test, so that a wrapped
// line is drawn whole); empty when maxWidth is below 1.
QString FitText(const Preview::Surface &surface, const QString &text, int maxWidth, bool keepEnd);

} // namespace Impression
