// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

struct zip_file;

namespace velista {

namespace xml {
class Handler;
}

// What a libzip error code means to the user, as one of our numbered errors: PasswordProtected
// for encryption, DamagedContainer otherwise, in our words where the code has a meaning for an
// archive read from memory and with libzip's own description where it has none; `part` names
// the entry concerned, if any. Throws std::bad_alloc for ZIP_ER_MEMORY.
ReadError ZipError(int code, const QString& fileName, const QString& part = {});

// A zip archive held in memory, opened with libzip's consistency checks. Every byte it
// inflates is counted against limits::kMaxInflatedPartBytes for the part and
// limits::kMaxInflatedTotalBytes for the archive, whatever the entries declare; how well a part
// compresses is no bound of its own, since well-compressed real sheets are common and streaming
// keeps what they cost to what the readers keep of them. A stored or deflated part must also
// inflate to exactly the size its entry declares, with the CRC-32 it declares: DamagedContainer if
// not, as soon as it runs past that size.
class ZipArchive {
public:
    // DamagedContainer for anything libzip refuses, for two entries of one name and for a
    // name that climbs out of the archive; TooManyEntries past limits::kMaxZipEntries.
    static Result<std::unique_ptr<ZipArchive>> open(QByteArray bytes, const QString& fileName);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The entry's name as stored: `name` itself, else the one entry that matches it ignoring
    // ASCII case (OOXML part names are case-insensitive).
    std::optional<std::string> find(std::string_view name) const;

    // The entry's size as its header declares it, which nothing checks before it is read; 0
    // when there is no such entry. Good for an estimate only.
    std::int64_t declaredSize(const std::string& name) const;
    // The whole entry, which may not inflate past `maxBytes`.
    Result<QByteArray> readAll(const std::string& name, std::int64_t maxBytes);
    // Streams the entry through an XML parser into `handler`.
    Status parseXml(const std::string& name, xml::Handler& handler);

    // What a read of the entry inflates when it succeeds: exactly its declared size, for the
    // stored and deflated entries read here (a read that inflates anything else fails);
    // nullopt for an entry libzip inflates itself, and for no such entry.
    std::optional<std::int64_t> exactSize(const std::string& name) const;
    // A reader of the same archive for another thread, with state of its own: libzip's archive
    // is not safe to share. It counts its inflated bytes on from `inflatedBefore`, the count
    // this reader would have had on reaching the parts it reads. nullptr when libzip cannot
    // open the bytes again.
    std::unique_ptr<ZipArchive> sibling(std::int64_t inflatedBefore) const;
    // The bytes inflated so far against limits::kMaxInflatedTotalBytes, and that count set as a
    // read in order would have left it after parts read by siblings.
    std::int64_t inflated() const { return m_inflated; }
    void setInflated(std::int64_t bytes) { m_inflated = bytes; }

    const QString& fileName() const { return m_fileName; }

private:
    ZipArchive(QByteArray bytes, QString fileName);
    ReadError damaged(ReadFault fault, const QString& part) const;
    struct PartRead;
    using Buffer = std::function<char*(std::size_t&)>;
    using Consume = std::function<Status(std::size_t)>;
    // Hands on a chunk that lies in memory of the inflating code's own, to a consumer that
    // reads it where it lies; empty for one that takes every chunk into buffer().
    using Feed = std::function<Status(const char* bytes, std::size_t size)>;
    static constexpr std::size_t kChunk = 64 * 1024;
    // Compressed bytes read at a time: sheets compress 5 to 30 times, so this feeds a chunk.
    static constexpr std::size_t kInputChunk = 16 * 1024;
    // Parts that declare this much inflate on a thread of their own: the thread costs some
    // 50 µs to start.
    static constexpr std::uint64_t kMinAheadBytes = 1 << 20;

    // The inflating loop behind readAll() and parseXml(): each chunk is inflated into
    // buffer(capacity), which may raise the capacity it is asked for, and handed on as
    // consume(size); consume(0) marks the end, and comes early when buffer() has no room to
    // give. Stored and deflated parts are inflated by our own calls and their size and CRC-32
    // checked against the entry; any other method goes through libzip. A chunk inflated on a
    // thread of its own goes to feed(), when there is one, in place of buffer() and consume().
    Status readChunks(const std::string& name, const Buffer& buffer, const Consume& consume,
                      const Feed& feed = {});
    Status readThroughLibzip(zip_file* file, PartRead& read, const Buffer& buffer,
                             const Consume& consume);
    // What fills one chunk: up to `capacity` bytes into `chunk`, `size` of them, `ended` after
    // the last.
    using Fill =
        std::function<Status(char* chunk, std::size_t capacity, std::size_t& size, bool& ended)>;
    // The loop of every streamed part: each chunk is filled into buffer(capacity) and handed on
    // as consume(size); read.stopped when buffer() has no room to give.
    Status fillChunks(PartRead& read, const Fill& fill, const Buffer& buffer,
                      const Consume& consume);
    // The bytes libzip hands over, counted.
    Status readStored(zip_file* file, PartRead& read, char* chunk, std::size_t capacity,
                      std::size_t& size, bool& ended);
    Status copyStored(zip_file* file, PartRead& read, std::uint64_t declared, std::uint32_t& crc,
                      const Buffer& buffer, const Consume& consume);
    Status inflateWhole(zip_file* file, PartRead& read, std::uint64_t compressed,
                        std::uint64_t declared, std::uint32_t& crc, const Buffer& buffer,
                        const Consume& consume);
    class Inflater;
    enum class Engine { Zlib, Isal };
    Status inflateStream(zip_file* file, PartRead& read, std::uint64_t declared, std::uint32_t& crc,
                         const Buffer& buffer, const Consume& consume, Engine engine);
    // inflateStream() by ISA-L, inflated on a thread of its own a few chunks ahead of `consume`.
    Status inflateAhead(zip_file* file, PartRead& read, std::uint64_t declared, std::uint32_t& crc,
                        const Buffer& buffer, const Consume& consume, const Feed& feed);
    // Opens the part afresh into the `file` it was opened into.
    using Reopen = std::function<Status()>;
    // A deflated part that does not inflate whole: by ISA-L, ahead of `consume` when it is
    // large, with zlib's word on any fault, including a size or CRC-32 not the entry's (which
    // the caller names, when zlib finds no fault first).
    Status inflateStreamed(zip_file*& file, const Reopen& reopen, PartRead& read,
                           std::uint64_t declared, std::uint32_t declaredCrc, std::uint32_t& crc,
                           const Buffer& buffer, const Consume& consume, const Feed& feed);
    // Counts `n` more inflated bytes of the part against its bound and the archive's.
    Status count(PartRead& read, std::size_t n);
    ReadError sizeMismatch(const PartRead& read) const;
    ReadError tooLarge(const PartRead& read) const;
    ReadError inflatedTooLarge() const;
    ReadError badDeflate(const PartRead& read) const;
    ReadError readFailed(zip_file* file, const PartRead& read) const;

    QByteArray m_bytes;  // libzip reads from it in place
    QString m_fileName;
    void* m_zip = nullptr;
    std::vector<std::string> m_names;  // by entry index
    std::int64_t m_inflated = 0;
    void* m_decompressor = nullptr;   // libdeflate's, made on first use
    std::unique_ptr<char[]> m_input;  // compressed bytes of a streamed part
};

}  // namespace velista
