// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "workbook/numfmt/number_format.h"
#include "workbook/sheet_cells.h"

namespace velista {
class ZipArchive;
}

namespace velista::xlsx {

class CellFormats;
class SharedStrings;

// A cell of a shared string whose text is looked up once the sheet is read.
struct PendingString {
    int row;
    int column;
    int style;
    std::uint32_t index;
    std::uint32_t slot = 0;  // its place in the cells, for a cell put to be filled later
};

struct WorksheetContext {
    const SharedStrings& strings;
    CellFormats& formats;
    numfmt::RenderContext render;
    QString sheetName;
    // When set, shared-string cells are put here, not into the cells: the table is then read
    // for the strings they refer to only.
    std::vector<PendingString>* pending = nullptr;
    // When set, shared-string cells are put with a mark for their text and listed here, to be
    // filled (SheetCells::fill) from a table read meanwhile.
    std::vector<PendingString>* later = nullptr;
};

// Reads the cells of one worksheet part inside `cells`' window, in one pass.
Status ParseWorksheet(ZipArchive& zip, const std::string& part, WorksheetContext& context,
                      SheetCells& cells);

// A serial date-time of the workbook's date system from an ISO 8601 date, time or both
// (cells of type d); false when the text is none of these.
bool IsoToSerial(std::string_view text, bool date1904, double& serial);

}  // namespace velista::xlsx
