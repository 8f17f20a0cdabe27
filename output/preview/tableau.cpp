/*
 * Stores the table in one row-major vector, with the column widths beside it. The cell vector
 * holds rows times columns entries and the width vector one entry per column; setRows() and
 * setCols() keep it so, and the accessors rely on it after checking their indexes.
 */
#include "output/preview/tableau.h"

#include <algorithm>

namespace Preview {

namespace {
// text() returns a reference, so the empty answer needs an object that outlives the call.
const QString kEmpty;
}

void Tableau::setRows(int rows)
{
    m_rows = std::max(0, rows);
    m_cells.resize(size_t(m_rows) * size_t(m_cols));
}

void Tableau::setCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_cols)
        return;
    // The column count is the stride of the vector, so a change moves cells: going from 2 to 3
    // columns, row 1 column 0 passes from index 2 to index 3.
    std::vector<QString> cells(size_t(m_rows) * size_t(cols));
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[size_t(r) * cols + c] = std::move(m_cells[size_t(r) * m_cols + c]);
    m_cells = std::move(cells);
    m_widths.resize(size_t(cols), DefaultColWidth);
    m_cols = cols;
}

void Tableau::clear()
{
    for (QString &s : m_cells)
        s.clear();
}

const QString &Tableau::text(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return kEmpty;
    return m_cells[size_t(row) * m_cols + col];
}

void Tableau::setText(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return;
    m_cells[size_t(row) * m_cols + col] = text;
}

int Tableau::colWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_widths[size_t(col)] : 0;
}

void Tableau::setColWidth(int col, int twips)
{
    if (col >= 0 && col < m_cols)
        m_widths[size_t(col)] = twips;
}

void Tableau::addRow(const QStringList &cells)
{
    setRows(m_rows + 1);
    const int n = std::min<int>(int(cells.size()), m_cols);
    for (int c = 0; c < n; ++c)
        m_cells[size_t(m_rows - 1) * m_cols + c] = cells[c];
}

bool Tableau::operator==(const Tableau &o) const
{
    return m_rows == o.m_rows && m_cols == o.m_cols && m_cells == o.m_cells && m_widths == o.m_widths;
}

} // namespace Preview
