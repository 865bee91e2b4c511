// SPDX-License-Identifier: MIT
// The .xlsx reader over an archive, opened as the loader opens any zip: the package
// relationships and the main part they lead to, the workbook, its relationships, shared
// strings, styles and every sheet, read whole, or in the loader's window for every third
// input. The input is a zip, or parts packed into one (fuzz_parts.h). The reader's own text
// helpers and target resolution get the bytes too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "opening/package_kind.h"
#include "readers/xlsx/package.h"
#include "readers/xlsx/shared_strings.h"
#include "readers/xlsx/worksheet_parser.h"
#include "tests/support/fuzz_parts.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytesOf(data, size);
    const std::string_view head(reinterpret_cast<const char*>(data),
                                std::min<std::size_t>(size, 64));
    (void)xlsx::DecodeXstring(head);
    double serial = 0;
    (void)xlsx::IsoToSerial(head, size & 1, serial);
    (void)xlsx::ResolveTarget(head.substr(0, head.size() / 2), head.substr(head.size() / 2));

    const CellWindow window = size % 3 == 0 ? CellWindow{2, 6, 32'768} : CellWindow{};
    Result<std::unique_ptr<Workbook>> workbook =
        OpenZipWorkbook(fuzz::archiveOf(input), QStringLiteral("fuzz.xlsx"), window);
    if (!workbook) {
        fuzz::checkError(workbook.error());
        return 0;
    }
    fuzz::readAllSheets(*workbook.value());
    return 0;
}
