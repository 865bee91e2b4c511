#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace velista::test {

// One entry of a hand-written zip archive: stored as given, or deflated data standing for
// `size` bytes whose CRC-32 is `crc`.
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool deflated = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

ZipEntry StoredEntry(QByteArray name, QByteArray data);

// A zip archive of the entries, in order, without zip64 (every size below 4 GiB).
QByteArray ZipOf(const std::vector<ZipEntry>& entries);

// An .xlsx whose sheets "regions" and "banks" have these parts.
QByteArray XlsxWithSheets(ZipEntry regions, ZipEntry banks);
// A sheet part holding `xml` between <sheetData> and </sheetData>, after `prolog`.
QByteArray SheetXml(const QByteArray& cells, const QByteArray& prolog = {});

// An .ods whose content.xml is `content`.
QByteArray OdsWithContent(ZipEntry content);
// A content.xml holding the tables "regions" and "banks", each `rows`, after `prolog`.
QByteArray OdsContentXml(const QByteArray& rows, const QByteArray& prolog = {});

// A deflated part: `head`, then `fill` repeated `count` times, then `tail`, never held
// inflated in memory.
ZipEntry DeflatedRepeat(QByteArray name, const QByteArray& head, const QByteArray& fill,
                        std::uint64_t count, const QByteArray& tail);

}  // namespace velista::test
