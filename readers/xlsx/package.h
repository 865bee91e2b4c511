// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velista {
class ZipArchive;
}

// The package layer of .xlsx, [ECMA-376] Part 2 (Open Packaging Conventions): parts are found
// through relationships, never at fixed paths. Part names here are written without their
// leading '/', as zip entries are.
namespace velista::xlsx {

// The zip entry of a part: part names compare ignoring ASCII case, [ECMA-376] Part 2, 9.1.1.1;
// a name percent-encoded in a relationship is looked for as written, then decoded; and
// entries written with '\' for '/' (as some Windows writers store them) are read as spreadsheet
// programs read them.
std::optional<std::string> FindPart(const ZipArchive& zip, std::string_view partName);

// The relationships part of `sourcePart`: "xl/_rels/workbook.xml.rels" of "xl/workbook.xml",
// "_rels/.rels" of the package itself (an empty source).
std::string RelationshipsPartOf(std::string_view sourcePart);

// A relationship target resolved against the part that holds it, [ECMA-376] Part 2, 9.3 and
// [RFC 3986] 5.2: relative to the source part's folder, or from the package root when it
// starts with '/'. '\' is taken for '/'; a fragment is dropped. nullopt when it climbs out of
// the package or names no part.
std::optional<std::string> ResolveTarget(std::string_view sourcePart, std::string_view target);

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // a part name, resolved
};

// The internal relationships of `sourcePart` ("" for the package), in document order; none
// when it has no relationships part.
Result<std::vector<Relationship>> ReadRelationships(ZipArchive& zip, std::string_view sourcePart);

// Whether `type` is the relationship type of that name ("officeDocument", "worksheet",
// "sharedStrings", "styles") in its transitional or strict spelling.
bool IsRelationshipType(std::string_view type, std::string_view name);

// What the package's officeDocument relationship leads to.
struct MainPart {
    enum Kind {
        NotAPackage,     // no package relationships, or none of type officeDocument
        Workbook,        // a root `workbook` element of SpreadsheetML, transitional or strict
        BinaryWorkbook,  // an .xlsb main part
        OtherDocument,   // a text document, a presentation, anything but a workbook
    };
    Kind kind = NotAPackage;
    std::string part;  // its part name, for Workbook and BinaryWorkbook
};

// Looks at the root element of the main part only; errors of the package relationships or
// of the main part itself (missing, unsafe, damaged) are returned as such.
Result<MainPart> FindMainPart(ZipArchive& zip);

}  // namespace velista::xlsx
