// SPDX-License-Identifier: MIT
// The compound-file container: header, FAT, DIFAT, directory and mini stream, then every
// stream the readers ask for, read whole.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "workbook/cfb/compound_file.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Result<cfb::CompoundFile> file =
        cfb::CompoundFile::open(fuzz::bytesOf(data, size), QStringLiteral("fuzz.xls"));
    if (!file) {
        fuzz::checkError(file.error());
        return 0;
    }
    for (const QString& name : {QStringLiteral("Workbook"), QStringLiteral("Book"),
                                QStringLiteral("EncryptedPackage"), QStringLiteral("WORKBOOK")}) {
        if (!file.value().hasStream(name)) continue;
        Result<QByteArray> stream = file.value().readStream(name);
        if (!stream) fuzz::checkError(stream.error());
    }
    return 0;
}
