// SPDX-License-Identifier: MIT
#include "readers/xlsx/package.h"

#include "base/limits.h"
#include "readers/xlsx/namespaces.h"
#include "workbook/xml/xml_parser.h"
#include "workbook/zip_archive.h"

namespace velista::xlsx {
namespace {

constexpr std::string_view kTransitionalTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kStrictTypes =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The name with its %XX escapes decoded, [RFC 3986] 2.1: all of them, or only those of bytes
// past ASCII; nullopt when it has none of those or a malformed one.
std::optional<std::string> percentDecoded(std::string_view name, bool asciiToo) {
    if (name.find('%') == std::string_view::npos) return std::nullopt;
    std::string out;
    out.reserve(name.size());
    bool decoded = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            out += name[i];
            continue;
        }
        if (i + 2 >= name.size()) return std::nullopt;
        const int high = hexDigit(name[i + 1]);
        const int low = hexDigit(name[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        if (high >= 8 || asciiToo) {
            out += char(high * 16 + low);
            decoded = true;
        } else {
            out += name.substr(i, 3);
        }
        i += 2;
    }
    if (!decoded) return std::nullopt;
    return out;
}

bool endsWithIgnoringCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    s = s.substr(s.size() - suffix.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] + 32) : s[i];
        if (c != suffix[i]) return false;
    }
    return true;
}

// Relationships > Relationship, [ECMA-376] Part 2, 9.3.
struct RelationshipsHandler : xml::Handler {
    std::string_view sourcePart;
    std::vector<Relationship> found;

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (!name.is(kPackageRelNs, "Relationship")) return;
        const char* id = attributes.value(xml::Ns::None, "Id");
        const char* type = attributes.value(xml::Ns::None, "Type");
        const char* target = attributes.value(xml::Ns::None, "Target");
        const char* mode = attributes.value(xml::Ns::None, "TargetMode");
        if (!id || !type || !target || (mode && std::string_view(mode) == "External")) return;
        // Every kept relationship names a part, and no package holds more parts than that.
        if (found.size() >= std::size_t(limits::kMaxZipEntries)) return;
        if (auto part = ResolveTarget(sourcePart, target))
            found.push_back(Relationship{id, type, std::move(*part)});
    }
    void endElement(const xml::Name&) override {}
};

// Takes the root element's name and stops the parse there.
struct RootHandler : xml::Handler {
    bool seen = false;
    xml::Ns ns = xml::Ns::None;
    std::string local;

    void startElement(const xml::Name& name, const xml::Attributes&) override {
        seen = true;
        ns = name.ns;
        local = std::string(name.local);
        fail(ReadError{});
    }
    void endElement(const xml::Name&) override {}
};

}  // namespace

std::optional<std::string> FindPart(const ZipArchive& zip, std::string_view partName) {
    // The zip entry of a part keeps the escapes of ASCII and holds other characters decoded,
    // [ECMA-376] Part 2, A.3; writers that decode everything, or nothing, are met too.
    std::string_view candidates[3] = {partName};
    std::size_t count = 1;
    const std::optional<std::string> beyondAscii = percentDecoded(partName, false);
    const std::optional<std::string> all = percentDecoded(partName, true);
    if (beyondAscii) candidates[count++] = *beyondAscii;
    if (all && all != beyondAscii) candidates[count++] = *all;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view name = candidates[i];
        if (auto entry = zip.find(name)) return entry;
        if (name.find('/') != std::string_view::npos) {
            std::string backslashed(name);
            for (char& c : backslashed) {
                if (c == '/') c = '\\';
            }
            if (auto entry = zip.find(backslashed)) return entry;
        }
    }
    return std::nullopt;
}

std::string RelationshipsPartOf(std::string_view sourcePart) {
    const std::size_t slash = sourcePart.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(sourcePart.substr(0, nameStart)) + "_rels/" +
           std::string(sourcePart.substr(nameStart)) + ".rels";
}

std::optional<std::string> ResolveTarget(std::string_view sourcePart, std::string_view target) {
    std::string reference(target.substr(0, target.find('#')));
    if (reference.empty()) return std::nullopt;  // the source part itself, never a part wanted
    for (char& c : reference) {
        if (c == '\\') c = '/';
    }
    std::string joined;
    if (reference.front() == '/') {
        joined = reference.substr(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos) joined = std::string(sourcePart.substr(0, slash + 1));
        joined += reference;
    }
    std::vector<std::string_view> steps;
    const std::string_view all(joined);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('/', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view step = all.substr(start, end - start);
        if (step == "..") {
            if (steps.empty()) return std::nullopt;
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    if (steps.empty()) return std::nullopt;
    std::string path;
    for (const std::string_view step : steps) {
        if (!path.empty()) path += '/';
        path += step;
    }
    return path;
}

Result<std::vector<Relationship>> ReadRelationships(ZipArchive& zip, std::string_view sourcePart) {
    const auto part = FindPart(zip, RelationshipsPartOf(sourcePart));
    if (!part) return std::vector<Relationship>{};
    RelationshipsHandler handler;
    handler.sourcePart = sourcePart;
    if (Status s = zip.parseXml(*part, handler); !s) return s.error();
    return std::move(handler.found);
}

bool IsRelationshipType(std::string_view type, std::string_view name) {
    for (const std::string_view base : {kTransitionalTypes, kStrictTypes}) {
        if (type.size() == base.size() + name.size() && type.substr(0, base.size()) == base &&
            type.substr(base.size()) == name)
            return true;
    }
    return false;
}

Result<MainPart> FindMainPart(ZipArchive& zip) {
    Result<std::vector<Relationship>> rels = ReadRelationships(zip, "");
    if (!rels) return rels.error();
    const Relationship* office = nullptr;
    for (const Relationship& rel : rels.value()) {
        if (IsRelationshipType(rel.type, "officeDocument")) {
            office = &rel;
            break;
        }
    }
    if (!office) {
        // A package that lost its relationships is a damaged workbook, not some other file.
        if (rels.value().empty() && FindPart(zip, "[Content_Types].xml") &&
            !FindPart(zip, RelationshipsPartOf(""))) {
            return MakeReadError(ReadErrorCode::MissingPart, zip.fileName(),
                                 {.part = QStringLiteral("_rels/.rels")});
        }
        return MainPart{};
    }
    const auto entry = FindPart(zip, office->target);
    if (!entry) {
        return MakeReadError(ReadErrorCode::MissingPart, zip.fileName(),
                             {.part = QString::fromStdString(office->target)});
    }
    RootHandler handler;
    const Status parsed = zip.parseXml(*entry, handler);
    if (!handler.seen) {
        // .xlsb: the same package with binary parts, which no XML parser takes.
        if (endsWithIgnoringCase(office->target, ".bin"))
            return MainPart{MainPart::BinaryWorkbook, office->target};
        return parsed ? MakeReadError(ReadErrorCode::DamagedXml, zip.fileName(),
                                      {.part = QString::fromStdString(office->target)})
                      : parsed.error();
    }
    if (IsMainNs(handler.ns) && handler.local == "workbook")
        return MainPart{MainPart::Workbook, office->target};
    return MainPart{MainPart::OtherDocument, office->target};
}

}  // namespace velista::xlsx
