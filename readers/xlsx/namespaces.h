// SPDX-License-Identifier: MIT
#pragma once

#include "workbook/xml/xml_parser.h"

// Namespaces of SpreadsheetML, [ECMA-376] Part 1, in their transitional and strict spellings;
// a strict workbook has the same structure under other URIs.
namespace velista::xlsx {

inline constexpr xml::Ns kMainNs = xml::Ns::SpreadsheetMain;
inline constexpr xml::Ns kMainStrictNs = xml::Ns::SpreadsheetMainStrict;
inline constexpr xml::Ns kRelNs = xml::Ns::Relationships;
inline constexpr xml::Ns kRelStrictNs = xml::Ns::RelationshipsStrict;
inline constexpr xml::Ns kPackageRelNs = xml::Ns::PackageRelationships;

inline bool IsMainNs(xml::Ns ns) {
    return ns == kMainNs || ns == kMainStrictNs;
}
inline bool IsRelNs(xml::Ns ns) {
    return ns == kRelNs || ns == kRelStrictNs;
}

}  // namespace velista::xlsx
