// SPDX-License-Identifier: MIT
// The .ods reader over an archive, opened as the loader opens any zip: content.xml and its
// styles, every table read whole, or in the loader's window for every third input. The input
// is a zip, or parts packed into one (fuzz_parts.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "opening/package_kind.h"
#include "tests/support/fuzz_parts.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CellWindow window = size % 3 == 0 ? CellWindow{2, 6, 32'768} : CellWindow{};
    Result<std::unique_ptr<Workbook>> workbook = OpenZipWorkbook(
        fuzz::archiveOf(fuzz::bytesOf(data, size)), QStringLiteral("fuzz.ods"), window);
    if (!workbook) {
        fuzz::checkError(workbook.error());
        return 0;
    }
    fuzz::readAllSheets(*workbook.value());
    return 0;
}
