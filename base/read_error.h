// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <utility>

namespace velista {

// The one table of error numbers of the reading layer and the loader. Numbers are stable:
// rows are added, never renumbered. 6 is the loader's row limit.
enum class ReadErrorCode : int {
    RowLimit = 6,               // a sheet goes on past row 32,767
    OutOfMemory = 7,            // an allocation failed while reading
    FileNotFound = 1001,        // no file at the path
    AccessDenied = 1002,        // the file exists but may not be read
    NotRegularFile = 1003,      // a directory, device, FIFO or socket
    ReadFailed = 1004,          // an I/O error while reading
    WorkbookChanged = 1005,     // the file kept changing while it was read
    WorkbookBeingSaved = 1006,  // a load found the workbook being saved, and it did not settle
    SettingsUnreadable = 1007,  // settings.ini exists but cannot be read: it names no workbook
    UnknownFormat = 1010,       // none of .xls, .xlsx, .ods
    TextNotWorkbook = 1011,     // HTML, CSV or plain text under a workbook's name
    PasswordProtected = 1012,   // encrypted .xls (FILEPASS), .xlsx (EncryptedPackage) or .ods
    UnsupportedFormat = 1013,   // recognised, but a kind we do not read (say, BIFF2 to BIFF4)
    UnknownCodePage = 1014,     // a BIFF5 CODEPAGE no converter of the system reads
    DamagedContainer = 1020,    // zip archive or compound file
    DamagedXml = 1021,          // a part of .xlsx or .ods
    DamagedRecords = 1022,      // BIFF records of .xls
    MissingPart = 1023,         // a part or stream the format requires
    MissingSheet = 1024,        // no sheet of the name asked for
    UnsafeXml = 1025,           // a part declares a document type or entities
    FileTooLarge = 1030,        // see kMaxFileBytes
    PartTooLarge = 1031,        // see kMaxInflatedPartBytes
    InflatedTooLarge = 1032,    // see kMaxInflatedTotalBytes
    TooManyCells = 1033,        // see kMaxCellsPerSheet
    StringTooLong = 1034,       // see kMaxStringChars
    NestingTooDeep = 1035,      // see kMaxXmlDepth
    TooManyRecords = 1036,      // see kMaxRecordsPerStream
    TooManyEntries = 1037,      // zip entries, directory entries, sheets, shared strings
    XmlTokenTooLong = 1038,     // see kMaxXmlTokenBytes
};

// What exactly is wrong, for the kinds whose sentence names more than the file and one name.
// Each value has its wording in read_error.cpp, made from the error's fields, so a reader says
// what it found and never how to phrase it.
enum class ReadFault : int {
    None = 0,  // the kind's sentence alone, its second fact the sheet, `detail` or `part`

    // Files, compound files and the records of .xls.

    // Zip archives, XML parts, .xlsx and .ods.
};

// The facts a read error names besides its kind and file; each is unset (empty, -1) when the
// error has no such fact.
struct ReadFacts {
    ReadFault fault = ReadFault::None;
    QString sheet;       // the sheet read
    QString part;        // the zip part or compound-file stream
    qint64 offset = -1;  // the byte offset in that part or stream
    qint64 line = -1;    // the line and column of an XML part
    qint64 column = -1;
    int record = -1;    // the BIFF record type
    qint64 found = -1;  // the figure found: a count, a length, a size
    qint64 limit = -1;  // the bound that figure passed
    QString detail;     // text from outside: the system's message, a MIME type, a format's name
};

// What kept a workbook from being read: its stable number, its kind and the facts; the sentence
// the user reads is made from them in one place (description()).
struct ReadError : ReadFacts {
    ReadError() = default;
    // An error from outside this table, whose sentence comes ready-made.
    ReadError(int number, QString description) : number(number) { detail = std::move(description); }

    int number = 0;
    ReadErrorCode kind{};  // no enumerator (0) when the error came from outside this table
    QString file;          // the workbook or file read

    // Russian, for the user: what was found and where. Starts in lower case, as it follows
    // "диагностика:" in the load message.
    QString description() const;
};

// The error of `code` in `file`, with the facts that say where and what.
ReadError MakeReadError(ReadErrorCode code, const QString& file, ReadFacts facts = {});

// The same with one ready-made phrase: the sheet for the kinds that name one, otherwise `detail`.
ReadError MakeReadError(ReadErrorCode code, const QString& file, const QString& detail);

}  // namespace velista
