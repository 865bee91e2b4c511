#pragma once

#include <memory>

#include "sources/workbook/workbook.h"

namespace velista {

class ZipArchive;

// An .xlsx (or .xlsm) workbook, transitional or strict, in an open archive that holds
// xl/workbook.xml.
Result<std::unique_ptr<Workbook>> OpenXlsxWorkbook(std::unique_ptr<ZipArchive> zip,
                                                   CellWindow window);

}  // namespace velista
