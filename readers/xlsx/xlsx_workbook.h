// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "workbook/workbook.h"

namespace velista {

class ZipArchive;

// An .xlsx (or .xlsm) workbook, transitional or strict, in an open archive whose main part
// (xlsx::FindMainPart) is `workbookPart`; its other parts are found through its relationships.
Result<std::unique_ptr<Workbook>> OpenXlsxWorkbook(std::unique_ptr<ZipArchive> zip,
                                                   const std::string& workbookPart,
                                                   CellWindow window);

}  // namespace velista
