#include "sources/workbook/xlsx/xlsx_workbook.h"

#include <QLocale>
#include <map>
#include <optional>
#include <vector>

#include "sources/workbook/limits.h"
#include "sources/workbook/xlsx/cell_formats.h"
#include "sources/workbook/xlsx/namespaces.h"
#include "sources/workbook/xlsx/shared_strings.h"
#include "sources/workbook/xlsx/worksheet_parser.h"
#include "sources/workbook/xml/xml_parser.h"
#include "sources/workbook/zip_archive.h"

namespace velista {
namespace {

using xlsx::IsMainNs;
using xlsx::IsRelNs;

constexpr std::string_view kWorkbookPart = "xl/workbook.xml";

struct SheetEntry {
    QString name;
    std::string relationId;
};

// workbook > workbookPr, workbook > sheets > sheet, [ECMA-376] Part 1, 18.2.
struct WorkbookHandler : xml::Handler {
    QString file;
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
    bool inSheets = false;

    explicit WorkbookHandler(QString f) : file(std::move(f)) {}

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (!IsMainNs(name.ns)) return;
        if (name.local == "workbookPr") {
            if (const char* v = attributes.value(xml::Ns::None, "date1904"))
                date1904 = std::string_view(v) == "1" || std::string_view(v) == "true";
        } else if (name.local == "sheets") {
            inSheets = true;
        } else if (name.local == "sheet" && inSheets) {
            if (int(sheets.size()) >= limits::kMaxSheets) {
                fail(MakeReadError(ReadErrorCode::TooManyEntries, file,
                                   QStringLiteral("листов больше %1").arg(limits::kMaxSheets)));
                return;
            }
            const char* sheetName = attributes.value(xml::Ns::None, "name");
            const char* id = nullptr;
            for (const xml::Ns ns : {xlsx::kRelNs, xlsx::kRelStrictNs}) {
                if (!id) id = attributes.value(ns, "id");
            }
            if (!sheetName || !id) {
                fail(MakeReadError(ReadErrorCode::DamagedXml, file,
                                   QStringLiteral("в части xl/workbook.xml лист без имени "
                                                  "или без ссылки на свою часть")));
                return;
            }
            sheets.push_back(SheetEntry{QString::fromUtf8(sheetName), id});
        }
    }
    void endElement(const xml::Name& name) override {
        if (IsMainNs(name.ns) && name.local == "sheets") inSheets = false;
    }
};

struct Relationship {
    std::string type;
    std::string target;  // resolved to an archive path
};

// Resolves a relationship target against the folder of the part that refers to it,
// [ECMA-376] Part 2, 9.3; nullopt when it leaves the archive.
std::optional<std::string> resolveTarget(std::string_view baseFolder, std::string_view target) {
    std::string joined;
    if (!target.empty() && target.front() == '/')
        joined = std::string(target.substr(1));
    else
        joined = std::string(baseFolder) + std::string(target);
    std::vector<std::string> steps;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string step = joined.substr(start, end - start);
        if (step == "..") {
            if (steps.empty()) return std::nullopt;
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string& step : steps) {
        if (!path.empty()) path += '/';
        path += step;
    }
    return path;
}

// Relationships > Relationship, [ECMA-376] Part 2, 9.3.
struct RelationshipsHandler : xml::Handler {
    std::string baseFolder;
    std::map<std::string, Relationship> byId;

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (!name.is(xlsx::kPackageRelNs, "Relationship")) return;
        const char* id = attributes.value(xml::Ns::None, "Id");
        const char* type = attributes.value(xml::Ns::None, "Type");
        const char* target = attributes.value(xml::Ns::None, "Target");
        const char* mode = attributes.value(xml::Ns::None, "TargetMode");
        if (!id || !type || !target || (mode && std::string_view(mode) == "External")) return;
        if (byId.size() >= std::size_t(limits::kMaxZipEntries)) return;
        if (auto path = resolveTarget(baseFolder, target))
            byId.emplace(id, Relationship{type, std::move(*path)});
    }
    void endElement(const xml::Name&) override {}
};

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

class XlsxWorkbook : public Workbook {
public:
    XlsxWorkbook(std::unique_ptr<ZipArchive> zip, CellWindow window)
        : Workbook(zip->fileName(), window), m_zip(std::move(zip)), m_formats(QLocale()) {}

    Status open() {
        const std::string workbookPart = *m_zip->find(kWorkbookPart);
        WorkbookHandler workbook(fileName());
        if (Status s = m_zip->parseXml(workbookPart, workbook); !s) return s;
        m_date1904 = workbook.date1904;

        RelationshipsHandler rels;
        rels.baseFolder = "xl/";
        if (const auto relsPart = m_zip->find("xl/_rels/workbook.xml.rels")) {
            if (Status s = m_zip->parseXml(*relsPart, rels); !s) return s;
        } else {
            return MakeReadError(ReadErrorCode::MissingPart, fileName(),
                                 QStringLiteral("xl/_rels/workbook.xml.rels"));
        }
        for (const auto& [id, rel] : rels.byId) {
            if (endsWith(rel.type, "/sharedStrings")) m_sharedStringsPart = rel.target;
            if (endsWith(rel.type, "/styles")) m_stylesPart = rel.target;
        }
        for (const SheetEntry& entry : workbook.sheets) {
            const auto rel = rels.byId.find(entry.relationId);
            if (rel == rels.byId.end()) {
                return MakeReadError(ReadErrorCode::MissingPart, fileName(),
                                     QStringLiteral("часть листа «%1»").arg(entry.name));
            }
            m_names.push_back(entry.name);
            m_parts.push_back(rel->second.target);
        }
        return Ok();
    }

    QStringList sheetNames() const override { return m_names; }

protected:
    Result<SheetCells> parseSheet(int index) override {
        if (Status s = loadShared(); !s) return s.error();
        const auto part = m_zip->find(m_parts[std::size_t(index)]);
        if (!part) {
            return MakeReadError(
                ReadErrorCode::MissingPart, fileName(),
                QStringLiteral("%1 (лист «%2»)")
                    .arg(QString::fromStdString(m_parts[std::size_t(index)]), m_names[index]));
        }
        SheetCells cells(window());
        xlsx::WorksheetContext context{
            m_strings, m_formats, numfmt::RenderContext{QLocale(), m_date1904}, m_names[index]};
        if (Status s = xlsx::ParseWorksheet(*m_zip, *part, context, cells); !s) return s.error();
        cells.finish();
        return cells;
    }

private:
    // The shared strings and the style sheet, read once, when the first sheet is.
    Status loadShared() {
        if (m_sharedLoaded) return Ok();
        if (!m_sharedStringsPart.empty()) {
            const auto part = m_zip->find(m_sharedStringsPart);
            if (!part) {
                return MakeReadError(ReadErrorCode::MissingPart, fileName(),
                                     QString::fromStdString(m_sharedStringsPart));
            }
            if (Status s = m_strings.load(*m_zip, *part); !s) return s;
        }
        if (!m_stylesPart.empty()) {
            if (const auto part = m_zip->find(m_stylesPart)) {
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
    bool m_date1904 = false;
    bool m_sharedLoaded = false;
    xlsx::SharedStrings m_strings;
    xlsx::CellFormats m_formats;
};

}  // namespace

Result<std::unique_ptr<Workbook>> OpenXlsxWorkbook(std::unique_ptr<ZipArchive> zip,
                                                   CellWindow window) {
    auto workbook = std::make_unique<XlsxWorkbook>(std::move(zip), window);
    if (Status s = workbook->open(); !s) return s.error();
    return std::unique_ptr<Workbook>(std::move(workbook));
}

}  // namespace velista
