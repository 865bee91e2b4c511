// SPDX-License-Identifier: MIT
#include "readers/xlsx/cell_formats.h"

#include <charconv>
#include <cstring>

#include "base/limits.h"
#include "readers/xlsx/namespaces.h"
#include "workbook/xml/xml_parser.h"
#include "workbook/zip_archive.h"

namespace velista::xlsx {
namespace {

int parseId(const char* text) {
    if (!text) return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    return error == std::errc() && value >= 0 ? value : 0;
}

}  // namespace

// styleSheet > numFmts > numFmt, styleSheet > cellXfs > xf, [ECMA-376] Part 1, 18.8.
struct CellFormats::Parser : xml::Handler {
    CellFormats& formats;
    QString file;
    QString part;
    bool inCellXfs = false;

    Parser(CellFormats& f, QString name, QString p)
        : formats(f), file(std::move(name)), part(std::move(p)) {}

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (!IsMainNs(name.ns)) return;
        if (name.local == "cellXfs") {
            inCellXfs = true;
        } else if (name.local == "xf" && inCellXfs) {
            if (formats.m_xfFormatIds.size() >= std::size_t(limits::kMaxCellStyles)) {
                fail(MakeReadError(
                    ReadErrorCode::TooManyEntries, file,
                    {.fault = ReadFault::TooManyCellStyles, .limit = limits::kMaxCellStyles}));
                return;
            }
            formats.m_xfFormatIds.push_back(parseId(attributes.value(xml::Ns::None, "numFmtId")));
        } else if (name.local == "numFmt") {
            const char* code = attributes.value(xml::Ns::None, "formatCode");
            if (!code) return;
            if (std::strlen(code) > std::size_t(limits::kMaxStringChars)) {
                fail(xml::StringTooLongError(file, part));
                return;
            }
            formats.m_customCodes[parseId(attributes.value(xml::Ns::None, "numFmtId"))] =
                QString::fromUtf8(code);
        }
    }
    void endElement(const xml::Name& name) override {
        if (IsMainNs(name.ns) && name.local == "cellXfs") inCellXfs = false;
    }
};

Status CellFormats::load(ZipArchive& zip, const std::string& part) {
    Parser parser(*this, zip.fileName(), QString::fromStdString(part));
    Status status = zip.parseXml(part, parser);
    if (!status) return status;
    m_byXf.assign(m_xfFormatIds.size(), nullptr);
    return Ok();
}

CellFormats CellFormats::copyForThread() const {
    CellFormats copy(m_locale);
    copy.m_xfFormatIds = m_xfFormatIds;
    copy.m_customCodes = m_customCodes;
    copy.m_byXf.assign(m_xfFormatIds.size(), nullptr);
    return copy;
}

const numfmt::NumberFormat& CellFormats::format(int xf) {
    if (xf < 0 || std::size_t(xf) >= m_xfFormatIds.size()) return m_general;
    if (const numfmt::NumberFormat* known = m_byXf[std::size_t(xf)]) return *known;
    const int id = m_xfFormatIds[std::size_t(xf)];
    auto it = m_byId.find(id);
    if (it == m_byId.end()) {
        QString code;
        if (const auto custom = m_customCodes.find(id); custom != m_customCodes.end())
            code = custom->second;
        else
            code = numfmt::BuiltinFormatCode(id, m_locale);
        it = m_byId
                 .emplace(id, code.isEmpty() ? numfmt::NumberFormat::general()
                                             : numfmt::NumberFormat::parse(code))
                 .first;
    }
    m_byXf[std::size_t(xf)] = &it->second;
    return it->second;
}

}  // namespace velista::xlsx
