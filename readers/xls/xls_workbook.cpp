// SPDX-License-Identifier: MIT
#include "readers/xls/xls_workbook.h"

#include <QFileInfo>
#include <QLocale>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/code_page.h"
#include "base/limits.h"
#include "readers/xls/biff_crypt.h"
#include "readers/xls/biff_stream.h"
#include "workbook/cfb/compound_file.h"
#include "workbook/numfmt/number_format.h"
#include "workbook/numfmt/number_text_cache.h"

namespace velista {
namespace {

using xls::ContinuedReader;
using xls::Record;
using xls::RecordReader;
namespace rec = xls::record;

enum class Biff { V5, V8 };

struct SheetEntry {
    QString name;
    std::uint32_t offset = 0;
    bool chart = false;  // a chart sheet: listed, and empty
};

// Where in the stream a record is read, which its faults name: the globals, the shared strings
// or a sheet.
struct Place {
    ReadFault truncated;  // a record shorter than its type needs
    ReadFault pastEnd;    // a record running past the stream's end
    ReadFault textCut;    // a text that ends before its length
    QString sheet;
};

Place globalsPlace() {
    return {ReadFault::GlobalsRecordTruncated,
            ReadFault::GlobalsRecordPastEnd,
            ReadFault::GlobalsTextCut,
            {}};
}

Place sharedStringsPlace() {
    return {ReadFault::SharedStringsRecordTruncated,
            ReadFault::SharedStringsRecordPastEnd,
            ReadFault::SharedStringsTextCut,
            {}};
}

Place sheetPlace(const QString& name) {
    return {ReadFault::SheetRecordTruncated, ReadFault::SheetRecordPastEnd, ReadFault::SheetTextCut,
            name};
}

// RkNumber, [MS-XLS] 2.5.217: a 30-bit integer or the high 30 bits of a double, either
// possibly scaled by 100.
double rkValue(std::uint32_t rk) {
    double value;
    if (rk & 0x02) {
        value = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

// The version of a BOF record before BIFF5: 2, 3 or 4; 0 for any other record.
int oldBiffOf(std::uint16_t bofType) {
    switch (bofType) {
        case rec::kBofBiff2:
            return 2;
        case rec::kBofBiff3:
            return 3;
        case rec::kBofBiff4:
            return 4;
        default:
            return 0;
    }
}

bool isBof(std::uint16_t type) {
    return type == rec::kBof || oldBiffOf(type) != 0;
}

// Records of BIFF2 to BIFF4, as the OpenOffice.org documentation of the Excel file format gives
// them: the cells of BIFF2, which later versions renumbered, and what ties a cell to its
// format.
namespace old {
inline constexpr std::uint16_t kBlank2 = 0x0001;
inline constexpr std::uint16_t kInteger2 = 0x0002;
inline constexpr std::uint16_t kNumber2 = 0x0003;
inline constexpr std::uint16_t kLabel2 = 0x0004;
inline constexpr std::uint16_t kBoolErr2 = 0x0005;
inline constexpr std::uint16_t kFormula2 = 0x0006;
inline constexpr std::uint16_t kString2 = 0x0007;
inline constexpr std::uint16_t kFormat23 = 0x001E;
inline constexpr std::uint16_t kFormat4 = 0x041E;
inline constexpr std::uint16_t kXf2 = 0x0043;
inline constexpr std::uint16_t kIxfe2 = 0x0044;
inline constexpr std::uint16_t kXf3 = 0x0243;
inline constexpr std::uint16_t kXf4 = 0x0443;
inline constexpr std::uint16_t kBundleSheet4 = 0x008F;
}  // namespace old

class XlsWorkbook final : public Workbook {
public:
    XlsWorkbook(cfb::StreamBytes stream, bool namedWorkbook, QString fileName, CellWindow window)
        : Workbook(std::move(fileName), window),
          m_stream(std::move(stream)),
          m_namedWorkbook(namedWorkbook) {
        m_context.locale = QLocale();
    }

    Status readGlobals();

    QStringList sheetNames() const override {
        QStringList names;
        names.reserve(qsizetype(m_sheets.size()));
        for (const SheetEntry& sheet : m_sheets) names.append(sheet.name);
        return names;
    }

protected:
    Result<SheetCells> parseSheet(int index) override;
    std::optional<Status> streamRows(int index, RowSink& sink) override;

private:
    ReadError damaged(const Place& where, ReadFacts facts) const {
        facts.sheet = where.sheet;
        return MakeReadError(ReadErrorCode::DamagedRecords, fileName(), std::move(facts));
    }
    ReadError stepError(RecordReader::Step step, const Record& record, const Place& where) const;
    ReadError shortRecord(const Record& record, const Place& where) const {
        return damaged(where, {.fault = where.truncated,
                               .offset = record.offset,
                               .record = record.type,
                               .found = record.size});
    }
    ReadError cutText(const Record& record, const Place& where) const {
        return damaged(where,
                       {.fault = where.textCut, .offset = record.offset, .record = record.type});
    }
    // The records of the globals substream: the first (BOF), each after it, then what is known
    // only once all are read.
    struct Globals;
    Status readBof(const Record& record, const Place& where);
    Status readOldBof(const Record& record, int version);
    Status globalsRecord(const Record& record, Globals& globals);
    Status decryptRecords(const Record& filePass, Globals& globals);
    Status formatRecord(const Record& record, Globals& globals);
    Status boundSheetRecord(const Record& record, Globals& globals);
    Status finishGlobals(Globals& globals);

    // Walks the cell records of sheet `index`, handing each cell inside the window to
    // cells.put(row, column, text), which is false once a sheet holds too many cells.
    template <typename Cells>
    Status walkSheet(int index, Cells& cells);
    // One handler per cell record type, each given the walk it is part of.
    template <typename Cells>
    struct SheetWalk;
    template <typename Cells>
    Status cellRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status numberRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status rkRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status mulRkRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status labelSstRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status labelRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status boolErrRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status formulaRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status stringRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    void dimensionsRecord(const Record& record, SheetWalk<Cells>& walk);
    // BIFF2 to BIFF4: formats, XFs and the code page as a sheet's records give them, BIFF2's
    // cells; the cells of BIFF3 and BIFF4 are BIFF5's.
    template <typename Cells>
    Status oldRecord(const Record& record, SheetWalk<Cells>& walk);
    template <typename Cells>
    Status biff2CellRecord(const Record& record, SheetWalk<Cells>& walk);
    // The cached result of a FORMULA, the 8 bytes at `value`.
    template <typename Cells>
    Status formulaResult(int row, int column, std::uint16_t xf, const char* value,
                         SheetWalk<Cells>& walk);

    // The body of `first` and the CONTINUE records after it.
    Status withContinues(RecordReader& reader, const Record& first, ContinuedReader& out,
                         const Place& where) const;
    Status readSharedStrings(RecordReader& reader, const Record& sst);
    QString sharedString(std::uint32_t index);
    // The same text written over `out`, in its buffer where that can be reused.
    void sharedStringInto(std::uint32_t index, QString& out);

    // A cell's text: BIFF8 XLUnicodeString (8- or 16-bit, may go on in CONTINUE records) or
    // a BIFF5 byte string in the workbook's code page, after `skip` bytes of the record.
    Result<QString> cellString(RecordReader& reader, const Record& record, int skip,
                               const Place& where) const;

    const numfmt::NumberFormat& formatOfXf(std::uint16_t xf) {
        if (xf < m_xfCache.size() && m_xfCache[xf]) return *m_xfCache[xf];
        return parseFormatOfXf(xf);
    }
    const numfmt::NumberFormat& parseFormatOfXf(std::uint16_t xf);
    QString numberText(std::uint16_t xf, double value) {
        return m_numberTexts.text(xf, formatOfXf(xf), value, m_context);
    }
    QString textText(std::uint16_t xf, QString text) {
        return formatOfXf(xf).formatText(std::move(text), m_context);
    }

    const char* streamData() const { return m_stream.data(); }
    qsizetype streamSize() const { return m_stream.size; }

    cfb::StreamBytes m_stream;
    bool m_namedWorkbook;
    Biff m_biff = Biff::V8;
    int m_oldBiff = 0;                   // 2, 3 or 4 before BIFF5
    bool m_oldSheet = false;             // BIFF2 to BIFF4: the whole stream one worksheet
    std::optional<CodePage> m_codePage;  // BIFF5 only: BIFF8 strings are Unicode
    numfmt::RenderContext m_context;
    std::vector<SheetEntry> m_sheets;
    // Shared strings are found at open and decoded on first use, so the texts of cells outside
    // the window (notes in later columns) cost no memory.
    // 8 bytes each: a segment is a record, and a stream holds fewer than 2^31 of them. Plain
    // fields, not bit fields, so each entry is written whole, never read first: a read of a
    // fresh page of the index would fault it in twice.
    struct SharedString {
        std::uint32_t segmentAndHigh;  // the segment shifted left, 1 for 16-bit characters
        std::uint16_t offset;
        std::uint16_t count;

        std::uint32_t segment() const { return segmentAndHigh >> 1; }
        bool high() const { return (segmentAndHigh & 1) != 0; }
    };
    static_assert(sizeof(SharedString) == 8 && limits::kMaxRecordsPerStream < (1LL << 31));
    ContinuedReader m_sstReader;
    std::vector<SharedString> m_sstIndex;
    // Short shared strings by their index, direct-mapped: the ones a sheet repeats ("+", a
    // word) are decoded once and shared as copies of one QString; a miss decodes the string,
    // as without the cache. Longer ones (names, region lists) are nearly always used once.
    struct SharedText {
        std::uint32_t index = 0xFFFFFFFF;
        QString text;
    };
    static constexpr std::size_t kSharedTexts = 4096;
    static constexpr int kSharedTextChars = 8;
    std::vector<SharedText> m_sstTexts;
    std::unordered_map<int, QString> m_formatCodes;
    std::vector<std::uint16_t> m_xfFormat;
    // One parsed format per format id and a pointer to it per XF, both filled on first use.
    std::unordered_map<int, numfmt::NumberFormat> m_formats;
    std::vector<const numfmt::NumberFormat*> m_xfCache;
    numfmt::NumberFormat m_general = numfmt::NumberFormat::general();
    numfmt::NumberTextCache m_numberTexts;
};

ReadError XlsWorkbook::stepError(RecordReader::Step step, const Record& record,
                                 const Place& where) const {
    if (step == RecordReader::Step::TooMany) {
        return MakeReadError(
            ReadErrorCode::TooManyRecords, fileName(),
            {.fault = ReadFault::TooManyRecordsInStream, .limit = limits::kMaxRecordsPerStream});
    }
    return damaged(where, {.fault = where.pastEnd, .offset = record.offset, .record = record.type});
}

Status XlsWorkbook::withContinues(RecordReader& reader, const Record& first, ContinuedReader& out,
                                  const Place& where) const {
    out.addSegment(first.data, first.size);
    while (reader.peekType() == rec::kContinue) {
        Record next;
        const RecordReader::Step step = reader.next(next);
        if (step != RecordReader::Step::Record) return stepError(step, next, where);
        out.addSegment(next.data, next.size);
    }
    return Ok();
}

// SST, [MS-XLS] 2.4.265, its strings XLUnicodeRichExtendedString, 2.5.293: rich-text runs and
// phonetic data are skipped.
Status XlsWorkbook::readSharedStrings(RecordReader& reader, const Record& sst) {
    const Place where = sharedStringsPlace();
    ContinuedReader& in = m_sstReader;
    in = ContinuedReader();
    m_sstIndex.clear();
    if (Status s = withContinues(reader, sst, in, where); !s) return s;
    in.u32();  // total references, not needed
    const std::uint32_t unique = in.u32();
    if (in.failed()) return shortRecord(sst, where);
    if (unique > limits::kMaxSharedStrings) {
        return MakeReadError(ReadErrorCode::TooManyEntries, fileName(),
                             {.fault = ReadFault::TooManySharedStrings,
                              .found = unique,
                              .limit = limits::kMaxSharedStrings});
    }
    // Each string takes at least 3 bytes, so the records bound what to reserve.
    m_sstIndex.reserve(std::min<std::size_t>(unique, std::size_t(streamSize() / 3)));
    for (std::uint32_t i = 0; i < unique; ++i) {
        // A count larger than the strings present is tolerated, as spreadsheet applications do.
        if (in.atEnd()) break;
        const std::uint16_t count = in.u16();
        const std::uint8_t flags = in.u8();
        const std::uint16_t runs = (flags & 0x08) ? in.u16() : 0;
        const std::uint32_t extra = (flags & 0x04) ? in.u32() : 0;
        const ContinuedReader::Position start = in.position();
        in.skipChars(count, flags & 0x01);
        in.skip(std::int64_t(runs) * 4);
        in.skip(extra);
        if (in.failed()) {
            return damaged(where,
                           {.fault = ReadFault::SharedStringCut, .found = i + 1, .limit = unique});
        }
        m_sstIndex.push_back({std::uint32_t(start.index) << 1 | std::uint32_t(flags & 0x01),
                              std::uint16_t(start.offset), count});
    }
    return Ok();
}

QString XlsWorkbook::sharedString(std::uint32_t index) {
    const SharedString& entry = m_sstIndex[index];
    if (entry.count > kSharedTextChars) {
        m_sstReader.seek({entry.segment(), entry.offset});
        return m_sstReader.chars(entry.count, entry.high());
    }
    if (m_sstTexts.empty()) m_sstTexts.resize(kSharedTexts);
    SharedText& slot = m_sstTexts[index % kSharedTexts];
    if (slot.index != index) {
        m_sstReader.seek({entry.segment(), entry.offset});
        slot.text = m_sstReader.chars(entry.count, entry.high());
        slot.index = index;
    }
    return slot.text;
}

void XlsWorkbook::sharedStringInto(std::uint32_t index, QString& out) {
    const SharedString& entry = m_sstIndex[index];
    // A short text shares the copy decoded before unless a buffer is there to decode it into,
    // which costs no more than sharing.
    if (entry.count <= kSharedTextChars && !(out.isDetached() && out.capacity() >= entry.count)) {
        out = sharedString(index);
        return;
    }
    m_sstReader.seek({entry.segment(), entry.offset});
    m_sstReader.charsInto(out, entry.count, entry.high());
}

// What the globals substream's records leave to be done once all of them are read.
struct XlsWorkbook::Globals {
    explicit Globals(RecordReader& reader) : reader(reader) {}

    RecordReader& reader;
    const Place where = globalsPlace();
    struct RawSheet {
        std::uint32_t offset;
        QByteArray name;  // BIFF5: bytes in the code page, known only once CODEPAGE is read
        bool chart;
    };
    std::vector<RawSheet> rawSheets;
    std::vector<std::pair<int, QByteArray>> rawFormats;
    // The code page is built once, after the records: a stream may repeat CODEPAGE.
    int codePage = 1251;
    bool decrypted = false;
};

// The workbook globals substream, [MS-XLS] 2.1.7.20.
Status XlsWorkbook::readGlobals() {
    RecordReader reader(streamData(), streamSize(), 0);
    Globals globals(reader);
    Record record;
    RecordReader::Step step = reader.next(record);
    if (step == RecordReader::Step::End)
        return damaged(globals.where, {.fault = ReadFault::BookStreamEmpty});
    if (step != RecordReader::Step::Record) return stepError(step, record, globals.where);
    if (Status s = readBof(record, globals.where); !s) return s;
    if (m_oldSheet) return finishGlobals(globals);
    while (true) {
        step = reader.next(record);
        if (step == RecordReader::Step::End) break;  // a missing EOF is tolerated
        if (step != RecordReader::Step::Record) return stepError(step, record, globals.where);
        if (record.type == rec::kEof) break;
        if (Status s = globalsRecord(record, globals); !s) return s;
    }
    return finishGlobals(globals);
}

// BOF, [MS-XLS] 2.4.21: 0x0600 BIFF8, 0x0500 BIFF5; another version is judged by the stream's
// name, Workbook being BIFF8's.
Status XlsWorkbook::readBof(const Record& record, const Place& where) {
    if (const int version = oldBiffOf(record.type)) return readOldBof(record, version);
    if (record.type != rec::kBof || record.size < 4)
        return damaged(where, {.fault = ReadFault::BookStreamWithoutBof});
    const std::uint16_t version = u16At(record.data);
    const std::uint16_t kind = u16At(record.data + 2);
    m_biff = version == 0x0600   ? Biff::V8
             : version == 0x0500 ? Biff::V5
             : m_namedWorkbook   ? Biff::V8
                                 : Biff::V5;
    if (kind != 0x0005) {
        return MakeReadError(ReadErrorCode::UnsupportedFormat, fileName(),
                             {.fault = ReadFault::WorksheetWithoutWorkbook});
    }
    return Ok();
}

// BOF of BIFF2 to BIFF4: a worksheet (or an Excel 4 macro sheet) alone, the whole stream one
// sheet named as LibreOffice names it (BIFF2 after the file, BIFF3 and BIFF4 "Sheet1"); or,
// in BIFF4, a workbook whose globals list its sheets, each a worksheet stream of its own.
Status XlsWorkbook::readOldBof(const Record& record, int version) {
    m_oldBiff = version;
    m_biff = Biff::V5;  // byte strings in the code page, as BIFF5 stores them
    const std::uint16_t kind = record.size >= 4 ? u16At(record.data + 2) : 0x0010;
    if (version == 4 && kind == 0x0100) return Ok();
    if (version == 2 || kind == 0x0010 || kind == 0x0040) {
        m_oldSheet = true;
        m_sheets.push_back(
            {version == 2 ? QFileInfo(fileName()).completeBaseName() : QStringLiteral("Sheet1"), 0,
             false});
        return Ok();
    }
    return MakeReadError(ReadErrorCode::UnsupportedFormat, fileName(),
                         {.fault = ReadFault::OldChartSheet, .found = version});
}

Status XlsWorkbook::globalsRecord(const Record& record, Globals& globals) {
    if (m_oldBiff) {
        // A BIFF4 workbook's globals name its sheets; formats and XFs are each sheet's own.
        if (record.type == old::kBundleSheet4) return boundSheetRecord(record, globals);
        if (record.type != rec::kCodePage && record.type != rec::kDateMode) return Ok();
    }
    switch (record.type) {
        case rec::kFilePass:
            return decryptRecords(record, globals);
        case rec::kCodePage:
            if (record.size < 2) return shortRecord(record, globals.where);
            globals.codePage = u16At(record.data);
            return Ok();
        case rec::kDateMode:
            if (record.size < 2) return shortRecord(record, globals.where);
            m_context.date1904 = u16At(record.data) == 1;
            return Ok();
        case rec::kXf:
            if (record.size < 4) return shortRecord(record, globals.where);
            m_xfFormat.push_back(u16At(record.data + 2));
            return Ok();
        case rec::kFormat:
            return formatRecord(record, globals);
        case rec::kBoundSheet:
            return boundSheetRecord(record, globals);
        case rec::kSst:
            if (m_biff == Biff::V8) return readSharedStrings(globals.reader, record);
            return Ok();
        default:
            return Ok();
    }
}

// Only a stream the default password opens is read; it is decrypted in place, once, which
// detaches it from the file's bytes.
Status XlsWorkbook::decryptRecords(const Record& filePass, Globals& globals) {
    if (globals.decrypted) return Ok();
    char* data = m_stream.storage.data() + m_stream.offset;
    const xls::Decryption decryption =
        xls::DecryptStream(data, streamSize(), filePass.offset, m_biff == Biff::V8);
    if (decryption.outcome == xls::Decryption::Outcome::WrongPassword)
        return MakeReadError(ReadErrorCode::PasswordProtected, fileName());
    if (decryption.outcome == xls::Decryption::Outcome::Damaged)
        return damaged(globals.where, decryption.facts);
    globals.reader.moveTo(streamData());
    globals.decrypted = true;
    return Ok();
}

// FORMAT, [MS-XLS] 2.4.126. A format whose text is cut describes no cell's value: the cells
// of that format show as General, as spreadsheet programs show them, and the rest of the
// workbook is read.
Status XlsWorkbook::formatRecord(const Record& record, Globals& globals) {
    if (record.size < 2) return Ok();
    const int id = u16At(record.data);
    if (m_biff == Biff::V8) {
        Result<QString> code = cellString(globals.reader, record, 2, globals.where);
        m_formatCodes[id] = code ? std::move(code).value() : QString();
    } else {
        const int count = record.size < 3 ? 0 : std::uint8_t(record.data[2]);
        globals.rawFormats.emplace_back(
            id, record.size < 3 + count ? QByteArray() : QByteArray(record.data + 3, count));
    }
    return Ok();
}

// BOUNDSHEET, [MS-XLS] 2.4.28: worksheets (type 0) and Excel 4 macro sheets (type 1), whose
// cells are stored as a worksheet's, are sheets as spreadsheet programs list them; chart sheets
// (type 2) are listed too, with no cells; modules are not sheets. A record shorter than its fields
// is read as far as it goes, as spreadsheet programs read it: its name cut where the record ends, a
// missing type a worksheet's; one without the sheet's position names no sheet that could be found.
Status XlsWorkbook::boundSheetRecord(const Record& record, Globals& globals) {
    if (record.size < 4) return Ok();
    const std::uint32_t offset = u32At(record.data);
    const std::uint8_t type = record.size > 5 ? std::uint8_t(record.data[5]) : 0;
    const int count = record.size > 6 ? std::uint8_t(record.data[6]) : 0;
    if (m_sheets.size() + globals.rawSheets.size() >= std::size_t(limits::kMaxSheets)) {
        return MakeReadError(ReadErrorCode::TooManyEntries, fileName(),
                             {.fault = ReadFault::TooManySheets, .limit = limits::kMaxSheets});
    }
    if (type != 0 && type != 1 && type != 2) return Ok();
    const bool chart = type == 2;
    if (m_biff == Biff::V8) {
        const bool high = record.size > 7 && (record.data[7] & 0x01);
        const int width = high ? 2 : 1;
        const int kept = std::min(count, std::max(record.size - 8, 0) / width);
        ContinuedReader in;
        if (kept > 0) in.addSegment(record.data + 8, kept * width);
        m_sheets.push_back({kept > 0 ? in.chars(kept, high) : QString(), offset, chart});
    } else {
        const int kept = std::min(count, std::max(record.size - 7, 0));
        globals.rawSheets.push_back(
            {offset, QByteArray(record.data + 7, std::max(kept, 0)), chart});
    }
    return Ok();
}

Status XlsWorkbook::finishGlobals(Globals& globals) {
    // BIFF5 without a CODEPAGE record: take 1251, the code page these workbooks come from.
    // BIFF8 keeps its texts in Unicode, whatever code page it declares.
    if (m_biff == Biff::V5) {
        m_codePage = CodePage::find(globals.codePage);
        if (!m_codePage) {
            return MakeReadError(ReadErrorCode::UnknownCodePage, fileName(),
                                 {.fault = ReadFault::UnknownCodePage, .found = globals.codePage});
        }
    }
    for (Globals::RawSheet& raw : globals.rawSheets)
        m_sheets.push_back(
            {m_codePage->decode(raw.name.constData(), raw.name.size()), raw.offset, raw.chart});
    for (auto& [id, raw] : globals.rawFormats)
        m_formatCodes[id] = m_codePage->decode(raw.constData(), raw.size());
    m_xfCache.assign(m_xfFormat.size(), nullptr);
    return Ok();
}

Result<QString> XlsWorkbook::cellString(RecordReader& reader, const Record& record, int skip,
                                        const Place& where) const {
    if (record.size < skip + 2) return shortRecord(record, where);
    const std::uint16_t count = u16At(record.data + skip);
    if (m_biff == Biff::V5) {
        if (record.size >= skip + 2 + count)
            return m_codePage->decode(record.data + skip + 2, count);
        // A longer text goes on in CONTINUE records, byte for byte.
        ContinuedReader in;
        Record body = record;
        body.data = record.data + skip + 2;
        body.size = std::uint16_t(record.size - skip - 2);
        if (Status s = withContinues(reader, body, in, where); !s) return s.error();
        if (in.totalBytes() < count) return cutText(record, where);
        const QByteArray joined = in.joined();
        return m_codePage->decode(joined.constData(), count);
    }
    // XLUnicodeString, [MS-XLS] 2.5.294.
    if (record.size < skip + 3) return shortRecord(record, where);
    const std::uint8_t flags = std::uint8_t(record.data[skip + 2]);
    const bool high = flags & 0x01;
    ContinuedReader in;
    Record body = record;
    body.data = record.data + skip + 3;
    body.size = std::uint16_t(record.size - skip - 3);
    if (Status s = withContinues(reader, body, in, where); !s) return s.error();
    // Gnumeric continues a long STRING with the bare rest of its characters, where the format
    // puts a flag byte first in each CONTINUE; the byte count tells the two apart.
    if (in.segmentCount() > 1 && in.totalBytes() == std::int64_t(count) * (high ? 2 : 1)) {
        const QByteArray joined = in.joined();
        ContinuedReader whole;
        whole.addSegment(joined.constData(), joined.size());
        return whole.chars(count, high);
    }
    QString text = in.chars(count, high);
    if (in.failed()) return cutText(record, where);
    return text;
}

const numfmt::NumberFormat& XlsWorkbook::parseFormatOfXf(std::uint16_t xf) {
    // A cell naming an XF the workbook lacks shows as General.
    if (xf >= m_xfCache.size()) return m_general;
    const int id = m_xfFormat[xf];
    auto it = m_formats.find(id);
    if (it == m_formats.end()) {
        // The built-in dates and times (14 to 22) follow the user's locale whatever code the
        // writer stored for them.
        QString code;
        const auto custom = m_formatCodes.find(id);
        if (m_oldBiff) {
            // Before BIFF5 a format is the FORMAT record at that position; none is built in.
            if (custom != m_formatCodes.end()) code = custom->second;
        } else if ((id < 14 || id > 22) && custom != m_formatCodes.end()) {
            code = custom->second;
        } else {
            code = numfmt::BuiltinFormatCode(id, m_context.locale);
        }
        it = m_formats
                 .emplace(id, code.isEmpty() ? numfmt::NumberFormat::general()
                                             : numfmt::NumberFormat::parse(code))
                 .first;
    }
    m_xfCache[xf] = &it->second;
    return it->second;
}

// The rows of a sheet assembled from its cells as the walk meets them, each handed to the
// sink when a cell of a later row comes, or at the end. Writers store a sheet's cells row by
// row; cells found out of that order stop the handing over, and the sheet is then read
// through its table. Counts the cells as SheetCells does, so both fail alike on too many.
class RowAssembler {
public:
    RowAssembler(const CellWindow& window, RowSink& sink)
        : m_first(window.firstColumn),
          m_texts(std::size_t(window.lastColumn - window.firstColumn + 1)),
          m_sink(sink) {}

    [[nodiscard]] bool put(int row, int column, QString text) {
        return exchange(row, column, text);
    }
    // The same, `text` left holding what the cell's place held: an emptied buffer of the rows
    // before, to be written over.
    [[nodiscard]] bool exchange(int row, int column, QString& text) {
        if (text.isEmpty()) return true;
        if (m_cells >= limits::kMaxCellsPerSheet) return false;
        ++m_cells;
        if (row < m_row) m_outOfOrder = true;
        if (m_outOfOrder) return true;
        if (row > m_row) {
            hand();
            m_row = row;
        }
        m_texts[std::size_t(column - m_first)].swap(text);
        m_held = true;
        return true;
    }
    void finish() {
        if (!m_outOfOrder) hand();
    }
    void expectRows(int lastRow) { m_sink.expectRows(lastRow); }
    bool outOfOrder() const { return m_outOfOrder; }
    bool handedAny() const { return m_handedAny; }

private:
    void hand() {
        if (!m_held) return;
        m_held = false;
        if (m_sinkWants) {
            m_handedAny = true;
            m_sinkWants = m_sink.takeRow(m_row, m_texts.data());
        }
        // Emptied, each keeps its buffer for the texts of the rows after unless the sink kept
        // a copy of it.
        for (QString& text : m_texts) {
            if (text.isDetached()) {
                text.truncate(0);
            } else {
                text = QString();
            }
        }
    }

    const int m_first;
    std::vector<QString> m_texts;
    RowSink& m_sink;
    std::int64_t m_cells = 0;
    int m_row = 0;
    bool m_held = false;
    bool m_sinkWants = true;
    bool m_handedAny = false;
    bool m_outOfOrder = false;
};

// Rows of more columns than this go through the table: a row is held whole while it is read.
constexpr int kMaxStreamedColumns = 64;

Result<SheetCells> XlsWorkbook::parseSheet(int index) {
    SheetCells cells(window());
    const SheetEntry& sheet = m_sheets[std::size_t(index)];
    // A cell takes at least 6 bytes of the stream (one value of a MULRK).
    if (sheet.offset < std::uint64_t(streamSize()))
        cells.reserve((streamSize() - qsizetype(sheet.offset)) / 6);
    if (Status s = walkSheet(index, cells); !s) return s.error();
    cells.finish();
    return cells;
}

std::optional<Status> XlsWorkbook::streamRows(int index, RowSink& sink) {
    const CellWindow& win = window();
    if (win.lastColumn - win.firstColumn + 1 > kMaxStreamedColumns) return std::nullopt;
    RowAssembler rows(win, sink);
    if (Status s = walkSheet(index, rows); !s) return s;
    rows.finish();
    if (!rows.outOfOrder()) return Ok();
    if (rows.handedAny()) sink.restart();
    return std::nullopt;
}

template <typename Cells>
struct XlsWorkbook::SheetWalk {
    SheetWalk(RecordReader& reader, Cells& cells, const QString& sheetName, Place where)
        : reader(reader), cells(cells), sheetName(sheetName), where(std::move(where)) {}

    RecordReader& reader;
    Cells& cells;
    const QString& sheetName;
    const Place where;
    // A FORMULA whose cached result is a string waits for the STRING record after it.
    bool stringPending = false;
    // BIFF2: the XF of the next cell whose own XF field says 63, from IXFE.
    std::uint16_t ixfe = 0;
    int formatCount = 0;  // BIFF2 to BIFF4: FORMAT records so far, each one's id its position
    int pendingRow = 0;
    int pendingColumn = 0;
    std::uint16_t pendingXf = 0;

    Status put(const XlsWorkbook& book, int row, int column, QString text) {
        if (cells.put(row, column, std::move(text))) return Ok();
        return MakeReadError(ReadErrorCode::TooManyCells, book.fileName(), {.sheet = sheetName});
    }
    // `text` put, and in its place a buffer of an earlier cell where the cells give one back.
    QString text;
    Status putText(const XlsWorkbook& book, int row, int column) {
        if constexpr (requires { cells.exchange(row, column, text); }) {
            if (cells.exchange(row, column, text)) return Ok();
        }
        // Refused by exchange, the text is refused by put alike.
        return put(book, row, column, std::move(text));
    }
};

// A worksheet substream, [MS-XLS] 2.1.7.20.5: the cell records at its own level; substreams
// nested in it (charts) are passed over.
template <typename Cells>
Status XlsWorkbook::walkSheet(int index, Cells& cells) {
    const SheetEntry& sheet = m_sheets[std::size_t(index)];
    if (sheet.chart) return Ok();
    const Place where = sheetPlace(sheet.name);
    if (sheet.offset >= std::uint64_t(streamSize()))
        return damaged(where, {.fault = ReadFault::SheetStartPastEnd, .offset = sheet.offset});
    RecordReader reader(streamData(), streamSize(), qsizetype(sheet.offset));
    Record record;
    RecordReader::Step step = reader.next(record);
    if (step != RecordReader::Step::Record || !isBof(record.type)) {
        return damaged(where, {.fault = ReadFault::SheetWithoutBof, .offset = sheet.offset});
    }
    SheetWalk<Cells> walk(reader, cells, sheet.name, where);
    if (m_oldBiff) {
        // Each sheet of BIFF2 to BIFF4 brings its own formats and XFs.
        m_formatCodes.clear();
        m_xfFormat.clear();
        m_xfCache.clear();
        m_formats.clear();
        m_numberTexts = numfmt::NumberTextCache();
    }
    int depth = 1;
    while (true) {
        step = reader.next(record);
        if (step == RecordReader::Step::End) break;  // a missing EOF is tolerated
        if (step != RecordReader::Step::Record) return stepError(step, record, where);
        if (isBof(record.type)) {
            ++depth;
            continue;
        }
        if (record.type == rec::kEof) {
            if (--depth == 0) break;
            continue;
        }
        if (depth != 1) continue;
        if (Status s = m_oldBiff ? oldRecord(record, walk) : cellRecord(record, walk); !s) return s;
    }
    return Ok();
}

template <typename Cells>
Status XlsWorkbook::cellRecord(const Record& record, SheetWalk<Cells>& walk) {
    switch (record.type) {
        case rec::kNumber:
            return numberRecord(record, walk);
        case rec::kRk:
            return rkRecord(record, walk);
        case rec::kMulRk:
            return mulRkRecord(record, walk);
        case rec::kLabelSst:
            return labelSstRecord(record, walk);
        case rec::kLabel:
        case rec::kRString:
            return labelRecord(record, walk);
        case rec::kBoolErr:
            return boolErrRecord(record, walk);
        case rec::kFormula:
        case rec::kFormulaBiff3:
        case rec::kFormulaBiff4:
            return formulaRecord(record, walk);
        case rec::kString:
            return stringRecord(record, walk);
        case rec::kDimensions:
            dimensionsRecord(record, walk);
            return Ok();
        case rec::kBlank:
        case rec::kMulBlank:
            // Blank cells show nothing, whatever their format.
            walk.stringPending = false;
            return Ok();
        default:
            return Ok();
    }
}

// Every cell record but MULRK starts with the cell's row, column and XF.
struct CellHead {
    int row;
    int column;
    std::uint16_t xf;

    explicit CellHead(const char* d)
        : row(u16At(d) + 1), column(u16At(d + 2) + 1), xf(u16At(d + 4)) {}
};

template <typename Cells>
Status XlsWorkbook::numberRecord(const Record& record, SheetWalk<Cells>& walk) {
    if (record.size < 14) return shortRecord(record, walk.where);
    walk.stringPending = false;
    const CellHead cell(record.data);
    if (!window().contains(cell.row, cell.column)) return Ok();
    return walk.put(*this, cell.row, cell.column, numberText(cell.xf, f64At(record.data + 6)));
}

template <typename Cells>
Status XlsWorkbook::rkRecord(const Record& record, SheetWalk<Cells>& walk) {
    if (record.size < 10) return shortRecord(record, walk.where);
    walk.stringPending = false;
    const CellHead cell(record.data);
    if (!window().contains(cell.row, cell.column)) return Ok();
    return walk.put(*this, cell.row, cell.column,
                    numberText(cell.xf, rkValue(u32At(record.data + 6))));
}

// MULRK, [MS-XLS] 2.4.175: row, first column, (XF, RK) pairs, last column.
template <typename Cells>
Status XlsWorkbook::mulRkRecord(const Record& record, SheetWalk<Cells>& walk) {
    if (record.size < 12 || (record.size - 6) % 6 != 0) return shortRecord(record, walk.where);
    walk.stringPending = false;
    const char* d = record.data;
    const int row = u16At(d) + 1, first = u16At(d + 2) + 1;
    const int count = (record.size - 6) / 6;
    const int last = u16At(d + record.size - 2) + 1;
    if (last != first + count - 1) {
        return damaged(walk.where, {.fault = ReadFault::MulRkColumnsMismatch,
                                    .offset = record.offset,
                                    .record = record.type,
                                    .found = count,
                                    .figures = {first, last}});
    }
    const CellWindow& win = window();
    if (row > win.lastRow || first > win.lastColumn || last < win.firstColumn) return Ok();
    for (int i = 0; i < count; ++i) {
        const int column = first + i;
        if (!win.containsColumn(column)) continue;
        const char* pair = d + 4 + 6 * i;
        if (Status s =
                walk.put(*this, row, column, numberText(u16At(pair), rkValue(u32At(pair + 2))));
            !s)
            return s;
    }
    return Ok();
}

template <typename Cells>
Status XlsWorkbook::labelSstRecord(const Record& record, SheetWalk<Cells>& walk) {
    if (record.size < 10) return shortRecord(record, walk.where);
    walk.stringPending = false;
    const CellHead cell(record.data);
    if (!window().contains(cell.row, cell.column)) return Ok();
    const std::uint32_t index = u32At(record.data + 6);
    if (index >= m_sstIndex.size()) {
        return damaged(walk.where, {.fault = ReadFault::SharedStringPastTable,
                                    .offset = record.offset,
                                    .record = record.type,
                                    .found = index,
                                    .limit = qint64(m_sstIndex.size()),
                                    .figures = {cell.row, cell.column}});
    }
    // Decoded into the walk's buffer, which the rows hand back once used.
    sharedStringInto(index, walk.text);
    walk.text = textText(cell.xf, std::move(walk.text));
    return walk.putText(*this, cell.row, cell.column);
}

// LABEL and RSTRING: the text in the record itself.
template <typename Cells>
Status XlsWorkbook::labelRecord(const Record& record, SheetWalk<Cells>& walk) {
    if (record.size < 8) return shortRecord(record, walk.where);
    walk.stringPending = false;
    const CellHead cell(record.data);
    if (!window().contains(cell.row, cell.column)) return Ok();
    Result<QString> text = cellString(walk.reader, record, 6, walk.where);
    if (!text) return text.error();
    return walk.put(*this, cell.row, cell.column, textText(cell.xf, std::move(text).value()));
}

// BOOLERR, [MS-XLS] 2.4.24.
template <typename Cells>
Status XlsWorkbook::boolErrRecord(const Record& record, SheetWalk<Cells>& walk) {
    if (record.size < 8) return shortRecord(record, walk.where);
    walk.stringPending = false;
    const CellHead cell(record.data);
    if (!window().contains(cell.row, cell.column)) return Ok();
    const std::uint8_t value = std::uint8_t(record.data[6]);
    return walk.put(*this, cell.row, cell.column,
                    record.data[7] ? numfmt::FormatError(value)
                                   : numfmt::FormatBoolean(value != 0, m_context.locale));
}

// FORMULA, [MS-XLS] 2.4.127, its cached result FormulaValue, 2.5.133; the formula itself is
// never evaluated.
template <typename Cells>
Status XlsWorkbook::formulaRecord(const Record& record, SheetWalk<Cells>& walk) {
    // The cell, its result and flags; BIFF5 and BIFF8 have chn after them.
    if (record.size < (record.type == rec::kFormula ? 20 : 16))
        return shortRecord(record, walk.where);
    walk.stringPending = false;
    const CellHead cell(record.data);
    if (!window().contains(cell.row, cell.column)) return Ok();
    return formulaResult(cell.row, cell.column, cell.xf, record.data + 6, walk);
}

template <typename Cells>
Status XlsWorkbook::formulaResult(int row, int column, std::uint16_t xf, const char* value,
                                  SheetWalk<Cells>& walk) {
    if (u16At(value + 6) != 0xFFFF)
        return walk.put(*this, row, column, numberText(xf, f64At(value)));
    switch (std::uint8_t(value[0])) {
        case 0:  // a string, in the STRING record that follows
            walk.stringPending = true;
            walk.pendingRow = row;
            walk.pendingColumn = column;
            walk.pendingXf = xf;
            return Ok();
        case 1:
            return walk.put(*this, row, column,
                            numfmt::FormatBoolean(value[2] != 0, m_context.locale));
        case 2:
            return walk.put(*this, row, column, numfmt::FormatError(std::uint8_t(value[2])));
        default:  // 3, the empty string
            return Ok();
    }
}

template <typename Cells>
Status XlsWorkbook::oldRecord(const Record& record, SheetWalk<Cells>& walk) {
    const char* d = record.data;
    switch (record.type) {
        case old::kFormat23:
        case old::kFormat4: {
            // A byte string; BIFF4 puts two unused bytes before it. A cut one is General.
            const int skip = record.type == old::kFormat4 ? 2 : 0;
            const int count = record.size > skip ? std::uint8_t(d[skip]) : -1;
            m_formatCodes[walk.formatCount++] = count >= 0 && record.size >= skip + 1 + count
                                                    ? m_codePage->decode(d + skip + 1, count)
                                                    : QString();
            return Ok();
        }
        case old::kXf2:
            if (record.size < 3) return shortRecord(record, walk.where);
            m_xfFormat.push_back(std::uint8_t(d[2]) & 0x3F);
            m_xfCache.push_back(nullptr);
            return Ok();
        case old::kXf3:
        case old::kXf4:
            if (record.size < 2) return shortRecord(record, walk.where);
            m_xfFormat.push_back(std::uint8_t(d[1]));
            m_xfCache.push_back(nullptr);
            return Ok();
        case old::kIxfe2:
            if (record.size < 2) return shortRecord(record, walk.where);
            walk.ixfe = u16At(d);
            return Ok();
        case rec::kCodePage: {
            if (record.size < 2) return shortRecord(record, walk.where);
            std::optional<CodePage> page = CodePage::find(u16At(d));
            if (!page) {
                return MakeReadError(ReadErrorCode::UnknownCodePage, fileName(),
                                     {.fault = ReadFault::UnknownCodePage, .found = u16At(d)});
            }
            m_codePage = std::move(page);
            return Ok();
        }
        case rec::kDateMode:
            if (record.size < 2) return shortRecord(record, walk.where);
            m_context.date1904 = u16At(d) == 1;
            return Ok();
        default:
            return m_oldBiff == 2 ? biff2CellRecord(record, walk) : cellRecord(record, walk);
    }
}

// The cells of BIFF2: row, column, three bytes of attributes (the first the XF, 63 for the
// one IXFE gave), then the value.
template <typename Cells>
Status XlsWorkbook::biff2CellRecord(const Record& record, SheetWalk<Cells>& walk) {
    static constexpr struct {
        std::uint16_t type;
        int size;
    } kSizes[] = {{old::kBlank2, 7}, {old::kInteger2, 9}, {old::kNumber2, 15},
                  {old::kLabel2, 8}, {old::kBoolErr2, 9}, {old::kFormula2, 17}};
    if (record.type == old::kString2) {
        if (!walk.stringPending) return Ok();
        walk.stringPending = false;
        const int count = record.size >= 1 ? std::uint8_t(record.data[0]) : 0;
        if (record.size < 1 + count) return cutText(record, walk.where);
        return walk.put(*this, walk.pendingRow, walk.pendingColumn,
                        textText(walk.pendingXf, m_codePage->decode(record.data + 1, count)));
    }
    const auto known = std::find_if(std::begin(kSizes), std::end(kSizes),
                                    [&](const auto& k) { return k.type == record.type; });
    if (known == std::end(kSizes)) return Ok();
    if (record.size < known->size) return shortRecord(record, walk.where);
    walk.stringPending = false;
    const char* d = record.data;
    const int row = u16At(d) + 1;
    const int column = u16At(d + 2) + 1;
    const int ownXf = std::uint8_t(d[4]) & 0x3F;
    const std::uint16_t xf = ownXf == 63 ? walk.ixfe : std::uint16_t(ownXf);
    if (record.type == old::kBlank2 || !window().contains(row, column)) return Ok();
    switch (record.type) {
        case old::kInteger2:
            return walk.put(*this, row, column, numberText(xf, u16At(d + 7)));
        case old::kNumber2:
            return walk.put(*this, row, column, numberText(xf, f64At(d + 7)));
        case old::kLabel2: {
            const int count = std::uint8_t(d[7]);
            if (record.size < 8 + count) return cutText(record, walk.where);
            return walk.put(*this, row, column, textText(xf, m_codePage->decode(d + 8, count)));
        }
        case old::kBoolErr2:
            return walk.put(*this, row, column,
                            d[8] ? numfmt::FormatError(std::uint8_t(d[7]))
                                 : numfmt::FormatBoolean(d[7] != 0, m_context.locale));
        default:
            return formulaResult(row, column, xf, d + 7, walk);
    }
}

// STRING: the text of the FORMULA before it, when that one waits for it.
template <typename Cells>
Status XlsWorkbook::stringRecord(const Record& record, SheetWalk<Cells>& walk) {
    if (!walk.stringPending) return Ok();
    walk.stringPending = false;
    Result<QString> text = cellString(walk.reader, record, 0, walk.where);
    if (!text) return text.error();
    return walk.put(*this, walk.pendingRow, walk.pendingColumn,
                    textText(walk.pendingXf, std::move(text).value()));
}

// DIMENSIONS, [MS-XLS] 2.4.90: one past the sheet's last used row (0-based), which a sink
// that keeps the rows takes as room to make, never as a limit, so a wrong one makes too much
// or too little room and nothing else; one too short to hold it is passed over.
template <typename Cells>
void XlsWorkbook::dimensionsRecord(const Record& record, SheetWalk<Cells>& walk) {
    if constexpr (requires { walk.cells.expectRows(0); }) {
        std::uint32_t end = 0;
        if (m_biff == Biff::V8 && record.size >= 8) {
            end = u32At(record.data + 4);
        } else if (m_biff == Biff::V5 && record.size >= 4) {
            end = u16At(record.data + 2);
        } else {
            return;
        }
        walk.cells.expectRows(int(std::min<std::uint32_t>(end, limits::kMaxRows)));
    }
}

}  // namespace

Result<std::unique_ptr<Workbook>> OpenXlsWorkbook(QByteArray bytes, const QString& fileName,
                                                  CellWindow window) {
    cfb::StreamBytes stream;
    bool namedWorkbook = false;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        Result<cfb::CompoundFile> file = cfb::CompoundFile::open(std::move(bytes), fileName);
        if (!file) return file.error();
        const cfb::CompoundFile& container = file.value();
        // EncryptedPackage, [MS-OFFCRYPTO] 2.3.4.4: an encrypted .xlsx inside a compound file.
        if (container.hasStream(QStringLiteral("EncryptedPackage")))
            return MakeReadError(ReadErrorCode::PasswordProtected, fileName);
        namedWorkbook = container.hasStream(QStringLiteral("Workbook"));
        const QString name = namedWorkbook ? QStringLiteral("Workbook") : QStringLiteral("Book");
        if (!namedWorkbook && !container.hasStream(name)) {
            return MakeReadError(ReadErrorCode::MissingPart, fileName,
                                 {.fault = ReadFault::NoWorkbookStream});
        }
        Result<cfb::StreamBytes> read = container.streamBytes(name);
        if (!read) return read.error();
        stream = std::move(read).value();
    } else {
        // A bare BIFF stream, as BIFF2 to BIFF4 are stored.
        const qsizetype size = bytes.size();
        stream = cfb::StreamBytes{std::move(bytes), 0, size};
    }
    auto workbook =
        std::make_unique<XlsWorkbook>(std::move(stream), namedWorkbook, fileName, window);
    if (Status s = workbook->readGlobals(); !s) return s.error();
    return std::unique_ptr<Workbook>(std::move(workbook));
}

}  // namespace velista
