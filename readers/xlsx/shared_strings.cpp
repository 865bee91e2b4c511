// SPDX-License-Identifier: MIT
#include "readers/xlsx/shared_strings.h"

#include <algorithm>

#include "base/limits.h"
#include "readers/xlsx/namespaces.h"
#include "workbook/xml/xml_parser.h"
#include "workbook/zip_archive.h"

namespace velista::xlsx {

namespace {
// Stops the parse of a table once the strings wanted are all read; not an error.
const ReadError kAllFound{0, {}};
// The most room taken ahead for the text of a table.
constexpr std::int64_t kMaxRoomBytes = 8 << 20;
}  // namespace

// sst > si > (t | r > t | rPh > t), [ECMA-376] Part 1, 18.4.
struct SharedStrings::Parser : xml::Handler {
    SharedStrings& table;
    QString file;
    QString part;
    const std::vector<std::uint32_t>* wanted;
    std::size_t nextWanted = 0;  // the first of `wanted` not yet reached
    int rphDepth = 0;            // inside a phonetic run
    bool inItem = false;
    bool inText = false;
    bool keep = true;
    std::int64_t units = 0;

    Parser(SharedStrings& t, QString f, QString p, const std::vector<std::uint32_t>* w)
        : table(t), file(std::move(f)), part(std::move(p)), wanted(w) {}

    void startElement(const xml::Name& name, const xml::Attributes&) override {
        if (!IsMainNs(name.ns)) return;
        if (name.local == "si") {
            if (std::int64_t(table.m_count) >= limits::kMaxSharedStrings) {
                fail(MakeReadError(ReadErrorCode::TooManyEntries, file,
                                   {.fault = ReadFault::TooManySharedStringsInPart,
                                    .part = part,
                                    .limit = limits::kMaxSharedStrings}));
                return;
            }
            inItem = true;
            units = 0;
            keep = !wanted || (nextWanted < wanted->size() &&
                               (*wanted)[nextWanted] == std::uint32_t(table.m_count));
        } else if (name.local == "rPh") {
            ++rphDepth;
        } else if (name.local == "t" && inItem && rphDepth == 0) {
            inText = true;
        }
    }
    void endElement(const xml::Name& name) override {
        if (!IsMainNs(name.ns)) return;
        if (name.local == "si") {
            inItem = false;
            if (keep) {
                table.m_ends.push_back(std::uint32_t(table.m_bytes.size()));
                if (wanted) {
                    table.m_kept.push_back(std::uint32_t(table.m_count));
                    ++nextWanted;
                }
            }
            ++table.m_count;
            // Every string wanted is kept: the rest of the table is not read.
            if (wanted && nextWanted == wanted->size()) fail(kAllFound);
        } else if (name.local == "rPh") {
            --rphDepth;
        } else if (name.local == "t") {
            inText = false;
        }
    }
    void characters(std::string_view text) override {
        if (!inText) return;
        units += xml::Utf16Units(text);
        if (units > limits::kMaxStringChars) {
            fail(xml::StringTooLongError(file, part));
            return;
        }
        if (keep) table.m_bytes.append(text);
    }
};

Status SharedStrings::load(ZipArchive& zip, const std::string& part,
                           const std::vector<std::uint32_t>* wanted) {
    m_bytes.clear();
    m_ends.clear();
    m_kept.clear();
    m_count = 0;
    // A table kept whole holds less text than its part: room for that much is taken once,
    // where growing would copy the text a few times over beside what else is being read.
    if (!wanted) m_bytes.reserve(std::size_t(std::min(zip.declaredSize(part), kMaxRoomBytes)));
    Parser parser(*this, zip.fileName(), QString::fromStdString(part), wanted);
    Status status = zip.parseXml(part, parser);
    if (!status && status.error().number == kAllFound.number) return Ok();
    return status;
}

QString SharedStrings::at(std::size_t index) const {
    std::size_t k = index;
    if (!m_kept.empty() || m_ends.size() != m_count) {
        const auto it = std::lower_bound(m_kept.begin(), m_kept.end(), std::uint32_t(index));
        if (it == m_kept.end() || *it != index) return {};
        k = std::size_t(it - m_kept.begin());
    }
    const std::size_t begin = k == 0 ? 0 : m_ends[k - 1];
    return DecodeXstring(std::string_view(m_bytes).substr(begin, m_ends[k] - begin));
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

QString DecodeXstring(std::string_view utf8) {
    if (utf8.find("_x") == std::string_view::npos)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QString out;
    out.reserve(qsizetype(utf8.size()));
    std::size_t plain = 0;
    std::size_t i = 0;
    while ((i = utf8.find("_x", i)) != std::string_view::npos) {
        if (i + 7 <= utf8.size() && utf8[i + 6] == '_') {
            int code = 0;
            bool hex = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int h = hexValue(utf8[k]);
                if (h < 0) hex = false;
                code = code * 16 + h;
            }
            if (hex) {
                out += QString::fromUtf8(utf8.data() + plain, qsizetype(i - plain));
                out += QChar(char16_t(code));
                i += 7;
                plain = i;
                continue;
            }
        }
        i += 2;
    }
    out += QString::fromUtf8(utf8.data() + plain, qsizetype(utf8.size() - plain));
    return out;
}

}  // namespace velista::xlsx
