// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "base/result.h"

namespace velista::cfb {

// A stream's bytes: `size` bytes of `storage` from `offset`. The storage is the file itself when
// the stream's sectors lie in order in it, so the stream is read in place, else a copy of the
// sectors in chain order.
struct StreamBytes {
    QByteArray storage;
    qsizetype offset = 0;
    qsizetype size = 0;

    const char* data() const { return storage.constData() + offset; }
};

// A compound file (OLE2 structured storage) read from memory: its header, FAT, directory and
// mini stream. Only the streams directly under the root storage are reachable, which is where
// a workbook keeps its Workbook or Book stream.
class CompoundFile {
public:
    // DamagedContainer when the header, the FAT or the directory cannot be trusted.
    static Result<CompoundFile> open(QByteArray bytes, const QString& fileName);

    // True when the root storage holds a stream of that name (compared case-insensitively, as
    // the format compares names).
    bool hasStream(const QString& name) const;

    // The whole stream, up to its declared size. A chain that ends before the declared size
    // gives the bytes it has; a cycle or a sector outside the file is DamagedContainer.
    Result<QByteArray> readStream(const QString& name) const;
    // The same stream, in place in the file where its sectors allow; the same errors.
    Result<StreamBytes> streamBytes(const QString& name) const;

private:
    struct Entry {
        QString name;
        std::uint8_t type = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::uint32_t child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    CompoundFile(QByteArray bytes, QString fileName)
        : m_bytes(std::move(bytes)), m_fileName(std::move(fileName)) {}

    Status readHeader();
    Status readFat();
    Status readDirectory();
    Status findRootStreams();
    // The faults of one chain, each naming what the chain is.
    struct Chain {
        ReadFault sectorPastEnd;
        ReadFault cycle;
        ReadFault cutInSector;
        QString stream{};  // a stream's name
    };
    Result<StreamBytes> readChain(std::uint32_t start, std::uint64_t size,
                                  const Chain& chain) const;
    Result<QByteArray> readMiniChain(std::uint32_t start, std::uint64_t size) const;
    ReadError damaged(ReadFacts facts) const;
    // Appends `count` bytes of regular sector `index`, those past the file's end as `pad`;
    // false when any were past it.
    bool appendSector(QByteArray& out, std::uint32_t index, std::uint32_t count, char pad) const;
    qsizetype sectorOffset(std::uint32_t index) const {
        return (qsizetype(index) + 1) * m_sectorSize;
    }

    QByteArray m_bytes;
    QString m_fileName;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_sectorCount = 0;  // regular sectors the file holds
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_fatSectorCount = 0;
    std::uint32_t m_firstDirectorySector = 0;
    std::uint32_t m_firstMiniFatSector = 0;
    std::uint32_t m_firstDifatSector = 0;
    bool m_version3 = true;
    std::vector<std::uint32_t> m_fat;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_rootStreams;  // indexes into m_entries
    // Loaded on first need: most workbook streams are larger than the cutoff.
    mutable std::vector<std::uint32_t> m_miniFat;
    mutable StreamBytes m_miniStream;
    mutable bool m_miniLoaded = false;
};

}  // namespace velista::cfb
