// SPDX-License-Identifier: MIT
#include "tests/hostile/hostile_files.h"

#include <zlib.h>

#include <algorithm>

#include "base/limits.h"

#include "tests/support/biff_builder.h"
#include "tests/support/cfb_builder.h"
#include "tests/support/raw_zip.h"
#include "tests/support/workbook_builder.h"

namespace velista::test {
namespace {

const QByteArray kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

}  // namespace

QByteArray SheetXml(const QByteArray& cells, const QByteArray& prolog) {
    return kXmlHeader + prolog +
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           cells + "</sheetData></worksheet>";
}

QByteArray XlsxWithSheets(RawEntry regions, RawEntry banks, std::optional<RawEntry> strings) {
    regions.name = "xl/worksheets/sheet1.xml";
    banks.name = "xl/worksheets/sheet2.xml";
    const QByteArray types =
        kXmlHeader +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
    const QByteArray rels =
        kXmlHeader +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray workbook =
        kXmlHeader +
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"regions\" sheetId=\"1\" r:id=\"rId1\"/>"
        "<sheet name=\"banks\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
    const QByteArray workbookRels =
        kXmlHeader +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>" +
        QByteArray(strings ? "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                             "officeDocument/2006/relationships/sharedStrings\" "
                             "Target=\"sharedStrings.xml\"/>"
                           : "") +
        "</Relationships>";
    std::vector<RawEntry> entries{StoredRawEntry("[Content_Types].xml", types),
                                  StoredRawEntry("_rels/.rels", rels),
                                  StoredRawEntry("xl/workbook.xml", workbook),
                                  StoredRawEntry("xl/_rels/workbook.xml.rels", workbookRels),
                                  std::move(regions),
                                  std::move(banks)};
    if (strings) {
        strings->name = "xl/sharedStrings.xml";
        entries.push_back(std::move(*strings));
    }
    return RawZip(entries);
}

QByteArray OdsContentXml(const QByteArray& rows, const QByteArray& prolog) {
    return kXmlHeader + prolog +
           "<office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "office:version=\"1.2\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"regions\">" +
           rows + "</table:table><table:table table:name=\"banks\">" + rows +
           "</table:table></office:spreadsheet></office:body></office:document-content>";
}

QByteArray OdsWithContent(RawEntry content) {
    content.name = "content.xml";
    const QByteArray manifest =
        kXmlHeader +
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\"/></manifest:manifest>";
    return RawZip({StoredRawEntry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
                   std::move(content), StoredRawEntry("META-INF/manifest.xml", manifest)});
}

namespace {

// Billion laughs: ten levels of ten references each, 10^9 copies of "lol" if expanded.
QByteArray entityBombDoctype(const char* root) {
    QByteArray doctype = QByteArray("<!DOCTYPE ") + root + " [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        doctype += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j) doctype += "&l" + QByteArray::number(i - 1) + ";";
        doctype += "\">";
    }
    return doctype + "]>";
}

QByteArray externalEntityDoctype(const char* root) {
    return QByteArray("<!DOCTYPE ") + root + " [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>";
}

QByteArray xlsxOfSheet(const QByteArray& cells, const QByteArray& prolog = {}) {
    return XlsxWithSheets(StoredRawEntry({}, SheetXml(cells, prolog)),
                          StoredRawEntry({}, SheetXml({})));
}

QByteArray odsOfRows(const QByteArray& rows, const QByteArray& prolog = {}) {
    return OdsWithContent(StoredRawEntry({}, OdsContentXml(rows, prolog)));
}

QByteArray odsRegionRow(const char* text) {
    return QByteArray(
               "<table:table-row><table:table-cell/><table:table-cell "
               "office:value-type=\"string\"><text:p>") +
           text + "</text:p></table:table-cell></table:table-row>";
}

// A BIFF8 workbook whose "regions" sheet holds B1, in a compound file.
QByteArray biffWorkbook() {
    const QByteArray sheet = BiffRecord(0x0203, Number(0, 1, 42));
    return BiffStream(8, {}, {{"regions", sheet}, {"banks", {}}});
}

QByteArray builtWorkbook(bool ods) {
    WorkbookBuilder builder;
    builder.sheet("regions").fillColumn(2, 1, 200, "Регион ");
    builder.sheet("banks").fillColumn(2, 2, 200, "Банк ");
    return ods ? builder.ods() : builder.xlsx();
}

// Half a gigabyte of blanks and more inside one part, a few hundred kilobytes deflated: the
// count of inflated bytes stops it, whatever the archive declares. An empty element ends
// every megabyte, so that no text run is long enough to be refused first.
const QByteArray kBombFill = QByteArray((1 << 20) - 4, ' ') + "<a/>";
constexpr std::uint64_t kBombFills = 513;

// Far past any bound on one XML token, and still a few hundred KiB deflated.
constexpr std::uint64_t kLongToken = std::uint64_t(200) << 20;

// A sheet part whose `head` and `tail` enclose kLongToken bytes of 'x'.
RawEntry longTokenSheet(const QByteArray& head, const QByteArray& tail) {
    const QByteArray xml = SheetXml("@");
    const qsizetype at = xml.indexOf('@');
    return DeflatedRepeat({}, xml.left(at) + head, "x", kLongToken, tail + xml.mid(at + 1));
}

QByteArray xlsxLongToken(const QByteArray& head, const QByteArray& tail) {
    return XlsxWithSheets(longTokenSheet(head, tail), StoredRawEntry({}, SheetXml({})));
}

QByteArray odsLongToken(const QByteArray& head, const QByteArray& tail) {
    const QByteArray xml = OdsContentXml("@");
    const qsizetype at = xml.indexOf('@');
    // The rows go into both tables; the long token only into the first.
    const qsizetype second = xml.indexOf('@', at + 1);
    return OdsWithContent(
        DeflatedRepeat({}, xml.left(at) + head, "x", kLongToken,
                       tail + xml.mid(at + 1, second - at - 1) + xml.mid(second + 1)));
}

const QByteArray kXlsxRow = "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>1</t></is></c></row>";
const QByteArray kOdsCell = "<table:table-cell office:value-type=\"string\">";

}  // namespace

const std::vector<HostileFile>& HostileFiles() {
    static const std::vector<HostileFile> files = {
        {"zip-bomb.xlsx",
         [] {
             return XlsxWithSheets(
                 DeflatedRepeat({}, SheetXml({}).replace("</sheetData></worksheet>", ""), kBombFill,
                                kBombFills, "</sheetData></worksheet>"),
                 StoredRawEntry({}, SheetXml({})));
         },
         ReadErrorCode::PartTooLarge},
        // Empty elements cost the parser most per byte; the size the part declares, past the
        // bound, stops them before a byte is inflated.
        {"element-bomb.xlsx",
         [] {
             return XlsxWithSheets(
                 DeflatedRepeat({}, SheetXml({}).replace("</sheetData></worksheet>", ""), "<a/>",
                                std::uint64_t(128) << 20, "</sheetData></worksheet>"),
                 StoredRawEntry({}, SheetXml({})));
         },
         ReadErrorCode::PartTooLarge},
        {"entity-bomb.xlsx",
         [] {
             return xlsxOfSheet(
                 "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>&l9;</t></is></c></row>",
                 entityBombDoctype("worksheet"));
         },
         ReadErrorCode::UnsafeXml},
        {"external-entity.xlsx",
         [] {
             return xlsxOfSheet(
                 "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>&x;</t></is></c></row>",
                 externalEntityDoctype("worksheet"));
         },
         ReadErrorCode::UnsafeXml},
        {"truncated.xlsx", [] { return builtWorkbook(false).chopped(200); },
         ReadErrorCode::DamagedContainer},
        // The cell the loader reads first, with an attribute it never asks for.
        {"long-attribute.xlsx",
         [] {
             return xlsxLongToken("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\" x=\"", "\"/></row>");
         },
         ReadErrorCode::XmlTokenTooLong},
        // Column A, which the loader never reads.
        {"long-text.xlsx",
         [] {
             return xlsxLongToken("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                                  "</t></is></c></row>");
         },
         ReadErrorCode::XmlTokenTooLong},
        {"long-comment.xlsx", [] { return xlsxLongToken(kXlsxRow + "<!--", "-->"); },
         ReadErrorCode::XmlTokenTooLong},
        {"long-cdata.xlsx",
         [] {
             return xlsxLongToken("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[",
                                  "]]></t></is></c></row>");
         },
         ReadErrorCode::XmlTokenTooLong},
        {"long-name.xlsx", [] { return xlsxLongToken(kXlsxRow + "<x", "/>"); },
         ReadErrorCode::XmlTokenTooLong},
        {"long-instruction.xlsx", [] { return xlsxLongToken(kXlsxRow + "<?x ", "?>"); },
         ReadErrorCode::XmlTokenTooLong},

        {"zip-bomb.ods",
         [] {
             const QByteArray content = OdsContentXml("<table:table-row/>");
             const qsizetype split = content.indexOf("<table:table-row/>");
             return OdsWithContent(DeflatedRepeat({}, content.left(split), kBombFill, kBombFills,
                                                  content.mid(split)));
         },
         ReadErrorCode::PartTooLarge},
        {"entity-bomb.ods",
         [] {
             return odsOfRows(odsRegionRow("&l9;"), entityBombDoctype("office:document-content"));
         },
         ReadErrorCode::UnsafeXml},
        {"external-entity.ods",
         [] {
             return odsOfRows(odsRegionRow("&x;"),
                              externalEntityDoctype("office:document-content"));
         },
         ReadErrorCode::UnsafeXml},
        {"truncated.ods", [] { return builtWorkbook(true).chopped(200); },
         ReadErrorCode::DamagedContainer},
        {"long-attribute.ods",
         [] {
             return odsLongToken(
                 "<table:table-row><table:table-cell/><table:table-cell "
                 "office:value-type=\"string\" x=\"",
                 "\"><text:p>1</text:p></table:table-cell></table:table-row>");
         },
         ReadErrorCode::XmlTokenTooLong},
        {"long-text.ods",
         [] {
             return odsLongToken("<table:table-row>" + kOdsCell + "<text:p>",
                                 "</text:p></table:table-cell></table:table-row>");
         },
         ReadErrorCode::XmlTokenTooLong},
        {"long-comment.ods", [] { return odsLongToken(odsRegionRow("1") + "<!--", "-->"); },
         ReadErrorCode::XmlTokenTooLong},
        {"long-cdata.ods",
         [] {
             return odsLongToken("<table:table-row>" + kOdsCell + "<text:p><![CDATA[",
                                 "]]></text:p></table:table-cell></table:table-row>");
         },
         ReadErrorCode::XmlTokenTooLong},

        {"fat-cycle.xls",
         [] {
             CfbBuilder builder;
             const QString name = QStringLiteral("Workbook");
             builder.addStream(name, biffWorkbook() + QByteArray(5000, '\0'));
             QByteArray file = builder.build();
             // The stream's first sector names itself as the next.
             CfbBuilder::setU32(file, builder.fatEntryOffset(builder.streamStart(name)),
                                builder.streamStart(name));
             return file;
         },
         ReadErrorCode::DamagedContainer},
        {"truncated.xls",
         [] { return XlsFile(biffWorkbook() + QByteArray(5000, '\0')).chopped(1000); },
         ReadErrorCode::DamagedContainer},
        {"record-cut.xls",
         [] {
             const QByteArray stream = biffWorkbook();
             return XlsFile(stream.left(stream.indexOf("regions") + 3));
         },
         ReadErrorCode::DamagedRecords},
    };
    return files;
}

std::vector<HostileFile> LongestLoadableTexts() {
    // U+FFFD, one UTF-16 unit, its reference padded to the length of "&#x10FFFF;".
    const QByteArray reference = "&#x00FFFD;";
    const std::uint64_t count = std::uint64_t(limits::kMaxStringChars);
    const auto xlsx = [=](const QByteArray& head, const QByteArray& tail) {
        const QByteArray xml = SheetXml("@");
        const qsizetype at = xml.indexOf('@');
        return XlsxWithSheets(
            DeflatedRepeat({}, xml.left(at) + head, reference, count, tail + xml.mid(at + 1)),
            StoredRawEntry({}, SheetXml({})));
    };
    const auto ods = [=](const QByteArray& head, const QByteArray& tail) {
        const QByteArray xml = OdsContentXml("@");
        const qsizetype at = xml.indexOf('@');
        const qsizetype second = xml.indexOf('@', at + 1);
        return OdsWithContent(
            DeflatedRepeat({}, xml.left(at) + head, reference, count,
                           tail + xml.mid(at + 1, second - at - 1) + xml.mid(second + 1)));
    };
    const QByteArray cellXlsx = "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"";
    const QByteArray cellOds =
        "<table:table-row><table:table-cell/><table:table-cell "
        "office:value-type=\"string\"";
    return {
        {"longest-text.xlsx", [=] { return xlsx(cellXlsx + "><is><t>", "</t></is></c></row>"); },
         ReadErrorCode(0)},
        {"longest-attribute.xlsx",
         [=] {
             return xlsx(cellXlsx + " x=\"",
                         "\"><is><t>" + reference.repeated(4) + "</t></is></c></row>");
         },
         ReadErrorCode(0)},
        {"longest-text.ods",
         [=] {
             return ods(cellOds + "><text:p>", "</text:p></table:table-cell></table:table-row>");
         },
         ReadErrorCode(0)},
        {"longest-attribute.ods",
         [=] {
             return ods(cellOds + " x=\"", "\"><text:p>" + reference.repeated(4) +
                                               "</text:p></table:table-cell></table:table-row>");
         },
         ReadErrorCode(0)},
    };
}

RawEntry DeflatedRepeat(std::string name, const QByteArray& head, const QByteArray& fill,
                        std::uint64_t count, const QByteArray& tail) {
    // Each piece is deflated on a stream of its own and ends in a full flush, which leaves the
    // stream byte-aligned with no history: the megabyte of fill is deflated once and its
    // block repeated, as an encoder would have written it again and again.
    const bool rle = fill.size() == 1;
    // Run-length matching is all a fill of one byte needs.
    const auto deflatePiece = [rle](const QByteArray& data, int flush) {
        return DeflateRawPiece(data, flush, rle ? Z_RLE : Z_DEFAULT_STRATEGY);
    };
    const auto crcOf = [](const QByteArray& data) {
        return crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    };
    RawEntry entry;
    entry.name = std::move(name);
    entry.method = 8;
    std::uint64_t size = 0;
    uLong crc = crc32(0, nullptr, 0);
    const auto append = [&](const QByteArray& data, const QByteArray& deflated) {
        entry.payload += deflated;
        crc = crc32_combine(crc, crcOf(data), z_off_t(data.size()));
        size += std::uint64_t(data.size());
    };
    append(head, deflatePiece(head, Z_FULL_FLUSH));
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, (1u << 20) / fill.size());
    const QByteArray chunk = fill.repeated(qsizetype(perChunk));
    const QByteArray chunkDeflated = deflatePiece(chunk, Z_FULL_FLUSH);
    const uLong chunkCrc = crcOf(chunk);
    std::uint64_t left = count;
    for (; left >= perChunk; left -= perChunk) {
        entry.payload += chunkDeflated;
        crc = crc32_combine(crc, chunkCrc, z_off_t(chunk.size()));
        size += std::uint64_t(chunk.size());
    }
    const QByteArray rest = fill.repeated(qsizetype(left));
    append(rest, deflatePiece(rest, Z_FULL_FLUSH));
    append(tail, deflatePiece(tail, Z_FINISH));
    entry.crc = std::uint32_t(crc);
    entry.size = std::uint32_t(size);  // zip32: the fixtures stay below 4 GiB
    return entry;
}

}  // namespace velista::test
