// SPDX-License-Identifier: MIT
#include "opening/text_sniff.h"

#include <QStringList>
#include <QtEndian>
#include <algorithm>

namespace velista {
namespace {

// Enough to tell the kinds apart; a text file is judged by its beginning.
constexpr qsizetype kSniffBytes = 64 * 1024;

// The beginning of the file as text, or nullopt when it holds bytes no text file has.
std::optional<QString> beginningAsText(const QByteArray& bytes) {
    const QByteArray head = bytes.left(kSniffBytes);
    const bool little = head.startsWith("\xFF\xFE");
    if (little || head.startsWith("\xFE\xFF")) {
        QString text((head.size() - 2) / 2, Qt::Uninitialized);
        if (little) {
            qFromLittleEndian<char16_t>(head.constData() + 2, text.size(), text.data());
        } else {
            qFromBigEndian<char16_t>(head.constData() + 2, text.size(), text.data());
        }
        return text;
    }
    for (char c : head) {
        const auto byte = std::uint8_t(c);
        // TAB, LF, VT, FF, CR, and the DOS end-of-file mark are text; other control bytes not.
        if (byte < 0x20 && byte != 0x09 && byte != 0x0A && byte != 0x0B && byte != 0x0C &&
            byte != 0x0D && byte != 0x1A)
            return std::nullopt;
    }
    // An 8-bit text in another code page decodes with replacement characters, which is
    // enough to see its markup and separators.
    return QString::fromUtf8(head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head);
}

// Lines of the beginning that hold something, at most `limit`; the last may be cut short.
QStringList firstLines(const QString& text, int limit) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (lines.size() == limit) break;
        if (!line.trimmed().isEmpty()) lines.append(line);
    }
    return lines;
}

bool everyLineHas(const QStringList& lines, QChar separator) {
    return !lines.isEmpty() && std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.contains(separator);
    });
}

}  // namespace

std::optional<ReadFault> SniffTextFile(const QByteArray& bytes) {
    if (bytes.isEmpty()) return ReadFault::FileIsEmpty;
    const std::optional<QString> text = beginningAsText(bytes);
    if (!text) return std::nullopt;
    const QString start = text->left(4096).trimmed().toLower();
    if (start.startsWith(u"<?xml")) {
        if (start.contains(u"urn:schemas-microsoft-com:office:spreadsheet") ||
            start.contains(u"progid=\"excel.sheet\""))
            return ReadFault::FileIsXmlSpreadsheet;
        if (start.contains(u"<html")) return ReadFault::FileIsHtml;
        return ReadFault::FileIsXml;
    }
    if (start.startsWith(u"<!doctype html") || start.contains(u"<html") ||
        start.contains(u"<table") || start.contains(u"<body"))
        return ReadFault::FileIsHtml;
    if (start.startsWith(u"mime-version:")) return ReadFault::FileIsWebArchive;
    // Lines of the beginning except the last, which the sniffing limit may have cut short.
    QStringList lines = firstLines(*text, 21);
    if (lines.size() > 1 && bytes.size() > kSniffBytes) lines.removeLast();
    if (everyLineHas(lines, u'\t')) return ReadFault::FileIsTabSeparated;
    if (everyLineHas(lines, u';') || everyLineHas(lines, u',')) return ReadFault::FileIsCsv;
    return ReadFault::FileIsText;
}

}  // namespace velista
