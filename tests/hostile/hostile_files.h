// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/read_error.h"

#include "tests/support/raw_zip.h"

namespace velista::test {

// An .xlsx whose sheets "regions" and "banks" have these parts, and this shared-string table.
QByteArray XlsxWithSheets(RawEntry regions, RawEntry banks,
                          std::optional<RawEntry> strings = std::nullopt);
// A sheet part holding `xml` between <sheetData> and </sheetData>, after `prolog`.
QByteArray SheetXml(const QByteArray& cells, const QByteArray& prolog = {});

// An .ods whose content.xml is `content`.
QByteArray OdsWithContent(RawEntry content);
// A content.xml holding the tables "regions" and "banks", each `rows`, after `prolog`.
QByteArray OdsContentXml(const QByteArray& rows, const QByteArray& prolog = {});

// A deflated part: `head`, then `fill` repeated `count` times, then `tail`, never held
// inflated in memory.
RawEntry DeflatedRepeat(std::string name, const QByteArray& head, const QByteArray& fill,
                        std::uint64_t count, const QByteArray& tail);

// A hostile or damaged workbook and the error its load ends in.
struct HostileFile {
    const char* name;  // a file name, its extension the format's
    std::function<QByteArray()> bytes;
    ReadErrorCode expected;
};

// Workbooks whose regions sheet holds in B1 a text of limits::kMaxStringChars characters, each
// written as a ten-byte character reference: the longest text that loads, in a cell's text and
// again in one of its attributes. They load.
std::vector<HostileFile> LongestLoadableTexts();

// Every generated hostile workbook: zip and entity bombs, over-long XML tokens, truncations,
// broken compound files. Made on request, each within a second; none is held on disk.
const std::vector<HostileFile>& HostileFiles();

}  // namespace velista::test
