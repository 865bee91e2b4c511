// SPDX-License-Identifier: MIT
#include "workbook/cfb/compound_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/limits.h"
#include "workbook/little_endian.h"

namespace velista::cfb {
namespace {

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kHeaderDifatEntries = 109;
constexpr std::uint32_t kEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;
// A FAT or DIFAT sector cut short by the file's end reads as free entries.
constexpr char kFreePad = '\xFF';
constexpr std::uint64_t kWholeChain = std::numeric_limits<std::uint64_t>::max();

enum EntryType : std::uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

// Entries of a sector of 32-bit little-endian numbers.
void appendEntries(std::vector<std::uint32_t>& out, const char* p, qsizetype size) {
    for (qsizetype i = 0; i + 4 <= size; i += 4) out.push_back(u32At(p + i));
}

}  // namespace

Result<CompoundFile> CompoundFile::open(QByteArray bytes, const QString& fileName) {
    CompoundFile file(std::move(bytes), fileName);
    if (Status s = file.readHeader(); !s) return s.error();
    if (Status s = file.readFat(); !s) return s.error();
    if (Status s = file.readDirectory(); !s) return s.error();
    if (Status s = file.findRootStreams(); !s) return s.error();
    return file;
}

ReadError CompoundFile::damaged(ReadFacts facts) const {
    return MakeReadError(ReadErrorCode::DamagedContainer, m_fileName, std::move(facts));
}

// Header, [MS-CFB] 2.2.
Status CompoundFile::readHeader() {
    if (m_bytes.size() < 512) return damaged({.fault = ReadFault::CompoundHeaderShort});
    const char* h = m_bytes.constData();
    const std::uint16_t major = u16At(h + 26);
    const std::uint16_t sectorShift = u16At(h + 30);
    const std::uint16_t miniShift = u16At(h + 32);
    if (major != 3 && major != 4)
        return damaged({.fault = ReadFault::CompoundUnknownVersion, .found = major});
    // Both sector sizes are accepted under either version: readers of the format do so.
    if (sectorShift != 9 && sectorShift != 12)
        return damaged({.fault = ReadFault::CompoundSectorSize, .found = sectorShift});
    if (miniShift != 6)
        return damaged({.fault = ReadFault::CompoundMiniSectorSize, .found = miniShift});
    m_version3 = major == 3;
    m_sectorSize = 1u << sectorShift;
    const std::int64_t body = std::int64_t(m_bytes.size()) - m_sectorSize;
    m_sectorCount = body <= 0 ? 0 : std::uint32_t((body + m_sectorSize - 1) / m_sectorSize);
    m_fatSectorCount = u32At(h + 44);
    m_firstDirectorySector = u32At(h + 48);
    m_miniCutoff = u32At(h + 56);
    m_firstMiniFatSector = u32At(h + 60);
    m_firstDifatSector = u32At(h + 68);
    return Ok();
}

bool CompoundFile::appendSector(QByteArray& out, std::uint32_t index, std::uint32_t count,
                                char pad) const {
    const qsizetype offset = sectorOffset(index);
    const std::int64_t available = std::clamp<std::int64_t>(m_bytes.size() - offset, 0, count);
    out.append(m_bytes.constData() + offset, qsizetype(available));
    if (available < count) out.append(qsizetype(count - available), pad);
    return available == count;
}

// FAT sectors through the header's DIFAT and the DIFAT chain, [MS-CFB] 2.5 and 2.6.
Status CompoundFile::readFat() {
    if (m_fatSectorCount > m_sectorCount) {
        return damaged({.fault = ReadFault::CompoundFatPastFile,
                        .found = m_fatSectorCount,
                        .limit = m_sectorCount});
    }
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(m_fatSectorCount);
    const char* h = m_bytes.constData();
    for (std::uint32_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < m_fatSectorCount;
         ++i) {
        const std::uint32_t sector = u32At(h + 76 + 4 * i);
        if (sector <= kMaxRegularSector) fatSectors.push_back(sector);
    }
    std::vector<bool> visited(m_sectorCount);
    const std::uint32_t perDifat = m_sectorSize / 4 - 1;
    std::uint32_t difat = m_firstDifatSector;
    // A DIFAT chain that ends before the declared count is tolerated: the FAT it names may
    // still cover every chain the workbook needs.
    while (fatSectors.size() < m_fatSectorCount && difat <= kMaxRegularSector) {
        if (difat >= m_sectorCount)
            return damaged({.fault = ReadFault::DifatSectorPastEnd, .found = difat});
        if (visited[difat]) return damaged({.fault = ReadFault::DifatChainCycle});
        visited[difat] = true;
        QByteArray sector;
        appendSector(sector, difat, m_sectorSize, kFreePad);
        const char* p = sector.constData();
        for (std::uint32_t i = 0; i < perDifat && fatSectors.size() < m_fatSectorCount; ++i) {
            const std::uint32_t entry = u32At(p + 4 * i);
            if (entry <= kMaxRegularSector) fatSectors.push_back(entry);
        }
        difat = u32At(p + 4 * perDifat);
    }
    m_fat.reserve(fatSectors.size() * (m_sectorSize / 4));
    for (std::uint32_t sector : fatSectors) {
        if (sector >= m_sectorCount)
            return damaged({.fault = ReadFault::FatSectorPastEnd, .found = sector});
        QByteArray bytes;
        appendSector(bytes, sector, m_sectorSize, kFreePad);
        appendEntries(m_fat, bytes.constData(), bytes.size());
    }
    return Ok();
}

// Sector chain, [MS-CFB] 2.3: followed with a visited set, so its length is bounded by the
// file's sector count. Walked once to check it; copied out only when its sectors are not in
// order in the file.
Result<StreamBytes> CompoundFile::readChain(std::uint32_t start, std::uint64_t size,
                                            const Chain& chain) const {
    std::vector<bool> visited(m_sectorCount);
    std::uint64_t total = 0;
    std::uint32_t sectors = 0;
    std::uint32_t previous = 0;
    bool inOrder = true;
    std::uint32_t sector = start;
    // A chain may end, on ENDOFCHAIN or on a free or special entry, before `size`: the stream
    // then holds what the chain gives, as spreadsheet applications read it.
    while (total < size && sector <= kMaxRegularSector) {
        if (sector >= m_sectorCount) {
            return damaged({.fault = chain.sectorPastEnd,
                            .part = chain.stream,
                            .found = sector,
                            .limit = m_sectorCount});
        }
        if (visited[sector]) return damaged({.fault = chain.cycle, .part = chain.stream});
        visited[sector] = true;
        const std::uint32_t take =
            std::uint32_t(std::min<std::uint64_t>(size - total, m_sectorSize));
        if (m_bytes.size() - sectorOffset(sector) < qsizetype(take)) {
            return damaged({.fault = chain.cutInSector, .part = chain.stream, .found = sector});
        }
        if (sectors > 0 && sector != previous + 1) inOrder = false;
        previous = sector;
        ++sectors;
        total += take;
        sector = sector < m_fat.size() ? m_fat[sector] : kEndOfChain;
    }
    if (inOrder)
        return StreamBytes{m_bytes, sectors > 0 ? sectorOffset(start) : 0, qsizetype(total)};
    QByteArray out;
    out.reserve(qsizetype(total));
    sector = start;
    for (std::uint32_t i = 0; i < sectors; ++i) {
        const qsizetype take = std::min<qsizetype>(qsizetype(total) - out.size(), m_sectorSize);
        out.append(m_bytes.constData() + sectorOffset(sector), take);
        sector = sector < m_fat.size() ? m_fat[sector] : kEndOfChain;
    }
    const qsizetype copied = out.size();
    return StreamBytes{std::move(out), 0, copied};
}

// Directory entries, [MS-CFB] 2.6.
Status CompoundFile::readDirectory() {
    Result<StreamBytes> chain =
        readChain(m_firstDirectorySector, kWholeChain,
                  {ReadFault::DirectorySectorPastEnd, ReadFault::DirectoryChainCycle,
                   ReadFault::DirectoryCutInSector});
    if (!chain) return chain.error();
    const StreamBytes& bytes = chain.value();
    const qsizetype count = bytes.size / kEntrySize;
    if (count == 0) return damaged({.fault = ReadFault::DirectoryEmpty});
    if (count > limits::kMaxCompoundEntries) {
        return MakeReadError(ReadErrorCode::TooManyEntries, m_fileName,
                             {.fault = ReadFault::TooManyDirectoryEntries,
                              .found = count,
                              .limit = limits::kMaxCompoundEntries});
    }
    m_entries.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const char* p = bytes.data() + i * kEntrySize;
        Entry entry;
        const std::uint16_t nameBytes = std::min<std::uint16_t>(u16At(p + 64), 64);
        const qsizetype nameChars = nameBytes >= 2 ? nameBytes / 2 - 1 : 0;
        entry.name.resize(nameChars);
        for (qsizetype c = 0; c < nameChars; ++c) entry.name[c] = QChar(u16At(p + 2 * c));
        entry.type = std::uint8_t(p[66]);
        entry.left = u32At(p + 68);
        entry.right = u32At(p + 72);
        entry.child = u32At(p + 76);
        entry.start = u32At(p + 116);
        // Version 3 writers may leave junk in the high half of the size; readers ignore it.
        entry.size = m_version3 ? u32At(p + 120) : u64At(p + 120);
        m_entries.push_back(std::move(entry));
    }
    if (m_entries[0].type != kRoot) return damaged({.fault = ReadFault::DirectoryFirstNotRoot});
    return Ok();
}

// The root storage's children: a binary tree through the left and right siblings.
Status CompoundFile::findRootStreams() {
    std::vector<bool> visited(m_entries.size());
    std::vector<std::uint32_t> pending{m_entries[0].child};
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        if (index == kNoStream) continue;
        if (index >= m_entries.size()) {
            return damaged({.fault = ReadFault::DirectoryLinkPastEnd,
                            .found = index,
                            .limit = qint64(m_entries.size())});
        }
        if (visited[index]) return damaged({.fault = ReadFault::DirectoryTreeCycle});
        visited[index] = true;
        const Entry& entry = m_entries[index];
        if (entry.type == kStream) m_rootStreams.push_back(index);
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return Ok();
}

bool CompoundFile::hasStream(const QString& name) const {
    return std::any_of(m_rootStreams.begin(), m_rootStreams.end(), [&](std::uint32_t i) {
        return m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Mini stream and mini FAT, [MS-CFB] 2.4.
Result<QByteArray> CompoundFile::readMiniChain(std::uint32_t start, std::uint64_t size) const {
    if (!m_miniLoaded) {
        Result<StreamBytes> stream =
            readChain(m_entries[0].start, m_entries[0].size,
                      {ReadFault::MiniStreamSectorPastEnd, ReadFault::MiniStreamChainCycle,
                       ReadFault::MiniStreamCutInSector});
        if (!stream) return stream.error();
        Result<StreamBytes> fat =
            readChain(m_firstMiniFatSector, kWholeChain,
                      {ReadFault::MiniFatSectorPastEnd, ReadFault::MiniFatChainCycle,
                       ReadFault::MiniFatCutInSector});
        if (!fat) return fat.error();
        m_miniStream = std::move(stream).value();
        m_miniFat.clear();
        appendEntries(m_miniFat, fat.value().data(), fat.value().size);
        m_miniLoaded = true;
    }
    const std::uint32_t miniCount =
        std::uint32_t((m_miniStream.size + kMiniSectorSize - 1) / kMiniSectorSize);
    QByteArray out;
    out.reserve(qsizetype(std::min<std::uint64_t>(size, std::uint64_t(m_miniStream.size))));
    std::vector<bool> visited(miniCount);
    std::uint32_t sector = start;
    while (std::uint64_t(out.size()) < size && sector <= kMaxRegularSector) {
        if (sector >= miniCount) {
            return damaged(
                {.fault = ReadFault::MiniSectorPastEnd, .found = sector, .limit = miniCount});
        }
        if (visited[sector]) return damaged({.fault = ReadFault::MiniChainCycle});
        visited[sector] = true;
        const qsizetype offset = qsizetype(sector) * kMiniSectorSize;
        const qsizetype take =
            qsizetype(std::min<std::uint64_t>({size - std::uint64_t(out.size()), kMiniSectorSize,
                                               std::uint64_t(m_miniStream.size - offset)}));
        out.append(m_miniStream.data() + offset, take);
        sector = sector < m_miniFat.size() ? m_miniFat[sector] : kEndOfChain;
    }
    return out;
}

Result<StreamBytes> CompoundFile::streamBytes(const QString& name) const {
    for (std::uint32_t i : m_rootStreams) {
        const Entry& entry = m_entries[i];
        if (entry.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (entry.size < m_miniCutoff) {
            Result<QByteArray> small = readMiniChain(entry.start, entry.size);
            if (!small) return small.error();
            const qsizetype size = small.value().size();
            return StreamBytes{std::move(small).value(), 0, size};
        }
        Result<StreamBytes> stream =
            readChain(entry.start, entry.size,
                      {ReadFault::StreamSectorPastEnd, ReadFault::StreamChainCycle,
                       ReadFault::StreamCutInSector, entry.name});
        if (!stream) return stream;
        StreamBytes& bytes = stream.value();
        // Read in place, a stream keeps the whole file in memory as long as it is used: worth
        // it only when the stream is most of the file.
        if (bytes.storage.size() > 2 * bytes.size) {
            bytes.storage = QByteArray(bytes.data(), bytes.size);
            bytes.offset = 0;
        }
        return stream;
    }
    return MakeReadError(ReadErrorCode::MissingPart, m_fileName,
                         {.fault = ReadFault::StreamMissing, .part = name});
}

Result<QByteArray> CompoundFile::readStream(const QString& name) const {
    Result<StreamBytes> stream = streamBytes(name);
    if (!stream) return stream.error();
    StreamBytes& bytes = stream.value();
    if (bytes.offset == 0 && bytes.size == bytes.storage.size()) return std::move(bytes.storage);
    return QByteArray(bytes.data(), bytes.size);
}

}  // namespace velista::cfb
