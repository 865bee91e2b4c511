// SPDX-License-Identifier: MIT
#include "readers/xlsx/worksheet_parser.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cstring>

#include "base/limits.h"
#include "readers/xlsx/cell_formats.h"
#include "readers/xlsx/namespaces.h"
#include "readers/xlsx/shared_strings.h"
#include "workbook/xml/text_cache.h"
#include "workbook/xml/xml_parser.h"
#include "workbook/zip_archive.h"

namespace velista::xlsx {
namespace {

enum class CellType { Number, Shared, FormulaText, Inline, Boolean, Error, Date };
constexpr int kInlineKind = int(CellType::Date) + 1;  // a cell with <is>, of any type

CellType parseType(const char* t) {
    if (!t) return CellType::Number;
    const std::string_view type(t);
    if (type == "s") return CellType::Shared;
    if (type == "str") return CellType::FormulaText;
    if (type == "inlineStr") return CellType::Inline;
    if (type == "b") return CellType::Boolean;
    if (type == "e") return CellType::Error;
    if (type == "d") return CellType::Date;
    return CellType::Number;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool parseDouble(std::string_view text, double& value) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseInt(std::string_view text, std::int64_t& value) {
    // Row numbers, styles and string indexes come by the hundred thousand, nearly all of them
    // plain digits: those are read here, anything else as from_chars reads it.
    if (!text.empty() && text.size() <= 18) {
        std::int64_t plain = 0;
        std::size_t i = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            plain = plain * 10 + (text[i++] - '0');
        if (i == text.size()) {
            value = plain;
            return true;
        }
    }
    text = trimmed(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "AB12" → column 28, row 12; a reference without its row digits gives row 0.
bool parseReference(std::string_view ref, std::int64_t& column, std::int64_t& row) {
    column = 0;
    std::size_t i = 0;
    while (i < ref.size() &&
           ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        column = column * 26 + ((ref[i] | 0x20) - 'a' + 1);
        if (column > limits::kMaxColumns) return false;
        ++i;
    }
    if (column == 0) return false;
    row = 0;
    if (i == ref.size()) return true;
    return parseInt(ref.substr(i), row);
}

class WorksheetHandler : public xml::Handler {
public:
    WorksheetHandler(WorksheetContext& context, SheetCells& cells, QString file, QString part)
        : m_context(context), m_cells(cells), m_file(std::move(file)), m_part(std::move(part)) {}

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (!IsMainNs(name.ns)) return;
        const std::string_view local = name.local;
        if (m_inCell) {
            if (m_skip) return;
            if (local == "v") {
                // A cell with both shows its <is>, as spreadsheet programs do.
                if (m_hasInline) return;
                m_inValue = true;
                m_hasValue = true;
            } else if (local == "is") {
                m_value.clear();  // of a <v> before it
                m_inInline = true;
                m_hasInline = true;
            } else if (local == "rPh") {
                ++m_rphDepth;
            } else if (local == "t" && m_inInline && m_rphDepth == 0) {
                m_inValue = true;
            }
        } else if (local == "c" && m_inRow) {
            startCell(attributes);
        } else if (local == "row" && m_inSheetData) {
            startRow(attributes);
        } else if (local == "sheetData") {
            m_inSheetData = true;
        }
    }

    void endElement(const xml::Name& name) override {
        if (!IsMainNs(name.ns)) return;
        const std::string_view local = name.local;
        if (m_inCell) {
            if (local == "c") {
                if (!m_skip) endCell();
                m_inCell = false;
            } else if (local == "v" || local == "t") {
                m_inValue = false;
            } else if (local == "is") {
                m_inInline = false;
            } else if (local == "rPh") {
                --m_rphDepth;
            }
        } else if (local == "row") {
            m_inRow = false;
        } else if (local == "sheetData") {
            m_inSheetData = false;
        }
    }

    void characters(std::string_view text) override {
        if (!m_inValue) return;
        if (!m_value.append(text)) fail(xml::StringTooLongError(m_file, m_part));
    }

private:
    // `value` is the attribute or value at fault, as the part has it.
    void damaged(ReadFault fault, std::string_view value = {}) {
        fail(MakeReadError(ReadErrorCode::DamagedXml, m_file,
                           {.fault = fault,
                            .sheet = m_context.sheetName,
                            .part = m_part,
                            .line = parser() ? parser()->line() : 0,
                            .detail = QString::fromUtf8(value.data(), qsizetype(value.size()))}));
    }

    void startRow(const xml::Attributes& attributes) {
        m_inRow = true;
        m_column = 0;
        if (const char* r = attributes.value(xml::Ns::None, "r")) {
            std::int64_t row = 0;
            // A row numbered 0 is read as spreadsheet programs read it: its cells that name
            // their own row go there, the others are dropped, and a row after it without a
            // number is row 1.
            if (!parseInt(r, row) || row < 0 || row > limits::kMaxRows) {
                damaged(ReadFault::BadRowNumber, r);
                return;
            }
            m_row = row;
        } else {
            ++m_row;
        }
    }

    void startCell(const xml::Attributes& attributes) {
        m_inCell = true;
        std::int64_t row = m_row;
        std::int64_t column = m_column + 1;
        static constexpr std::string_view kNames[] = {"r", "t", "s"};
        const char* found[3];
        attributes.values(xml::Ns::None, kNames, found, 3);
        if (const char* r = found[0]) {
            std::int64_t refRow = 0;
            if (!parseReference(r, column, refRow) || refRow < 0 || refRow > limits::kMaxRows) {
                damaged(ReadFault::BadCellReference, r);
                return;
            }
            if (refRow > 0) row = refRow;
        }
        if (row == 0 && column <= limits::kMaxColumns) {
            m_skip = true;
            return;
        }
        if (row < 1 || column > limits::kMaxColumns) {
            damaged(ReadFault::CellOutsideSheet);
            return;
        }
        m_column = column;
        m_cellRow = int(row);
        m_cellColumn = int(column);
        // Cells the caller does not need are skipped whole: their texts are never built.
        m_skip = !m_cells.window().contains(m_cellRow, m_cellColumn);
        if (m_skip) return;
        m_type = parseType(found[1]);
        m_style = 0;
        if (const char* s = found[2]) {
            std::int64_t style = 0;
            if (parseInt(s, style) && style >= 0 && style < (1 << 30)) m_style = int(style);
        }
        m_value.clear();
        m_hasValue = false;
        m_hasInline = false;
        m_inValue = false;
        m_inInline = false;
        m_rphDepth = 0;
    }

    void endCell() {
        QString text;
        if ((m_context.pending || m_context.later) && !m_hasInline && m_hasValue &&
            m_type == CellType::Shared) {
            if (!deferShared(text)) return;
        } else if (m_hasInline || m_hasValue) {
            // An inline string renders as text whatever the cell's type says.
            const auto kind = std::uint8_t(m_hasInline ? kInlineKind : int(m_type));
            const auto [slot, cached] = m_shown.find(kind, std::uint32_t(m_style), m_value.view());
            if (cached) {
                text = slot->text;
            } else {
                if (m_hasInline)
                    text = shownText(DecodeXstring(m_value.view()));
                else if (!cellText(text))
                    return;
                if (slot)
                    xml::TextCache::store(*slot, kind, std::uint32_t(m_style), m_value.view(),
                                          text);
            }
        }
        if (!m_cells.put(m_cellRow, m_cellColumn, std::move(text))) {
            fail(
                MakeReadError(ReadErrorCode::TooManyCells, m_file, {.sheet = m_context.sheetName}));
        }
    }

    // The index is checked against the table once it is read; only its form is checked here.
    // True when the cell is put now, `text` marking its place until its own comes.
    bool deferShared(QString& text) {
        const std::string_view value = m_value.view();
        if (trimmed(value).empty()) return false;
        std::int64_t index = -1;
        if (!parseInt(value, index) || index < 0 || index > std::int64_t(UINT32_MAX)) {
            missingShared(value);
            return false;
        }
        PendingString cell{m_cellRow, m_cellColumn, m_style, std::uint32_t(index)};
        if (!m_context.later) {
            m_context.pending->push_back(cell);
            return false;
        }
        cell.slot = std::uint32_t(m_cells.cellCount());
        m_context.later->push_back(cell);
        text = QStringLiteral("?");
        return true;
    }

    void missingShared(std::string_view value) { damaged(ReadFault::SharedStringMissing, value); }

    QString shownText(const QString& text) {
        return m_context.formats.format(m_style).formatText(text, m_context.render);
    }

    // The displayed text of a cell with a <v>; false after failing the parse.
    bool cellText(QString& text) {
        const std::string_view value = m_value.view();
        switch (m_type) {
            case CellType::Number: {
                if (trimmed(value).empty()) return true;
                double number = 0;
                if (!parseDouble(value, number)) {
                    damaged(ReadFault::NumberNotNumber);
                    return false;
                }
                text = m_context.formats.format(m_style).format(number, m_context.render);
                return true;
            }
            case CellType::Shared: {
                // <v/>: some writers mark an empty cell so.
                if (trimmed(value).empty()) return true;
                std::int64_t index = -1;
                if (!parseInt(value, index) || index < 0 ||
                    std::uint64_t(index) >= m_context.strings.size()) {
                    missingShared(value);
                    return false;
                }
                text = shownText(m_context.strings.at(std::size_t(index)));
                return true;
            }
            case CellType::FormulaText:
            case CellType::Inline:
                text = shownText(DecodeXstring(value));
                return true;
            case CellType::Boolean: {
                const std::string_view v = trimmed(value);
                if (v.empty()) return true;
                text = numfmt::FormatBoolean(v == "1" || v == "true", m_context.render.locale);
                return true;
            }
            case CellType::Error:
                text = QString::fromUtf8(value.data(), qsizetype(value.size()));
                return true;
            case CellType::Date: {
                if (trimmed(value).empty()) return true;
                double serial = 0;
                if (!IsoToSerial(trimmed(value), m_context.render.date1904, serial)) {
                    damaged(ReadFault::DateNotDate);
                    return false;
                }
                text = m_context.formats.format(m_style).format(serial, m_context.render);
                return true;
            }
        }
        return true;
    }

    WorksheetContext& m_context;
    SheetCells& m_cells;
    QString m_file;
    QString m_part;

    bool m_inSheetData = false;
    bool m_inRow = false;
    bool m_inCell = false;
    bool m_skip = false;
    std::int64_t m_row = 0;     // current row, 1-based; 0 before the first
    std::int64_t m_column = 0;  // last cell's column in the current row
    int m_cellRow = 0;
    int m_cellColumn = 0;
    CellType m_type = CellType::Number;
    int m_style = 0;
    bool m_hasValue = false;
    bool m_hasInline = false;
    bool m_inValue = false;
    bool m_inInline = false;
    int m_rphDepth = 0;
    xml::BoundedText m_value;
    xml::TextCache m_shown;
};

}  // namespace

bool IsoToSerial(std::string_view text, bool date1904, double& serial) {
    const QString iso = QString::fromLatin1(text.data(), qsizetype(text.size()));
    QDate date;
    QTime time(0, 0);
    const qsizetype t = iso.indexOf(u'T');
    if (iso.contains(u'-') && t != 0) {
        date = QDate::fromString(t < 0 ? iso : iso.left(t), Qt::ISODate);
        if (!date.isValid()) return false;
        if (t > 0) {
            time = QTime::fromString(iso.mid(t + 1).remove(u'Z'), Qt::ISODateWithMs);
            if (!time.isValid()) return false;
        }
    } else {
        time = QTime::fromString(t == 0 ? iso.mid(1) : iso, Qt::ISODateWithMs);
        if (!time.isValid()) return false;
    }
    double days = 0;
    if (date.isValid()) {
        const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        days = double(epoch.daysTo(date));
        // The 1900 system counts a 29 February 1900 that never was; earlier dates sit one lower.
        if (!date1904 && date < QDate(1900, 3, 1) && days >= 1) days -= 1;
    }
    serial = days + double(time.msecsSinceStartOfDay()) / 86'400'000.0;
    return true;
}

Status ParseWorksheet(ZipArchive& zip, const std::string& part, WorksheetContext& context,
                      SheetCells& cells) {
    // A kept cell takes at least `<c><v>1</v></c>`.
    cells.reserve(zip.declaredSize(part) / 15);
    WorksheetHandler handler(context, cells, zip.fileName(), QString::fromStdString(part));
    return zip.parseXml(part, handler);
}

}  // namespace velista::xlsx
