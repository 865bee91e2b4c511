// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "sources/workbook/numfmt/number_format.h"
#include "sources/workbook/result.h"
#include "sources/workbook/sheet_cells.h"

namespace velista {
class ZipArchive;
}

namespace velista::xlsx {

class CellFormats;
class SharedStrings;

struct WorksheetContext {
    const SharedStrings& strings;
    CellFormats& formats;
    numfmt::RenderContext render;
    QString sheetName;
};

// Reads the cells of one worksheet part inside `cells`' window, in one pass.
Status ParseWorksheet(ZipArchive& zip, const std::string& part, WorksheetContext& context,
                      SheetCells& cells);

// A serial date-time of the workbook's date system from an ISO 8601 date, time or both
// (cells of type d); false when the text is none of these.
bool IsoToSerial(std::string_view text, bool date1904, double& serial);

}  // namespace velista::xlsx
