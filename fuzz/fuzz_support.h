#pragma once

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "sources/workbook/read_error.h"
#include "sources/workbook/result.h"
#include "sources/workbook/workbook.h"

namespace velista::fuzz {

// A broken contract is a finding as much as a crash: stop where it shows.
inline void require(bool condition) {
    if (!condition) std::abort();
}

// Every failure carries a number of the table and a description for the user.
inline void checkError(const ReadError& error) {
    require(error.number != 0);
    require(!error.description.isEmpty());
}

// Reads every cell the sheet keeps, as `cells` and the loader do; returns a checksum so no
// read can be optimised away.
inline std::size_t readAllCells(const SheetCells& cells) {
    std::size_t sum = 0;
    const int lastRow = cells.lastRow();
    for (int row = 1; row <= lastRow; ++row) {
        const int lastColumn = cells.lastColumn(row);
        for (int column = 1; column <= lastColumn; ++column) {
            const QString text = cells.text(row, column);
            require(text.isEmpty() || cells.window().contains(row, column));
            sum += std::size_t(text.size());
        }
    }
    return sum;
}

// Every sheet of the workbook, each read whole.
inline std::size_t readAllSheets(Workbook& workbook) {
    std::size_t sum = 0;
    for (const QString& name : workbook.sheetNames()) {
        Result<const SheetCells*> sheet = workbook.sheet(name);
        if (!sheet) {
            checkError(sheet.error());
            continue;
        }
        sum += readAllCells(*sheet.value());
    }
    return sum;
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace velista::fuzz
