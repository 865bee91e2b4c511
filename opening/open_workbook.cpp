// SPDX-License-Identifier: MIT
#include "opening/open_workbook.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>

#include "base/limits.h"
#include "base/regular_file.h"
#include "opening/package_kind.h"
#include "opening/text_sniff.h"
#include "readers/xls/xls_workbook.h"
#include "workbook/cfb/compound_file.h"
#include "workbook/cfb/encrypted_package.h"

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

// The coarsest step of a file's times: a write within this time of the last one may leave
// them as they were, so a file read that soon after it was written is read again once it
// has passed.
constexpr timespec kTimesGrain{0, 20'000'000};
// How long a file that fails to open cut short is watched, whatever its times say, before it
// is called damaged: long enough to see a writer's next piece, or its truncation's new times.
constexpr std::chrono::milliseconds kWatchCutShort{50};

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
        case ReadErrorCode::WorkbookBeingSaved:
        case ReadErrorCode::FileTooLarge:
            return false;
        default:
            return true;
    }
}

Result<std::unique_ptr<Workbook>> openByContent(QByteArray bytes, const QString& fileName,
                                                CellWindow window) {
    if (isZip(bytes)) return OpenZipWorkbook(std::move(bytes), fileName, window);
    if (isCompoundFile(bytes)) {
        // An .xlsx encrypted with the default password, which spreadsheet programs open
        // unasked: its package, decrypted, is read like any other.
        Result<cfb::CompoundFile> file = cfb::CompoundFile::open(bytes, fileName);
        if (file && file.value().hasStream(QStringLiteral("EncryptedPackage"))) {
            Result<QByteArray> package = cfb::DecryptPackage(file.value(), fileName);
            if (!package) return package.error();
            file = MakeReadError(ReadErrorCode::MissingPart, fileName);  // the container let go
            bytes = QByteArray();
            return OpenZipWorkbook(std::move(package).value(), fileName, window);
        }
    }
    if (isCompoundFile(bytes) || isBareBiff(bytes))
        return OpenXlsWorkbook(std::move(bytes), fileName, window);
    if (const std::optional<ReadFault> kind = SniffTextFile(bytes))
        return MakeReadError(ReadErrorCode::TextNotWorkbook, fileName, {.fault = *kind});
    return MakeReadError(ReadErrorCode::UnknownFormat, fileName);
}

}  // namespace

Result<std::unique_ptr<Workbook>> OpenWorkbook(const QString& path, CellWindow window) {
    OpenOptions options;
    options.window = window;
    return OpenSettledWorkbook(path, options);
}

Result<std::unique_ptr<Workbook>> OpenSettledWorkbook(const QString& path,
                                                      const OpenOptions& options) {
    if (path.isEmpty()) return MakeReadError(ReadErrorCode::FileNotFound, path);
    const QByteArray native = QFile::encodeName(path);
    const SaveWait& wait = options.wait;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Waits for a save seen under way; the wait counts from the first sign of it.
    const auto waitForSave = [&](std::chrono::milliseconds watched) -> bool {
        if (!deadline) deadline = std::chrono::steady_clock::now() + wait.most;
        return WaitUntilStill(native, wait, watched, *deadline);
    };
    // A file that did not settle; one that went away meanwhile is not being saved.
    const auto unsettled = [&]() -> ReadError {
        if (!CurrentFileVersion(native)) return MakeReadError(ReadErrorCode::FileNotFound, path);
        return MakeReadError(ReadErrorCode::WorkbookBeingSaved, path);
    };
    const auto grainMs = std::chrono::milliseconds(kTimesGrain.tv_nsec / 1'000'000);
    const timespec grain = kTimesGrain;
    for (;;) {
        bool steady = false;
        Result<SteadyRead> read = ReadFileOnce(path, native, limits::kMaxFileBytes, steady);
        if (!read) return read.error();
        const FileVersion version = read.value().version;
        if (!steady) {
            if (!waitForSave(grainMs)) return unsettled();
            continue;
        }
        if (WrittenWithin(version, grain)) {
            // Written within the grain before it was read, the file could have been written
            // again unseen while it was read: read again once the grain has passed, a moment
            // too short for the pointer or the events.
            const auto now = std::chrono::steady_clock::now();
            if (!deadline) deadline = now + wait.most;
            if (now >= *deadline) return unsettled();
            const timespec pause{0, grain.tv_nsec / 4};
            ::nanosleep(&pause, nullptr);
            continue;
        }
        const bool cutShort = looksCutShort(read.value().bytes);
        Result<std::unique_ptr<Workbook>> opened =
            OpenWorkbookBytes(std::move(read.value().bytes), path, options.window);
        if (opened && options.version) *options.version = version;
        if (opened || !isContentError(opened.error().number)) return opened;
        // What fails to open may be a save caught under way: changed since it was read, or
        // cut short by a writer that truncates the file and writes it again in pieces. It is
        // read again once it has held still; cut short and as it was read all that while, it
        // is what it is.
        if (CurrentFileVersion(native) == version) {
            if (!cutShort) return opened;
            if (!waitForSave(kWatchCutShort)) return unsettled();
            if (CurrentFileVersion(native) == version) return opened;
            continue;
        }
        if (!waitForSave(grainMs)) return unsettled();
    }
}

Result<std::unique_ptr<Workbook>> OpenWorkbookBytes(QByteArray bytes, const QString& fileName,
                                                    CellWindow window) {
    return OrOutOfMemory(fileName,
                         [&] { return openByContent(std::move(bytes), fileName, window); });
}

}  // namespace velista
