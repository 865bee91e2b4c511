// SPDX-License-Identifier: MIT
#include "tests/support/workbook_builder.h"

#include <zip.h>

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include "tests/support/biff_builder.h"

namespace velista::test {
namespace {

// XML text content; CR and tab as references so no parser normalises them. Control
// characters XML cannot hold go as the .xlsx escape _xHHHH_ when `xlsxEscapes`; .ods has no
// way to hold them.
QByteArray xmlText(const QString& text, bool xlsxEscapes = true) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            case u'\r':
                out += u"&#13;";
                break;
            case u'\t':
                out += u"&#9;";
                break;
            case u'\n':
                out += u"&#10;";
                break;
            default:
                if (c.unicode() < 0x20 && xlsxEscapes)
                    out += QStringLiteral("_x%1_").arg(
                        QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
                else
                    out += c;
        }
    }
    return out.toUtf8();
}

// ODF text: every blank and tab as its own element, since ODF collapses white space.
QByteArray odsParagraphs(const QString& text) {
    QByteArray out = "<text:p>";
    for (const QChar c : text) {
        if (c == u' ')
            out += "<text:s/>";
        else if (c == u'\t')
            out += "<text:tab/>";
        else if (c == u'\n')
            out += "</text:p><text:p>";
        else
            out += xmlText(QString(c), false);
    }
    out += "</text:p>";
    return out;
}

constexpr char kXmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

}  // namespace

QString ColumnName(int column) {
    QString name;
    while (column > 0) {
        --column;
        name.prepend(QChar(u'A' + column % 26));
        column /= 26;
    }
    return name;
}

WorkbookBuilder::Sheet& WorkbookBuilder::Sheet::set(int row, int column, const QString& text) {
    if (text.isEmpty()) {
        auto it = m_rows.find(row);
        if (it != m_rows.end()) {
            it->second.erase(column);
            if (it->second.empty()) m_rows.erase(it);
        }
    } else {
        m_rows[row][column] = text;
    }
    return *this;
}

WorkbookBuilder::Sheet& WorkbookBuilder::Sheet::fillColumn(int column, int first, int last,
                                                           const QString& prefix) {
    for (int r = first; r <= last; ++r) set(r, column, prefix + QString::number(r));
    return *this;
}

WorkbookBuilder::Sheet& WorkbookBuilder::sheet(const QString& name) {
    for (Sheet& s : m_sheets) {
        if (s.m_name == name) return s;
    }
    m_sheets.push_back(Sheet(name));
    return m_sheets.back();
}

QByteArray WorkbookBuilder::xlsx() const {
    QByteArray types = kXmlHeader;
    types +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray workbook = kXmlHeader;
    workbook +=
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets>";
    QByteArray workbookRels = kXmlHeader;
    workbookRels +=
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

    std::vector<std::pair<QString, QByteArray>> sheetParts;
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        workbook += "<sheet name=\"" + xmlText(m_sheets[i].name()) + "\" sheetId=\"" + n +
                    "\" r:id=\"rId" + n + "\"/>";
        workbookRels += "<Relationship Id=\"rId" + n +
                        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/worksheet\" Target=\"worksheets/sheet" +
                        n + ".xml\"/>";

        QByteArray part = kXmlHeader;
        part +=
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData>";
        for (const auto& [row, cells] : m_sheets[i].rows()) {
            const QByteArray r = QByteArray::number(row);
            part += "<row r=\"" + r + "\">";
            for (const auto& [column, text] : cells) {
                part += "<c r=\"" + ColumnName(column).toLatin1() + r +
                        "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + xmlText(text) +
                        "</t></is></c>";
            }
            part += "</row>";
        }
        part += "</sheetData></worksheet>";
        sheetParts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                                std::move(part));
    }
    types += "</Types>";
    workbook += "</sheets></workbook>";
    workbookRels += "</Relationships>";

    QByteArray rels = kXmlHeader;
    rels +=
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

    std::vector<std::pair<QString, QByteArray>> entries = {
        {QStringLiteral("[Content_Types].xml"), types},
        {QStringLiteral("_rels/.rels"), rels},
        {QStringLiteral("xl/workbook.xml"), workbook},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
    };
    for (auto& part : sheetParts) entries.push_back(std::move(part));
    return ZipArchive(entries);
}

QByteArray WorkbookBuilder::ods() const {
    QByteArray content = kXmlHeader;
    content +=
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet>";
    for (const Sheet& sheet : m_sheets) {
        content += "<table:table table:name=\"" + xmlText(sheet.name()) + "\">";
        int nextRow = 1;
        for (const auto& [row, cells] : sheet.rows()) {
            if (row > nextRow) {
                content += "<table:table-row table:number-rows-repeated=\"" +
                           QByteArray::number(row - nextRow) +
                           "\"><table:table-cell/>"
                           "</table:table-row>";
            }
            content += "<table:table-row>";
            int nextColumn = 1;
            for (const auto& [column, text] : cells) {
                if (column > nextColumn) {
                    content += "<table:table-cell table:number-columns-repeated=\"" +
                               QByteArray::number(column - nextColumn) + "\"/>";
                }
                content += "<table:table-cell office:value-type=\"string\">" + odsParagraphs(text) +
                           "</table:table-cell>";
                nextColumn = column + 1;
            }
            content += "</table:table-row>";
            nextRow = row + 1;
        }
        if (sheet.rows().empty())
            content += "<table:table-row><table:table-cell/></table:table-row>";
        content += "</table:table>";
    }
    content += "</office:spreadsheet></office:body></office:document-content>";

    QByteArray manifest = kXmlHeader;
    manifest +=
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    return ZipArchive({
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
        {QStringLiteral("content.xml"), content},
        {QStringLiteral("META-INF/manifest.xml"), manifest},
    });
}

// Every text once in the shared-string table and each cell a LABELSST, as Excel saves them;
// no formats or styles, so every cell shows as General.
QByteArray WorkbookBuilder::xls() const {
    std::vector<QString> strings;
    QHash<QString, std::uint32_t> indexOf;
    std::uint32_t references = 0;
    std::vector<BiffSheet> sheets;
    for (const Sheet& sheet : m_sheets) {
        if (sheet.name().size() > 0xFF) return {};
        BiffSheet out{sheet.name().toUtf8(), {}, 0};
        for (const auto& [row, cells] : sheet.rows()) {
            if (row < 1 || row > 65536) return {};
            for (const auto& [column, text] : cells) {
                if (column < 1 || column > 256 || text.size() > 0xFFFF) return {};
                auto it = indexOf.find(text);
                if (it == indexOf.end()) {
                    it = indexOf.insert(text, std::uint32_t(strings.size()));
                    strings.push_back(text);
                }
                ++references;
                out.records += LabelSst(row - 1, column - 1, it.value());
            }
        }
        sheets.push_back(std::move(out));
    }
    const QByteArray codePage = BiffRecord(0x0042, U16(1200));  // texts are UTF-16
    return XlsFile(BiffStream(8, codePage, sheets, SharedStrings(strings, references)));
}

QByteArray WorkbookBuilder::bytes(Format format) const {
    switch (format) {
        case Format::Xls:
            return xls();
        case Format::Xlsx:
            return xlsx();
        case Format::Ods:
            return ods();
    }
    return {};
}

bool WorkbookBuilder::save(const QString& path) const {
    const Format format = path.endsWith(u".xlsx")  ? Format::Xlsx
                          : path.endsWith(u".ods") ? Format::Ods
                                                   : Format::Xls;
    return save(path, format);
}

bool WorkbookBuilder::save(const QString& path, Format format) const {
    const QByteArray content = bytes(format);
    if (content.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(content);
    return file.commit();
}

QByteArray ZipArchive(const std::vector<std::pair<QString, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) return {};
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(target);
        return {};
    }
    bool ok = true;
    for (const auto& [name, data] : entries) {
        // libzip reads the data at zip_close; `entries` outlives that.
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                   : -1;
        if (index < 0) {
            zip_source_free(source);
            ok = false;
            break;
        }
        if (name == u"mimetype")
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    QByteArray bytes;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(qsizetype(size));
            if (zip_source_read(target, bytes.data(), zip_uint64_t(size)) != size) bytes.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

}  // namespace velista::test
