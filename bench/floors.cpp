// SPDX-License-Identifier: MIT
#include "bench/floors.h"

#include <expat.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <pugixml.hpp>

#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "base/limits.h"
#include "workbook/little_endian.h"
#include "workbook/xml/xml_tokenizer.h"

namespace velista::bench {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

// Just enough of [MS-CFB] for files we wrote ourselves: FAT from the header's DIFAT and its
// chain, the directory, and one stream in the regular sector chain.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file) {}

    bool open(std::string& error) {
        if (m_file.size() < 512 || std::memcmp(m_file.constData(), "\xD0\xCF\x11\xE0", 4) != 0) {
            error = "not a compound file";
            return false;
        }
        const char* header = m_file.constData();
        m_sectorSize = 1u << u16At(header + 0x1E);
        if (m_sectorSize != 512 && m_sectorSize != 4096) {
            error = "unexpected sector size";
            return false;
        }
        std::vector<std::uint32_t> fatSectors;
        for (int i = 0; i < 109; ++i) fatSectors.push_back(u32At(header + 0x4C + 4 * i));
        std::uint32_t difat = u32At(header + 0x44);
        std::set<std::uint32_t> seen;
        while (difat < kEndOfChain - 1 && seen.insert(difat).second) {
            const char* sector = sectorData(difat);
            if (!sector) break;
            const std::uint32_t perSector = m_sectorSize / 4 - 1;
            for (std::uint32_t i = 0; i < perSector; ++i)
                fatSectors.push_back(u32At(sector + 4 * i));
            difat = u32At(sector + 4 * perSector);
        }
        const std::uint32_t fatCount = u32At(header + 0x2C);
        for (std::uint32_t i = 0; i < fatCount && i < fatSectors.size(); ++i) {
            const char* sector = sectorData(fatSectors[i]);
            if (!sector) {
                error = "FAT sector past the end";
                return false;
            }
            for (std::uint32_t j = 0; j < m_sectorSize / 4; ++j)
                m_fat.push_back(u32At(sector + 4 * j));
        }
        m_firstDirectorySector = u32At(header + 0x30);
        return true;
    }

    bool readStream(const char16_t* name, QByteArray& out, std::string& error) const {
        QByteArray directory;
        if (!readChain(m_firstDirectorySector, -1, directory)) {
            error = "damaged directory chain";
            return false;
        }
        const std::size_t nameBytes = std::char_traits<char16_t>::length(name) * 2 + 2;
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const char* entry = directory.constData() + at;
            if (entry[0x42] != 2 || u16At(entry + 0x40) != nameBytes) continue;
            if (std::memcmp(entry, name, nameBytes - 2) != 0) continue;
            const std::int64_t size = u32At(entry + 0x78);
            if (size < 4096) {
                error = "stream in the mini stream";
                return false;
            }
            if (!readChain(u32At(entry + 0x74), size, out)) {
                error = "damaged stream chain";
                return false;
            }
            return true;
        }
        error = "no such stream";
        return false;
    }

private:
    const char* sectorData(std::uint32_t sector) const {
        const std::int64_t offset = (std::int64_t(sector) + 1) * m_sectorSize;
        if (offset + m_sectorSize > m_file.size()) return nullptr;
        return m_file.constData() + offset;
    }

    // The sectors of a chain in order; `size` < 0 reads the chain to its end.
    bool readChain(std::uint32_t sector, std::int64_t size, QByteArray& out) const {
        out.resize(0);  // keeps the capacity
        out.reserve(size >= 0 ? qsizetype(size) : 0);
        std::size_t steps = 0;
        while (sector != kEndOfChain) {
            const char* data = sectorData(sector);
            if (!data || sector >= m_fat.size() || ++steps > m_fat.size()) return false;
            out.append(data, m_sectorSize);
            sector = m_fat[sector];
        }
        if (size >= 0) {
            if (out.size() < size) return false;
            out.truncate(qsizetype(size));
        }
        return true;
    }

    const QByteArray& m_file;
    std::uint32_t m_sectorSize = 512;
    std::vector<std::uint32_t> m_fat;
    std::uint32_t m_firstDirectorySector = kEndOfChain;
};

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

std::unique_ptr<zip_t, ZipCloser> openArchive(const QByteArray& file, std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source =
        zip_source_buffer_create(file.constData(), zip_uint64_t(file.size()), 0, &zipError);
    if (!source) {
        error = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive) {
        error = zip_error_strerror(&zipError);
        zip_source_free(source);
    }
    zip_error_fini(&zipError);
    return std::unique_ptr<zip_t, ZipCloser>(archive);
}

void XMLCALL countStart(void* data, const XML_Char*, const XML_Char**) {
    ++*static_cast<std::int64_t*>(data);
}
void XMLCALL ignoreEnd(void*, const XML_Char*) {}
void XMLCALL ignoreText(void*, const XML_Char*, int) {}

class CountingHandler : public xml::TokenHandler {
public:
    explicit CountingHandler(std::int64_t& elements) : m_elements(elements) {}
    void startElement(const xml::TokenName&, const xml::TokenAttribute*, std::size_t) override {
        ++m_elements;
    }
    void endElement(const xml::TokenName&) override {}
    void characters(std::string_view) override {}

private:
    std::int64_t& m_elements;
};

xml::NsTag noTag(std::string_view) {
    return 0;
}

}  // namespace

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool ReadFileInto(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes.resize(qsizetype(file.size()));
    return file.read(bytes.data(), bytes.size()) == bytes.size();
}

bool ExtractWorkbookStream(const QByteArray& file, QByteArray& stream, std::string& error) {
    CompoundFile compound(file);
    if (!compound.open(error)) return false;
    if (compound.readStream(u"Workbook", stream, error)) return true;
    return compound.readStream(u"Book", stream, error);
}

std::int64_t WalkBiffRecords(const QByteArray& stream) {
    std::int64_t records = 0;
    qsizetype at = 0;
    const char* data = stream.constData();
    while (at + 4 <= stream.size()) {
        at += 4 + u16At(data + at + 2);
        ++records;
    }
    return records;
}

namespace {

// The payloads of one record and of the CONTINUE records after it, read as one run of bytes
// whose record boundaries a string's characters may cross.
class ContinuedBytes {
public:
    void add(const unsigned char* data, std::size_t size) { m_parts.push_back({data, size}); }

    // One byte, from the next record when this one is read to its end.
    bool byte(unsigned& value) {
        while (m_part < m_parts.size() && m_at == m_parts[m_part].size) nextPart();
        if (m_part == m_parts.size()) return false;
        value = m_parts[m_part].data[m_at++];
        return true;
    }
    bool number(std::uint32_t& value, int bytes) {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            unsigned b = 0;
            if (!byte(b)) return false;
            value |= std::uint32_t(b) << (8 * i);
        }
        return true;
    }
    bool skip(std::size_t n) {
        while (n != 0) {
            while (m_part < m_parts.size() && m_at == m_parts[m_part].size) nextPart();
            if (m_part == m_parts.size()) return false;
            const std::size_t k = std::min(n, m_parts[m_part].size - m_at);
            m_at += k;
            n -= k;
        }
        return true;
    }
    // `count` characters appended to `text`: a run that goes on in the next record starts
    // there with a byte of flags saying whether it is stored in one byte or two.
    bool characters(std::uint32_t count, bool wide, std::u16string& text) {
        while (count != 0) {
            if (m_part < m_parts.size() && m_at == m_parts[m_part].size) {
                nextPart();
                unsigned flags = 0;
                if (!byte(flags)) return false;
                wide = flags & 1;
            }
            if (m_part == m_parts.size()) return false;
            const unsigned char* p = m_parts[m_part].data + m_at;
            const std::size_t n =
                std::min<std::size_t>(count, (m_parts[m_part].size - m_at) / (wide ? 2 : 1));
            if (n == 0) return false;
            const std::size_t old = text.size();
            text.resize(old + n);
            char16_t* out = text.data() + old;
            if (wide) {
                for (std::size_t i = 0; i < n; ++i) out[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
            } else {
                for (std::size_t i = 0; i < n; ++i) out[i] = p[i];
            }
            m_at += n * (wide ? 2 : 1);
            count -= std::uint32_t(n);
        }
        return true;
    }

private:
    struct Part {
        const unsigned char* data;
        std::size_t size;
    };
    void nextPart() {
        ++m_part;
        m_at = 0;
    }
    std::vector<Part> m_parts;
    std::size_t m_part = 0;
    std::size_t m_at = 0;
};

}  // namespace

std::int64_t DecodeSharedStrings(const QByteArray& stream, std::u16string& text) {
    constexpr std::uint16_t kSst = 0x00FC, kContinue = 0x003C;
    const auto* data = reinterpret_cast<const unsigned char*>(stream.constData());
    const qsizetype size = stream.size();
    text.clear();
    qsizetype at = 0;
    while (at + 4 <= size && u16At(stream.constData() + at) != kSst)
        at += 4 + u16At(stream.constData() + at + 2);
    ContinuedBytes sst;
    for (bool first = true; at + 4 <= size; first = false) {
        const std::uint16_t type = u16At(stream.constData() + at);
        const std::size_t length = u16At(stream.constData() + at + 2);
        if ((!first && type != kContinue) || at + 4 + qsizetype(length) > size) break;
        sst.add(data + at + 4, length);
        at += 4 + qsizetype(length);
    }
    std::uint32_t total = 0, unique = 0;
    if (!sst.number(total, 4) || !sst.number(unique, 4)) return 0;
    std::int64_t strings = 0;
    for (; strings < unique; ++strings) {
        std::uint32_t count = 0, runs = 0, extension = 0;
        unsigned flags = 0;
        if (!sst.number(count, 2) || !sst.byte(flags)) break;
        if ((flags & 8) && !sst.number(runs, 2)) break;
        if ((flags & 4) && !sst.number(extension, 4)) break;
        if (!sst.characters(count, flags & 1, text) || !sst.skip(4 * std::size_t(runs)) ||
            !sst.skip(extension))
            break;
    }
    return strings;
}

bool NeededZipParts(const QByteArray& file, std::vector<std::string>& parts, std::string& error) {
    auto archive = openArchive(file, error);
    if (!archive) return false;
    parts.clear();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    bool ods = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string name = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        if (name == "mimetype") ods = true;
        const bool xlsxPart = name == "_rels/.rels" || name == "xl/workbook.xml" ||
                              name == "xl/_rels/workbook.xml.rels" || name == "xl/styles.xml" ||
                              name == "xl/sharedStrings.xml" ||
                              (name.starts_with("xl/worksheets/sheet") && name.ends_with(".xml"));
        const bool odsPart = name == "mimetype" || name == "META-INF/manifest.xml" ||
                             name == "content.xml" || name == "styles.xml";
        if (xlsxPart || odsPart) parts.push_back(name);
    }
    if (ods) std::erase_if(parts, [](const std::string& n) { return n.starts_with("xl/"); });
    if (parts.empty()) error = "no workbook parts";
    return !parts.empty();
}

namespace {

// Hands each inflated piece of one part to the XML pass chosen.
class PartSink {
public:
    PartSink(const std::string& name, XmlPass pass, ZipPassTotals& totals)
        : m_totals(totals), m_counter(totals.elements) {
        const bool xml = name != "mimetype";
        if (xml && pass == XmlPass::Expat) {
            m_parser.reset(XML_ParserCreate(nullptr));
            XML_SetUserData(m_parser.get(), &totals.elements);
            XML_SetElementHandler(m_parser.get(), countStart, ignoreEnd);
            XML_SetCharacterDataHandler(m_parser.get(), ignoreText);
        }
        if (xml && pass == XmlPass::Tokenizer) m_tokenizer.emplace(m_counter, &noTag);
    }

    bool feed(const char* data, std::size_t size, bool last) {
        m_totals.inflatedBytes += std::int64_t(size);
        if (m_parser && XML_Parse(m_parser.get(), data, int(size), last) != XML_STATUS_OK)
            return false;
        return !m_tokenizer || m_tokenizer->feed(data, size, last);
    }

private:
    ZipPassTotals& m_totals;
    CountingHandler m_counter;
    std::unique_ptr<XML_ParserStruct, ParserFree> m_parser;
    std::optional<xml::Tokenizer> m_tokenizer;
};

constexpr std::size_t kChunk = 64 * 1024;

bool readThroughLibzip(zip_file_t* part, PartSink& sink) {
    static char buffer[kChunk];
    while (true) {
        const zip_int64_t n = zip_fread(part, buffer, sizeof buffer);
        if (n < 0 || !sink.feed(buffer, std::size_t(n), n == 0)) return false;
        if (n == 0) return true;
    }
}

// One raw deflate stream inflated in 64 KiB chunks, each chunk's CRC-32 taken as the readers
// take it; `Decoder` is zlib's or ISA-L's.
class ZlibDecoder {
public:
    ZlibDecoder() { m_ok = inflateInit2(&m_z, -MAX_WBITS) == Z_OK; }
    ~ZlibDecoder() { inflateEnd(&m_z); }
    void input(char* bytes, std::size_t size) {
        m_z.next_in = reinterpret_cast<Bytef*>(bytes);
        m_z.avail_in = uInt(size);
    }
    bool inputUsed() const { return m_z.avail_in == 0; }
    // Inflates into `out` until it is full or the stream ends; false on a fault.
    bool run(char* out, std::size_t& room, bool& ended) {
        m_z.next_out = reinterpret_cast<Bytef*>(out);
        m_z.avail_out = uInt(room);
        const int result = inflate(&m_z, Z_NO_FLUSH);
        room = m_z.avail_out;
        ended = result == Z_STREAM_END;
        return m_ok && (result == Z_OK || ended);
    }
    static std::uint32_t crc(std::uint32_t crc, const char* bytes, std::size_t size) {
        return std::uint32_t(libdeflate_crc32(crc, bytes, size));
    }

private:
    z_stream m_z{};
    bool m_ok = false;
};

class IsalDecoder {
public:
    IsalDecoder() : m_state(std::make_unique<inflate_state>()) { isal_inflate_init(m_state.get()); }
    void input(char* bytes, std::size_t size) {
        m_state->next_in = reinterpret_cast<std::uint8_t*>(bytes);
        m_state->avail_in = std::uint32_t(size);
    }
    bool inputUsed() const { return m_state->avail_in == 0; }
    bool run(char* out, std::size_t& room, bool& ended) {
        m_state->next_out = reinterpret_cast<std::uint8_t*>(out);
        m_state->avail_out = std::uint32_t(room);
        const int result = isal_inflate(m_state.get());
        room = m_state->avail_out;
        ended = m_state->block_state == ISAL_BLOCK_FINISH;
        return result == ISAL_DECOMP_OK;
    }
    static std::uint32_t crc(std::uint32_t crc, const char* bytes, std::size_t size) {
        return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(bytes), size);
    }

private:
    std::unique_ptr<inflate_state> m_state;
};

template <class Decoder>
bool streamDeflated(zip_file_t* part, const zip_stat_t& stat, PartSink& sink) {
    static char input[kChunk];
    static char output[kChunk];
    std::uint32_t crc = 0;
    std::uint64_t total = 0;
    if (stat.comp_method == ZIP_CM_STORE) {
        while (true) {
            const zip_int64_t n = zip_fread(part, output, sizeof output);
            if (n < 0) return false;
            crc = Decoder::crc(crc, output, std::size_t(n));
            total += std::uint64_t(n);
            if (!sink.feed(output, std::size_t(n), n == 0)) return false;
            if (n == 0) return crc == stat.crc && total == stat.size;
        }
    }
    Decoder decoder;
    bool ok = true;
    bool ended = false;
    bool inputEnded = false;
    while (ok && !ended) {
        std::size_t room = sizeof output;
        while (room > 0 && !ended) {
            if (decoder.inputUsed() && !inputEnded) {
                const zip_int64_t n = zip_fread(part, input, sizeof input);
                if (n < 0) {
                    ok = false;
                    break;
                }
                inputEnded = n == 0;
                decoder.input(input, std::size_t(n));
            }
            const std::size_t before = room;
            // The decoder may still hold the stream's last bits once the input is used up.
            if (!decoder.run(output + (sizeof output - room), room, ended) ||
                (room == before && inputEnded && !ended)) {
                ok = false;
                break;
            }
        }
        const std::size_t produced = sizeof output - room;
        crc = Decoder::crc(crc, output, produced);
        total += produced;
        ok = ok && sink.feed(output, produced, false);
    }
    return ok && sink.feed(output, 0, true) && crc == stat.crc && total == stat.size;
}

bool inflateWhole(zip_file_t* part, const zip_stat_t& stat, InflateBuffers& buffers,
                  PartSink& sink) {
    QByteArray& input = buffers.input;
    QByteArray& output = buffers.output;
    input.resize(qsizetype(stat.comp_size));
    output.resize(qsizetype(stat.size));
    if (zip_fread(part, input.data(), stat.comp_size) != zip_int64_t(stat.comp_size)) return false;
    std::size_t produced = 0;
    if (stat.comp_method == ZIP_CM_STORE) {
        std::memcpy(output.data(), input.constData(), std::size_t(stat.size));
        produced = std::size_t(stat.size);
    } else {
        static libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        if (libdeflate_deflate_decompress(decompressor, input.constData(),
                                          std::size_t(stat.comp_size), output.data(),
                                          std::size_t(stat.size), &produced) != LIBDEFLATE_SUCCESS)
            return false;
    }
    return produced == stat.size && IsalDecoder::crc(0, output.constData(), produced) == stat.crc &&
           sink.feed(output.constData(), produced, true);
}

}  // namespace

bool InflateParts(const QByteArray& file, const std::vector<std::string>& parts, XmlPass pass,
                  Inflater inflater, InflateBuffers& buffers, ZipPassTotals& totals,
                  std::string& error) {
    auto archive = openArchive(file, error);
    if (!archive) return false;
    for (const std::string& name : parts) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive.get(), name.c_str(), 0, &stat) != 0) {
            error = "cannot stat " + name;
            return false;
        }
        const bool whole = inflater == Inflater::Libdeflate ||
                           (inflater == Inflater::AsReaders &&
                            stat.size <= zip_uint64_t(limits::kMaxWholeInflateBytes));
        const zip_flags_t flags = inflater == Inflater::Libzip ? 0 : ZIP_FL_COMPRESSED;
        std::unique_ptr<zip_file_t, ZipFileCloser> part(
            zip_fopen(archive.get(), name.c_str(), flags));
        if (!part) {
            error = "cannot open " + name;
            return false;
        }
        PartSink sink(name, pass, totals);
        const bool ok = inflater == Inflater::Libzip ? readThroughLibzip(part.get(), sink)
                        : whole                      ? inflateWhole(part.get(), stat, buffers, sink)
                        : inflater != Inflater::Zlib
                            ? streamDeflated<IsalDecoder>(part.get(), stat, sink)
                            : streamDeflated<ZlibDecoder>(part.get(), stat, sink);
        if (!ok) {
            error = "cannot inflate or parse " + name;
            return false;
        }
    }
    return true;
}

bool ScannedXmlParts(const QByteArray& file, std::vector<std::string>& parts, std::string& error) {
    std::vector<std::string> names;
    if (!NeededZipParts(file, names, error)) return false;
    std::erase_if(names, [](const std::string& n) {
        return !n.starts_with("xl/worksheets/") && n != "content.xml";
    });
    auto archive = openArchive(file, error);
    if (!archive) return false;
    parts.clear();
    for (const std::string& name : names) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        std::unique_ptr<zip_file_t, ZipFileCloser> part(zip_fopen(archive.get(), name.c_str(), 0));
        if (zip_stat(archive.get(), name.c_str(), 0, &stat) != 0 || !part) {
            error = "cannot open " + name;
            return false;
        }
        std::string& bytes = parts.emplace_back(std::size_t(stat.size), '\0');
        if (zip_fread(part.get(), bytes.data(), stat.size) != zip_int64_t(stat.size)) {
            error = "cannot inflate " + name;
            return false;
        }
    }
    if (parts.empty()) error = "no worksheet or content part";
    return !parts.empty();
}

std::int64_t CountMarkup(const std::string& bytes) {
    std::int64_t count = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p))))) {
        ++count;
        ++p;
    }
    return count;
}

bool TokenizeEmpty(const std::string& bytes, std::int64_t& elements) {
    CountingHandler counter(elements);
    xml::Tokenizer tokenizer(counter, &noTag);
    for (std::size_t at = 0;;) {
        const std::size_t size = std::min(kChunk, bytes.size() - at);
        const bool last = at + size == bytes.size();
        if (!tokenizer.feed(bytes.data() + at, size, last)) return false;
        if (last) return true;
        at += size;
    }
}

bool PugixmlMinimal(std::string& bytes) {
    pugi::xml_document document;
    return bool(document.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_minimal,
                                             pugi::encoding_utf8));
}

}  // namespace velista::bench
