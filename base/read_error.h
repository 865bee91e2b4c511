// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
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

    FileOverLimit,      // the file's `found` bytes pass `limit`
    SettingsOverLimit,  // settings.ini larger than settings ever are (SettingsUnreadable)
    // What a text file under a workbook's name is (TextNotWorkbook).
    FileIsEmpty,
    FileIsXmlSpreadsheet,
    FileIsHtml,
    FileIsXml,
    FileIsWebArchive,
    FileIsTabSeparated,
    FileIsCsv,
    FileIsText,
    BinaryWorkbook,              // an .xlsb package
    OpenDocumentNotSpreadsheet,  // `detail` the package's MIME type
    WorksheetWithoutWorkbook,    // BIFF5 or BIFF8 stream of one worksheet
    OldChartSheet,               // BIFF `found` (2 to 4): a chart alone
    UnknownCodePage,             // code page `found`

    // A compound file's header, FAT and directory.
    CompoundHeaderShort,
    CompoundUnknownVersion,  // version `found`
    CompoundSectorSize,      // sector size 2^`found`
    CompoundMiniSectorSize,  // mini sector size 2^`found`
    CompoundFatPastFile,     // `found` FAT sectors declared, `limit` in the file
    DifatSectorPastEnd,      // DIFAT sector `found`
    DifatChainCycle,
    FatSectorPastEnd,  // FAT sector `found`
    DirectoryEmpty,
    DirectoryFirstNotRoot,
    DirectoryLinkPastEnd,  // entry `found` of a directory of `limit`
    DirectoryTreeCycle,
    TooManyDirectoryEntries,  // `found` entries, `limit` allowed
    MiniSectorPastEnd,        // mini sector `found` of a mini stream of `limit`
    MiniChainCycle,
    // A sector chain of the directory, the mini stream, the mini FAT or stream `part`: sector
    // `found` past the file's end of `limit` sectors, a cycle, or the file ending inside
    // sector `found`.
    DirectorySectorPastEnd,
    DirectoryChainCycle,
    DirectoryCutInSector,
    MiniStreamSectorPastEnd,
    MiniStreamChainCycle,
    MiniStreamCutInSector,
    MiniFatSectorPastEnd,
    MiniFatChainCycle,
    MiniFatCutInSector,
    StreamSectorPastEnd,
    StreamChainCycle,
    StreamCutInSector,
    StreamMissing,     // stream `part`
    NoWorkbookStream,  // a compound file with neither Workbook nor Book

    // The encrypted package of an .xlsx (EncryptionInfo and EncryptedPackage).
    EncryptionInfoMissing,
    EncryptionInfoShort,
    EncryptionInfoCut,
    PackageShort,
    PackageShorterThanDeclared,  // `found` bytes declared (as unsigned)
    PackageCut,
    EncryptionHeaderSizeMissing,
    EncryptionHeaderPastStream,  // a header of `found` bytes
    EncryptionKeyBits,           // a key of `found` bits
    EncryptionVerifierShort,
    EncryptionVerifierHashSize,       // a hash of `found` bytes
    EncryptionDescriptionUnreadable,  // `detail` the descriptor's own error, as its sentence
    // The parameters of keyData and encryptedKey: `detail` the cipher and chaining, the hash.
    KeyDataCipher,
    KeyDataKeyOrBlockSize,
    KeyDataHash,
    KeyDataSaltMissing,
    EncryptedKeyCipher,
    EncryptedKeyKeyOrBlockSize,
    EncryptedKeyHash,
    EncryptedKeySaltMissing,
    EncryptedKeySpinCount,  // outside 0 to `limit`
    EncryptedKeyValuesShort,

    // The records of .xls, each at `offset` of the stream with type `record`; a record's fault
    // is named by where it was read: the workbook's globals, its shared strings or sheet
    // `sheet`.
    TooManyRecordsInStream,  // more than `limit`
    TooManySheets,           // more than `limit`
    TooManySharedStrings,    // `found`, `limit` allowed
    BookStreamEmpty,
    BookStreamWithoutBof,
    GlobalsRecordTruncated,  // `found` bytes
    GlobalsRecordPastEnd,
    GlobalsTextCut,
    SharedStringsRecordTruncated,
    SharedStringsRecordPastEnd,
    SharedStringsTextCut,
    SharedStringCut,  // string `found` of `limit`
    SheetRecordTruncated,
    SheetRecordPastEnd,
    SheetTextCut,
    SheetStartPastEnd,      // the sheet's BOF at `offset`, past the stream's end
    SheetWithoutBof,        // no BOF at `offset`
    MulRkColumnsMismatch,   // columns `figures` (first, last) against `found` values
    SharedStringPastTable,  // a cell at `figures` (row, column) names string `found` of `limit`
    // FILEPASS: `found` bytes of the `limit` its method needs; a method it does not name:
    // type `found`, RC4 version `figures` (major, minor), CryptoAPI's `figures` (algorithm,
    // hash, key bits) or (salt bytes, verifier hash bytes).
    FilePassTruncated,
    FilePassUnknownType,
    FilePassUnknownRc4Version,
    FilePassUnknownCryptoApi,
    FilePassCryptoApiSizes,

    // Zip archives, XML parts, .xlsx and .ods.

    // The archive, or with `part` set the one part at fault, as libzip or our own check of a
    // part's stream finds it.
    ZipNotArchive,     // not a zip archive at all, or cut off before its directory
    ZipTruncated,      // ends before what its directory points to
    ZipInconsistent,   // the central directory and the local headers disagree
    ZipChecksum,       // a part's CRC-32 is not the one recorded
    ZipBadDeflate,     // a part's deflate stream is corrupt or cut short
    ZipSizeMismatch,   // a part inflates to another size than recorded
    ZipUnknownMethod,  // a compression method libzip does not know
    ZipNameTwice,      // libzip's own check: two entries of one name
    ZipMultiDisk,      // one volume of a split archive
    ZipUnreadable,     // a libzip code of no sentence of ours; `detail` is libzip's own words
    // The archive's directory, checked before any part is read.
    ZipTooManyParts,   // `found` entries, `limit`
    ZipPartClimbsOut,  // `part` is absolute or has a ".." step
    ZipPartTwice,      // `part` names two entries

    // An XML part (`part`) at `line`, or `line` and `column` for markup that is not well-formed.
    XmlDoctype,            // a document type declaration (UnsafeXml: neither line nor column)
    XmlTooDeep,            // elements nested past `limit`
    XmlScopeTooLarge,      // the names of the open elements take more than `limit` bytes
    XmlTooManyAttributes,  // an element with more than `limit` attributes
    // A token of `limit` bytes or more, one value for each kind of token.
    XmlTextTooLong,
    XmlTagTooLong,
    XmlCommentTooLong,
    XmlInstructionTooLong,
    XmlCDataTooLong,
    XmlDeclarationTooLong,
    // Not well-formed: one value for each way the tokenizer tells.
    XmlSyntax,
    XmlTruncated,
    XmlNoElements,
    XmlUndefinedEntity,
    XmlEncoding,
    XmlCharacter,
    XmlNamespace,
    XmlDuplicateAttribute,
    XmlTagMismatch,
    XmlStringTooLong,  // a text of `part` longer than `limit` characters (no line)

    // The parts of .xlsx and .ods (and TooManySheets above).
    TooManyCellStyles,           // more than `limit`
    TooManySharedStringsInPart,  // more than `limit` in `part`
    SheetEntryIncomplete,        // a sheet in `part` without a name or a relationship id
    SheetWithoutRelationship,    // `sheet`'s relationship id names no relationship
    SheetPartMissing,            // the `part` of `sheet` is not in the archive

    // A cell of `sheet` in `part`, at `line` (unset for a fault found after the part is read);
    // `detail` is the value as the file has it.
    BadRowNumber,         // a row's r
    BadCellReference,     // a cell's r
    CellOutsideSheet,     // past the last column, or above row 1
    SharedStringMissing,  // no shared string of the index `detail` (or `found`)
    NumberNotNumber,      // a number cell whose value is no number
    DateNotDate,          // a date cell whose value is no date
    BadDateValue,         // an office:date-value
    BadTimeValue,         // an office:time-value (no `detail`)
    BadNumberValue,       // an office:value
};

// The facts a read error names besides its kind and file; each is unset (empty, -1) when the
// error has no such fact.
struct ReadFacts {
    ReadFault fault = ReadFault::None;
    QString sheet{};     // the sheet read
    QString part{};      // the zip part or compound-file stream
    qint64 offset = -1;  // the byte offset in that part or stream
    qint64 line = -1;    // the line and column of an XML part
    qint64 column = -1;
    int record = -1;          // the BIFF record type
    qint64 found = -1;        // the figure found: a count, a length, a size
    qint64 limit = -1;        // the bound that figure passed
    QList<qint64> figures{};  // further figures a fault names, in the order it names them
    // Text from outside: the system's message, a MIME type, a format's name; or the sentence of
    // the error this one wraps.
    QString detail{};

    bool operator==(const ReadFacts&) const = default;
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

    bool operator==(const ReadError&) const = default;
};

// The error of `code` in `file`, with the facts that say where and what.
ReadError MakeReadError(ReadErrorCode code, const QString& file, ReadFacts facts = {});

}  // namespace velista
