#pragma once
// Multi-line cells: every data cell text is word-wrapped to the width it is drawn in (its
// column less the text insets) and every table row becomes as many physical rows as its
// tallest cell needs. Each cell string of a physical row then ends with a four-letter border
// code, so that the row still reads as one box: "GDHB" for a row of one line, " GDH" on the
// first of several, " GDB" on the last and "  GD" between them. Texts break after spaces
// (dropped) and dashes (kept), and at line breaks; a word wider than its column is cut into
// pieces that fit.

#include "output/preview/tableau.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Preview {

// Width in twips of a text drawn with the given cell codes (bold and italic count).
using TextMeasure = std::function<double(const QString &text, const QString &codes)>;

// The wrapped lines of one cell text for a column width, each followed by codes (the cell's
// codes with their leading "|", or empty). An empty text gives no line, except in a column of
// width 0 (one empty line).
QStringList WrapMemoText(double width, const QString &text, const QString &codes, const TextMeasure &measure);

// The re-flowed table: the titles of source unchanged (cells of width-0 columns emptied), then
// the physical rows of every data row, each cell with its border code. widths are the fitted
// column widths, which the result carries; each text is wrapped inside its column's insets.
// A data row whose cells are all empty keeps one empty physical row.
Tableau BuildBorderCodes(const Tableau &source, const std::vector<int> &widths, const TextMeasure &measure);

// Whether a physical data row of a re-flowed table is the first line of its table row (its
// border code closes its top).
bool BeginsRecord(const Tableau &reflowed, int row);

// Measures as the cells are drawn on paper: the face at the given size, bold and italic from
// the codes.
TextMeasure CellTextMeasure(const QString &fontName, double points);

} // namespace Preview
