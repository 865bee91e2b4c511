#pragma once

#include <QByteArray>
#include <memory>

#include "sources/workbook/workbook.h"

namespace velista {

// A zip archive that holds an .xlsx (xl/workbook.xml) or an .ods (its mimetype entry);
// UnknownFormat for any other archive.
Result<std::unique_ptr<Workbook>> OpenZipWorkbook(QByteArray bytes, const QString& fileName,
                                                  CellWindow window);

}  // namespace velista
