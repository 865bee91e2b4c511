// SPDX-License-Identifier: MIT
#include "tests/support/cfb_builder.h"

namespace velista::test {
namespace {

constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;

std::uint32_t sectorsFor(qsizetype bytes, std::uint32_t size) {
    return std::uint32_t((bytes + size - 1) / size);
}

void appendU16(QByteArray& out, std::uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void appendU32(QByteArray& out, std::uint32_t v) {
    appendU16(out, std::uint16_t(v & 0xFFFF));
    appendU16(out, std::uint16_t(v >> 16));
}

// Contiguous chain of `count` entries from `first` in `fat`.
void chain(std::vector<std::uint32_t>& fat, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        fat[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

QByteArray directoryEntry(const QString& name, std::uint8_t type, std::uint32_t right,
                          std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    QByteArray entry(128, '\0');
    for (qsizetype i = 0; i < name.size() && i < 31; ++i) {
        entry[2 * i] = char(name[i].unicode() & 0xFF);
        entry[2 * i + 1] = char(name[i].unicode() >> 8);
    }
    QByteArray tail;
    appendU16(tail, std::uint16_t((std::min<qsizetype>(name.size(), 31) + 1) * 2));
    tail.append(char(type));
    tail.append(char(1));    // black
    appendU32(tail, kFree);  // left
    appendU32(tail, right);
    appendU32(tail, child);
    entry.replace(64, tail.size(), tail);
    QByteArray where;
    appendU32(where, start);
    appendU32(where, std::uint32_t(size & 0xFFFFFFFF));
    appendU32(where, std::uint32_t(size >> 32));
    entry.replace(116, where.size(), where);
    return entry;
}

}  // namespace

CfbBuilder& CfbBuilder::addStream(const QString& name, const QByteArray& data) {
    m_streams.push_back({name, data});
    return *this;
}

void CfbBuilder::setU32(QByteArray& file, qsizetype offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void CfbBuilder::setU64(QByteArray& file, qsizetype offset, std::uint64_t value) {
    setU32(file, offset, std::uint32_t(value & 0xFFFFFFFF));
    setU32(file, offset + 4, std::uint32_t(value >> 32));
}

QByteArray CfbBuilder::build() {
    const std::uint32_t size = sectorSize();
    const std::uint32_t perSector = size / 4;

    QByteArray mini;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> regularSectors;  // per stream, 0 for a mini one
    for (const Stream& stream : m_streams) {
        if (stream.data.size() < 4096) {
            const std::uint32_t count = sectorsFor(stream.data.size(), 64);
            const std::uint32_t first = std::uint32_t(miniFat.size());
            m_starts[stream.name] = count ? first : kEndOfChain;
            miniFat.resize(first + count);
            chain(miniFat, first, count);
            mini.append(stream.data);
            mini.append(QByteArray(qsizetype(count) * 64 - stream.data.size(), '\0'));
            regularSectors.push_back(0);
        } else {
            regularSectors.push_back(sectorsFor(stream.data.size(), size));
        }
    }
    const std::uint32_t directorySectors = sectorsFor(qsizetype(m_streams.size() + 1) * 128, size);
    const std::uint32_t miniFatSectors = sectorsFor(qsizetype(miniFat.size()) * 4, size);
    const std::uint32_t miniStreamSectors = sectorsFor(mini.size(), size);
    std::uint32_t dataSectors = 0;
    for (std::uint32_t n : regularSectors) dataSectors += n;

    std::uint32_t fatSectors = 1, difatSectors = 0;
    while (true) {
        const std::uint32_t total = fatSectors + difatSectors + directorySectors + miniFatSectors +
                                    miniStreamSectors + dataSectors;
        const std::uint32_t needFat = sectorsFor(total, perSector);
        const std::uint32_t needDifat =
            needFat > 109 ? sectorsFor(needFat - 109, perSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }

    std::uint32_t next = 0;
    m_firstFatSector = next;
    next += fatSectors;
    const std::uint32_t firstDifat = next;
    next += difatSectors;
    m_firstDirectorySector = next;
    next += directorySectors;
    m_firstMiniFatSector = miniFatSectors ? next : kEndOfChain;
    next += miniFatSectors;
    const std::uint32_t firstMiniStream = miniStreamSectors ? next : kEndOfChain;
    next += miniStreamSectors;

    std::vector<std::uint32_t> fat(std::size_t(fatSectors) * perSector, kFree);
    for (std::uint32_t i = 0; i < fatSectors; ++i) fat[m_firstFatSector + i] = kFatSect;
    for (std::uint32_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifSect;
    chain(fat, m_firstDirectorySector, directorySectors);
    if (miniFatSectors) chain(fat, m_firstMiniFatSector, miniFatSectors);
    if (miniStreamSectors) chain(fat, firstMiniStream, miniStreamSectors);
    for (std::size_t i = 0; i < m_streams.size(); ++i) {
        if (!regularSectors[i]) continue;
        m_starts[m_streams[i].name] = next;
        chain(fat, next, regularSectors[i]);
        next += regularSectors[i];
    }

    // Header, [MS-CFB] 2.2.
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    appendU16(header, 0x003E);
    appendU16(header, std::uint16_t(m_version));
    appendU16(header, 0xFFFE);
    appendU16(header, m_version == 4 ? 12 : 9);
    appendU16(header, 6);
    header.append(QByteArray(6, '\0'));
    appendU32(header, m_version == 4 ? directorySectors : 0);
    appendU32(header, fatSectors);
    appendU32(header, m_firstDirectorySector);
    appendU32(header, 0);
    appendU32(header, 4096);
    appendU32(header, m_firstMiniFatSector);
    appendU32(header, miniFatSectors);
    appendU32(header, difatSectors ? firstDifat : kEndOfChain);
    appendU32(header, difatSectors);
    for (std::uint32_t i = 0; i < 109; ++i)
        appendU32(header, i < fatSectors ? m_firstFatSector + i : kFree);
    header.append(QByteArray(qsizetype(size) - header.size(), '\0'));

    QByteArray body;
    for (std::uint32_t v : fat) appendU32(body, v);
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        QByteArray sector;
        for (std::uint32_t i = 0; i < perSector - 1; ++i) {
            const std::uint32_t index = 109 + d * (perSector - 1) + i;
            appendU32(sector, index < fatSectors ? m_firstFatSector + index : kFree);
        }
        appendU32(sector, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
        body.append(sector);
    }
    QByteArray directory =
        directoryEntry(QStringLiteral("Root Entry"), 5, kFree, m_streams.empty() ? kFree : 1,
                       firstMiniStream, std::uint64_t(mini.size()));
    for (std::size_t i = 0; i < m_streams.size(); ++i) {
        const std::uint32_t right = i + 1 < m_streams.size() ? std::uint32_t(i + 2) : kFree;
        directory.append(directoryEntry(m_streams[i].name, 2, right, kFree,
                                        m_starts[m_streams[i].name],
                                        std::uint64_t(m_streams[i].data.size())));
    }
    // Unused entries of the last directory sector are empty (type 0).
    directory.append(QByteArray(qsizetype(directorySectors) * size - directory.size(), '\0'));
    body.append(directory);
    QByteArray miniFatBytes;
    for (std::uint32_t v : miniFat) appendU32(miniFatBytes, v);
    miniFatBytes.append(QByteArray(qsizetype(miniFatSectors) * size - miniFatBytes.size(), '\xFF'));
    body.append(miniFatBytes);
    body.append(mini);
    body.append(QByteArray(qsizetype(miniStreamSectors) * size - mini.size(), '\0'));
    for (std::size_t i = 0; i < m_streams.size(); ++i) {
        if (!regularSectors[i]) continue;
        body.append(m_streams[i].data);
        body.append(
            QByteArray(qsizetype(regularSectors[i]) * size - m_streams[i].data.size(), '\0'));
    }
    return header + body;
}

}  // namespace velista::test
