// SPDX-License-Identifier: MIT
#include "base/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <new>

#include "base/system_error.h"

namespace velista {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

ReadError openError(int error, const QString& path) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return MakeReadError(ReadErrorCode::FileNotFound, path);
        case EACCES:
        case EPERM:
            return MakeReadError(ReadErrorCode::AccessDenied, path);
        case EISDIR:
            return MakeReadError(ReadErrorCode::NotRegularFile, path);
        default:
            return MakeReadError(ReadErrorCode::ReadFailed, path,
                                 {.detail = SystemErrorText(error)});
    }
}

std::int64_t nanoseconds(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Reads the file once. `version` is what it was when opened; `steady` is false when it did not
// stay so while read (written meanwhile, or another file renamed over it).
Result<QByteArray> readOnce(const QString& path, const QByteArray& native, std::int64_t maxBytes,
                            FileVersion& version, bool& steady) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer before fstat refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return openError(errno, path);
    FileDescriptor file(fd);
    struct stat info{};
    if (::fstat(fd, &info) != 0) return openError(errno, path);
    if (!S_ISREG(info.st_mode)) return MakeReadError(ReadErrorCode::NotRegularFile, path);
    if (info.st_size > maxBytes) {
        return MakeReadError(ReadErrorCode::FileTooLarge, path,
                             {.fault = ReadFault::FileOverLimit,
                              .found = qint64(info.st_size),
                              .limit = qint64(maxBytes)});
    }
    version = FileVersion::of(info);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    QByteArray bytes;
    try {
        bytes.resize(qsizetype(info.st_size));
    } catch (const std::bad_alloc&) {
        return MakeReadError(ReadErrorCode::OutOfMemory, path);
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return openError(errno, path);
        }
        if (n == 0) break;  // the file shrank while we read it
        done += n;
    }
    bytes.truncate(done);
    struct stat after{};
    steady = done == info.st_size && ::fstat(fd, &after) == 0 &&
             FileVersion::of(after) == version && CurrentFileVersion(native) == version;
    return bytes;
}

}  // namespace

FileVersion FileVersion::of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool FileVersion::operator==(const FileVersion& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
}

std::optional<FileVersion> CurrentFileVersion(const QByteArray& native) {
    struct stat info{};
    if (::stat(native.constData(), &info) != 0) return std::nullopt;
    return FileVersion::of(info);
}

Result<SteadyRead> ReadSteadyFile(const QString& path, const QByteArray& native,
                                  std::int64_t maxBytes, int& attempts) {
    while (attempts < kReadAttempts) {
        ++attempts;
        bool steady = false;
        Result<SteadyRead> read = ReadFileOnce(path, native, maxBytes, steady);
        if (!read || steady) return read;
    }
    return MakeReadError(ReadErrorCode::WorkbookChanged, path);
}

Result<SteadyRead> ReadFileOnce(const QString& path, const QByteArray& native,
                                std::int64_t maxBytes, bool& steady) {
    SteadyRead read;
    Result<QByteArray> bytes = readOnce(path, native, maxBytes, read.version, steady);
    if (!bytes) return bytes.error();
    read.bytes = std::move(bytes).value();
    return read;
}

bool WaitUntilStill(const QByteArray& native, const SaveWait& wait,
                    std::chrono::milliseconds watched,
                    std::chrono::steady_clock::time_point deadline) {
    using std::chrono::steady_clock;
    const auto still = std::chrono::nanoseconds(wait.still);
    // How long the file has been still by its own times, as far as they can be believed. A
    // truncation shows the new size a moment before the new times, so they never stand in
    // for all of the watching.
    const std::int64_t mostByTimes =
        std::max<std::int64_t>(0, (still - std::chrono::nanoseconds(watched)).count());
    const auto stillByTimes = [&](const std::optional<FileVersion>& version) {
        if (!version) return std::chrono::nanoseconds(0);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const std::int64_t last =
            std::max(nanoseconds(version->modified), nanoseconds(version->changed));
        return std::chrono::nanoseconds(
            std::clamp<std::int64_t>(nanoseconds(now) - last, 0, mostByTimes));
    };
    std::optional<FileVersion> seen = CurrentFileVersion(native);
    steady_clock::time_point since = steady_clock::now() - stillByTimes(seen);
    const timespec pause{0, 5'000'000};
    for (;;) {
        const steady_clock::time_point now = steady_clock::now();
        const std::optional<FileVersion> current = CurrentFileVersion(native);
        if (current != seen) {
            seen = current;
            since = now - stillByTimes(seen);
        }
        if (seen && now - since >= still) return true;
        if (now >= deadline) return false;
        if (wait.step) wait.step();
        ::nanosleep(&pause, nullptr);
    }
}

bool WrittenWithin(const FileVersion& version, timespec window) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The change time as well: a writer may set the modification time back (a copy that keeps
    // the times), never the change time.
    const std::int64_t age =
        nanoseconds(now) - std::max(nanoseconds(version.modified), nanoseconds(version.changed));
    return age >= -nanoseconds(window) && age < nanoseconds(window);
}

Result<QByteArray> ReadRegularFile(const QString& path, std::int64_t maxBytes) {
    if (path.isEmpty()) return MakeReadError(ReadErrorCode::FileNotFound, path);
    int attempts = 0;
    Result<SteadyRead> read = ReadSteadyFile(path, QFile::encodeName(path), maxBytes, attempts);
    if (!read) return read.error();
    return std::move(read.value().bytes);
}

}  // namespace velista
