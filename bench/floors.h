// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// The floors of the load: the least work any reader of this design must do on the same file.
// They trust the benchmark workbooks and check only enough not to read out of bounds; each
// returns false with `error` set when the file is not what it expects.
namespace velista::bench {

// The whole file into memory, as the readers get it.
QByteArray ReadFileBytes(const QString& path);
// The same into `bytes`, whose memory is reused when it is large enough.
bool ReadFileInto(const QString& path, QByteArray& bytes);

// The workbook stream ("Workbook", or "Book" for BIFF5) of a compound file, its sectors
// copied in chain order into `stream`, whose memory is reused when it is large enough.
bool ExtractWorkbookStream(const QByteArray& file, QByteArray& stream, std::string& error);

// Walks the BIFF records of a stream by their headers; returns how many there are.
std::int64_t WalkBiffRecords(const QByteArray& stream);

// The strings of a BIFF8 stream's shared-string table (SST and its CONTINUE records), each
// widened to UTF-16 and appended to `text` (emptied first, its memory reused): the least any
// reader does with the workbook's texts. Returns how many were read.
std::int64_t DecodeSharedStrings(const QByteArray& stream, std::u16string& text);

// Names of the archive entries that a load of this workbook inflates: for .xlsx its workbook,
// relationships, styles, shared strings and worksheets; for .ods its mimetype, manifest,
// styles and content.
bool NeededZipParts(const QByteArray& file, std::vector<std::string>& parts, std::string& error);

struct ZipPassTotals {
    std::int64_t inflatedBytes = 0;
    std::int64_t elements = 0;  // counted only by the XML passes
};

// What reads each inflated chunk: nothing, expat, or the readers' own XML tokenizer, one per
// part, with handlers that do nothing but count elements.
enum class XmlPass { None, Expat, Tokenizer };

// How the parts are inflated: by libzip's own reading (zip_fread), by zlib or by ISA-L over the
// stored bytes in 64 KiB chunks, by libdeflate each part whole, or as the readers do (libdeflate
// for parts that declare at most limits::kMaxWholeInflateBytes, ISA-L for the rest). Every way
// but libzip's checks the CRC-32: zlib's with libdeflate_crc32, the rest as the readers do, with
// ISA-L's crc32_gzip_refl.
enum class Inflater { Libzip, Zlib, Isal, Libdeflate, AsReaders };

// Opens the archive with the readers' consistency checks and inflates `parts`, each chunk (or
// each whole part) handed to `pass`.
// The memory whole parts are inflated into, kept from one call to the next so that a floor
// does not include faulting it in again; the caller frees it with the object.
struct InflateBuffers {
    QByteArray input;
    QByteArray output;
};

bool InflateParts(const QByteArray& file, const std::vector<std::string>& parts, XmlPass pass,
                  Inflater inflater, InflateBuffers& buffers, ZipPassTotals& totals,
                  std::string& error);

// The parts the tokenizer's targets are about, each inflated whole: the worksheets of a .xlsx,
// the content of a .ods.
bool ScannedXmlParts(const QByteArray& file, std::vector<std::string>& parts, std::string& error);

// Three passes over one part's bytes: a memchr scan counting '<' (what finding the markup costs
// at the least), the readers' tokenizer with empty handlers, fed 64 KiB pieces as the readers
// feed a large part (counting elements), and pugixml's parse_minimal in place (it overwrites
// `bytes`).
std::int64_t CountMarkup(const std::string& bytes);
bool TokenizeEmpty(const std::string& bytes, std::int64_t& elements);
bool PugixmlMinimal(std::string& bytes);

}  // namespace velista::bench
