// SPDX-License-Identifier: MIT
#pragma once

// Zip archives written byte by byte, so that tests can hold what no zip library writes: two
// entries of one name, names that climb out, lying checksums, inflation bombs.

#include <zlib.h>

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

namespace velista::test {

struct RawEntry {
    std::string name;
    QByteArray payload;        // the bytes as stored: plain, or raw deflate when method is 8
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint32_t size = 0;  // inflated size
    // As some writers store an entry: the local header sets the data-descriptor flag and the
    // inflated size but leaves the CRC-32 and the compressed size 0; the descriptor after the
    // data and the central directory hold the true ones.
    bool zeroLocalCrcAndSize = false;
};

inline RawEntry StoredRawEntry(std::string name, const QByteArray& data) {
    return RawEntry{std::move(name), data, 0,
                    std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                        uInt(data.size()))),
                    std::uint32_t(data.size())};
}

inline QByteArray RawZip(const std::vector<RawEntry>& entries) {
    QByteArray out;
    QByteArray central;
    const auto u16 = [](QByteArray& b, std::uint32_t v) {
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    };
    const auto u32 = [&](QByteArray& b, std::uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const RawEntry& e : entries) {
        const std::uint32_t offset = std::uint32_t(out.size());
        // The fields the local header and the central directory entry share.
        const auto header = [&](bool local) {
            const bool zeroed = local && e.zeroLocalCrcAndSize;
            QByteArray common;
            u16(common, 20);                                  // version needed
            u16(common, e.zeroLocalCrcAndSize ? 0x0008 : 0);  // flags
            u16(common, e.method);
            u16(common, 0);     // time
            u16(common, 0x21);  // date: 1980-01-01
            u32(common, zeroed ? 0 : e.crc);
            u32(common, zeroed ? 0 : std::uint32_t(e.payload.size()));
            u32(common, e.size);
            u16(common, std::uint32_t(e.name.size()));
            u16(common, 0);  // extra field
            return common;
        };
        const QByteArray common = header(false);
        const QByteArray name = QByteArray::fromStdString(e.name);

        u32(out, 0x04034b50);
        out += header(true) + name + e.payload;
        if (e.zeroLocalCrcAndSize) {
            u32(out, 0x08074b50);
            u32(out, e.crc);
            u32(out, std::uint32_t(e.payload.size()));
            u32(out, e.size);
        }

        u32(central, 0x02014b50);
        u16(central, 20);  // version made by
        central += common;
        u16(central, 0);  // comment
        u16(central, 0);  // disk
        u16(central, 0);  // internal attributes
        u32(central, 0);  // external attributes
        u32(central, offset);
        central += name;
    }
    const std::uint32_t centralOffset = std::uint32_t(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, std::uint32_t(entries.size()));
    u16(out, std::uint32_t(entries.size()));
    u32(out, std::uint32_t(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

// `data` as raw deflate, with its true checksum and size.
inline RawEntry DeflatedRawEntry(std::string name, const QByteArray& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return RawEntry{std::move(name), out, 8,
                    std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                        uInt(data.size()))),
                    std::uint32_t(data.size())};
}

// Raw deflate, as zip stores it, of one piece of a stream ended by `flush`.
inline QByteArray DeflateRawPiece(const QByteArray& data, int flush, int strategy) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, strategy);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Raw deflate of `head` followed by `repeats` MiB of blanks, made by repeating one flushed
// block: a few hundred KiB that inflate to hundreds of MiB. Each MiB ends in an empty element,
// so that the blanks are many short texts rather than one too long to parse.
inline RawEntry DeflateBombEntry(std::string name, const QByteArray& head, int repeats) {
    const auto deflateFlushed = [](const QByteArray& data, int flush) {
        return DeflateRawPiece(data, flush, Z_DEFAULT_STRATEGY);
    };
    const QByteArray blanks = QByteArray((1 << 20) - 4, ' ') + "<a/>";
    QByteArray payload = deflateFlushed(head, Z_FULL_FLUSH);
    const QByteArray block = deflateFlushed(blanks, Z_FULL_FLUSH);
    for (int i = 0; i < repeats; ++i) payload += block;
    payload += deflateFlushed({}, Z_FINISH);
    // The checksum is never reached: reading stops at the cap long before the end.
    return RawEntry{std::move(name), payload, 8, 0,
                    std::uint32_t(head.size() + qsizetype(repeats) * blanks.size())};
}

}  // namespace velista::test
