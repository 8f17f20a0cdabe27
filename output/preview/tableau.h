#pragma once
// The table a window hands to the print preview: row 0 the column titles, rows 1 and up the
// data, every cell a cell string (text, then optionally "|" and style codes), every column a
// width in twips. A plain in-memory table; the preview lays it out, prints and exports it.
//
//   Preview::Tableau t;
//   t.setCols(2);
//   t.setColWidth(0, 3000); t.setColWidth(1, 7500);
//   t.addRow({"Date|B", "Mémo|B"});        // the titles
//   t.addRow({"14/12/2026", "Appeler le client"});

#include <QString>
#include <QStringList>
#include <vector>

namespace Preview {

class Tableau {
public:
    static constexpr int DefaultColWidth = 1000;

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Changing a count keeps the cells that stay inside the table.
    void setRows(int rows);
    void setCols(int cols);
    // Empties every cell; counts and widths stay.
    void clear();

    // An empty text outside the table.
    const QString &text(int row, int col) const;
    // Ignored outside the table.
    void setText(int row, int col, const QString &text);

    int colWidth(int col) const;
    void setColWidth(int col, int twips);

    // One more row holding cells (further cells beyond the column count are dropped).
    void addRow(const QStringList &cells = {});

    bool operator==(const Tableau &o) const;

private:
    int m_rows = 0;
    int m_cols = 0;
    std::vector<QString> m_cells; // row-major
    std::vector<int> m_widths;
};

} // namespace Preview
