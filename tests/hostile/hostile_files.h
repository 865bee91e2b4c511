#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

#include "tests/support/raw_zip.h"

namespace velista::test {

// An .xlsx whose sheets "regions" and "banks" have these parts.
QByteArray XlsxWithSheets(RawEntry regions, RawEntry banks);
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

}  // namespace velista::test
