// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "commands/commands.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELISTA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VELISTA_LEAK_CHECK 1
#endif
#endif
#ifdef VELISTA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace velista::cli {
namespace {

QString readable(const QString& text, bool crLfAsLf) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (crLfAsLf && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (c != u'\n' && c.category() == QChar::Other_Control) {
            out += QStringLiteral("\\x%1").arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0'));
        } else {
            out += c;
        }
    }
    return out;
}

bool gStandardInputClosed = false;
TextLanguage gLanguage = TextLanguage::English;

}  // namespace

void GuardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 0) gStandardInputClosed = true;
        // The lowest free number: `fd` itself, the ones below it being open by now.
        ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
}

bool StandardInputClosed() {
    return gStandardInputClosed;
}

TextLanguage CliTextLanguage() {
    return gLanguage;
}

void SetCliTextLanguage(TextLanguage language) {
    gLanguage = language;
}

QString CliSystemErrorText(int error) {
    return SystemErrorText(error, gLanguage);
}

QString ReadableText(const QString& text) {
    return readable(text, false);
}

QString Quoted(QStringView text) {
    return u'«' + ReadableText(OnOneLine(text.toString())) + u'»';
}

QString ReadableMessage(const QString& text) {
    return readable(text, true);
}

QString WithFinalNewline(QString text) {
    if (!text.endsWith(u'\n')) text += u'\n';
    return text;
}

void WriteBytes(std::FILE* stream, QByteArrayView bytes) {
    errno = 0;
    const std::size_t size = std::size_t(bytes.size());
    if ((size != 0 && std::fwrite(bytes.data(), 1, size, stream) != size) ||
        std::fflush(stream) != 0 || std::ferror(stream)) {
        const int error = errno != 0 ? errno : EIO;
        std::clearerr(stream);
        throw OutputFailed{error};
    }
}

void WriteOut(const QString& text) {
    WriteBytes(stdout, text.toUtf8());
}

void WriteErr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void EndProcess(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef VELISTA_LEAK_CHECK
    // The exit below skips the check LeakSanitizer makes at exit.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

}  // namespace velista::cli
