#include "sources/workbook/zip_workbook.h"

namespace velista {

Result<std::unique_ptr<Workbook>> OpenZipWorkbook(QByteArray, const QString& fileName,
                                                  CellWindow) {
    return MakeReadError(ReadErrorCode::UnsupportedFormat, fileName, QStringLiteral("zip"));
}

}  // namespace velista
