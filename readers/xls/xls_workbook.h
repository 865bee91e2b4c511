// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <memory>

#include "workbook/workbook.h"

namespace velista {

// A compound file holding a BIFF8 or BIFF5 workbook stream (or a bare BIFF stream).
Result<std::unique_ptr<Workbook>> OpenXlsWorkbook(QByteArray bytes, const QString& fileName,
                                                  CellWindow window);

}  // namespace velista
