#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "sources/workbook/limits.h"
#include "sources/workbook/sheet_cells.h"
#include "sources/workbook/workbook.h"

namespace velista {

// Rows of more columns than this go through the sheet's table: a row is held whole while it is
// read.
inline constexpr int kMaxStreamedColumns = 64;

// The rows of a sheet assembled from its cells as a reader meets them, each handed to the
// sink when a cell of a later row comes, or at the end. Writers store a sheet's cells row by
// row; cells found out of that order stop the handing over, and the sheet is then read
// through its table. Takes cells as SheetCells does (inside the window, a later put of a cell
// replacing an earlier one) and counts them alike, so both fail alike on too many.
class RowAssembler {
public:
    RowAssembler(const CellWindow& window, RowSink& sink)
        : m_window(window),
          m_texts(std::size_t(window.lastColumn - window.firstColumn + 1)),
          m_sink(sink) {}

    // Whether a reader can hand this window's rows over one by one.
    static bool streams(const CellWindow& window) {
        return window.lastColumn - window.firstColumn + 1 <= kMaxStreamedColumns;
    }

    const CellWindow& window() const { return m_window; }

    [[nodiscard]] bool put(int row, int column, QString text) {
        if (!m_window.contains(row, column) || text.isEmpty()) return true;
        if (m_cells >= limits::kMaxCellsPerSheet) return false;
        ++m_cells;
        if (row < m_row) m_outOfOrder = true;
        if (m_outOfOrder) return true;
        if (row > m_row) {
            hand();
            m_row = row;
        }
        m_texts[std::size_t(column - m_window.firstColumn)] = std::move(text);
        m_held = true;
        return true;
    }
    void finish() {
        if (!m_outOfOrder) hand();
    }
    void expectRows(int lastRow) { m_sink.expectRows(lastRow); }

    // After finish(): the stream of rows the reader gives back to its caller, or nullopt when
    // the rows came out of order and the sheet must be read through its table (the sink then
    // restarted if it was handed any).
    std::optional<Status> outcome() {
        if (!m_outOfOrder) return Ok();
        if (m_handedAny) m_sink.restart();
        return std::nullopt;
    }

private:
    void hand() {
        if (!m_held) return;
        m_held = false;
        if (m_sinkWants) {
            m_handedAny = true;
            m_sinkWants = m_sink.takeRow(m_row, m_texts.data());
        }
        for (QString& text : m_texts) text = QString();
    }

    const CellWindow m_window;
    std::vector<QString> m_texts;
    RowSink& m_sink;
    std::int64_t m_cells = 0;
    int m_row = 0;
    bool m_held = false;
    bool m_sinkWants = true;
    bool m_handedAny = false;
    bool m_outOfOrder = false;
};

}  // namespace velista
