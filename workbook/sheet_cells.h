// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "base/limits.h"

namespace velista {

// The cells a caller needs, 1-based and inclusive. Cells outside are neither decoded nor kept.
struct CellWindow {
    CellWindow() = default;
    CellWindow(int first, int last, int lastRowKept = limits::kMaxRows, QStringList sheetsRead = {})
        : firstColumn(first),
          lastColumn(last),
          lastRow(lastRowKept),
          sheets(std::move(sheetsRead)) {}

    int firstColumn = 1;
    int lastColumn = limits::kMaxColumns;
    int lastRow = limits::kMaxRows;
    // The sheets the caller reads, by name, ignoring case; empty: every sheet. A reader that
    // reads every sheet in one pass keeps the cells of these only.
    QStringList sheets;

    bool containsSheet(const QString& name) const {
        return sheets.isEmpty() || sheets.contains(name, Qt::CaseInsensitive);
    }
    bool contains(int row, int column) const {
        return row >= 1 && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool containsColumn(int column) const { return column >= firstColumn && column <= lastColumn; }
};

// The displayed texts of one sheet inside a window. Readers put cells in any order, then call
// finish() once; lookups are valid only after that.
class SheetCells {
public:
    explicit SheetCells(CellWindow window = {}) : m_window(window) {}

    const CellWindow& window() const { return m_window; }

    // Keeps a cell's displayed text when the cell lies inside the window and the text is not
    // empty; a later put of the same cell replaces an earlier one. False once
    // limits::kMaxCellsPerSheet cells are kept: the caller fails with TooManyCells.
    [[nodiscard]] bool put(int row, int column, QString text) {
        if (!m_window.contains(row, column) || text.isEmpty()) return true;
        if (std::int64_t(m_cells.size()) >= limits::kMaxCellsPerSheet) return false;
        const int lastRow = m_cells.empty() ? 0 : m_cells.back().row;
        if (row < lastRow || (row == lastRow && column <= m_cells.back().column)) {
            m_sorted = false;
        } else if (row > lastRow && m_sorted) {
            // Cells in order, as readers mostly find them: rows are delimited as they come.
            m_rowStart.resize(std::size_t(row), std::uint32_t(m_cells.size()));
        }
        m_cells.push_back(Cell{row, column, std::move(text)});
        return true;
    }
    // The text of the cell put as the `slot`-th (cellCount() before its put), for a reader that
    // puts a mark in its place until the text is known; before finish().
    void fill(std::uint32_t slot, QString text) { m_cells[slot].text = std::move(text); }

    // Room for `expected` cells, as far as the window and limits::kMaxCellsPerSheet allow: a
    // reader that can bound a sheet's cells by its size spares the table moving as it grows.
    // finish() gives back room of which less than half is used.
    void reserve(std::int64_t expected);

    void finish();

    // The displayed text; empty for a blank cell or one outside the window.
    QString text(int row, int column) const;
    // Highest row holding a non-empty text; 0 for an empty sheet.
    int lastRow() const { return m_lastRow; }
    // Highest column of `row` holding a non-empty text; 0 for an empty row.
    int lastColumn(int row) const;
    // The texts of columns `firstColumn` to `firstColumn + count - 1` of `row` into `texts`,
    // as text() gives each: one walk of the row in place of a search per cell. The texts are
    // moved out of the table, for a caller that owns the cells and reads each row once: the
    // cells read give empty texts afterwards.
    void takeRowTexts(int row, int firstColumn, QString* texts, int count);
    // The texts of columns 1 to lastColumn(row), blanks included.
    std::vector<QString> rowTexts(int row) const;
    std::int64_t cellCount() const { return std::int64_t(m_cells.size()); }

private:
    struct Cell {
        int row;
        int column;
        QString text;
    };
    // [begin, end) of row r's cells in m_cells, from m_rowStart[r - 1] to m_rowStart[r].
    std::pair<std::size_t, std::size_t> rowRange(int row) const;

    CellWindow m_window;
    std::vector<Cell> m_cells;
    std::vector<std::uint32_t> m_rowStart;
    int m_lastRow = 0;
    bool m_sorted = true;
};

}  // namespace velista
