// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Every bound a hostile file could push against, in one place. Passing one is an error with
// its own number (read_error.h), never a silent truncation.
namespace velista::limits {

// Sheet grid of current spreadsheet applications; nothing addresses beyond it.
inline constexpr int kMaxRows = 1'048'576;
inline constexpr int kMaxColumns = 16'384;

// Workbooks of 32,767 rows weigh a few MiB; 256 MiB leaves room for notes and pictures
// while keeping one load's copy of the file far below the machine's memory.
inline constexpr std::int64_t kMaxFileBytes = 256LL << 20;

// The largest part of a 32,767-row workbook inflates to about 10 MiB; 512 MiB admits sheets
// full of notes and log sheets of long repeated texts. Parts are streamed, so a part within
// the bound costs time, not memory; a stored or deflated part declaring more is refused before
// it is inflated, one declaring less as soon as it inflates past what it declares.
// The error's text names the figure (read_error.cpp).
inline constexpr std::int64_t kMaxInflatedPartBytes = 512LL << 20;
// All parts read by one open together; a workbook needs a few parts of the size above.
inline constexpr std::int64_t kMaxInflatedTotalBytes = 1LL << 30;  // named as well

// A deflated part that declares at most this inflates whole, in one call, into memory taken
// for its declared size before a byte is inflated; larger ones stream in 64 KiB pieces, so
// that the sheets of a large workbook never sit in memory whole beside what is built from them.
inline constexpr std::int64_t kMaxWholeInflateBytes = 1LL << 20;

// Cells kept for one sheet inside the caller's window; the loader keeps at most 5 × 32,768,
// `cells` of a large sheet a few million, each costing some 50 bytes.
inline constexpr std::int64_t kMaxCellsPerSheet = 4'000'000;
// Cells kept for all sheets of one .ods together: its one content part is read whole, at open.
inline constexpr std::int64_t kMaxCellsPerWorkbook = 2 * kMaxCellsPerSheet;

// Characters of one text; spreadsheet applications stop a cell at 32,767, other texts (shared
// strings of notes, sheet names) stay far below this.
inline constexpr std::int64_t kMaxStringChars = 1 << 20;

// Bytes of one XML token: a text run, a tag with its attributes, a comment, a processing
// instruction, a CDATA section. The longest a loadable text can be written is kMaxStringChars
// characters each as "&#x10FFFF;"; the margin holds the rest of a tag around such a value.
inline constexpr std::int64_t kMaxXmlTokenBytes =
    kMaxStringChars * std::int64_t(sizeof "&#x10FFFF;" - 1) + (1 << 20);

// Element nesting of an XML part; real sheets nest fewer than 10 deep.
inline constexpr int kMaxXmlDepth = 256;

// Attributes of one XML element; the richest cell or style element carries a few dozen.
inline constexpr int kMaxXmlAttributes = 1'024;

// Bytes of names and namespace bindings an XML reader keeps for the open elements; a real
// part keeps a few KiB (an OpenDocument root binds some 30 namespaces).
inline constexpr std::int64_t kMaxXmlKeptBytes = 1LL << 20;

// BIFF records of one stream: a maximal sheet holds a few hundred thousand; the bound stops a
// stream of empty records from costing more than a fraction of a second.
inline constexpr std::int64_t kMaxRecordsPerStream = 16'000'000;

// Directory entries of a compound file; an .xls has a handful, one with many embedded objects
// a few thousand. Each costs a name in memory.
inline constexpr int kMaxCompoundEntries = 65'536;

// Entries of a zip archive; a workbook has a few dozen.
inline constexpr int kMaxZipEntries = 10'000;

// Sheets of one workbook; spreadsheet applications allow a few thousand at most.
inline constexpr int kMaxSheets = 4'096;

// Cell styles (cellXfs) of one .xlsx; real workbooks hold a few hundred, the format allows
// 64,000.
inline constexpr int kMaxCellStyles = 65'536;

// The mimetype entry of an OpenDocument archive names its type in a few dozen bytes.
inline constexpr std::int64_t kMaxMimetypeBytes = 256;

// Distinct shared strings of one workbook; each costs memory even when empty.
inline constexpr std::int64_t kMaxSharedStrings = 4'000'000;

// Hash rounds of an encrypted .xlsx's key, which its descriptor names: writers use 100,000;
// each costs a microsecond.
inline constexpr std::int64_t kMaxSpinCount = 1'000'000;

// The settings file holds one short key; anything larger is not a settings file.
inline constexpr std::int64_t kMaxSettingsBytes = 1 << 20;

}  // namespace velista::limits
