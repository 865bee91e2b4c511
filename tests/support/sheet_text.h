// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "workbook/sheet_cells.h"

namespace velista::test {

// The sheet as rows joined by LF, cells by TAB, up to each row's last non-empty cell.
inline QString SheetText(const SheetCells& cells) {
    QString out;
    for (int row = 1; row <= cells.lastRow(); ++row) {
        for (int column = 1; column <= cells.lastColumn(row); ++column) {
            if (column > 1) out += u'\t';
            out += cells.text(row, column);
        }
        out += u'\n';
    }
    return out;
}

}  // namespace velista::test
