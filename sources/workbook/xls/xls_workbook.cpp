#include "sources/workbook/xls/xls_workbook.h"

namespace velista {

Result<std::unique_ptr<Workbook>> OpenXlsWorkbook(QByteArray, const QString& fileName, CellWindow) {
    return MakeReadError(ReadErrorCode::UnsupportedFormat, fileName, QStringLiteral("xls"));
}

}  // namespace velista
