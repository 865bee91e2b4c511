// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <memory>

#include "workbook/workbook.h"

namespace velista {

// A zip archive that holds an .xlsx (an OOXML package whose main part is a SpreadsheetML
// workbook) or an .ods (its mimetype entry, or its manifest); UnknownFormat for any other
// archive, a text document or a presentation among them.
Result<std::unique_ptr<Workbook>> OpenZipWorkbook(QByteArray bytes, const QString& fileName,
                                                  CellWindow window);

}  // namespace velista
