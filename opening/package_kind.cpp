// SPDX-License-Identifier: MIT
#include "opening/package_kind.h"

#include "base/limits.h"
#include "readers/ods/ods_workbook.h"
#include "readers/xlsx/package.h"
#include "readers/xlsx/xlsx_workbook.h"
#include "workbook/zip_archive.h"

namespace velista {
Result<std::unique_ptr<Workbook>> OpenZipWorkbook(QByteArray bytes, const QString& fileName,
                                                  CellWindow window) {
    Result<std::unique_ptr<ZipArchive>> opened = ZipArchive::open(std::move(bytes), fileName);
    if (!opened) return opened.error();
    std::unique_ptr<ZipArchive> zip = std::move(opened).value();

    // What a package is, its content tells, not its part names: the main part its
    // officeDocument relationship leads to.
    Result<xlsx::MainPart> main = xlsx::FindMainPart(*zip);
    if (!main) return main.error();
    switch (main.value().kind) {
        case xlsx::MainPart::Workbook:
            return OpenXlsxWorkbook(std::move(zip), main.value().part, window);
        case xlsx::MainPart::BinaryWorkbook:
            return MakeReadError(ReadErrorCode::UnsupportedFormat, fileName,
                                 {.fault = ReadFault::BinaryWorkbook});
        case xlsx::MainPart::OtherDocument:
            return MakeReadError(ReadErrorCode::UnknownFormat, fileName);
        case xlsx::MainPart::NotAPackage:
            break;
    }
    if (const auto entry = zip->find("mimetype")) {
        Result<QByteArray> type = zip->readAll(*entry, limits::kMaxMimetypeBytes);
        if (!type) return type.error();
        const QByteArray mime = type.value().trimmed();
        if (mime == "application/vnd.oasis.opendocument.spreadsheet" ||
            mime == "application/vnd.oasis.opendocument.spreadsheet-template")
            return OpenOdsWorkbook(std::move(zip), window);
        if (mime.startsWith("application/vnd.oasis.opendocument.")) {
            return MakeReadError(ReadErrorCode::UnsupportedFormat, fileName,
                                 {.fault = ReadFault::OpenDocumentNotSpreadsheet,
                                  .detail = QString::fromLatin1(mime)});
        }
    } else if (zip->find("content.xml") && zip->find("META-INF/manifest.xml")) {
        // The mimetype entry is optional; the manifest then names the document's type.
        return OpenOdsWorkbook(std::move(zip), window);
    }
    return MakeReadError(ReadErrorCode::UnknownFormat, fileName);
}

}  // namespace velista
