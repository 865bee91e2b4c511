// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "workbook/workbook.h"

namespace velista {

class ZipArchive;

// An OpenDocument spreadsheet (.ods, or its template .ots) in an open archive.
Result<std::unique_ptr<Workbook>> OpenOdsWorkbook(std::unique_ptr<ZipArchive> zip,
                                                  CellWindow window);

}  // namespace velista
