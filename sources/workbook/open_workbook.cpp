#include "sources/workbook/open_workbook.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <ctime>

#include "sources/base/regular_file.h"
#include "sources/workbook/limits.h"
#include "sources/workbook/text_sniff.h"
#include "sources/workbook/xls/xls_workbook.h"
#include "sources/workbook/zip_workbook.h"

namespace velista {
namespace {

bool startsWith(const QByteArray& bytes, const char* magic, qsizetype size) {
    return bytes.size() >= size && std::memcmp(bytes.constData(), magic, std::size_t(size)) == 0;
}

bool isZip(const QByteArray& bytes) {
    return startsWith(bytes, "PK\x03\x04", 4) || startsWith(bytes, "PK\x05\x06", 4) ||
           startsWith(bytes, "PK\x07\x08", 4);
}

bool isCompoundFile(const QByteArray& bytes) {
    return startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

// A workbook stream without its compound file around it, as BIFF2 to BIFF4 files are stored:
// a BOF record (0x0009, 0x0209, 0x0409 or 0x0809) first.
bool isBareBiff(const QByteArray& bytes) {
    if (bytes.size() < 4 || bytes[0] != '\x09') return false;
    const char high = bytes[1];
    return high == '\x00' || high == '\x02' || high == '\x04' || high == '\x08';
}

// How long a writer may pause between two pieces of a file it writes in place: a file that
// fails to open within this time of being written is watched that long for the next piece.
constexpr timespec kSettle{0, 50'000'000};

// Whether the bytes could be the first part of a file still being written: nothing yet, a zip
// archive without its end record, a compound file that does not end on a sector.
bool looksCutShort(const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    if (isZip(bytes)) {
        // The end record is the last 22 bytes but for a comment of up to 64 KiB.
        const qsizetype from = std::max<qsizetype>(0, bytes.size() - 22 - 0xFFFF);
        return bytes.lastIndexOf(QByteArrayView("PK\x05\x06", 4)) < from;
    }
    if (isCompoundFile(bytes)) return bytes.size() % 512 != 0;
    return false;
}

// Errors of what a file holds, which a file caught half written gives too.
bool isContentError(int number) {
    switch (ReadErrorCode(number)) {
        case ReadErrorCode::OutOfMemory:
        case ReadErrorCode::FileNotFound:
        case ReadErrorCode::AccessDenied:
        case ReadErrorCode::NotRegularFile:
        case ReadErrorCode::ReadFailed:
        case ReadErrorCode::WorkbookChanged:
        case ReadErrorCode::FileTooLarge:
            return false;
        default:
            return true;
    }
}

Result<std::unique_ptr<Workbook>> openByContent(QByteArray bytes, const QString& fileName,
                                                CellWindow window) {
    if (isZip(bytes)) return OpenZipWorkbook(std::move(bytes), fileName, window);
    if (isCompoundFile(bytes) || isBareBiff(bytes))
        return OpenXlsWorkbook(std::move(bytes), fileName, window);
    if (const auto kind = DescribeTextFile(bytes))
        return MakeReadError(ReadErrorCode::TextNotWorkbook, fileName, *kind);
    return MakeReadError(ReadErrorCode::UnknownFormat, fileName);
}

}  // namespace

Result<std::unique_ptr<Workbook>> OpenWorkbook(const QString& path, CellWindow window) {
    return OpenSettledWorkbook(path, OpenOptions{window, nullptr});
}

Result<std::unique_ptr<Workbook>> OpenSettledWorkbook(const QString& path,
                                                      const OpenOptions& options) {
    const CellWindow window = options.window;
    if (path.isEmpty()) return MakeReadError(ReadErrorCode::FileNotFound, path);
    const QByteArray native = QFile::encodeName(path);
    int attempts = 0;
    for (;;) {
        Result<SteadyRead> read = ReadSteadyFile(path, native, limits::kMaxFileBytes, attempts);
        if (!read) return read.error();
        const FileVersion version = read.value().version;
        const bool cutShort = looksCutShort(read.value().bytes);
        Result<std::unique_ptr<Workbook>> opened =
            OpenWorkbookBytes(std::move(read.value().bytes), path, window);
        // A writer that truncates the file and writes it again in pieces can be caught between
        // two of them, the file steady while it is read: cut short, it looks damaged. If it
        // was written a moment ago, the writer is given a moment more to go on.
        if (opened && options.version) *options.version = version;
        if (opened || !isContentError(opened.error().number)) return opened;
        if (CurrentFileVersion(native) == version) {
            if (!cutShort || !WrittenWithin(version, kSettle)) return opened;
            if (!ChangesWithin(native, version, kSettle)) return opened;
        }
        if (attempts == kReadAttempts) return MakeReadError(ReadErrorCode::WorkbookChanged, path);
    }
}

Result<std::unique_ptr<Workbook>> OpenWorkbookBytes(QByteArray bytes, const QString& fileName,
                                                    CellWindow window) {
    return OrOutOfMemory(fileName, [&] { return openByContent(std::move(bytes), fileName, window); });
}

}  // namespace velista
