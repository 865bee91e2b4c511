#include "sources/base/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <new>

#include "sources/base/system_error.h"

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
            return MakeReadError(ReadErrorCode::ReadFailed, path, SystemErrorText(error));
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
    struct stat info {};
    if (::fstat(fd, &info) != 0) return openError(errno, path);
    if (!S_ISREG(info.st_mode)) return MakeReadError(ReadErrorCode::NotRegularFile, path);
    if (info.st_size > maxBytes) {
        return MakeReadError(ReadErrorCode::FileTooLarge, path,
                             QStringLiteral("%1 байт, допустимо не больше %2")
                                 .arg(qint64(info.st_size))
                                 .arg(qint64(maxBytes)));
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
    struct stat after {};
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
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) return std::nullopt;
    return FileVersion::of(info);
}

Result<SteadyRead> ReadSteadyFile(const QString& path, const QByteArray& native,
                                  std::int64_t maxBytes, int& attempts) {
    while (attempts < kReadAttempts) {
        ++attempts;
        SteadyRead read;
        bool steady = false;
        Result<QByteArray> bytes = readOnce(path, native, maxBytes, read.version, steady);
        if (!bytes) return bytes.error();
        if (!steady) continue;
        read.bytes = std::move(bytes).value();
        return read;
    }
    return MakeReadError(ReadErrorCode::WorkbookChanged, path);
}

bool ChangesWithin(const QByteArray& native, const FileVersion& version, timespec wait) {
    const timespec step{0, 1'000'000};
    for (std::int64_t left = nanoseconds(wait) / 1'000'000; left > 0; --left) {
        ::nanosleep(&step, nullptr);
        if (CurrentFileVersion(native) != version) return true;
    }
    return false;
}

bool WrittenWithin(const FileVersion& version, timespec window) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The modification time alone: a writer sets it, and a file dated in the past is done.
    const std::int64_t age = nanoseconds(now) - nanoseconds(version.modified);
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
