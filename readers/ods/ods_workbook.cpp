// SPDX-License-Identifier: MIT
#include "readers/ods/ods_workbook.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "base/limits.h"
#include "readers/ods/data_styles.h"
#include "readers/ods/namespaces.h"
#include "workbook/numfmt/number_text_cache.h"
#include "workbook/xml/text_cache.h"
#include "workbook/xml/xml_parser.h"
#include "workbook/zip_archive.h"

namespace velista {
namespace {

using namespace velista::ods;

const std::string kContentPart = "content.xml";

std::int64_t repeatCount(const char* text) {
    if (!text) return 1;
    // A repeat past the grid reaches nothing a window can hold; capping it keeps the row and
    // column counters far from overflow.
    constexpr std::int64_t kPastTheGrid = std::int64_t(limits::kMaxRows) * 2;
    std::int64_t value = 1;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    if (error == std::errc::result_out_of_range) return kPastTheGrid;
    if (error != std::errc() || value < 1) return 1;
    return std::min(value, kPastTheGrid);
}

bool parseDouble(const char* text, double& value) {
    if (!text) return false;
    std::string_view s(text);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

// The date of an xsd:date or xsd:dateTime value: the year may be longer than four digits or
// negative, and writers drop leading zeros of the month and day (Gnumeric's null date
// 1904-1-1). QDate's ISO parser accepts none of these.
QDate parseIsoDate(std::string_view s) {
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parts[i]);
        if (error != std::errc() || end == s.data()) return {};
        s.remove_prefix(std::size_t(end - s.data()));
        if (i < 2) {
            if (s.empty() || s.front() != '-') return {};
            s.remove_prefix(1);
        }
    }
    if (!s.empty() && s.front() != 'T') return {};
    return QDate(negative ? -parts[0] : parts[0], parts[1], parts[2]);
}

// office:time-value, an ISO 8601 duration such as PT12H30M15.5S, as a fraction of days.
bool parseDuration(const char* text, double& days) {
    if (!text) return false;
    std::string_view s(text);
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.size() < 2 || s[0] != 'P') return false;
    s.remove_prefix(1);
    double total = 0;
    bool inTime = false;
    while (!s.empty()) {
        if (s.front() == 'T') {
            inTime = true;
            s.remove_prefix(1);
            continue;
        }
        double number = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number);
        if (error != std::errc() || end == s.data() + s.size()) return false;
        const char unit = *end;
        s.remove_prefix(std::size_t(end - s.data()) + 1);
        if (unit == 'D' && !inTime)
            total += number;
        else if (unit == 'H' && inTime)
            total += number / 24;
        else if (unit == 'M' && inTime)
            total += number / 1440;
        else if (unit == 'S' && inTime)
            total += number / 86400;
        else
            return false;
    }
    days = negative ? -total : total;
    return true;
}

// manifest:manifest, [ODF 1.2] Part 3, 4.
struct ManifestHandler : xml::Handler {
    bool encrypted = false;
    std::string rootType;

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (name.ns != kManifestNs) return;
        if (name.local == "encryption-data") {
            encrypted = true;
        } else if (name.local == "file-entry") {
            const char* path = attributes.value(kManifestNs, "full-path");
            const char* type = attributes.value(kManifestNs, "media-type");
            if (path && type && std::string_view(path) == "/") rootType = type;
        }
    }
    void endElement(const xml::Name&) override {}
};

// office:document-styles (styles.xml): its data and cell styles.
struct StylesHandler : xml::Handler {
    DataStyles& styles;
    QString file;
    QString part;

    StylesHandler(DataStyles& s, QString f, QString p)
        : styles(s), file(std::move(f)), part(std::move(p)) {}
    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        styles.startElement(name, attributes);
    }
    void endElement(const xml::Name& name) override { styles.endElement(name); }
    void characters(std::string_view text) override {
        if (!styles.characters(text)) fail(xml::StringTooLongError(file, part));
    }
};

// office:document-content, [ODF 1.2] Part 1, 3.1.3.2 and 9.1, in one pass: its automatic
// styles, the null date, and the rows, cells and texts of every table. content.xml holds all
// tables, so reading it once for all of them costs less than once for each.
class ContentHandler : public StylesHandler {
public:
    // `declaredBytes`: the size content.xml declares, which bounds the room made for cells.
    ContentHandler(DataStyles& styles, QString file, CellWindow window, std::int64_t declaredBytes)
        : StylesHandler(styles, std::move(file), QStringLiteral("content.xml")),
          m_window(window),
          m_roomLeft(std::max<std::int64_t>(declaredBytes, 0) / kMinCellBytes) {
        m_render.locale = QLocale();
        m_render.nullDate = m_nullDate;
    }

    QStringList names;
    std::vector<SheetCells> tables;

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (m_cell.open) {
            startInCell(name, attributes);
            return;
        }
        if (m_table.depth > 0) {
            if (name.ns == kTableNs) {
                if (name.local == "table") {
                    ++m_table.depth;
                } else if (m_table.depth == 1 && name.local == "table-row") {
                    startRow(attributes);
                } else if (m_table.depth == 1 && m_row.open &&
                           (name.local == "table-cell" || name.local == "covered-table-cell")) {
                    startCell(name.local == "table-cell", attributes);
                } else if (m_table.depth == 1 && name.local == "table-column") {
                    startColumn(attributes);
                }
            }
            return;
        }
        if (m_automaticDepth > 0) {
            ++m_automaticDepth;
            styles.startElement(name, attributes);
            return;
        }
        if (name.is(kOfficeNs, "automatic-styles")) {
            m_automaticDepth = 1;
        } else if (name.is(kOfficeNs, "spreadsheet")) {
            m_inSpreadsheet = true;
        } else if (m_inSpreadsheet && name.is(kTableNs, "table")) {
            startTable(attributes);
        } else if (m_inSpreadsheet && name.is(kTableNs, "null-date")) {
            if (const char* d = attributes.value(kTableNs, "date-value")) {
                const QDate date = parseIsoDate(d);
                if (date.isValid()) m_nullDate = date;
                m_render.nullDate = m_nullDate;
            }
        }
    }

    void endElement(const xml::Name& name) override {
        if (m_cell.open) {
            endInCell(name);
            return;
        }
        if (m_table.depth > 0) {
            if (name.ns != kTableNs) return;
            if (name.local == "table") {
                if (--m_table.depth == 0) m_table.cells->finish();
            } else if (m_table.depth == 1 && name.local == "table-row") {
                endRow();
            }
            return;
        }
        if (m_automaticDepth > 0) {
            if (--m_automaticDepth > 0) styles.endElement(name);
            return;
        }
        if (name.is(kOfficeNs, "spreadsheet")) m_inSpreadsheet = false;
    }

    void characters(std::string_view text) override {
        if (m_cell.open) {
            if (m_cell.keep && m_cell.paragraphDepth > 0 && m_cell.ignoreDepth == 0) append(text);
        } else if (m_automaticDepth > 0) {
            StylesHandler::characters(text);
        }
    }

private:
    void startTable(const xml::Attributes& attributes) {
        if (names.size() >= limits::kMaxSheets) {
            fail(MakeReadError(ReadErrorCode::TooManyEntries, file,
                               {.fault = ReadFault::TooManySheets, .limit = limits::kMaxSheets}));
            return;
        }
        const char* tableName = attributes.value(kTableNs, "name");
        names << (tableName ? QString::fromUtf8(tableName) : QString());
        tables.emplace_back(m_window);
        // A table nobody reads is still parsed, so that a damaged one fails the load, but none
        // of its cells is kept: a log sheet beside the lists costs time, not memory.
        m_table = {
            .depth = 1, .cells = &tables.back(), .wanted = m_window.containsSheet(names.back())};
    }

    // `what` holds the fault and the value at fault; the rest is where.
    void damaged(ReadFacts what) {
        what.sheet = names.value(names.size() - 1);
        what.part = part;
        what.line = parser() ? parser()->line() : 0;
        fail(MakeReadError(ReadErrorCode::DamagedXml, file, std::move(what)));
    }

    void append(std::string_view text) {
        if (!m_text.append(text)) fail(xml::StringTooLongError(file, part));
    }

    void startColumn(const xml::Attributes& attributes) {
        const std::int64_t count =
            repeatCount(attributes.value(kTableNs, "number-columns-repeated"));
        const char* style = attributes.value(kTableNs, "default-cell-style-name");
        if (style && m_table.columnStart <= limits::kMaxColumns)
            m_table.columnStyles.push_back(
                ColumnStyle{m_table.columnStart + 1, m_table.columnStart + count, style});
        m_table.columnStart += count;
    }

    void startRow(const xml::Attributes& attributes) {
        const char* style = attributes.value(kTableNs, "default-cell-style-name");
        m_row = {.open = true,
                 .repeat = repeatCount(attributes.value(kTableNs, "number-rows-repeated")),
                 .style = style ? style : ""};
        m_rowCells.clear();
    }

    void endRow() {
        m_row.open = false;
        const std::int64_t first = m_table.rowsBefore + 1;
        const std::int64_t last =
            std::min<std::int64_t>(m_table.rowsBefore + m_row.repeat, m_window.lastRow);
        for (std::int64_t r = first; r <= last && !m_rowCells.empty(); ++r) {
            if (!m_table.roomMade && m_table.cells->cellCount() >= kRoomAfterCells) makeRoom();
            for (auto& [column, text] : m_rowCells) {
                // The last repeat takes the texts, which the next row clears anyway.
                if (++m_keptCells > limits::kMaxCellsPerWorkbook ||
                    !m_table.cells->put(int(r), column, r == last ? std::move(text) : text)) {
                    fail(MakeReadError(ReadErrorCode::TooManyCells, file,
                                       {.sheet = names.value(names.size() - 1)}));
                    return;
                }
            }
        }
        m_table.rowsBefore += m_row.repeat;
    }

    // A table that has grown large gets room for as many cells as the part could still hold,
    // so it does not double its way up, copying its cells at each step. The room is at most
    // kRoomFactor times the cells the table holds, and for all tables together within what the
    // part's declared size could hold; finish() gives back what a table does not use.
    void makeRoom() {
        m_table.roomMade = true;
        const std::int64_t room = std::min(
            {m_roomLeft, limits::kMaxCellsPerSheet, kRoomFactor * m_table.cells->cellCount()});
        if (room <= kRoomAfterCells) return;
        m_table.cells->reserve(room);
        m_roomLeft -= room;
    }

    void startCell(bool ordinary, const xml::Attributes& attributes) {
        // A cell's attributes in one walk: cells come by the hundred thousand.
        enum { Repeated, ValueType, StyleName, Formula, Value, Count };
        static constexpr xml::Name kNames[] = {{kTableNs, "number-columns-repeated"},
                                               {kOfficeNs, "value-type"},
                                               {kTableNs, "style-name"},
                                               {kTableNs, "formula"},
                                               {kOfficeNs, "value"},
                                               {kOfficeNs, "string-value"},
                                               {kOfficeNs, "boolean-value"},
                                               {kOfficeNs, "date-value"},
                                               {kOfficeNs, "time-value"}};
        const char* found[std::size(kNames)];
        attributes.values(kNames, found, std::size(kNames));
        m_cell = {.open = true,
                  .depth = 1,
                  .first = m_row.columns + 1,
                  .repeat = repeatCount(found[Repeated])};
        m_row.columns += m_cell.repeat;
        const std::int64_t row = m_table.rowsBefore + 1;
        // Only cells the caller needs are read: a repeat is kept only where it meets the window.
        m_cell.keep = ordinary && m_table.wanted && row <= m_window.lastRow &&
                      m_cell.first <= m_window.lastColumn && m_row.columns >= m_window.firstColumn;
        if (!m_cell.keep) return;
        m_text.clear();
        const char* type = found[ValueType];
        m_valueType = type ? type : "";
        if (m_valueType.empty()) return;
        const char* style = found[StyleName];
        m_style = style ? style : !m_row.style.empty() ? m_row.style : columnStyle(m_cell.first);
        m_cell.formula = found[Formula] != nullptr;
        // LibreOffice marks a formula whose result is an error so, the error's text in the
        // paragraph beside a value of 0.
        const char* calculated =
            m_cell.formula ? attributes.value(xml::Ns::Other, "value-type") : nullptr;
        m_cell.errorResult = calculated && std::string_view(calculated) == "error";
        const char* value = nullptr;
        if (m_valueType == "string")
            value = found[Value + 1];
        else if (m_valueType == "boolean")
            value = found[Value + 2];
        else if (m_valueType == "date")
            value = found[Value + 3];
        else if (m_valueType == "time")
            value = found[Value + 4];
        else
            value = found[Value];
        m_cell.hasValue = value != nullptr;
        m_value = value ? value : "";
    }

    std::string columnStyle(std::int64_t column) const {
        for (const ColumnStyle& c : m_table.columnStyles) {
            if (column >= c.first && column <= c.last) return c.style;
        }
        return {};
    }

    // The value rendered through the cell's data style, as a spreadsheet shows it when it
    // opens the file. False when the value or its style cannot be rendered, with `problem` set
    // for a value that does not read; the writer's stored text stands in then.
    bool valueText(QString& text, ReadFacts& problem) {
        const std::string& type = m_valueType;
        const char* v = m_cell.hasValue ? m_value.c_str() : nullptr;
        if (type == "boolean") {
            if (!v) return false;
            text = numfmt::FormatBoolean(std::string_view(v) == "true", m_render.locale);
            return true;
        }
        double value = 0;
        if (type == "date") {
            if (!v) return false;
            const QString iso = QString::fromLatin1(v);
            const QDate date = parseIsoDate(v);
            QTime time(0, 0);
            if (const qsizetype t = iso.indexOf(u'T'); t >= 0)
                time = QTime::fromString(iso.mid(t + 1).remove(u'Z'), Qt::ISODateWithMs);
            if (!date.isValid() || !time.isValid()) {
                problem = {.fault = ReadFault::BadDateValue, .detail = iso};
                return false;
            }
            value = double(m_nullDate.daysTo(date)) +
                    double(time.msecsSinceStartOfDay()) / 86'400'000.0;
        } else if (type == "time") {
            if (!parseDuration(v, value)) {
                problem = {.fault = ReadFault::BadTimeValue};
                return false;
            }
        } else if (type == "float" || type == "percentage" || type == "currency") {
            if (!v) return false;
            if (!parseDouble(v, value)) {
                problem = {.fault = ReadFault::BadNumberValue, .detail = QString::fromUtf8(v)};
                return false;
            }
        } else {
            return false;
        }
        if (styles.isBoolean(m_style)) {
            text = numfmt::FormatBoolean(value != 0, m_render.locale);
            return true;
        }
        std::uint32_t formatKey = 0;
        const numfmt::NumberFormat* format = styles.format(m_style, formatKey);
        if (!format) return false;
        // A formula whose result is a truth value is stored as the number 1 or 0 with the
        // stored text TRUE or FALSE: only that text tells the type.
        if (m_cell.formula && format->isGeneral() && (value == 0 || value == 1) &&
            isBooleanWord(storedText())) {
            text = numfmt::FormatBoolean(value != 0, m_render.locale);
            return true;
        }
        text = m_numberTexts.text(formatKey, *format, value, m_render);
        return true;
    }

    static bool isBooleanWord(const QString& text) {
        static const QStringList kWords = {QStringLiteral("TRUE"), QStringLiteral("FALSE"),
                                           QStringLiteral("ИСТИНА"), QStringLiteral("ЛОЖЬ")};
        return kWords.contains(text, Qt::CaseInsensitive);
    }

    // The paragraphs the writer stored, joined by line breaks.
    QString storedText() {
        if (m_cell.paragraphs == 0) return {};
        const auto [slot, cached] = m_shown.find(0, 0, m_text.view());
        if (cached) return slot->text;
        QString text = QString::fromUtf8(m_text.bytes());
        if (slot) xml::TextCache::store(*slot, 0, 0, m_text.view(), text);
        return text;
    }

    void startInCell(const xml::Name& name, const xml::Attributes& attributes) {
        ++m_cell.depth;
        if (!m_cell.keep) return;
        if (m_cell.ignoreDepth > 0 || name.is(kOfficeNs, "annotation") || name.ns == kDrawNs) {
            ++m_cell.ignoreDepth;
            return;
        }
        if (name.ns != kTextNs) return;
        if (name.local == "p" || name.local == "h") {
            if (m_cell.paragraphDepth == 0 && m_cell.paragraphs++ > 0) append("\n");
            ++m_cell.paragraphDepth;
        } else if (m_cell.paragraphDepth > 0) {
            if (name.local == "s") {
                const std::int64_t count = repeatCount(attributes.value(kTextNs, "c"));
                if (count > limits::kMaxStringChars) {
                    fail(xml::StringTooLongError(file, part));
                    return;
                }
                append(std::string(std::size_t(count), ' '));
            } else if (name.local == "tab") {
                append("\t");
            } else if (name.local == "line-break") {
                append("\n");
            } else if (name.local == "note") {
                ++m_cell.ignoreDepth;
            }
        }
    }

    void endInCell(const xml::Name& name) {
        if (--m_cell.depth == 0) {
            m_cell.open = false;
            if (m_cell.keep) endCell();
            return;
        }
        if (!m_cell.keep) return;
        if (m_cell.ignoreDepth > 0) {
            --m_cell.ignoreDepth;
            return;
        }
        if (name.ns == kTextNs && (name.local == "p" || name.local == "h")) --m_cell.paragraphDepth;
    }

    // The error a formula cell shows: its stored text, when the cell is marked as an error or,
    // unmarked, its value is 0 and the text one of the errors spreadsheet programs show.
    bool errorResult(QString& text) {
        if (!m_cell.formula || (!m_cell.errorResult && m_value != "0")) return false;
        static const QStringList kErrors = {QStringLiteral("#NULL!"),  QStringLiteral("#DIV/0!"),
                                            QStringLiteral("#VALUE!"), QStringLiteral("#REF!"),
                                            QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
                                            QStringLiteral("#N/A")};
        QString stored = storedText();
        if (!m_cell.errorResult && !kErrors.contains(stored) && !stored.startsWith(u"Err:"))
            return false;
        text = std::move(stored);
        return !text.isEmpty();
    }

    void endCell() {
        QString text;
        if (m_valueType.empty() || m_valueType == "string") {
            // A text is the paragraphs themselves; office:string-value where there are none.
            // Under a text style with literals the paragraphs may already show them: the
            // value, where there is one, is what the style renders.
            const numfmt::NumberFormat* format =
                m_valueType.empty() || m_style.empty() ? nullptr : styles.format(m_style);
            if (format && format->hasTextSection()) {
                text = format->formatText(
                    m_cell.hasValue ? QString::fromUtf8(m_value.c_str()) : storedText(), m_render);
            } else {
                text = m_cell.paragraphs > 0 ? storedText()
                       : m_cell.hasValue     ? QString::fromUtf8(m_value.c_str())
                                             : QString();
            }
        } else if (!errorResult(text)) {
            ReadFacts problem;
            if (!valueText(text, problem)) {
                // A value we cannot read matters only where no text was stored instead.
                if (m_cell.paragraphs == 0 && problem.fault != ReadFault::None) {
                    damaged(problem);
                    return;
                }
                text = storedText();
            }
        }
        if (text.isEmpty()) return;
        const std::int64_t first = std::max<std::int64_t>(m_cell.first, m_window.firstColumn);
        const std::int64_t last = std::min<std::int64_t>(m_row.columns, m_window.lastColumn);
        for (std::int64_t c = first; c <= last; ++c) m_rowCells.emplace_back(int(c), text);
    }

    struct ColumnStyle {
        std::int64_t first;
        std::int64_t last;
        std::string style;
    };
    // Each state is made afresh where its element starts; the braces spare the members left out
    // of those initializers a warning.
    struct TableState {
        int depth = 0;  // inside a table, counting tables nested in it
        SheetCells* cells = nullptr;
        bool wanted = true;
        bool roomMade = false;
        std::int64_t rowsBefore = 0;  // rows before the current one
        std::int64_t columnStart = 0;
        std::vector<ColumnStyle> columnStyles{};
    };
    struct RowState {
        bool open = false;
        std::int64_t repeat = 1;
        std::string style{};       // the row's default cell style
        std::int64_t columns = 0;  // columns up to and including the current cell
    };
    struct CellState {
        bool open = false;
        bool keep = false;
        int depth = 0;
        std::int64_t first = 0;
        std::int64_t repeat = 1;
        int paragraphs = 0;
        int paragraphDepth = 0;
        int ignoreDepth = 0;
        bool hasValue = false;
        bool formula = false;
        bool errorResult = false;  // a formula LibreOffice marks as giving an error
    };

    CellWindow m_window;
    numfmt::RenderContext m_render;
    QDate m_nullDate{1899, 12, 30};
    int m_automaticDepth = 0;
    bool m_inSpreadsheet = false;
    std::int64_t m_keptCells = 0;  // of all tables together
    // A kept cell takes at least `<t:table-cell><t:p>1</t:p></t:table-cell>` but for repeats,
    // which only make a table outgrow its room.
    static constexpr std::int64_t kMinCellBytes = 32;
    // Tables smaller than this (the regions, a header) grow as they come.
    static constexpr std::int64_t kRoomAfterCells = 16'384;
    static constexpr std::int64_t kRoomFactor = 16;
    std::int64_t m_roomLeft;  // cells the part's declared size leaves room for
    xml::TextCache m_shown;   // paragraph texts by their bytes
    // Rendered values; the formats stay where DataStyles keeps them, the context is set once
    // the null date is read, before the first table.
    numfmt::NumberTextCache m_numberTexts;

    TableState m_table;
    RowState m_row;
    CellState m_cell;
    // The kept cell's paragraphs and attributes, and the row's kept texts: beside the states,
    // so that their room is reused from cell to cell and row to row, since cells come by the
    // hundred thousand. A kept cell sets what it reads of them as it starts.
    xml::BoundedText m_text;
    std::string m_valueType;
    std::string m_style;
    std::string m_value;  // the attribute holding the value of m_valueType
    std::vector<std::pair<int, QString>> m_rowCells;
};

class OdsWorkbook : public Workbook {
public:
    OdsWorkbook(std::unique_ptr<ZipArchive> zip, CellWindow window)
        : Workbook(zip->fileName(), window), m_zip(std::move(zip)) {}

    Status open(bool typeKnown) {
        if (const auto manifest = m_zip->find("META-INF/manifest.xml")) {
            ManifestHandler handler;
            if (Status s = m_zip->parseXml(*manifest, handler); !s) return s;
            if (handler.encrypted)
                return MakeReadError(ReadErrorCode::PasswordProtected, fileName());
            if (!typeKnown && handler.rootType != "application/vnd.oasis.opendocument.spreadsheet")
                return MakeReadError(ReadErrorCode::UnknownFormat, fileName());
        }
        if (const auto styles = m_zip->find("styles.xml")) {
            StylesHandler handler(m_styles, fileName(), QStringLiteral("styles.xml"));
            if (Status s = m_zip->parseXml(*styles, handler); !s) return s;
        }
        if (!m_zip->find(kContentPart))
            return MakeReadError(ReadErrorCode::MissingPart, fileName(),
                                 {.part = QStringLiteral("content.xml")});
        ContentHandler content(m_styles, fileName(), window(), m_zip->declaredSize(kContentPart));
        if (Status s = m_zip->parseXml(kContentPart, content); !s) return s;
        m_names = std::move(content.names);
        m_tables = std::move(content.tables);
        return Ok();
    }

    QStringList sheetNames() const override { return m_names; }

protected:
    // Every table was read with content.xml at open; a sheet is handed over once.
    Result<SheetCells> parseSheet(int index) override {
        return std::move(m_tables[std::size_t(index)]);
    }

private:
    std::unique_ptr<ZipArchive> m_zip;
    DataStyles m_styles;
    QStringList m_names;
    std::vector<SheetCells> m_tables;
};

}  // namespace

Result<std::unique_ptr<Workbook>> OpenOdsWorkbook(std::unique_ptr<ZipArchive> zip,
                                                  CellWindow window) {
    const bool typeKnown = zip->find("mimetype").has_value();
    auto workbook = std::make_unique<OdsWorkbook>(std::move(zip), window);
    if (Status s = workbook->open(typeKnown); !s) return s.error();
    return std::unique_ptr<Workbook>(std::move(workbook));
}

}  // namespace velista
