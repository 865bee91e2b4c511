// Any file through the loader's path: opened by its content, the sheets "regions" and "banks"
// read in the loader's window, then every sheet read whole in a second open.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString name = QStringLiteral("fuzz.xls");

    const CellWindow loaderWindow{2, 6, 32'768};
    Result<std::unique_ptr<Workbook>> opened = OpenWorkbookBytes(bytes, name, loaderWindow);
    if (!opened) {
        fuzz::checkError(opened.error());
        return 0;
    }
    for (const QString sheetName : {QStringLiteral("regions"), QStringLiteral("banks")}) {
        Result<const SheetCells*> sheet = opened.value()->sheet(sheetName);
        if (!sheet) {
            fuzz::checkError(sheet.error());
            continue;
        }
        fuzz::readAllCells(*sheet.value());
    }

    Result<std::unique_ptr<Workbook>> whole = OpenWorkbookBytes(bytes, name);
    if (!whole) {
        fuzz::checkError(whole.error());
        return 0;
    }
    fuzz::readAllSheets(*whole.value());
    return 0;
}
