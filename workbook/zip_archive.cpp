// SPDX-License-Identifier: MIT
#include "workbook/zip_archive.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_set>

#include "base/limits.h"
#include "workbook/inflate_ring.h"
#include "workbook/little_endian.h"
#include "workbook/xml/xml_parser.h"

namespace velista {
namespace {

zip_t* zipOf(void* p) {
    return static_cast<zip_t*>(p);
}

// The CRC-32 zip and gzip share, by ISA-L, which picks the fastest way the processor has.
std::uint32_t crc32Of(std::uint32_t crc, const char* bytes, std::size_t size) {
    return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(bytes), size);
}

// libzip's own description of a code, for one that has no sentence of ours.
QString libzipDescription(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Each code by what it says of the archive, whichever libzip version gives it: 1.10 and later
// report a cut-off archive as ZIP_ER_TRUNCATED_ZIP where 1.7 says ZIP_ER_NOZIP, and inflate
// faults as ZIP_ER_COMPRESSED_DATA where 1.7 says ZIP_ER_ZLIB.
ReadFault zipFault(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
#ifdef ZIP_ER_TRUNCATED_ZIP
        case ZIP_ER_TRUNCATED_ZIP:
#endif
            return ReadFault::ZipNotArchive;
        case ZIP_ER_EOF:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL:
            return ReadFault::ZipTruncated;
        case ZIP_ER_INCONS:
            return ReadFault::ZipInconsistent;
        case ZIP_ER_CRC:
            return ReadFault::ZipChecksum;
        case ZIP_ER_ZLIB:
#ifdef ZIP_ER_COMPRESSED_DATA
        case ZIP_ER_COMPRESSED_DATA:
#endif
            return ReadFault::ZipBadDeflate;
#ifdef ZIP_ER_DATA_LENGTH
        case ZIP_ER_DATA_LENGTH:
            return ReadFault::ZipSizeMismatch;
#endif
        case ZIP_ER_COMPNOTSUPP:
            return ReadFault::ZipUnknownMethod;
        case ZIP_ER_EXISTS:
            return ReadFault::ZipNameTwice;
        case ZIP_ER_MULTIDISK:
            return ReadFault::ZipMultiDisk;
        default:
            // The rest concern writing, files on disk or the caller's own use of libzip, and
            // do not come of reading an archive in memory; a newer libzip's code may be here.
            return ReadFault::ZipUnreadable;
    }
}

bool isEncryptionError(int code) {
    return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP;
}

// A name that is absolute or has a ".." step would leave the archive if it were extracted;
// no writer makes one, so the archive is taken as forged.
bool climbsOut(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// Some writers set the data-descriptor flag and the inflated size in an entry's local header
// but leave its CRC-32 and compressed size 0, the true ones following the data in the
// descriptor; libzip before 1.9 takes that for an inconsistent archive, where `unzip -t` and
// spreadsheet programs read it. True when every entry's local header agrees with the central
// directory, or differs from it in just that way with a descriptor that agrees: the archive
// then opens without libzip's own check, and each part is still held to its central size and
// CRC-32 as it is read.
bool onlyZeroedLocalFields(const QByteArray& bytes) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    constexpr qsizetype kEnd = 22;  // end of central directory, without comment
    qsizetype end = -1;
    for (qsizetype at = size - kEnd; at >= 0 && at >= size - kEnd - 0xFFFF; --at) {
        if (u32At(data + at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0) return false;
    const int entries = u16At(data + end + 10);
    qsizetype central = u32At(data + end + 16);
    bool quirk = false;
    for (int i = 0; i < entries; ++i) {
        if (central + 46 > end || u32At(data + central) != 0x02014b50) return false;
        const char* c = data + central;
        const std::uint32_t crc = u32At(c + 16);
        const std::uint32_t compressed = u32At(c + 20);
        const std::uint32_t inflated = u32At(c + 24);
        const int nameLength = u16At(c + 28);
        const qsizetype local = u32At(c + 42);
        if (compressed == 0xFFFFFFFF || inflated == 0xFFFFFFFF || local + 30 > size) return false;
        const char* l = data + local;
        const int localName = u16At(l + 26);
        const qsizetype dataStart = local + 30 + localName + u16At(l + 28);
        if (u32At(l) != 0x04034b50 || u16At(l + 8) != u16At(c + 10) ||
            u32At(l + 10) != u32At(c + 12) || localName != nameLength ||
            central + 46 + nameLength > end || dataStart + qsizetype(compressed) > central ||
            std::memcmp(l + 30, c + 46, std::size_t(nameLength)) != 0)
            return false;
        if (u32At(l + 14) != crc || u32At(l + 18) != compressed || u32At(l + 22) != inflated) {
            const bool zeroed = (u16At(l + 6) & 0x0008) && u32At(l + 14) == 0 &&
                                u32At(l + 18) == 0 && u32At(l + 22) == inflated;
            qsizetype descriptor = dataStart + qsizetype(compressed);
            if (!zeroed || descriptor + 16 > size) return false;
            if (u32At(data + descriptor) == 0x08074b50) descriptor += 4;
            if (u32At(data + descriptor) != crc || u32At(data + descriptor + 4) != compressed ||
                u32At(data + descriptor + 8) != inflated)
                return false;
            quirk = true;
        }
        central += 46 + nameLength + u16At(c + 30) + u16At(c + 32);
    }
    return quirk;
}

// libzip's archive over bytes held elsewhere, which it reads in place.
zip_t* openFromBytes(const QByteArray& bytes, int flags, int& code) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw std::bad_alloc();
    }
    zip_t* zip = zip_open_from_source(source, flags, &error);
    if (!zip) {
        zip_source_free(source);
        code = zip_error_code_zip(&error);
    }
    zip_error_fini(&error);
    if (!zip && code == ZIP_ER_MEMORY) throw std::bad_alloc();
    return zip;
}

// Stored and deflated parts, the only kinds workbook writers make, are inflated here from the
// bytes libzip hands over as stored; libzip inflates any other method itself, and answers for
// encrypted parts.
bool inflatedHere(const zip_stat_t& stat) {
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                     ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    return (stat.valid & kNeeded) == kNeeded && stat.encryption_method == ZIP_EM_NONE &&
           (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
}

// The entry's header as libzip reads it; false for no such entry.
bool statByName(zip_t* zip, const std::vector<std::string>& names, const std::string& name,
                zip_stat_t& stat) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return false;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(it - names.begin()), 0, &stat) == 0) return true;
    zip_error_clear(zip);
    return false;
}

}  // namespace

ReadError ZipError(int code, const QString& fileName, const QString& part) {
    if (code == ZIP_ER_MEMORY) throw std::bad_alloc();
    if (isEncryptionError(code)) return MakeReadError(ReadErrorCode::PasswordProtected, fileName);
    const ReadFault fault = zipFault(code);
    return MakeReadError(
        ReadErrorCode::DamagedContainer, fileName,
        {.fault = fault,
         .part = part,
         .detail = fault == ReadFault::ZipUnreadable ? libzipDescription(code) : QString()});
}

ZipArchive::ZipArchive(QByteArray bytes, QString fileName)
    : m_bytes(std::move(bytes)), m_fileName(std::move(fileName)) {}

ZipArchive::~ZipArchive() {
    if (m_zip) zip_discard(zipOf(m_zip));
    if (m_decompressor)
        libdeflate_free_decompressor(static_cast<libdeflate_decompressor*>(m_decompressor));
}

ReadError ZipArchive::damaged(ReadFault fault, const QString& part) const {
    return MakeReadError(ReadErrorCode::DamagedContainer, m_fileName,
                         {.fault = fault, .part = part});
}

Result<std::unique_ptr<ZipArchive>> ZipArchive::open(QByteArray bytes, const QString& fileName) {
    std::unique_ptr<ZipArchive> archive(new ZipArchive(std::move(bytes), fileName));
    int code = 0;
    zip_t* zip = openFromBytes(archive->m_bytes, ZIP_RDONLY | ZIP_CHECKCONS, code);
    if (!zip && code == ZIP_ER_INCONS && onlyZeroedLocalFields(archive->m_bytes))
        zip = openFromBytes(archive->m_bytes, ZIP_RDONLY, code);
    if (!zip) return ZipError(code, fileName);
    archive->m_zip = zip;

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count > limits::kMaxZipEntries) {
        return MakeReadError(ReadErrorCode::TooManyEntries, fileName,
                             {.fault = ReadFault::ZipTooManyParts,
                              .found = qint64(count),
                              .limit = limits::kMaxZipEntries});
    }
    std::unordered_set<std::string_view> seen;
    archive->m_names.reserve(std::size_t(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        archive->m_names.emplace_back(name ? name : "");
    }
    for (const std::string& name : archive->m_names) {
        const QString shown = QString::fromUtf8(name);
        if (climbsOut(name)) return archive->damaged(ReadFault::ZipPartClimbsOut, shown);
        if (!seen.insert(name).second) return archive->damaged(ReadFault::ZipPartTwice, shown);
    }
    return archive;
}

std::optional<std::string> ZipArchive::find(std::string_view name) const {
    for (const std::string& entry : m_names) {
        if (entry == name) return entry;
    }
    std::optional<std::string> match;
    for (const std::string& entry : m_names) {
        if (equalsIgnoringAsciiCase(entry, name)) {
            if (match) return std::nullopt;  // ambiguous: neither is taken
            match = entry;
        }
    }
    return match;
}

std::int64_t ZipArchive::declaredSize(const std::string& name) const {
    zip_stat_t stat;
    if (!statByName(zipOf(m_zip), m_names, name, stat)) return 0;
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(limits::kMaxInflatedPartBytes))
        return 0;
    return std::int64_t(stat.size);
}

std::optional<std::int64_t> ZipArchive::exactSize(const std::string& name) const {
    zip_stat_t stat;
    if (!statByName(zipOf(m_zip), m_names, name, stat)) return std::nullopt;
    if (!inflatedHere(stat) || stat.size > zip_uint64_t(limits::kMaxInflatedPartBytes))
        return std::nullopt;
    return std::int64_t(stat.size);
}

std::unique_ptr<ZipArchive> ZipArchive::sibling(std::int64_t inflatedBefore) const {
    std::unique_ptr<ZipArchive> other(new ZipArchive(m_bytes, m_fileName));
    // These bytes passed the checks of open() already.
    int code = 0;
    other->m_zip = openFromBytes(other->m_bytes, ZIP_RDONLY, code);
    if (!other->m_zip) return nullptr;
    other->m_names = m_names;
    other->m_inflated = inflatedBefore;
    return other;
}

// What one part may inflate to, and what it has so far: every piece is counted here, whichever
// way it was inflated.
struct ZipArchive::PartRead {
    QString part;
    std::int64_t limit = limits::kMaxInflatedPartBytes;
    std::int64_t bytes = 0;
    bool stopped = false;    // buffer() had no room: the consumer stopped the read
    bool restream = false;   // the whole stream did not inflate as its entry states
    bool fastFault = false;  // ISA-L found a fault in the stream, which zlib is to confirm
};

Status ZipArchive::count(PartRead& read, std::size_t n) {
    read.bytes += std::int64_t(n);
    m_inflated += std::int64_t(n);
    if (read.bytes > read.limit) return tooLarge(read);
    if (m_inflated > limits::kMaxInflatedTotalBytes) return inflatedTooLarge();
    return Ok();
}

ReadError ZipArchive::tooLarge(const PartRead& read) const {
    return MakeReadError(ReadErrorCode::PartTooLarge, m_fileName, {.part = read.part});
}

ReadError ZipArchive::inflatedTooLarge() const {
    return MakeReadError(ReadErrorCode::InflatedTooLarge, m_fileName);
}

Status ZipArchive::readChunks(const std::string& name, const Buffer& buffer, const Consume& consume,
                              const Feed& feed) {
    PartRead read;
    read.part = QString::fromUtf8(name);
    const auto it = std::find(m_names.begin(), m_names.end(), name);
    if (it == m_names.end())
        return MakeReadError(ReadErrorCode::MissingPart, m_fileName, {.part = read.part});
    const zip_uint64_t index = zip_uint64_t(it - m_names.begin());
    zip_t* zip = zipOf(m_zip);

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0) stat.valid = 0;
    zip_error_clear(zip);
    const bool own = inflatedHere(stat);

    const auto open = [&](zip_file_t*& file) -> Status {
        file = zip_fopen_index(zip, index, own ? ZIP_FL_COMPRESSED : 0);
        if (file) return Ok();
        const int code = zip_error_code_zip(zip_get_error(zip));
        zip_error_clear(zip);
        return ZipError(code, m_fileName, read.part);
    };
    struct Closer {
        zip_file_t* file = nullptr;
        ~Closer() {
            if (file) zip_fclose(file);
        }
    } closer;
    if (Status s = open(closer.file); !s) return s;
    zip_file_t* file = closer.file;
    const Reopen reopen = [&] {
        zip_fclose(closer.file);
        closer.file = nullptr;
        return open(closer.file);
    };
    // A stored or deflated part inflates to exactly what it declares, or is refused as soon as
    // it runs past that: a declared size past a bound is refused before a byte is inflated.
    if (own) {
        if (stat.size > zip_uint64_t(read.limit)) return tooLarge(read);
        if (m_inflated + std::int64_t(std::min<zip_uint64_t>(stat.size, read.limit)) >
            limits::kMaxInflatedTotalBytes)
            return inflatedTooLarge();
    }

    if (!own) return readThroughLibzip(file, read, buffer, consume);
    std::uint32_t crc = 0;
    Status status = Ok();
    if (stat.comp_method == ZIP_CM_STORE) {
        status = copyStored(file, read, stat.size, crc, buffer, consume);
    } else if (stat.size > 0 && stat.size <= zip_uint64_t(limits::kMaxWholeInflateBytes) &&
               stat.comp_size <= zip_uint64_t(limits::kMaxWholeInflateBytes) &&
               std::int64_t(stat.size) <= read.limit &&
               m_inflated + std::int64_t(stat.size) <= limits::kMaxInflatedTotalBytes) {
        status = inflateWhole(file, read, stat.comp_size, stat.size, crc, buffer, consume);
        if (status && read.restream) {
            // libdeflate tells only that the stream is not what the entry states; zlib,
            // streaming it from the start, finds where, and so which fault it is.
            if (Status s = reopen(); !s) return s;
            status =
                inflateStream(closer.file, read, stat.size, crc, buffer, consume, Engine::Zlib);
        }
    } else {
        status = inflateStreamed(closer.file, reopen, read, stat.size, stat.crc, crc, buffer,
                                 consume, feed);
    }
    if (!status) return status;
    if (read.stopped) return consume(0);  // the consumer's own error
    if (read.bytes != std::int64_t(stat.size)) return sizeMismatch(read);
    if (crc != stat.crc) return damaged(ReadFault::ZipChecksum, read.part);
    return consume(0);
}

ReadError ZipArchive::sizeMismatch(const PartRead& read) const {
    return damaged(ReadFault::ZipSizeMismatch, read.part);
}

ReadError ZipArchive::readFailed(zip_file_t* file, const PartRead& read) const {
    return ZipError(zip_error_code_zip(zip_file_get_error(file)), m_fileName, read.part);
}

ReadError ZipArchive::badDeflate(const PartRead& read) const {
    return damaged(ReadFault::ZipBadDeflate, read.part);
}

Status ZipArchive::readThroughLibzip(zip_file_t* file, PartRead& read, const Buffer& buffer,
                                     const Consume& consume) {
    const Fill fill = [&](char* chunk, std::size_t capacity, std::size_t& size, bool& ended) {
        return readStored(file, read, chunk, capacity, size, ended);
    };
    if (Status s = fillChunks(read, fill, buffer, consume); !s) return s;
    return consume(0);
}

Status ZipArchive::copyStored(zip_file_t* file, PartRead& read, zip_uint64_t declared,
                              std::uint32_t& crc, const Buffer& buffer, const Consume& consume) {
    const Fill fill = [&](char* chunk, std::size_t capacity, std::size_t& size, bool& ended) {
        if (Status s = readStored(file, read, chunk, capacity, size, ended); !s || ended) return s;
        if (zip_uint64_t(read.bytes) > declared) return Status(sizeMismatch(read));
        crc = crc32Of(crc, chunk, size);
        return Ok();
    };
    return fillChunks(read, fill, buffer, consume);
}

Status ZipArchive::readStored(zip_file_t* file, PartRead& read, char* chunk, std::size_t capacity,
                              std::size_t& size, bool& ended) {
    const zip_int64_t n = zip_fread(file, chunk, capacity);
    if (n < 0) return readFailed(file, read);
    ended = n == 0;
    size = std::size_t(n);
    return count(read, size);
}

Status ZipArchive::fillChunks(PartRead& read, const Fill& fill, const Buffer& buffer,
                              const Consume& consume) {
    for (;;) {
        std::size_t capacity = kChunk;
        char* chunk = buffer(capacity);
        if (!chunk) {
            read.stopped = true;
            return Ok();
        }
        std::size_t size = 0;
        bool ended = false;
        if (Status s = fill(chunk, capacity, size, ended); !s) return s;
        if (size > 0) {
            if (Status s = consume(size); !s) return s;
        }
        if (ended) return Ok();
    }
}

// libdeflate inflates a whole stream in one call, about twice as fast as zlib, but only into
// memory that holds all of it: it is taken for the declared size, which the caller has held
// against every bound, and a stream that does not inflate to exactly that size is refused.
Status ZipArchive::inflateWhole(zip_file_t* file, PartRead& read, zip_uint64_t compressed,
                                zip_uint64_t declared, std::uint32_t& crc, const Buffer& buffer,
                                const Consume& consume) {
    const auto input = std::make_unique_for_overwrite<char[]>(std::size_t(compressed));
    zip_uint64_t got = 0;
    while (got < compressed) {
        const zip_int64_t n = zip_fread(file, input.get() + got, compressed - got);
        if (n < 0) return readFailed(file, read);
        if (n == 0) return damaged(ReadFault::ZipTruncated, read.part);
        got += zip_uint64_t(n);
    }
    std::size_t capacity = std::size_t(declared);
    char* out = buffer(capacity);
    if (!out) {
        read.stopped = true;
        return Ok();
    }
    if (!m_decompressor) {
        m_decompressor = libdeflate_alloc_decompressor();
        if (!m_decompressor) throw std::bad_alloc();
    }
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        static_cast<libdeflate_decompressor*>(m_decompressor), input.get(), std::size_t(compressed),
        out, std::size_t(declared), &consumed, &produced);
    // A stream cut short reads as zero bytes past its end, and may then run on past the
    // room given: any of these is refused, with the fault the streaming way names.
    if (result != LIBDEFLATE_SUCCESS || consumed > compressed || produced != declared) {
        read.restream = true;
        return Ok();
    }
    if (Status s = count(read, produced); !s) return s;
    crc = crc32Of(0, out, produced);
    return consume(produced);
}

// One deflate stream of a part, whichever thread runs it, inflated by zlib or by ISA-L.
class ZipArchive::Inflater {
public:
    Inflater(ZipArchive& archive, zip_file_t* file, PartRead& read, zip_uint64_t declared,
             std::uint32_t& crc, Engine engine)
        : m_archive(archive), m_file(file), m_read(read), m_declared(declared), m_crc(crc) {
        if (engine == Engine::Isal) {
            m_isal = std::make_unique_for_overwrite<inflate_state>();
            isal_inflate_init(m_isal.get());  // raw deflate, as zip stores it
            m_started = true;
        } else {
            switch (inflateInit2(&m_z, -MAX_WBITS)) {  // the same
                case Z_OK:
                    m_started = true;
                    break;
                case Z_MEM_ERROR:
                    throw std::bad_alloc();
                default:
                    break;
            }
        }
        if (!archive.m_input) archive.m_input = std::make_unique_for_overwrite<char[]>(kInputChunk);
    }
    ~Inflater() {
        if (m_started && !m_isal) inflateEnd(&m_z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates up to `capacity` bytes into `chunk`, counted, size-checked and added to the
    // CRC-32; `produced` of them, and `ended` once the stream is whole.
    Status next(char* chunk, std::size_t capacity, std::size_t& produced, bool& ended) {
        if (Status s = inflateInto(chunk, capacity, produced, ended); !s) return s;
        if (produced == 0) return Ok();
        if (Status s = m_archive.count(m_read, produced); !s) return s;
        // More than it declares is refused at once, not at the end of a bomb.
        if (zip_uint64_t(m_read.bytes) > m_declared) return m_archive.sizeMismatch(m_read);
        m_crc = crc32Of(m_crc, chunk, produced);
        return Ok();
    }
    // next() as the chunk loops call it, with no more than a chunk at a time.
    Fill fill() {
        return [this](char* chunk, std::size_t capacity, std::size_t& size, bool& ended) {
            return next(chunk, std::min(capacity, kChunk), size, ended);
        };
    }
    // Inflates the first `bytes` of the stream and drops them, neither counted nor checked:
    // a fault among them fails; a stream that ends before them does not.
    Status skip(std::int64_t bytes) {
        const auto scratch = std::make_unique_for_overwrite<char[]>(kChunk);
        for (bool ended = false; bytes > 0 && !ended;) {
            std::size_t produced = 0;
            const std::size_t capacity = std::size_t(std::min<std::int64_t>(bytes, kChunk));
            if (Status s = inflateInto(scratch.get(), capacity, produced, ended); !s) return s;
            bytes -= std::int64_t(produced);
        }
        return Ok();
    }

private:
    enum class Step { More, End, Fault };

    Status inflateInto(char* chunk, std::size_t capacity, std::size_t& produced, bool& ended) {
        produced = 0;
        ended = false;
        if (!m_started) return m_archive.badDeflate(m_read);
        while (produced < capacity) {
            if (inputUsed() && !m_inputEnded) {
                const zip_int64_t n = zip_fread(m_file, m_archive.m_input.get(), kInputChunk);
                if (n < 0) return m_archive.readFailed(m_file, m_read);
                m_inputEnded = n == 0;
                setInput(std::size_t(n));
            }
            const Step step =
                m_isal ? isalStep(chunk, capacity, produced) : zlibStep(chunk, capacity, produced);
            if (step == Step::End) {
                ended = true;
                break;
            }
            if (step == Step::Fault) {
                m_read.fastFault = bool(m_isal);
                return m_archive.badDeflate(m_read);
            }
        }
        return Ok();
    }
    bool inputUsed() const { return (m_isal ? m_isal->avail_in : m_z.avail_in) == 0; }
    void setInput(std::size_t size) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(m_archive.m_input.get());
        if (m_isal) {
            m_isal->next_in = bytes;
            m_isal->avail_in = std::uint32_t(size);
        } else {
            m_z.next_in = bytes;
            m_z.avail_in = uInt(size);
        }
    }
    Step zlibStep(char* chunk, std::size_t capacity, std::size_t& produced) {
        m_z.next_out = reinterpret_cast<Bytef*>(chunk + produced);
        m_z.avail_out = uInt(capacity - produced);
        const int result = inflate(&m_z, Z_NO_FLUSH);
        produced = capacity - m_z.avail_out;
        if (result == Z_STREAM_END) return Step::End;
        if (result == Z_MEM_ERROR) throw std::bad_alloc();
        // Z_BUF_ERROR: no progress, which with the input used up means a cut stream.
        return result == Z_OK ? Step::More : Step::Fault;
    }
    Step isalStep(char* chunk, std::size_t capacity, std::size_t& produced) {
        inflate_state& s = *m_isal;
        s.next_out = reinterpret_cast<std::uint8_t*>(chunk + produced);
        s.avail_out = std::uint32_t(capacity - produced);
        const std::uint32_t inBefore = s.avail_in;
        const std::int32_t bitsBefore = s.read_in_length;
        const isal_block_state stateBefore = s.block_state;
        const int result = isal_inflate(&s);
        const std::size_t made = capacity - produced - s.avail_out;
        produced += made;
        if (result != ISAL_DECOMP_OK) return Step::Fault;
        if (s.block_state == ISAL_BLOCK_FINISH) return Step::End;
        // ISA-L keeps the stream's last bits once the input is used up; a call that moves
        // nothing then means a cut stream.
        const bool moved = made > 0 || s.avail_in != inBefore || s.read_in_length != bitsBefore ||
                           s.block_state != stateBefore;
        return moved || !m_inputEnded ? Step::More : Step::Fault;
    }

    ZipArchive& m_archive;
    zip_file_t* m_file;
    PartRead& m_read;
    const zip_uint64_t m_declared;
    std::uint32_t& m_crc;
    z_stream m_z{};
    std::unique_ptr<inflate_state> m_isal;
    bool m_started = false;
    bool m_inputEnded = false;
};

Status ZipArchive::inflateStream(zip_file_t* file, PartRead& read, zip_uint64_t declared,
                                 std::uint32_t& crc, const Buffer& buffer, const Consume& consume,
                                 Engine engine) {
    Inflater inflater(*this, file, read, declared, crc, engine);
    return fillChunks(read, inflater.fill(), buffer, consume);
}

// ISA-L inflates about twice as fast as zlib, but takes some streams zlib refuses (a Huffman
// code that leaves codes unused), and inflates some way past the chunk it is asked for, so that
// it may meet a fault before the consumer has had the chunk in front of it: what a faulty stream
// is stays zlib's to say. A part that does not read as its entry states, or whose consumer
// stops, is inflated again by zlib up to where that happened; a fault zlib finds there comes
// first, as it did before ISA-L, and from a fault ISA-L found, zlib reads on.
Status ZipArchive::inflateStreamed(zip_file_t*& file, const Reopen& reopen, PartRead& read,
                                   zip_uint64_t declared, std::uint32_t declaredCrc,
                                   std::uint32_t& crc, const Buffer& buffer, const Consume& consume,
                                   const Feed& feed) {
    std::int64_t handed = 0;
    bool consumerFailed = false;
    const auto handedOn = [&](std::size_t size, Status s) {
        handed += std::int64_t(size);
        consumerFailed = !s;
        return s;
    };
    const Consume counted = [&](std::size_t size) { return handedOn(size, consume(size)); };
    Feed countedFeed;
    if (feed) {
        countedFeed = [&](const char* bytes, std::size_t size) {
            return handedOn(size, feed(bytes, size));
        };
    }
    Status status = declared >= kMinAheadBytes
                        ? inflateAhead(file, read, declared, crc, buffer, counted, countedFeed)
                        : inflateStream(file, read, declared, crc, buffer, counted, Engine::Isal);
    const bool asDeclared = read.bytes == std::int64_t(declared) && crc == declaredCrc;
    if (status && !read.stopped && asDeclared) return Ok();

    const bool fastFault = read.fastFault;
    read.fastFault = false;
    const std::int64_t upTo = consumerFailed || read.stopped ? handed : read.bytes;
    if (Status s = reopen(); !s) return s;
    Inflater zlib(*this, file, read, declared, crc, Engine::Zlib);
    if (Status s = zlib.skip(upTo); !s) return s;
    // zlib finds none there: what stopped the part stands (the caller names a size or a CRC-32
    // not the entry's), unless it was ISA-L's own fault.
    if (!fastFault || consumerFailed || read.stopped) return status;
    return fillChunks(read, zlib.fill(), buffer, consume);
}

// A large part inflates on a thread of its own, a few chunks ahead of the consumer, which
// parses meanwhile. The chunks, and whatever ends the stream (its end, a fault, a bound), reach
// the consumer in the order the one-thread loop would give them.
Status ZipArchive::inflateAhead(zip_file_t* file, PartRead& read, zip_uint64_t declared,
                                std::uint32_t& crc, const Buffer& buffer, const Consume& consume,
                                const Feed& feed) {
    // The slots are taken before the inflater's memory, which keeps the heap reusing the same
    // room part after part; the ring keeps the fill, and the fill the inflater, so that on any
    // return the thread is joined before the inflater goes.
    InflateRing ring(kChunk);
    const auto inflater =
        std::make_shared<Inflater>(*this, file, read, declared, crc, Engine::Isal);
    const Fill fill = [inflater, next = inflater->fill()](char* chunk, std::size_t capacity,
                                                          std::size_t& size, bool& ended) {
        return next(chunk, capacity, size, ended);
    };
    if (!ring.start(fill)) return fillChunks(read, fill, buffer, consume);
    while (const std::optional<InflateRing::Chunk> slot = ring.front()) {
        if (slot->size > 0 && feed) {
            // Read where the thread left it: the slot is not filled again before pop().
            if (Status s = feed(slot->bytes, slot->size); !s) return s;
        } else if (slot->size > 0) {
            std::size_t capacity = slot->size;
            char* chunk = buffer(capacity);
            if (!chunk) {
                read.stopped = true;
                return Ok();
            }
            std::memcpy(chunk, slot->bytes, slot->size);
            if (Status s = consume(slot->size); !s) return s;
        }
        ring.pop();
    }
    return ring.finish();
}

Result<QByteArray> ZipArchive::readAll(const std::string& name, std::int64_t maxBytes) {
    QByteArray bytes;
    qsizetype kept = 0;  // the bytes past it are room for the next chunk
    Status status = readChunks(
        name,
        [&](std::size_t& capacity) {
            bytes.resize(kept + qsizetype(capacity));
            return bytes.data() + kept;
        },
        [&](std::size_t size) -> Status {
            if (kept + qsizetype(size) > maxBytes)
                return MakeReadError(ReadErrorCode::PartTooLarge, m_fileName,
                                     {.part = QString::fromUtf8(name)});
            kept += qsizetype(size);
            return Ok();
        });
    if (!status) return status.error();
    bytes.truncate(kept);
    return bytes;
}

Status ZipArchive::parseXml(const std::string& name, xml::Handler& handler) {
    xml::StreamParser parser(handler, m_fileName, QString::fromUtf8(name));
    // Inflated straight into the parser's own buffer, or parsed in the inflating thread's slot:
    // either spares a copy of every byte.
    return readChunks(
        name, [&](std::size_t& capacity) { return parser.buffer(capacity); },
        [&](std::size_t size) {
            return size == 0 ? parser.feed("", 0, true) : parser.feedBuffer(size, false);
        },
        [&](const char* bytes, std::size_t size) { return parser.feed(bytes, size, false); });
}

}  // namespace velista
