// SPDX-License-Identifier: MIT
#include "readers/xlsx/xlsx_workbook.h"

#include <QLocale>
#include <algorithm>
#include <map>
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
        if (Status s = loadShared(); !s) return s.error();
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

private:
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
            const std::int64_t declared = m_zip->declaredSize(*part);
            m_selectiveStrings = declared == 0 || declared > kMaxWholeSharedStringsBytes;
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

    std::unique_ptr<ZipArchive> m_zip;
    QStringList m_names;
    std::vector<std::string> m_parts;
    std::string m_sharedStringsPart;
    std::string m_stylesPart;
    std::string m_sharedStrings;  // the table's entry, when there is one
    bool m_selectiveStrings = false;
    bool m_date1904 = false;
    bool m_sharedLoaded = false;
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
