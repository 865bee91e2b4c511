#include "sources/workbook/zip_workbook.h"

#include "sources/workbook/limits.h"
#include "sources/workbook/ods/ods_workbook.h"
#include "sources/workbook/xlsx/xlsx_workbook.h"
#include "sources/workbook/zip_archive.h"

namespace velista {
Result<std::unique_ptr<Workbook>> OpenZipWorkbook(QByteArray bytes, const QString& fileName,
                                                  CellWindow window) {
    Result<std::unique_ptr<ZipArchive>> opened = ZipArchive::open(std::move(bytes), fileName);
    if (!opened) return opened.error();
    std::unique_ptr<ZipArchive> zip = std::move(opened).value();

    if (zip->find("xl/workbook.xml")) return OpenXlsxWorkbook(std::move(zip), window);
    if (zip->find("xl/workbook.bin")) {
        return MakeReadError(ReadErrorCode::UnsupportedFormat, fileName,
                             QStringLiteral("двоичная книга .xlsb; сохраните её как .xlsx"));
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
                                 QStringLiteral("документ OpenDocument, но не электронная "
                                                "таблица (%1)")
                                     .arg(QString::fromLatin1(mime)));
        }
    } else if (zip->find("content.xml") && zip->find("META-INF/manifest.xml")) {
        // The mimetype entry is optional; the manifest then names the document's type.
        return OpenOdsWorkbook(std::move(zip), window);
    }
    return MakeReadError(ReadErrorCode::UnknownFormat, fileName);
}

}  // namespace velista
