#pragma once

#include <string_view>

// Namespaces of SpreadsheetML, [ECMA-376] Part 1, in their transitional and strict spellings;
// a strict workbook has the same structure under other URIs.
namespace velista::xlsx {

inline constexpr std::string_view kMainNs =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kMainStrictNs = "http://purl.oclc.org/ooxml/spreadsheetml/main";
inline constexpr std::string_view kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kRelStrictNs =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";
inline constexpr std::string_view kPackageRelNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";

inline bool IsMainNs(std::string_view ns) {
    return ns == kMainNs || ns == kMainStrictNs;
}
inline bool IsRelNs(std::string_view ns) {
    return ns == kRelNs || ns == kRelStrictNs;
}

}  // namespace velista::xlsx
