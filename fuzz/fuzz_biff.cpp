// SPDX-License-Identifier: MIT
// BIFF8 and BIFF5 records: a workbook stream fed directly, without its compound file, then
// every sheet read whole, or in the loader's window for every third input. The code-page
// decoder gets a slice of the bytes too, under a code page the input chooses.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include "base/code_page.h"
#include "fuzz/fuzz_support.h"
#include "readers/xls/xls_workbook.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The compound file's signature would send the bytes to the container instead.
    if (size >= 8 && std::memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) return 0;

    if (size >= 2) {
        static const int kCodePages[] = {1251, 1252,  1200,  437,   866,  932,   936,  949,
                                         950,  10000, 10007, 20866, 1250, 1258,  874,  1361,
                                         720,  10029, 32768, 65001, 0,    12345, 1255, 857};
        // Built once: a code page's table costs far more than one decode.
        static std::map<int, std::optional<CodePage>> built;
        const int id = kCodePages[data[0] % std::size(kCodePages)];
        auto found = built.find(id);
        if (found == built.end()) found = built.emplace(id, CodePage::find(id)).first;
        const std::size_t slice = std::min<std::size_t>(size - 1, 64);
        if (found->second)
            (void)found->second->decode(reinterpret_cast<const char*>(data) + 1, qsizetype(slice));
    }

    const CellWindow window = size % 3 == 0 ? CellWindow{2, 6, 32'768} : CellWindow{};
    Result<std::unique_ptr<Workbook>> workbook =
        OpenXlsWorkbook(fuzz::bytesOf(data, size), QStringLiteral("fuzz.xls"), window);
    if (!workbook) {
        fuzz::checkError(workbook.error());
        return 0;
    }
    fuzz::readAllSheets(*workbook.value());
    return 0;
}
