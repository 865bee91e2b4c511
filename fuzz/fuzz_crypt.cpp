// SPDX-License-Identifier: MIT
// Encrypted .xlsx: EncryptionInfo (Standard or Agile, the Agile descriptor through the XML
// parser) and the EncryptedPackage it decrypts, then the package read as an .xlsx. Input: the
// length of EncryptionInfo as two bytes, EncryptionInfo, then EncryptedPackage. The seeds are
// files encrypted under the default password, so mutations past the verifier reach decryption
// and the package.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "opening/package_kind.h"
#include "workbook/cfb/encrypted_package.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t infoSize =
        std::min<std::size_t>(size - 2, data[0] | std::size_t(data[1]) << 8);
    const QByteArray info = fuzz::bytesOf(data + 2, infoSize);
    const char* package = reinterpret_cast<const char*>(data + 2 + infoSize);
    const QString name = QStringLiteral("fuzz.xlsx");
    Result<QByteArray> decrypted =
        cfb::DecryptPackage(info, package, qsizetype(size - 2 - infoSize), name);
    if (!decrypted) {
        fuzz::checkError(decrypted.error());
        return 0;
    }
    Result<std::unique_ptr<Workbook>> opened =
        OpenZipWorkbook(std::move(decrypted).value(), name, {});
    if (!opened) {
        fuzz::checkError(opened.error());
        return 0;
    }
    fuzz::readAllSheets(*opened.value());
    return 0;
}
