// SPDX-License-Identifier: MIT
#include "cli/batch_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "base/text_encoding.h"
#include "cli/region_names.h"
#include "cli/terminal_text.h"

namespace velista::cli {
namespace {

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Closes the file of clients on return; standard input is left as it is.
struct InputCloser {
    int fd;
    ~InputCloser() {
        if (fd != STDIN_FILENO) ::close(fd);
    }
};

QString notText(const QString& path) {
    return QCoreApplication::translate("CommandLine",
                                       "%1 is not text: it holds NUL bytes (a workbook or "
                                       "another binary file?)")
        .arg(path);
}

}  // namespace

bool LooksLikeText(QByteArrayView bytes) {
    const QByteArrayView start = bytes.first(std::min(bytes.size(), kTextCheckBytes));
    // UTF-16 holds NUL bytes in every ASCII character; its byte-order mark says it is text.
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) return true;
    return !start.contains('\0');
}

QString DecodeBatchText(const QByteArray& bytes) {
    return DecodeText(bytes);
}

QChar DetectSeparator(QStringView text) {
    bool quoted = false;
    bool semicolon = false;
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            break;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\t') {
            return u'\t';
        } else if (c == u';') {
            semicolon = true;
        }
    }
    return semicolon ? u';' : u',';
}

bool BatchRecords::next(BatchRecord& record) {
    while (readRecord(record)) {
        if (!record.blank) return true;
    }
    return false;
}

bool BatchRecords::readRecord(BatchRecord& record) {
    const qsizetype n = m_text.size();
    if (m_pos >= n) return false;
    qsizetype end = m_pos;
    while (end < n && !isLineBreak(m_text[end])) ++end;
    record.line = ++m_line;
    record.fields.clear();
    record.badQuoting = false;
    record.cutFields = 0;
    QString field;
    bool blank = true;
    for (qsizetype index = 0;; ++index) {
        // Only the client's fields are kept: a line of any length costs what they cost.
        const bool kept = index < kBatchFields;
        bool cut = false;
        if (!readField(end, kept ? &field : nullptr, blank, cut)) {
            record.badQuoting = true;
            break;
        }
        if (kept) record.fields << field;
        if (cut) record.cutFields |= 1u << index;
        if (m_pos == end) break;
        ++m_pos;  // the separator
    }
    record.blank = blank && !record.badQuoting;
    m_pos = end;
    if (end < n) m_pos += m_text[end] == u'\r' && end + 1 < n && m_text[end + 1] == u'\n' ? 2 : 1;
    return true;
}

bool BatchRecords::readField(qsizetype end, QString* field, bool& blank, bool& cut) {
    // Each piece of the field, kept when there is a field to keep it in, up to its bound.
    const auto take = [&](QStringView piece) {
        if (blank && !piece.trimmed().isEmpty()) blank = false;
        if (!field) return;
        const qsizetype room = kMaxBatchFieldChars - field->size();
        if (piece.size() > room) cut = true;
        *field += piece.first(std::min(room, piece.size()));
    };
    if (field) field->clear();
    qsizetype i = m_pos;
    if (i < end && m_text[i] == u'"') {
        ++i;
        while (true) {
            const qsizetype quote = m_text.sliced(i, end - i).indexOf(u'"');
            if (quote < 0) {
                m_pos = end;
                return false;
            }
            take(m_text.sliced(i, quote));
            i += quote + 1;
            if (i == end || m_text[i] != u'"') break;
            take(u"\"");  // a doubled quote
            ++i;
        }
    }
    const qsizetype start = i;
    while (i < end && m_text[i] != m_separator) ++i;
    take(m_text.sliced(start, i - start));
    m_pos = i;
    return true;
}

bool IsNumberField(QStringView field) {
    const QStringView text = TrimmedField(field);
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == digits) return false;
    if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
        const qsizetype fraction = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == fraction) return false;
    }
    return i == text.size();
}

std::optional<bool> ParseNdflFlag(QStringView field) {
    const QString flag = TrimmedField(field).toString().toCaseFolded();
    for (const char16_t* yes : {u"+", u"1", u"да", u"yes", u"true"}) {
        if (flag == QStringView(yes)) return true;
    }
    for (const char16_t* no : {u"", u"-", u"0", u"нет", u"no", u"false"}) {
        if (flag == QStringView(no)) return false;
    }
    return std::nullopt;
}

std::optional<QByteArray> ReadBatchInput(const QString& path, QString& error) {
    const auto cannotRead = [&](int reason) {
        error = QCoreApplication::translate("CommandLine", "cannot read %1: %2")
                    .arg(path, CliSystemErrorText(reason));
        return std::nullopt;
    };
    int fd = STDIN_FILENO;
    if (path == u"-") {
        if (StandardInputClosed()) {
            error = QCoreApplication::translate(
                "CommandLine",
                "no input: standard input is closed; give the clients on it or "
                "name their file");
            return std::nullopt;
        }
    } else if (QFileInfo(path).isDir()) {
        error = QCoreApplication::translate("CommandLine", "%1 is a folder, not a file of clients")
                    .arg(path);
        return std::nullopt;
    } else {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return cannotRead(errno);
    }
    const InputCloser closer{fd};
    QByteArray bytes;
    // A regular file's size is known: its bytes get their room once.
    struct stat info{};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(std::min<qsizetype>(qsizetype(info.st_size), kMaxBatchBytes) + 1);
    constexpr qsizetype kChunk = qsizetype(1) << 16;
    bool textChecked = false;
    while (true) {
        const qsizetype done = bytes.size();
        bytes.resize(done + kChunk);
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(kChunk));
        bytes.resize(done + std::max<qsizetype>(n, 0));
        if (n < 0) {
            if (errno == EINTR) continue;
            return cannotRead(errno);
        }
        if (n == 0) break;
        // A binary file (a workbook given by mistake, a device of zeros) is told from its start.
        if (!textChecked && bytes.size() >= kTextCheckBytes) {
            textChecked = true;
            if (!LooksLikeText(bytes)) {
                error = notText(path);
                return std::nullopt;
            }
        }
        if (bytes.size() > kMaxBatchBytes) {
            error =
                QCoreApplication::translate("CommandLine", "%1 holds more than %2 MiB: split it")
                    .arg(path)
                    .arg(kMaxBatchBytes >> 20);
            return std::nullopt;
        }
    }
    if (!textChecked && !LooksLikeText(bytes)) {
        error = notText(path);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace velista::cli
