// SPDX-License-Identifier: MIT
#pragma once

// Archive-level inputs for the .xlsx and .ods targets. Mutating a zip's compressed bytes
// rarely yields another readable part, so these targets take their parts in plain text and
// pack them into a valid archive themselves:
//   @@ xl/workbook.xml
//   <workbook ...>...
//   @@ xl/worksheets/sheet1.xml
//   ...
// An input that starts with "PK" is taken as a zip archive as it stands.
#include <zlib.h>

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <vector>

namespace velista::fuzz {

struct Part {
    QByteArray name;
    QByteArray data;
};

inline std::vector<Part> splitParts(const QByteArray& input) {
    std::vector<Part> parts;
    if (!input.startsWith("@@ ")) return parts;
    qsizetype pos = 3;
    while (pos <= input.size()) {
        qsizetype nameEnd = input.indexOf('\n', pos);
        if (nameEnd < 0) nameEnd = input.size();
        const qsizetype start = std::min(nameEnd + 1, input.size());
        qsizetype next = input.indexOf("\n@@ ", start);
        if (next < 0) next = input.size();
        parts.push_back({input.mid(pos, nameEnd - pos), input.mid(start, next - start)});
        pos = next + 4;
    }
    return parts;
}

// A zip archive of the parts, stored (not deflated), with correct sizes and checksums.
inline QByteArray zipOf(const std::vector<Part>& parts) {
    QByteArray out;
    QByteArray directory;
    auto put16 = [](QByteArray& to, std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        to.append(b, 2);
    };
    auto put32 = [](QByteArray& to, std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        to.append(b, 4);
    };
    for (const Part& part : parts) {
        const auto offset = std::uint32_t(out.size());
        const auto crc = std::uint32_t(crc32(
            0, reinterpret_cast<const Bytef*>(part.data.constData()), uInt(part.data.size())));
        const QByteArray name = part.name.left(0xFFFF);
        QByteArray common;
        put16(common, 20);      // version needed
        put16(common, 0x0800);  // UTF-8 names
        put16(common, 0);       // stored
        put16(common, 0);       // time
        put16(common, 0x21);    // date: 1980-01-01
        put32(common, crc);
        put32(common, std::uint32_t(part.data.size()));
        put32(common, std::uint32_t(part.data.size()));
        put16(common, std::uint16_t(name.size()));
        put16(common, 0);  // extra field
        put32(out, 0x04034b50);
        out += common + name + part.data;

        put32(directory, 0x02014b50);
        put16(directory, 20);  // version made by
        directory += common;
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += name;
    }
    const auto directoryOffset = std::uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint16_t(parts.size()));
    put16(out, std::uint16_t(parts.size()));
    put32(out, std::uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// The archive an input stands for: itself when it is one, else its parts packed.
inline QByteArray archiveOf(const QByteArray& input) {
    if (input.startsWith("PK")) return input;
    return zipOf(splitParts(input));
}

}  // namespace velista::fuzz
