// SPDX-License-Identifier: MIT
#include "readers/xlsx/xlsx_workbook.h"

#include <QLocale>
#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "base/limits.h"
#include "readers/xlsx/cell_formats.h"
#include "readers/xlsx/namespaces.h"
#include "readers/xlsx/package.h"
#include "readers/xlsx/shared_strings.h"
#include "readers/xlsx/worksheet_parser.h"
#include "workbook/xml/xml_parser.h"
#include "workbook/zip_archive.h"

namespace velista {
namespace {

using xlsx::IsMainNs;

struct SheetEntry {
    QString name;
    std::string relationId;
};

// workbook > workbookPr, workbook > sheets > sheet, [ECMA-376] Part 1, 18.2.
struct WorkbookHandler : xml::Handler {
    QString file;
    QString part;
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
    bool inSheets = false;

    WorkbookHandler(QString f, QString p) : file(std::move(f)), part(std::move(p)) {}

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (!IsMainNs(name.ns)) return;
        if (name.local == "workbookPr") {
            if (const char* v = attributes.value(xml::Ns::None, "date1904"))
                date1904 = std::string_view(v) == "1" || std::string_view(v) == "true";
        } else if (name.local == "sheets") {
            inSheets = true;
        } else if (name.local == "sheet" && inSheets) {
            if (int(sheets.size()) >= limits::kMaxSheets) {
                fail(MakeReadError(
                    ReadErrorCode::TooManyEntries, file,
                    {.fault = ReadFault::TooManySheets, .limit = limits::kMaxSheets}));
                return;
            }
            const char* sheetName = attributes.value(xml::Ns::None, "name");
            const char* id = nullptr;
            for (const xml::Ns ns : {xlsx::kRelNs, xlsx::kRelStrictNs}) {
                if (!id) id = attributes.value(ns, "id");
            }
            if (!sheetName || !id) {
                fail(MakeReadError(ReadErrorCode::DamagedXml, file,
                                   {.fault = ReadFault::SheetEntryIncomplete, .part = part}));
                return;
            }
            sheets.push_back(SheetEntry{QString::fromUtf8(sheetName), id});
        }
    }
    void endElement(const xml::Name& name) override {
        if (IsMainNs(name.ns) && name.local == "sheets") inSheets = false;
    }
};

class XlsxWorkbook : public Workbook {
public:
    XlsxWorkbook(std::unique_ptr<ZipArchive> zip, CellWindow window)
        : Workbook(zip->fileName(), window), m_zip(std::move(zip)), m_formats(QLocale()) {}

    // `workbookPart` is the main part, as the package relationships name it.
    Status open(const std::string& workbookPart) {
        const auto entry = xlsx::FindPart(*m_zip, workbookPart);
        if (!entry) {
            return MakeReadError(ReadErrorCode::MissingPart, fileName(),
                                 {.part = QString::fromStdString(workbookPart)});
        }
        WorkbookHandler workbook(fileName(), QString::fromStdString(workbookPart));
        if (Status s = m_zip->parseXml(*entry, workbook); !s) return s;
        m_date1904 = workbook.date1904;

        if (!xlsx::FindPart(*m_zip, xlsx::RelationshipsPartOf(workbookPart))) {
            return MakeReadError(
                ReadErrorCode::MissingPart, fileName(),
                {.part = QString::fromStdString(xlsx::RelationshipsPartOf(workbookPart))});
        }
        Result<std::vector<xlsx::Relationship>> rels =
            xlsx::ReadRelationships(*m_zip, workbookPart);
        if (!rels) return rels.error();
        std::map<std::string_view, const xlsx::Relationship*> byId;
        for (const xlsx::Relationship& rel : rels.value()) {
            byId.emplace(rel.id, &rel);  // the first of an id counts
            if (m_sharedStringsPart.empty() && xlsx::IsRelationshipType(rel.type, "sharedStrings"))
                m_sharedStringsPart = rel.target;
            if (m_stylesPart.empty() && xlsx::IsRelationshipType(rel.type, "styles"))
                m_stylesPart = rel.target;
        }
        for (const SheetEntry& entry : workbook.sheets) {
            const auto rel = byId.find(entry.relationId);
            if (rel == byId.end()) {
                return MakeReadError(
                    ReadErrorCode::MissingPart, fileName(),
                    {.fault = ReadFault::SheetWithoutRelationship, .sheet = entry.name});
            }
            m_names.push_back(entry.name);
            m_parts.push_back(rel->second->target);
        }
        return Ok();
    }

    QStringList sheetNames() const override { return m_names; }

protected:
    Result<SheetCells> parseSheet(int index) override {
        if (!m_sharedLoaded && !m_sideBySideTried) {
            m_sideBySideTried = true;
            if (const std::optional<Status> read = readSideBySide(index); read && !*read)
                return read->error();
        }
        if (const auto it = m_readAhead.find(index); it != m_readAhead.end()) {
            Result<SheetCells> cells = std::move(it->second);
            m_readAhead.erase(it);
            return cells;
        }
        if (Status s = loadShared(); !s) return s.error();
        return parseNow(index);
    }

private:
    // The sheet read here and now, the shared strings and styles loaded.
    Result<SheetCells> parseNow(int index) {
        const auto part = xlsx::FindPart(*m_zip, m_parts[std::size_t(index)]);
        if (!part) {
            return MakeReadError(ReadErrorCode::MissingPart, fileName(),
                                 {.fault = ReadFault::SheetPartMissing,
                                  .sheet = m_names[index],
                                  .part = QString::fromStdString(m_parts[std::size_t(index)])});
        }
        SheetCells cells(window());
        std::vector<xlsx::PendingString> pending;
        xlsx::WorksheetContext context{m_strings, m_formats,
                                       numfmt::RenderContext{QLocale(), m_date1904}, m_names[index],
                                       m_selectiveStrings ? &pending : nullptr};
        if (Status s = xlsx::ParseWorksheet(*m_zip, *part, context, cells); !s) return s.error();
        if (Status s = putPending(pending, context, *part, cells); !s) return s.error();
        cells.finish();
        return cells;
    }

    // A table that declares more is read for each sheet, keeping the strings that sheet refers
    // to; a smaller one is kept whole, read once for every sheet.
    static constexpr std::int64_t kMaxWholeSharedStringsBytes = 8 << 20;

    // The shared-string cells of a sheet just read, their strings taken from the table read
    // for them alone.
    Status putPending(std::vector<xlsx::PendingString>& pending, xlsx::WorksheetContext& context,
                      const std::string& sheetPart, SheetCells& cells) {
        if (pending.empty()) return Ok();
        std::vector<std::uint32_t> wanted;
        wanted.reserve(pending.size());
        for (const xlsx::PendingString& p : pending) wanted.push_back(p.index);
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (Status s = m_strings.load(*m_zip, m_sharedStrings, &wanted); !s) return s;
        for (const xlsx::PendingString& p : pending) {
            if (p.index >= m_strings.size()) {
                return MakeReadError(ReadErrorCode::DamagedXml, fileName(),
                                     {.fault = ReadFault::SharedStringMissing,
                                      .sheet = context.sheetName,
                                      .part = QString::fromStdString(sheetPart),
                                      .found = qint64(p.index)});
            }
            const QString text =
                m_formats.format(p.style).formatText(m_strings.at(p.index), context.render);
            if (!cells.put(p.row, p.column, text))
                return MakeReadError(ReadErrorCode::TooManyCells, fileName(),
                                     {.sheet = context.sheetName});
        }
        return Ok();
    }

    // The shared strings and the style sheet, read once, when the first sheet is.
    Status loadShared() {
        if (m_sharedLoaded) return Ok();
        if (!m_sharedStringsPart.empty()) {
            const auto part = xlsx::FindPart(*m_zip, m_sharedStringsPart);
            if (!part) {
                return MakeReadError(ReadErrorCode::MissingPart, fileName(),
                                     {.part = QString::fromStdString(m_sharedStringsPart)});
            }
            m_sharedStrings = *part;
            m_selectiveStrings = selective(*part);
            if (!m_selectiveStrings) {
                if (Status s = m_strings.load(*m_zip, *part); !s) return s;
            }
        }
        if (!m_stylesPart.empty()) {
            if (const auto part = xlsx::FindPart(*m_zip, m_stylesPart)) {
                if (Status s = m_formats.load(*m_zip, *part); !s) return s;
            }
        }
        m_sharedLoaded = true;
        return Ok();
    }

    // Parts that declare this much are read on a thread of their own beside the largest, read
    // here. A thread costs some 50 µs to start, a reader of the archive and fresh memory of its
    // own, and the cells it leaves for the table are filled after both: below about 1 MiB of
    // shared strings and sheet the two ways take about the same time.
    static constexpr std::int64_t kMinThreadBytes = 1 << 20;

    // One part of a read side by side: the shared strings (sheet -1) or a sheet.
    struct AheadPart {
        int sheet = -1;
        std::string entry;
        std::int64_t size = 0;    // what it inflates to when read without fault
        std::int64_t before = 0;  // the archive's inflated bytes before it, read in order
        bool onThread = false;
    };
    struct AheadResult {
        Status status = Ok();
        std::int64_t inflatedAfter = 0;
        xlsx::SharedStrings strings;  // of the shared strings
        std::optional<SheetCells> cells;
        std::vector<xlsx::PendingString> later;  // the sheet's cells left for the table
        bool filledLater = false;                // read before the table was in
    };

    // The parts of the first sheets read and what they need, as a read in order would meet
    // them: the shared strings, the styles, then the window's sheets. nullopt when they are not
    // worth threads or cannot be read out of order exactly.
    std::optional<std::vector<AheadPart>> sideBySideParts(int firstIndex) {
        std::vector<int> sheets;
        for (const QString& name : window().sheets) {
            const int index = sheetIndex(name);
            if (index >= 0 && std::find(sheets.begin(), sheets.end(), index) == sheets.end())
                sheets.push_back(index);
        }
        if (sheets.empty() || sheets.front() != firstIndex) return std::nullopt;
        std::vector<AheadPart> parts;
        std::int64_t before = m_zip->inflated();
        // Every count of the inflated bytes is known ahead only while each part read before
        // inflates exactly what it declares: a part that fails is the one reported, and the
        // parts after it are read again in order.
        const auto add = [&](int sheet, const std::string& entry) {
            const std::optional<std::int64_t> size = m_zip->exactSize(entry);
            if (!size) return false;
            parts.push_back(AheadPart{sheet, entry, *size, before, false});
            before += *size;
            return true;
        };
        if (!m_sharedStringsPart.empty()) {
            const auto part = xlsx::FindPart(*m_zip, m_sharedStringsPart);
            // A table read for each sheet's own strings is read after the sheet.
            if (!part || selective(*part) || !add(-1, *part)) return std::nullopt;
        }
        if (!m_stylesPart.empty()) {
            if (const auto styles = xlsx::FindPart(*m_zip, m_stylesPart)) {
                const std::optional<std::int64_t> size = m_zip->exactSize(*styles);
                if (!size) return std::nullopt;
                before += *size;
            }
        }
        for (const int index : sheets) {
            const auto part = xlsx::FindPart(*m_zip, m_parts[std::size_t(index)]);
            if (!part || !add(index, *part)) break;
        }
        auto largest = parts.end();
        int large = 0;
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (it->size < kMinThreadBytes) continue;
            ++large;
            it->onThread = true;
            if (largest == parts.end() || it->size > largest->size) largest = it;
        }
        if (large < 2) return std::nullopt;
        largest->onThread = false;
        return parts;
    }

    bool selective(const std::string& sharedStrings) const {
        const std::int64_t declared = m_zip->declaredSize(sharedStrings);
        return declared == 0 || declared > kMaxWholeSharedStringsBytes;
    }

    // One part read by `zip` on whichever thread: a sheet read before the table is in leaves
    // its shared-string cells to be filled.
    AheadResult readPart(ZipArchive& zip, const AheadPart& part, xlsx::CellFormats& formats,
                         const QLocale& locale, bool tableIn) const {
        AheadResult result;
        if (part.sheet < 0) {
            result.status = result.strings.load(zip, part.entry);
        } else {
            result.cells.emplace(window());
            result.filledLater = !m_sharedStringsPart.empty() && !tableIn;
            xlsx::WorksheetContext context{tableIn ? m_strings : result.strings,
                                           formats,
                                           numfmt::RenderContext{locale, m_date1904},
                                           m_names[part.sheet],
                                           nullptr,
                                           result.filledLater ? &result.later : nullptr};
            result.status = xlsx::ParseWorksheet(zip, part.entry, context, *result.cells);
        }
        result.inflatedAfter = zip.inflated();
        return result;
    }

    // The shared strings, the styles and the first sheets read side by side, their large parts
    // each on a thread of their own: nullopt when they are read in order, the fault a read in
    // order would meet first in the shared parts, or Ok with the sheets kept for their
    // requests.
    std::optional<Status> readSideBySide(int firstIndex) {
        std::optional<std::vector<AheadPart>> planned = sideBySideParts(firstIndex);
        if (!planned) return std::nullopt;
        const std::int64_t start = m_zip->inflated();
        try {
            return readSideBySide(*planned, start);
        } catch (...) {
            // Out of memory, every thread joined: a later request reads in order from the
            // start, as if this one had not been made.
            m_zip->setInflated(start);
            m_formats = xlsx::CellFormats(QLocale());
            m_strings = {};
            m_readAhead.clear();
            m_sharedLoaded = false;
            throw;
        }
    }

    std::optional<Status> readSideBySide(std::vector<AheadPart>& parts, std::int64_t start) {
        // The styles first, needed by every sheet: read as after the shared strings.
        if (!m_stylesPart.empty()) {
            if (const auto styles = xlsx::FindPart(*m_zip, m_stylesPart)) {
                m_zip->setInflated(start + (parts.front().sheet < 0 ? parts.front().size : 0));
                if (Status s = m_formats.load(*m_zip, *styles); !s) {
                    // Read again in order, after the shared strings, whose fault comes first.
                    m_zip->setInflated(start);
                    m_formats = xlsx::CellFormats(QLocale());
                    return std::nullopt;
                }
            }
        }
        const QLocale locale;
        std::vector<std::future<AheadResult>> threads(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].onThread) continue;
            std::shared_ptr<ZipArchive> zip = m_zip->sibling(parts[i].before);
            if (!zip) {
                parts[i].onThread = false;
                continue;
            }
            auto read = [this, zip, part = parts[i], formats = m_formats.copyForThread(),
                         locale]() mutable { return readPart(*zip, part, formats, locale, false); };
            try {
                threads[i] = std::async(std::launch::async, std::move(read));
            } catch (const std::system_error&) {
                parts[i].onThread = false;  // no thread to be had: read here
            }
        }
        // Here, in order, until a part fails: what follows it is read again on request.
        std::vector<std::optional<AheadResult>> results(parts.size());
        bool tableIn = parts.front().sheet >= 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].onThread) continue;
            m_zip->setInflated(parts[i].before);
            results[i] = readPart(*m_zip, parts[i], m_formats, locale, tableIn);
            if (!results[i]->status) break;
            if (parts[i].sheet < 0) {
                m_strings = std::move(results[i]->strings);
                tableIn = true;
            }
        }
        // Joined in order: past the first part that fails nothing is taken, not even a thread's
        // want of memory.
        bool failed = false;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (threads[i].valid()) {
                if (failed) {
                    threads[i].wait();
                    continue;
                }
                results[i] = threads[i].get();
            }
            failed = failed || !results[i] || !results[i]->status;
        }
        return takeResults(parts, results);
    }

    // The results kept as a read in order would have left them, the first fault reported.
    Status takeResults(const std::vector<AheadPart>& parts,
                       std::vector<std::optional<AheadResult>>& results) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const AheadPart& part = parts[i];
            if (!results[i]) break;  // not read: an earlier part failed here
            AheadResult& result = *results[i];
            m_zip->setInflated(result.inflatedAfter);
            if (part.sheet < 0) {
                if (!result.status) {
                    // Read in order, the styles come after the table: they are read again.
                    m_formats = xlsx::CellFormats(QLocale());
                    return result.status;
                }
                if (part.onThread) m_strings = std::move(result.strings);
                m_sharedStrings = part.entry;
                continue;
            }
            m_sharedLoaded = true;
            const bool ok = takeSheet(part, result);
            if (!ok) break;
        }
        m_sharedLoaded = true;
        return Ok();
    }

    // The sheet kept for its request; false when it failed.
    bool takeSheet(const AheadPart& part, AheadResult& result) {
        const auto kept = [&](Result<SheetCells> cells) {
            const bool ok = bool(cells);
            m_readAhead.emplace(part.sheet, std::move(cells));
            return ok;
        };
        if (result.filledLater && (!result.status || !fillLater(result))) {
            // Read again in order: its cells that fail are met where they are.
            m_zip->setInflated(part.before);
            return kept(parseNow(part.sheet));
        }
        if (!result.status) return kept(result.status.error());
        result.cells->finish();
        return kept(std::move(*result.cells));
    }

    // The shared-string cells of a sheet read before the table, given their texts: false when
    // one would not have been kept so (no such string, or an empty text).
    bool fillLater(AheadResult& result) {
        const numfmt::RenderContext render{QLocale(), m_date1904};
        for (const xlsx::PendingString& p : result.later) {
            if (p.index >= m_strings.size()) return false;
            QString text = m_formats.format(p.style).formatText(m_strings.at(p.index), render);
            if (text.isEmpty()) return false;
            result.cells->fill(p.slot, std::move(text));
        }
        return true;
    }

    std::unique_ptr<ZipArchive> m_zip;
    QStringList m_names;
    std::vector<std::string> m_parts;
    std::string m_sharedStringsPart;
    std::string m_stylesPart;
    std::string m_sharedStrings;  // the table's entry, when there is one
    bool m_selectiveStrings = false;
    bool m_date1904 = false;
    bool m_sharedLoaded = false;
    bool m_sideBySideTried = false;
    std::map<int, Result<SheetCells>> m_readAhead;  // sheets read beside the shared strings
    xlsx::SharedStrings m_strings;
    xlsx::CellFormats m_formats;
};

}  // namespace

Result<std::unique_ptr<Workbook>> OpenXlsxWorkbook(std::unique_ptr<ZipArchive> zip,
                                                   const std::string& workbookPart,
                                                   CellWindow window) {
    auto workbook = std::make_unique<XlsxWorkbook>(std::move(zip), window);
    if (Status s = workbook->open(workbookPart); !s) return s.error();
    return std::unique_ptr<Workbook>(std::move(workbook));
}

}  // namespace velista
