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

// What kept a workbook from being read: its stable number, the sentence the user reads, and
// the facts that sentence was made from, for the code that wants them rather than the words.
struct ReadError {
    ReadError() = default;
    ReadError(int number, QString description, ReadErrorCode kind = {})
        : number(number), description(std::move(description)), kind(kind) {}

    int number = 0;
    QString description;   // Russian, for the user: what was found and where
    ReadErrorCode kind{};  // no enumerator (0) when the error came from outside this table
    QString file;          // the workbook or file read
    QString sheet;         // the sheet, for RowLimit, MissingSheet and TooManyCells
    QString detail;        // anything else: a part, a figure, or what exactly is wrong
};

// Builds the error of `code` from its description template: %1 is the file, %2 the sheet or
// the detail.
ReadError MakeReadError(ReadErrorCode code, const QString& file, const QString& detail = {});

}  // namespace velista
