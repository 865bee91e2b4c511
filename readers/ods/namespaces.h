// SPDX-License-Identifier: MIT
#pragma once

#include "workbook/xml/xml_parser.h"

// Namespaces of OpenDocument, [ODF 1.2] Part 1, 1.4.
namespace velista::ods {

inline constexpr xml::Ns kOfficeNs = xml::Ns::OdfOffice;
inline constexpr xml::Ns kTableNs = xml::Ns::OdfTable;
inline constexpr xml::Ns kTextNs = xml::Ns::OdfText;
inline constexpr xml::Ns kStyleNs = xml::Ns::OdfStyle;
inline constexpr xml::Ns kNumberNs = xml::Ns::OdfNumber;
inline constexpr xml::Ns kDrawNs = xml::Ns::OdfDraw;
inline constexpr xml::Ns kManifestNs = xml::Ns::OdfManifest;

}  // namespace velista::ods
