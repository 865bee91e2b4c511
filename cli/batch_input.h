// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "cli/client_fields.h"

namespace velista::cli {

// The most bytes of clients one batch reads: some ten million rows of age, region and flag,
// and with the decoded copy still well inside the memory of an office machine.
inline constexpr qsizetype kMaxBatchBytes = qsizetype(256) << 20;

// The batch's bytes as text, their encoding told once for the whole input (DecodeText): UTF-16
// after its byte-order mark, UTF-8 unless most of it is not, else Windows-1251. A byte that is
// not UTF-8 in a UTF-8 input becomes U+FFFD, and the field that holds it is refused alone.
QString DecodeBatchText(const QByteArray& bytes);

// What a field shows where the input's bytes were not text of its encoding.
inline constexpr QChar kUnreadable = QChar::ReplacementCharacter;

// The separator of the records, told from the first line: TAB when it holds one outside
// quotes, else ";" when it holds one, else ",".
QChar DetectSeparator(QStringView text);

// The fields of a client: age, region, 2-NDFL flag. Those after them are notes, never stored.
inline constexpr qsizetype kBatchFields = 3;

// The most characters of a field kept: far more than an age, a flag or a region's name take,
// so a longer field is refused, and quoted in the answer, by its start.
inline constexpr qsizetype kMaxBatchFieldChars = 1024;

// One record of the input: a line, its number (from 1) and its first kBatchFields fields.
struct BatchRecord {
    int line = 0;
    QStringList fields;
    // Every field blank, those not kept included: the line describes no client.
    bool blank = true;
    // A quote opened on the line does not close on it: the fields from it on are not read.
    bool badQuoting = false;
    // Bit k: field k was longer than kMaxBatchFieldChars and holds its start alone.
    unsigned cutFields = 0;
};

// The records of a CSV or TSV text, a line each: no field of a client holds a line break, so a
// quote left open never takes the lines after it. Lines end in LF, CR LF or CR. Fields are
// split at `separator`; a field that starts with a quote runs to the next lone quote on its
// line, holding separators, with a doubled quote for a quote (what follows the closing quote
// up to the next separator is kept as well, as spreadsheet programs keep it).
class BatchRecords {
public:
    BatchRecords(QStringView text, QChar separator) : m_text(text), m_separator(separator) {}

    // The next record, false at the end of the text. Records whose fields are all blank (an
    // empty line, a line of separators alone) are skipped: they describe no client.
    bool next(BatchRecord& record);

private:
    bool readRecord(BatchRecord& record);
    // Reads the field at m_pos, up to `end` (the line's end), into `field` unless it is null,
    // clears `blank` when it holds more than blanks and sets `cut` when it was longer than
    // kMaxBatchFieldChars; false when its quote does not close before `end`.
    bool readField(qsizetype end, QString* field, bool& blank, bool& cut);

    QStringView m_text;
    QChar m_separator;
    qsizetype m_pos = 0;
    int m_line = 0;
};

// Whether a field reads as a number: digits, with a sign and a decimal part allowed, blanks
// around ignored. A first record whose age field does not is a header.
bool IsNumberField(QStringView field);

// The 2-NDFL flag: "+", "1", "да", "yes", "true" for yes; empty, "-", "0", "нет", "no",
// "false" for no; case-insensitively, blanks around ignored. nullopt for anything else.
std::optional<bool> ParseNdflFlag(QStringView field);

}  // namespace velista::cli

namespace velista::cli {

// How much of the input's start shows whether it is text at all.
inline constexpr qsizetype kTextCheckBytes = qsizetype(64) << 10;

// Whether the input's first kTextCheckBytes hold no NUL byte, unless it starts as UTF-16.
bool LooksLikeText(QByteArrayView bytes);

// The bytes of the file at `path`, or of standard input for "-", at most kMaxBatchBytes;
// nullopt with `error` saying why when they cannot be read, are more, or are not text
// (LooksLikeText), the last told as soon as kTextCheckBytes are read.
std::optional<QByteArray> ReadBatchInput(const QString& path, QString& error);

}  // namespace velista::cli
