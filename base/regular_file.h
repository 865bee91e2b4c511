// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>

#include "base/result.h"

namespace velista {

// What tells one version of a file from the next: a writer that renames a new file over the
// old one changes the inode, one that rewrites it in place the size or the times.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileVersion of(const struct stat& info);
    bool operator==(const FileVersion& other) const;
};

// The file under that name (QFile::encodeName of the path) now, if there is one.
std::optional<FileVersion> CurrentFileVersion(const QByteArray& native);

// One read and at most two more.
inline constexpr int kReadAttempts = 3;

struct SteadyRead {
    QByteArray bytes;
    FileVersion version;  // what the file was while it was read
};

// Reads the regular file at `path` (`native` its encoded name), read-only and bounded by
// `maxBytes`, until one read sees it steady (not written meanwhile, no other file renamed over
// it), counting `attempts` up to kReadAttempts; WorkbookChanged when none does. The errors name
// `path`.
Result<SteadyRead> ReadSteadyFile(const QString& path, const QByteArray& native,
                                  std::int64_t maxBytes, int& attempts);

// One read of the file, bounded by `maxBytes`; `steady` is false when it did not stay as it
// was while read (written meanwhile, or another file renamed over it).
Result<SteadyRead> ReadFileOnce(const QString& path, const QByteArray& native,
                                std::int64_t maxBytes, bool& steady);

// How long a load waits for a workbook that is being saved.
struct SaveWait {
    // Held still this long (no change of size, times or inode), the file is taken as saved.
    std::chrono::milliseconds still{300};
    // From the first sign of the save; a file that does not hold still by then is not read.
    std::chrono::milliseconds most{5000};
    // Called between looks at the file, about every 10 ms: the window processes its events.
    std::function<void()> step;
};

// Waits until the file has held still for wait.still: no change seen for `watched` at least,
// and none for the rest of wait.still, seen or told by its times (which count only as far as
// they lie in the past: another machine's clock may run ahead). False when `deadline` comes
// first.
bool WaitUntilStill(const QByteArray& native, const SaveWait& wait,
                    std::chrono::milliseconds watched,
                    std::chrono::steady_clock::time_point deadline);

// Whether the file was modified or changed less than `window` ago (or as far ahead of the
// clock).
bool WrittenWithin(const FileVersion& version, timespec window);

// Reads a whole regular file, bounded by `maxBytes`; the errors name `path`. Read again, twice
// at most, while it changes as it is read; then WorkbookChanged.
Result<QByteArray> ReadRegularFile(const QString& path, std::int64_t maxBytes);

}  // namespace velista
