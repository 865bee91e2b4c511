// The .ods reader over an archive: content.xml and its styles, every table read whole, or in
// the loader's window for every third input. The input is a zip, or parts packed into one
// (fuzz_parts.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_parts.h"
#include "fuzz/fuzz_support.h"
#include "sources/workbook/ods/ods_workbook.h"
#include "sources/workbook/zip_archive.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Result<std::unique_ptr<ZipArchive>> zip = ZipArchive::open(
        fuzz::archiveOf(fuzz::bytesOf(data, size)), QStringLiteral("fuzz.ods"));
    if (!zip) {
        fuzz::checkError(zip.error());
        return 0;
    }
    const CellWindow window = size % 3 == 0 ? CellWindow{2, 6, 32'768} : CellWindow{};
    Result<std::unique_ptr<Workbook>> workbook = OpenOdsWorkbook(std::move(zip).value(), window);
    if (!workbook) {
        fuzz::checkError(workbook.error());
        return 0;
    }
    fuzz::readAllSheets(*workbook.value());
    return 0;
}
