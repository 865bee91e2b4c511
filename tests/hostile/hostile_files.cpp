#include "tests/hostile/hostile_files.h"

#include <zlib.h>

#include <algorithm>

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

QByteArray XlsxWithSheets(RawEntry regions, RawEntry banks) {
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
        "2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/></Relationships>";
    return RawZip({StoredRawEntry("[Content_Types].xml", types),
                   StoredRawEntry("_rels/.rels", rels), StoredRawEntry("xl/workbook.xml", workbook),
                   StoredRawEntry("xl/_rels/workbook.xml.rels", workbookRels), std::move(regions),
                   std::move(banks)});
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

RawEntry DeflatedRepeat(std::string name, const QByteArray& head, const QByteArray& fill,
                        std::uint64_t count, const QByteArray& tail) {
    RawEntry entry;
    entry.name = std::move(name);
    entry.method = 8;
    z_stream z{};
    // Raw deflate, as zip stores it; run-length matching is all a repeated fill needs.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_RLE);
    char out[1 << 16];
    uLong crc = crc32(0, nullptr, 0);
    auto feed = [&](const QByteArray& bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = uInt(bytes.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            entry.payload.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        entry.size += std::uint32_t(bytes.size());
    };
    feed(head, Z_NO_FLUSH);
    // A megabyte of fill per call keeps the calls few and the buffer small.
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, (1u << 20) / fill.size());
    const QByteArray chunk = fill.repeated(qsizetype(perChunk));
    std::uint64_t left = count;
    while (left >= perChunk) {
        feed(chunk, Z_NO_FLUSH);
        left -= perChunk;
    }
    feed(fill.repeated(qsizetype(left)), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    entry.crc = std::uint32_t(crc);
    return entry;
}

}  // namespace velista::test
