// SPDX-License-Identifier: MIT
#include "workbook/sheet_cells.h"

#include <algorithm>
#include <utility>

namespace velista {

void SheetCells::reserve(std::int64_t expected) {
    const std::int64_t windowCells =
        std::int64_t(m_window.lastColumn - m_window.firstColumn + 1) * m_window.lastRow;
    const std::int64_t cells = std::min({expected, windowCells, limits::kMaxCellsPerSheet});
    if (cells > 0) m_cells.reserve(std::size_t(cells));
}

void SheetCells::finish() {
    // Room made for more cells than came is given back: a sheet may be kept a while.
    if (m_cells.capacity() / 2 > m_cells.size()) m_cells.shrink_to_fit();
    if (m_sorted) {
        m_lastRow = m_cells.empty() ? 0 : m_cells.back().row;
        m_rowStart.resize(std::size_t(m_lastRow) + 1, std::uint32_t(m_cells.size()));
        return;
    }
    // Stable, so of two puts of one cell the later stays last and wins below.
    std::stable_sort(m_cells.begin(), m_cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<Cell> unique;
    unique.reserve(m_cells.size());
    for (Cell& cell : m_cells) {
        if (!unique.empty() && unique.back().row == cell.row &&
            unique.back().column == cell.column) {
            unique.back().text = std::move(cell.text);
        } else {
            unique.push_back(std::move(cell));
        }
    }
    m_cells = std::move(unique);
    m_sorted = true;
    m_lastRow = m_cells.empty() ? 0 : m_cells.back().row;
    m_rowStart.assign(std::size_t(m_lastRow) + 1, 0);
    std::size_t next = 0;
    for (int r = 1; r <= m_lastRow; ++r) {
        while (next < m_cells.size() && m_cells[next].row == r) ++next;
        m_rowStart[std::size_t(r)] = std::uint32_t(next);
    }
}

std::pair<std::size_t, std::size_t> SheetCells::rowRange(int row) const {
    if (row < 1 || row > m_lastRow) return {0, 0};
    return {m_rowStart[std::size_t(row) - 1], m_rowStart[std::size_t(row)]};
}

QString SheetCells::text(int row, int column) const {
    const auto [begin, end] = rowRange(row);
    const auto first = m_cells.begin() + std::ptrdiff_t(begin);
    const auto last = m_cells.begin() + std::ptrdiff_t(end);
    const auto it = std::lower_bound(first, last, column,
                                     [](const Cell& cell, int c) { return cell.column < c; });
    return it != last && it->column == column ? it->text : QString();
}

void SheetCells::takeRowTexts(int row, int firstColumn, QString* texts, int count) {
    for (int i = 0; i < count; ++i) texts[i] = QString();
    const auto [begin, end] = rowRange(row);
    for (std::size_t i = begin; i < end; ++i) {
        const int slot = m_cells[i].column - firstColumn;
        if (slot >= count) break;
        if (slot >= 0) texts[slot] = std::exchange(m_cells[i].text, QString());
    }
}

std::vector<QString> SheetCells::rowTexts(int row) const {
    const auto [begin, end] = rowRange(row);
    std::vector<QString> texts(std::size_t(lastColumn(row)));
    for (std::size_t i = begin; i < end; ++i)
        texts[std::size_t(m_cells[i].column) - 1] = m_cells[i].text;
    return texts;
}

int SheetCells::lastColumn(int row) const {
    const auto [begin, end] = rowRange(row);
    return begin == end ? 0 : m_cells[end - 1].column;
}

}  // namespace velista
