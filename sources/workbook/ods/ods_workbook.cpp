#include "sources/workbook/ods/ods_workbook.h"

#include "sources/workbook/zip_archive.h"

namespace velista {

Result<std::unique_ptr<Workbook>> OpenOdsWorkbook(std::unique_ptr<ZipArchive> zip, CellWindow) {
    return MakeReadError(ReadErrorCode::UnsupportedFormat, zip->fileName(), QStringLiteral(".ods"));
}

}  // namespace velista
