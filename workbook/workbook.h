// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

#include "base/result.h"
#include "workbook/sheet_cells.h"

namespace velista {

// Takes the rows of one sheet in ascending order, each once, as a reader hands them over.
class RowSink {
public:
    virtual ~RowSink() = default;
    // How many rows the sheet seems to hold, when the reader can tell before the first row:
    // room to keep them, never a limit.
    virtual void expectRows(int lastRow) { (void)lastRow; }
    // The texts of `row`, one per column of the window, the first column's first, a blank
    // cell's empty; the sink may move them out. Rows that hold no text inside the window are
    // not handed over. False when the sink needs no more rows.
    virtual bool takeRow(int row, QString* texts) = 0;
    // The rows handed over so far were out of order and are handed over again from the first.
    virtual void restart() = 0;
};

// An open workbook of any format: its sheets by name, each parsed once, lazily, on first use.
// Nothing is cached across opens, so every load sees the file as it is now.
class Workbook {
public:
    virtual ~Workbook() = default;

    // Sheet names in workbook order, as the file spells them.
    virtual QStringList sheetNames() const = 0;

    // The sheet of that name, matched case-insensitively as spreadsheet applications do;
    // MissingSheet when there is none. The sheet is parsed on its first request only; a later
    // request gets the same cells, or the same error. The pointer lives as long as the
    // workbook.
    Result<const SheetCells*> sheet(const QString& name);
    // The same sheet handed to a caller that reads it once and may move its texts out: parsed
    // now unless an earlier request parsed it, and no longer kept by the workbook (a later
    // request parses it again).
    Result<SheetCells> takeSheet(const QString& name);
    // The rows of that sheet handed to `sink` for a caller that reads each row once: straight
    // from the reader's walk of the sheet where it can, from the parsed sheet otherwise, and
    // not kept. Once the sink needs no more rows the rest of the sheet is still checked, so a
    // damaged sheet fails wherever it is damaged; rows handed over before stay handed over.
    // The sink may be told to start again (restart()) when the walk finds the rows out of
    // order: the parsed sheet then hands them over from the first.
    Status readRows(const QString& name, RowSink& sink);

    const QString& fileName() const { return m_fileName; }
    const CellWindow& window() const { return m_window; }

protected:
    Workbook(QString fileName, CellWindow window)
        : m_fileName(std::move(fileName)), m_window(window) {}

    // Parses sheet `index` of sheetNames(), keeping only the cells inside window(), and
    // calls finish() on the result.
    virtual Result<SheetCells> parseSheet(int index) = 0;

    // Hands the rows of sheet `index` to `sink` during the walk of its records, when the
    // reader can: nullopt when it cannot, or when it found the rows out of order (then having
    // handed some over, the sink is restarted). The default walks nothing.
    virtual std::optional<Status> streamRows(int index, RowSink& sink) {
        (void)index;
        (void)sink;
        return std::nullopt;
    }

    // Index into sheetNames(), -1 when no sheet has that name.
    int sheetIndex(const QString& name) const;

private:
    QString m_fileName;
    CellWindow m_window;
    std::map<int, Result<SheetCells>> m_parsed;
};

}  // namespace velista
