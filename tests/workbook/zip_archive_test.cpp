// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <isa-l/igzip_lib.h>
#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <QRegularExpression>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "base/limits.h"
#include "opening/open_workbook.h"
#include "tests/support/raw_zip.h"
#include "tests/workbook/test_parts.h"
#include "workbook/zip_archive.h"

namespace velista {
namespace {

// The error of opening `bytes` and, when that succeeds, of reading its first sheet; 0 when
// both succeed.
ReadError firstError(const QByteArray& bytes) {
    auto opened = OpenWorkbookBytes(bytes, QStringLiteral("книга.xlsx"));
    if (!opened) return opened.error();
    const QStringList names = opened.value()->sheetNames();
    if (names.isEmpty()) return {};
    auto sheet = opened.value()->sheet(names.first());
    return sheet ? ReadError{} : sheet.error();
}

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(VELISTA_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

const QByteArray kContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";

// The entries of a one-sheet .xlsx whose sheet part is `sheet`.
std::vector<test::RawEntry> rawXlsx(test::RawEntry sheet) {
    return {
        test::StoredRawEntry("[Content_Types].xml", kContentTypes),
        test::StoredRawEntry("_rels/.rels", test::PackageRels()),
        test::StoredRawEntry(
            "xl/workbook.xml",
            QByteArray("<workbook xmlns=\"") + test::kMainNs +
                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships\"><sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/>"
                "</sheets></workbook>"),
        test::StoredRawEntry(
            "xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"rId1\" Type=\"http://"
            "schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"),
        std::move(sheet),
    };
}

TEST(ZipContainer, DamagedArchivesAreRefusedWithTheirFault) {
    const QByteArray good = fixture("xlsx/shown_values_xlsxwriter.xlsx");
    test::RawEntry lyingSheet =
        test::StoredRawEntry("xl/worksheets/sheet1.xml", test::WorksheetXml({}));
    lyingSheet.crc ^= 1;

    struct Case {
        const char* name;
        QByteArray bytes;
        int number;
        std::optional<ReadFacts> facts;  // none: whichever fault libzip's version finds
    };
    const Case cases[] = {
        {"truncated to half", good.left(good.size() / 2), 1020,
         ReadFacts{.fault = ReadFault::ZipNotArchive}},
        {"end record cut off", good.chopped(22), 1020,
         ReadFacts{.fault = ReadFault::ZipNotArchive}},
        {"zip signature then noise", QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x'), 1020, {}},
        {"two entries of one name",
         test::RawZip({test::StoredRawEntry("[Content_Types].xml", kContentTypes),
                       test::StoredRawEntry("xl/workbook.xml", "<a/>"),
                       test::StoredRawEntry("xl/workbook.xml", "<b/>")}),
         1020, ReadFacts{.fault = ReadFault::ZipNameTwice}},
        {"name climbing out",
         test::RawZip({test::StoredRawEntry("xl/workbook.xml", "<a/>"),
                       test::StoredRawEntry("xl/../../etc/passwd", "x")}),
         1020, ReadFacts{.fault = ReadFault::ZipPartClimbsOut, .part = "xl/../../etc/passwd"}},
        {"absolute name",
         test::RawZip({test::StoredRawEntry("xl/workbook.xml", "<a/>"),
                       test::StoredRawEntry("/tmp/x", "x")}),
         1020,
         {}},
        {"central directory disagrees with local header",
         [] {
             QByteArray z = test::RawZip({test::StoredRawEntry("xl/workbook.xml", "<a/>")});
             z[18] = char(z[18] + 1);  // local compressed size
             return z;
         }(),
         1020,
         {}},
        {"checksum does not match", test::RawZip(rawXlsx(lyingSheet)), 1020,
         ReadFacts{.fault = ReadFault::ZipChecksum, .part = "xl/worksheets/sheet1.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadError error = firstError(c.bytes);
        EXPECT_EQ(error.number, c.number) << error.description().toStdString();
        EXPECT_EQ(error.file, u"книга.xlsx");
        if (c.facts) {
            EXPECT_EQ(ReadFacts(error), *c.facts) << error.description().toStdString();
        }
    }
}

// Every code libzip 1.7 to 1.11 defines reaches the user as one of our errors, in words: a
// cut-off archive reads alike whichever code a version gives it.
TEST(ZipContainer, EveryLibzipCodeIsOneOfOurErrors) {
    const ReadFacts cutOff{.fault = ReadFault::ZipNotArchive};
    struct Case {
        int code;
        int number;
        std::optional<ReadFacts> facts;  // none: any words but a bare number
    };
    std::vector<Case> cases = {
        {ZIP_ER_NOZIP, 1020, cutOff},
        {ZIP_ER_EOF, 1020, ReadFacts{.fault = ReadFault::ZipTruncated}},
        {ZIP_ER_NOPASSWD, 1012, ReadFacts{}},
        {ZIP_ER_WRONGPASSWD, 1012, ReadFacts{}},
        {ZIP_ER_ENCRNOTSUPP, 1012, ReadFacts{}},
        {ZIP_ER_INTERNAL, 1020,
         ReadFacts{.fault = ReadFault::ZipUnreadable, .detail = "Internal error"}},
#ifdef ZIP_ER_TRUNCATED_ZIP
        {ZIP_ER_TRUNCATED_ZIP, 1020, cutOff},
        {ZIP_ER_COMPRESSED_DATA, 1020, ReadFacts{.fault = ReadFault::ZipBadDeflate}},
#endif
    };
    for (int code = 0; code <= 40; ++code) {
        if (code != ZIP_ER_MEMORY) cases.push_back({code, 0, {}});
    }
    // Words first; a number, if any, only inside libzip's description of a code it lacks.
    const QRegularExpression inWords(
        QStringLiteral("^файл «книга.xlsx» повреждён: [^\\d()]+(\\([^()]+\\))?$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ReadError error = ZipError(c.code, QStringLiteral("книга.xlsx"));
        if (c.number != 0) {
            EXPECT_EQ(error.number, c.number);
        }
        if (c.facts) {
            EXPECT_EQ(ReadFacts(error), *c.facts) << error.description().toStdString();
        } else if (error.number != 1012) {
            EXPECT_EQ(error.number, 1020);
            EXPECT_NE(error.fault, ReadFault::None);
            EXPECT_TRUE(inWords.match(error.description()).hasMatch())
                << error.description().toStdString();
        }
    }
    const ReadError inPart =
        ZipError(ZIP_ER_CRC, QStringLiteral("книга.xlsx"), QStringLiteral("xl/a.xml"));
    EXPECT_EQ(ReadFacts(inPart), (ReadFacts{.fault = ReadFault::ZipChecksum, .part = "xl/a.xml"}));
    EXPECT_THROW(ZipError(ZIP_ER_MEMORY, QStringLiteral("книга.xlsx")), std::bad_alloc);
}

// A sheet of `rows` rows, one number each, whose last cell holds `rows`.
QByteArray numberedSheet(int rows) {
    QByteArray xml;
    for (int r = 1; r <= rows; ++r)
        xml += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
               "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    return test::WorksheetXml(xml);
}

// Deflated parts that declare at most kMaxWholeInflateBytes inflate whole, larger ones stream:
// each way must refuse what the entry misstates, and read what it states truly to the last cell.
TEST(ZipContainer, DeflatedPartsAreHeldToWhatTheirEntryStates) {
    const ReadFault badSize = ReadFault::ZipSizeMismatch;
    const ReadFault badCrc = ReadFault::ZipChecksum;
    const ReadFault badStream = ReadFault::ZipBadDeflate;
    struct Way {
        const char* name;
        int rows;
    };
    const Way ways[] = {{"whole", 100}, {"streamed", 60'000}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QByteArray sheet = numberedSheet(way.rows);
        const test::RawEntry honest = test::DeflatedRawEntry("xl/worksheets/sheet1.xml", sheet);
        ASSERT_EQ(std::int64_t(honest.size) <= limits::kMaxWholeInflateBytes,
                  way.name == std::string_view("whole"));
        const auto with = [&](auto change) {
            test::RawEntry entry = honest;
            change(entry);
            return test::RawZip(rawXlsx(entry));
        };
        // Bytes after the stream's end are not read, as by zlib and by unzip.
        for (const QByteArray& after : {QByteArray(), QByteArray("garbage after the end")}) {
            SCOPED_TRACE(after.isEmpty() ? "as written" : "with bytes after the end");
            auto opened = OpenWorkbookBytes(with([&](test::RawEntry& e) { e.payload += after; }),
                                            QStringLiteral("книга.xlsx"));
            ASSERT_TRUE(opened) << opened.error().description().toStdString();
            auto cells = opened.value()->sheet(QStringLiteral("s"));
            ASSERT_TRUE(cells) << cells.error().description().toStdString();
            EXPECT_EQ(cells.value()->lastRow(), way.rows);
            EXPECT_EQ(cells.value()->text(way.rows, 1), QString::number(way.rows));
        }

        struct Case {
            const char* name;
            QByteArray bytes;
            ReadFault fault;
        };
        const Case cases[] = {
            {"declares one byte more", with([](test::RawEntry& e) { ++e.size; }), badSize},
            {"declares one byte less", with([](test::RawEntry& e) { --e.size; }), badSize},
            {"declares a tenth", with([](test::RawEntry& e) { e.size /= 10; }), badSize},
            {"checksum off by one bit", with([](test::RawEntry& e) { e.crc ^= 1; }), badCrc},
            {"stream cut short",
             with([](test::RawEntry& e) { e.payload.chop(e.payload.size() / 3); }), badStream},
            {"stream cut by its last byte", with([](test::RawEntry& e) { e.payload.chop(1); }),
             badStream},
            {"block type 3, which deflate does not have",
             with([](test::RawEntry& e) { e.payload[0] = char(e.payload[0] | 0x06); }), badStream},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const ReadError error = firstError(c.bytes);
            EXPECT_EQ(error.number, 1020) << error.description().toStdString();
            EXPECT_EQ(ReadFacts(error),
                      (ReadFacts{.fault = c.fault, .part = "xl/worksheets/sheet1.xml"}))
                << error.description().toStdString();
        }
    }

    // A stored part is held to its size as well (libzip's own check at open names it first).
    test::RawEntry stored = test::StoredRawEntry("xl/worksheets/sheet1.xml", numberedSheet(10));
    stored.size += 1;
    EXPECT_EQ(firstError(test::RawZip(rawXlsx(stored))).number, 1020);
}

// A final dynamic block of `text`'s bytes, each coded in 8 bits, with the 8-bit codes of the
// bytes it uses and of the block's end left incomplete: valid deflate but for that, which zlib
// refuses and ISA-L inflates.
QByteArray incompleteCodeBlock(const QByteArray& text) {
    QByteArray out;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int n) {  // least significant bit first
        bits |= value << count;
        for (count += n; count >= 8; count -= 8, bits >>= 8) out += char(bits & 0xFF);
    };
    const auto putCode = [&](std::uint32_t code, int n) {  // Huffman codes most significant first
        for (int i = n - 1; i >= 0; --i) put((code >> i) & 1, 1);
    };
    std::vector<int> codeOf(257, -1);
    for (const char c : text) codeOf[std::uint8_t(c)] = 0;
    codeOf[256] = 0;
    int next = 0;
    for (int& code : codeOf)
        if (code == 0) code = next++;
    EXPECT_LT(next, 256);  // so that the 8-bit code stays incomplete

    put(1, 1);   // the final block
    put(2, 2);   // dynamic Huffman codes
    put(0, 5);   // 257 literal/length codes
    put(0, 5);   // one distance code
    put(15, 4);  // all 19 code length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13
                 // 2 14 1 15: 0, 1, 8 and 18 take 2 bits each (a complete code), the rest none
    for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
        put(symbol == 0 || symbol == 1 || symbol == 8 || symbol == 18 ? 2 : 0, 3);
    const auto lengthCode = [&](int symbol) {  // canonical: 0 → 00, 1 → 01, 8 → 10, 18 → 11
        putCode(symbol == 0 ? 0 : symbol == 1 ? 1 : symbol == 8 ? 2 : 3, 2);
    };
    for (int symbol = 0; symbol < 257;) {
        if (codeOf[symbol] >= 0) {
            lengthCode(8);
            ++symbol;
            continue;
        }
        int zeros = 0;
        while (symbol + zeros < 257 && codeOf[symbol + zeros] < 0 && zeros < 138) ++zeros;
        if (zeros >= 11) {
            lengthCode(18);
            put(std::uint32_t(zeros - 11), 7);
        } else {
            for (int i = 0; i < zeros; ++i) lengthCode(0);
        }
        symbol += zeros;
    }
    lengthCode(1);  // the one distance code, never used
    for (const char c : text) putCode(std::uint32_t(codeOf[std::uint8_t(c)]), 8);
    putCode(std::uint32_t(codeOf[256]), 8);
    if (count > 0) put(0, 8 - count);
    return out;
}

// ISA-L, which inflates the large parts as they stream, takes a Huffman code that leaves codes
// unused, where zlib refuses the stream: a streamed part that does not read so is refused with
// the fault zlib finds, as before, not with what ISA-L's bytes would show.
TEST(ZipContainer, AStreamZlibRefusesIsRefusedAsZlibSays) {
    const QByteArray sheet = numberedSheet(60'000);
    const qsizetype tailAt = sheet.size() - 40;
    const auto entryWithTail = [&](const QByteArray& tail) {
        test::RawEntry entry =
            test::DeflatedRawEntry("xl/worksheets/sheet1.xml", sheet.left(tailAt) + tail);
        entry.payload =
            test::DeflateRawPiece(sheet.left(tailAt), Z_FULL_FLUSH, Z_DEFAULT_STRATEGY) +
            incompleteCodeBlock(tail);
        return entry;
    };
    const test::RawEntry honest = entryWithTail(sheet.mid(tailAt));
    ASSERT_GT(std::int64_t(honest.size), limits::kMaxWholeInflateBytes);
    {
        // The stream is what it is meant to be: zlib refuses it, ISA-L inflates it whole.
        QByteArray payload = honest.payload;
        QByteArray inflated(sheet.size() + 1, '\0');
        z_stream z{};
        ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
        z.next_in = reinterpret_cast<Bytef*>(payload.data());
        z.avail_in = uInt(payload.size());
        z.next_out = reinterpret_cast<Bytef*>(inflated.data());
        z.avail_out = uInt(inflated.size());
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_DATA_ERROR);
        inflateEnd(&z);
        inflate_state isal;
        isal_inflate_init(&isal);
        isal.next_in = reinterpret_cast<std::uint8_t*>(payload.data());
        isal.avail_in = std::uint32_t(payload.size());
        isal.next_out = reinterpret_cast<std::uint8_t*>(inflated.data());
        isal.avail_out = std::uint32_t(inflated.size());
        EXPECT_EQ(isal_inflate(&isal), ISAL_DECOMP_OK);
        EXPECT_EQ(isal.block_state, ISAL_BLOCK_FINISH);
        EXPECT_EQ(inflated.left(sheet.size()), sheet);
    }
    test::RawEntry badCrc = honest;
    badCrc.crc ^= 1;
    test::RawEntry longer = honest;
    ++longer.size;
    struct Case {
        const char* name;
        test::RawEntry entry;
    };
    const Case cases[] = {
        {"checksum off by one bit", badCrc},
        {"declares one byte more", longer},
        {"its bytes break the XML",
         entryWithTail(sheet.mid(tailAt).replace("</worksheet>", "</worksheeT>"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadError error = firstError(test::RawZip(rawXlsx(c.entry)));
        EXPECT_EQ(error.number, 1020) << error.description().toStdString();
        EXPECT_EQ(error.description(),
                  QStringLiteral("файл «книга.xlsx» повреждён: часть xl/worksheets/sheet1.xml: "
                                 "сжатые данные испорчены или оборваны"));
    }
}

// ISA-L inflates some way past the chunk it is asked for, and so may meet a fault in the stream
// before the parser has seen the chunk in front of it: a fault of the XML there comes first, as
// it does when zlib inflates the part, and as it does when the same bytes are stored.
TEST(ZipContainer, AFaultOfTheXmlBeforeAFaultOfTheStreamComesFirst) {
    constexpr qsizetype kChunk = 64 * 1024;
    QByteArray sheet = numberedSheet(60'000);
    for (const qsizetype brokenAt : {5 * kChunk - 60, 5 * kChunk - 3000, 9 * kChunk - 60}) {
        SCOPED_TRACE(brokenAt);
        QByteArray broken = sheet;
        broken.insert(broken.lastIndexOf("<row", brokenAt), "</x>");
        // The stream breaks off 200 bytes into the next chunk.
        const QByteArray kept = broken.left((brokenAt / kChunk + 1) * kChunk + 200);
        test::RawEntry deflated = test::DeflatedRawEntry("xl/worksheets/sheet1.xml", broken);
        // The kept bytes, then a block of type 3, which deflate does not have.
        deflated.payload = test::DeflateRawPiece(kept, Z_FULL_FLUSH, Z_DEFAULT_STRATEGY) + '\x07';
        ASSERT_GT(std::int64_t(deflated.size), limits::kMaxWholeInflateBytes);
        test::RawEntry stored = test::StoredRawEntry("xl/worksheets/sheet1.xml", kept);
        const ReadError expected = firstError(test::RawZip(rawXlsx(stored)));
        ASSERT_EQ(expected.number, 1021) << expected.description().toStdString();
        const ReadError error = firstError(test::RawZip(rawXlsx(deflated)));
        EXPECT_EQ(error.number, expected.number) << error.description().toStdString();
        EXPECT_EQ(error.description(), expected.description());
    }
}

// Entries whose local header sets the data-descriptor flag and the inflated size but leaves
// the CRC-32 and the compressed size 0 read by the central directory, which the descriptor
// agrees with; where the two disagree the archive stays damaged.
TEST(ZipContainer, DescriptorWithZeroLocalChecksumAndSize) {
    for (const bool deflated : {false, true}) {
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        const QByteArray xml = numberedSheet(3);
        test::RawEntry sheet = deflated ? test::DeflatedRawEntry("xl/worksheets/sheet1.xml", xml)
                                        : test::StoredRawEntry("xl/worksheets/sheet1.xml", xml);
        sheet.zeroLocalCrcAndSize = true;
        std::vector<test::RawEntry> entries = rawXlsx(sheet);
        for (test::RawEntry& e : entries) e.zeroLocalCrcAndSize = true;
        auto opened = OpenWorkbookBytes(test::RawZip(entries), QStringLiteral("книга.xlsx"));
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        auto cells = opened.value()->sheet(QStringLiteral("s"));
        ASSERT_TRUE(cells) << cells.error().description().toStdString();
        EXPECT_EQ(cells.value()->text(3, 1), QStringLiteral("3"));

        sheet.crc ^= 1;
        EXPECT_EQ(firstError(test::RawZip(rawXlsx(sheet))).number, 1020);
        sheet.crc ^= 1;
        QByteArray disagreeing = test::RawZip(rawXlsx(sheet));
        const qsizetype descriptor = disagreeing.indexOf("PK\x07\x08");
        ASSERT_GT(descriptor, 0);
        disagreeing[descriptor + 4] = char(disagreeing[descriptor + 4] ^ 1);
        const ReadError error = firstError(disagreeing);
        EXPECT_EQ(error.number, 1020);
        EXPECT_EQ(ReadFacts(error), ReadFacts{.fault = ReadFault::ZipInconsistent});
    }
}

TEST(ZipContainer, EntryCountIsBounded) {
    std::vector<test::RawEntry> entries;
    for (int i = 0; i <= 10'000; ++i)
        entries.push_back(test::StoredRawEntry("e" + std::to_string(i), {}));
    const ReadError error = firstError(test::RawZip(entries));
    EXPECT_EQ(error.number, 1037);
    EXPECT_EQ(ReadFacts(error),
              (ReadFacts{.fault = ReadFault::ZipTooManyParts, .found = 10'001, .limit = 10'000}));
}

TEST(ZipContainer, InflationBombStopsAtPartCap) {
    const QByteArray head = QByteArray("<worksheet xmlns=\"") + test::kMainNs + "\"><sheetData>";
    // 600 MiB of blanks inside the sheet from some 600 KiB of archive.
    const auto entries = rawXlsx(test::DeflateBombEntry("xl/worksheets/sheet1.xml", head, 600));
    const QByteArray bomb = test::RawZip(entries);
    ASSERT_LT(bomb.size(), 2 << 20);
    const ReadError error = firstError(bomb);
    EXPECT_EQ(error.number, 1031);
    EXPECT_EQ(ReadFacts(error), ReadFacts{.part = "xl/worksheets/sheet1.xml"});
}

TEST(ZipContainer, SiblingsReadOnThreadsOfTheirOwnAndCarryTheCount) {
    QByteArray big;
    for (int i = 0; big.size() < (3 << 20); ++i)
        big += "<row r=\"" + QByteArray::number(i) + "\"/>";
    const QByteArray small = "<a/>";
    auto opened = ZipArchive::open(
        test::ZipArchive({{QStringLiteral("big.xml"), big}, {QStringLiteral("small.xml"), small}}),
        QStringLiteral("t.xlsx"));
    ASSERT_TRUE(opened);
    ZipArchive& zip = *opened.value();
    EXPECT_EQ(zip.exactSize("big.xml"), big.size());
    EXPECT_EQ(zip.exactSize("small.xml"), small.size());
    EXPECT_EQ(zip.exactSize("none.xml"), std::nullopt);

    // A sibling counts on from where it is told: it meets the archive's bound as this reader
    // would after the parts before.
    const std::int64_t bound = limits::kMaxInflatedTotalBytes;
    for (const auto& [before, number] :
         {std::pair{bound - big.size(), 0}, {bound - big.size() + 1, 1032}}) {
        const auto sibling = zip.sibling(before);
        ASSERT_TRUE(sibling);
        const auto read = sibling->readAll("big.xml", big.size());
        EXPECT_EQ(read ? 0 : read.error().number, number) << before;
        if (read) {
            EXPECT_EQ(sibling->inflated(), bound);
        }
    }

    // Parts read at once on two threads, the large one inflating on a thread of its own too.
    const auto sibling = zip.sibling(0);
    ASSERT_TRUE(sibling);
    Result<QByteArray> fromThread = QByteArray();
    std::thread thread([&] { fromThread = sibling->readAll("big.xml", big.size()); });
    for (int i = 0; i < 100; ++i) ASSERT_EQ(zip.readAll("small.xml", 16).value(), small);
    thread.join();
    ASSERT_TRUE(fromThread);
    EXPECT_EQ(fromThread.value(), big);
    EXPECT_EQ(zip.inflated(), 100 * small.size());
}

TEST(ZipContainer, MissingPartsAreNamed) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int number;
        ReadFacts facts;
    };
    test::XlsxParts danglingSheet;
    danglingSheet.sheetTarget = QStringLiteral("worksheets/gone.xml");
    const Case cases[] = {
        {"workbook without relationships",
         test::ZipArchive({{QStringLiteral("_rels/.rels"), test::PackageRels()},
                           {QStringLiteral("xl/workbook.xml"),
                            QByteArray("<workbook xmlns=\"") + test::kMainNs + "\"/>"}}),
         1023, ReadFacts{.part = "xl/_rels/workbook.xml.rels"}},
        {"sheet part absent", test::MinimalXlsx(danglingSheet), 1023,
         ReadFacts{.fault = ReadFault::SheetPartMissing,
                   .sheet = QString::fromUtf8("Лист1"),
                   .part = "xl/worksheets/gone.xml"}},
        {"ods without content",
         test::ZipArchive(
             {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"}}),
         1023, ReadFacts{.part = "content.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadError error = firstError(c.bytes);
        EXPECT_EQ(error.number, c.number) << error.description().toStdString();
        EXPECT_EQ(ReadFacts(error), c.facts) << error.description().toStdString();
    }
}

}  // namespace
}  // namespace velista
