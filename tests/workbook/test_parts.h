// SPDX-License-Identifier: MIT
#pragma once

// Hand-written parts of .xlsx and .ods workbooks for reader tests: each test states the XML
// that shows its case and gets a whole archive around it.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "tests/support/qt_printers.h"
#include "tests/support/workbook_builder.h"

namespace velista::test {

inline constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// _rels/.rels of a package whose main part is `target`.
inline QByteArray PackageRels(const QByteArray& target = "xl/workbook.xml") {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
           "2006/relationships/officeDocument\" Target=\"" +
           target + "\"/></Relationships>";
}

// A worksheet part: `rows` is the content of sheetData.
inline QByteArray WorksheetXml(const QByteArray& rows) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMainNs +
           "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

struct XlsxParts {
    QByteArray sheet = WorksheetXml({});
    QByteArray sharedStrings;  // content of sst, or empty for no part
    QByteArray styles;         // content of styleSheet, or empty for no part
    QByteArray workbookPr;     // attributes of workbookPr
    QString sheetName = QStringLiteral("Лист1");
    QString sheetTarget = QStringLiteral("worksheets/sheet1.xml");
};

// An .xlsx of one sheet at xl/worksheets/sheet1.xml, reached by `sheetTarget`.
inline QByteArray MinimalXlsx(const XlsxParts& p) {
    QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"" +
        p.sheetTarget.toUtf8() + "\"/>";
    std::vector<std::pair<QString, QByteArray>> entries = {
        {QStringLiteral("[Content_Types].xml"),
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("_rels/.rels"), PackageRels()},
        {QStringLiteral("xl/workbook.xml"),
         QByteArray("<workbook xmlns=\"") + kMainNs +
             "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<workbookPr " +
             p.workbookPr + "/><sheets><sheet name=\"" + p.sheetName.toUtf8() +
             "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), p.sheet},
    };
    if (!p.sharedStrings.isNull()) {
        rels +=
            "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
            "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        entries.emplace_back(
            QStringLiteral("xl/sharedStrings.xml"),
            QByteArray("<sst xmlns=\"") + kMainNs + "\">" + p.sharedStrings + "</sst>");
    }
    if (!p.styles.isNull()) {
        rels +=
            "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
            "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
        entries.emplace_back(
            QStringLiteral("xl/styles.xml"),
            QByteArray("<styleSheet xmlns=\"") + kMainNs + "\">" + p.styles + "</styleSheet>");
    }
    entries.emplace_back(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    return ZipArchive(entries);
}

inline QByteArray MinimalXlsx(const QByteArray& sheetRows) {
    XlsxParts parts;
    parts.sheet = WorksheetXml(sheetRows);
    return MinimalXlsx(parts);
}

// content.xml of an .ods: `body` is the content of office:spreadsheet, `styles` of
// office:automatic-styles.
inline QByteArray OdsContentXml(const QByteArray& body, const QByteArray& styles = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "office:version=\"1.2\"><office:automatic-styles>" +
           styles + "</office:automatic-styles><office:body><office:spreadsheet>" + body +
           "</office:spreadsheet></office:body></office:document-content>";
}

inline QByteArray MinimalOds(const QByteArray& content, const QByteArray& manifestExtra = {}) {
    return ZipArchive({
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
        {QStringLiteral("content.xml"), content},
        {QStringLiteral("META-INF/manifest.xml"),
         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
         "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\""
         "application/vnd.oasis.opendocument.spreadsheet\"/>"
         "<manifest:file-entry manifest:full-path=\"content.xml\" "
         "manifest:media-type=\"text/xml\">" +
             manifestExtra + "</manifest:file-entry></manifest:manifest>"},
    });
}

}  // namespace velista::test
