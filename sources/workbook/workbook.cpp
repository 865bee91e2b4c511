#include "sources/workbook/workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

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
                                 QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace

int Workbook::sheetIndex(const QString& name) const {
    const QStringList names = sheetNames();
    // Spreadsheet applications never let two names differ only in case, but other writers
    // do; then the name spelled exactly as asked is the one meant.
    int index = int(names.indexOf(name));
    for (int i = 0; index < 0 && i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) index = i;
    }
    return index;
}

Result<SheetCells> Workbook::parseOrOutOfMemory(int index) {
    try {
        return parseSheet(index);
    } catch (const std::bad_alloc&) {
        return MakeReadError(ReadErrorCode::OutOfMemory, m_fileName);
    } catch (const std::length_error&) {
        return MakeReadError(ReadErrorCode::OutOfMemory, m_fileName);
    }
}

Result<const SheetCells*> Workbook::sheet(const QString& name) {
    const int index = sheetIndex(name);
    if (index < 0) return MakeReadError(ReadErrorCode::MissingSheet, m_fileName, name);
    auto it = m_parsed.find(index);
    if (it == m_parsed.end()) {
        try {
            it = m_parsed.emplace(index, parseSheet(index)).first;
        } catch (const std::bad_alloc&) {
            return MakeReadError(ReadErrorCode::OutOfMemory, m_fileName);
        } catch (const std::length_error&) {
            return MakeReadError(ReadErrorCode::OutOfMemory, m_fileName);
        }
    }
    if (!it->second) return it->second.error();
    return &it->second.value();
}

Result<SheetCells> Workbook::takeSheet(const QString& name) {
    const int index = sheetIndex(name);
    if (index < 0) return MakeReadError(ReadErrorCode::MissingSheet, m_fileName, name);
    auto it = m_parsed.find(index);
    if (it == m_parsed.end()) return parseOrOutOfMemory(index);
    Result<SheetCells> parsed = std::move(it->second);
    m_parsed.erase(it);
    return parsed;
}

Result<QByteArray> ReadRegularFile(const QString& path, std::int64_t maxBytes) {
    if (path.isEmpty()) return MakeReadError(ReadErrorCode::FileNotFound, path);
    const QByteArray native = QFile::encodeName(path);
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
    return bytes;
}

Result<std::unique_ptr<Workbook>> OpenWorkbook(const QString& path, CellWindow window) {
    Result<QByteArray> bytes = ReadRegularFile(path, limits::kMaxFileBytes);
    if (!bytes) return bytes.error();
    return OpenWorkbookBytes(std::move(bytes).value(), path, window);
}

Result<std::unique_ptr<Workbook>> OpenWorkbookBytes(QByteArray bytes, const QString& fileName,
                                                    CellWindow window) {
    try {
        if (isZip(bytes)) return OpenZipWorkbook(std::move(bytes), fileName, window);
        if (isCompoundFile(bytes) || isBareBiff(bytes))
            return OpenXlsWorkbook(std::move(bytes), fileName, window);
        if (const auto kind = DescribeTextFile(bytes))
            return MakeReadError(ReadErrorCode::TextNotWorkbook, fileName, *kind);
        return MakeReadError(ReadErrorCode::UnknownFormat, fileName);
    } catch (const std::bad_alloc&) {
        return MakeReadError(ReadErrorCode::OutOfMemory, fileName);
    } catch (const std::length_error&) {
        return MakeReadError(ReadErrorCode::OutOfMemory, fileName);
    }
}

}  // namespace velista
