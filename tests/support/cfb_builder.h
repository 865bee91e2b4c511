// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace velista::test {

// Builds a valid compound file of streams under the root storage, for tests that then damage
// it: streams of 4096 bytes or more take regular sectors, smaller ones the mini stream. Every
// chain is contiguous. Layout after build(): FAT sectors, DIFAT sectors, directory, mini FAT,
// mini stream, then each regular stream in the order added.
class CfbBuilder {
public:
    explicit CfbBuilder(int majorVersion = 3) : m_version(majorVersion) {}

    CfbBuilder& addStream(const QString& name, const QByteArray& data);
    QByteArray build();

    std::uint32_t sectorSize() const { return m_version == 4 ? 4096 : 512; }
    // Offset of regular sector `index` in the file.
    qsizetype sectorOffset(std::uint32_t index) const {
        return qsizetype(index + 1) * sectorSize();
    }
    // Offset in the file of FAT entry `index` (the FAT's sectors are contiguous).
    qsizetype fatEntryOffset(std::uint32_t index) const {
        return sectorOffset(m_firstFatSector) + 4 * qsizetype(index);
    }
    // Offset in the file of directory entry `index` (0 is the root).
    qsizetype directoryEntryOffset(int index) const {
        return sectorOffset(m_firstDirectorySector) + 128 * index;
    }
    // First sector of a stream (a mini sector for a small one).
    std::uint32_t streamStart(const QString& name) const { return m_starts.at(name); }
    std::uint32_t miniFatSector() const { return m_firstMiniFatSector; }
    std::uint32_t directorySector() const { return m_firstDirectorySector; }

    static void setU32(QByteArray& file, qsizetype offset, std::uint32_t value);
    static void setU64(QByteArray& file, qsizetype offset, std::uint64_t value);

private:
    struct Stream {
        QString name;
        QByteArray data;
    };
    int m_version;
    std::vector<Stream> m_streams;
    std::map<QString, std::uint32_t> m_starts;
    std::uint32_t m_firstFatSector = 0;
    std::uint32_t m_firstDirectorySector = 0;
    std::uint32_t m_firstMiniFatSector = 0;
};

}  // namespace velista::test
