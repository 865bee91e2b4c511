// SPDX-License-Identifier: MIT
// The settings reader: bytes decoded as the settings file is, then looked up. The first byte
// chooses the section and key: [main] database as the program asks, or names taken from the
// first line of the input ("section=key"). With the second bit set, the input is also read
// through ReadIniValue from a file, which must give the same value.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "settings/profile_file.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool ownNames = data[0] & 1;
    const bool fromFile = data[0] & 2;
    ++data;
    --size;

    QString section = QStringLiteral("main");
    QString key = QStringLiteral("database");
    if (ownNames) {
        std::size_t end = 0;
        while (end < size && data[end] != '\n') ++end;
        const QString names =
            QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(end));
        const qsizetype equals = names.indexOf(u'=');
        section = names.left(equals);
        key = equals < 0 ? QString() : names.mid(equals + 1);
        const std::size_t skip = end < size ? end + 1 : end;
        data += skip;
        size -= skip;
    }

    const QString text = DecodeSettingsText(fuzz::bytesOf(data, size));
    const QString value = IniValueInText(text, section, key);
    // At most kMaxIniValueChars characters, each one or two UTF-16 units.
    fuzz::require(value.size() <= 2 * kMaxIniValueChars);

    if (fromFile) {
        const fuzz::MemoryFile file(data, size);
        fuzz::require(ReadIniValue(section, key, file.path()) == value);
    }
    return 0;
}
