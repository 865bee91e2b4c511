// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace velista::test {

// Little-endian pieces of BIFF record bodies.
QByteArray U8(int value);
QByteArray U16(int value);
QByteArray U32(std::uint32_t value);
QByteArray F64(double value);
// UTF-16LE code units of `text`.
QByteArray Utf16(const QString& text);

// One record: type, body size, body.
QByteArray BiffRecord(std::uint16_t type, const QByteArray& body);

// BOF of BIFF `version` (5 or 8) opening a substream of `kind`: 0x05 globals, 0x10 worksheet,
// 0x20 chart.
QByteArray BiffBof(int version, int kind);

// BIFF8 XLUnicodeString body: 16-bit count, flags, characters (8-bit when all are Latin-1).
QByteArray XlString(const QString& text);

// Cell record bodies, 0-based row and column as the format stores them.
QByteArray Number(int row, int column, double value, int xf = 0);
QByteArray LabelSst(int row, int column, std::uint32_t index, int xf = 0);

struct BiffSheet {
    // BIFF8: the name as text; BIFF5: its bytes in the workbook's code page (Latin-1 here).
    QByteArray name;
    QByteArray records;     // between the sheet's BOF and EOF
    std::uint8_t type = 0;  // BOUNDSHEET type: 0 worksheet, 1 macro sheet, 2 chart
};

// A workbook stream of BIFF `version` (5 or 8): BOF, `globals`, one BOUNDSHEET per sheet with
// its offset filled in, `afterSheets`, EOF; then each sheet as BOF, its records, EOF. BIFF8
// names are UTF-8 in `name` and written as XLUnicodeString characters.
QByteArray BiffStream(int version, const QByteArray& globals, const std::vector<BiffSheet>& sheets,
                      const QByteArray& afterSheets = {});

// BIFF8 SST of `strings` with the CONTINUE records it needs, as Excel splits it: no body over
// 8,224 bytes, a string's count and flags never split, its characters going on in the next
// record behind a flags byte of their own.
QByteArray SharedStrings(const std::vector<QString>& strings, std::uint32_t references);

// BIFF2 to BIFF4, as the OpenOffice.org documentation of the Excel file format gives them.
// BOF of `version` (2, 3 or 4) opening a substream of `kind`: 0x10 worksheet, 0x20 chart,
// 0x40 macro sheet, 0x100 (BIFF4) workbook globals.
QByteArray OldBiffBof(int version, int kind = 0x10);
// FORMAT: BIFF2 and BIFF3 a byte string, BIFF4 two unused bytes before it.
QByteArray OldFormat(int version, const QByteArray& code);
// XF naming the FORMAT at position `format`, the rest of the record zero.
QByteArray OldXf(int version, int format);
// A BIFF2 cell record: row, column, three bytes of attributes (the XF in the first), `value`.
QByteArray Biff2Cell(std::uint16_t type, int row, int column, const QByteArray& value, int xf = 0);
// A worksheet of `version`: BOF, `records`, EOF.
QByteArray OldBiffWorksheet(int version, const QByteArray& records);
// A BIFF4 workbook: globals of CODEPAGE `codePage` and one BUNDLESHEET per sheet (position,
// visibility, type, name as a byte string), then each sheet as a worksheet of its own.
QByteArray Biff4Workbook(const std::vector<std::pair<QByteArray, QByteArray>>& sheets,
                         int codePage = 1251);

// The stream wrapped in a compound file under `streamName`.
QByteArray XlsFile(const QByteArray& stream,
                   const QString& streamName = QStringLiteral("Workbook"));

}  // namespace velista::test
