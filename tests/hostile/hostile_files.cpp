#include "tests/hostile/hostile_files.h"

#include <zlib.h>

#include <QtEndian>
#include <algorithm>

namespace velista::test {
namespace {

const QByteArray kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

void put16(QByteArray& out, std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

}  // namespace

ZipEntry StoredEntry(QByteArray name, QByteArray data) {
    ZipEntry entry;
    entry.crc = std::uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    entry.size = std::uint64_t(data.size());
    entry.name = std::move(name);
    entry.data = std::move(data);
    return entry;
}

QByteArray ZipOf(const std::vector<ZipEntry>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& e : entries) {
        const auto offset = std::uint32_t(out.size());
        const std::uint16_t method = e.deflated ? 8 : 0;
        QByteArray common;
        put16(common, 20);      // version needed
        put16(common, 0x0800);  // UTF-8 names
        put16(common, method);
        put16(common, 0);     // time
        put16(common, 0x21);  // date: 1980-01-01
        put32(common, e.crc);
        put32(common, std::uint32_t(e.data.size()));
        put32(common, std::uint32_t(e.size));
        put16(common, std::uint16_t(e.name.size()));
        put16(common, 0);  // extra

        put32(out, 0x04034b50);
        out += common;
        out += e.name;
        out += e.data;

        put32(directory, 0x02014b50);
        put16(directory, 20);  // version made by
        directory += common;
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += e.name;
    }
    const auto directoryOffset = std::uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint16_t(entries.size()));
    put16(out, std::uint16_t(entries.size()));
    put32(out, std::uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

QByteArray SheetXml(const QByteArray& cells, const QByteArray& prolog) {
    return kXmlHeader + prolog +
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           cells + "</sheetData></worksheet>";
}

QByteArray XlsxWithSheets(ZipEntry regions, ZipEntry banks) {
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
    return ZipOf({StoredEntry("[Content_Types].xml", types), StoredEntry("_rels/.rels", rels),
                  StoredEntry("xl/workbook.xml", workbook),
                  StoredEntry("xl/_rels/workbook.xml.rels", workbookRels), std::move(regions),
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

QByteArray OdsWithContent(ZipEntry content) {
    content.name = "content.xml";
    const QByteArray manifest =
        kXmlHeader +
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\"/></manifest:manifest>";
    return ZipOf({StoredEntry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
                  std::move(content), StoredEntry("META-INF/manifest.xml", manifest)});
}

ZipEntry DeflatedRepeat(QByteArray name, const QByteArray& head, const QByteArray& fill,
                        std::uint64_t count, const QByteArray& tail) {
    ZipEntry entry;
    entry.name = std::move(name);
    entry.deflated = true;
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
            entry.data.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        entry.size += std::uint64_t(bytes.size());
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
