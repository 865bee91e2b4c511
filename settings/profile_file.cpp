// SPDX-License-Identifier: MIT
#include "settings/profile_file.h"

#include "base/limits.h"
#include "base/regular_file.h"
#include "base/text_encoding.h"

namespace velista {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.sliced(begin, end - begin);
}

QStringView unquoted(QStringView value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.sliced(1, value.size() - 2);
    return value;
}

// The first kMaxIniValueChars characters, a surrogate pair counting as one character.
QStringView cut(QStringView value) {
    qsizetype end = 0;
    for (int chars = 0; chars < kMaxIniValueChars && end < value.size(); ++chars) {
        const bool pair = value[end].isHighSurrogate() && end + 1 < value.size() &&
                          value[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return value.first(end);
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString DecodeSettingsText(const QByteArray& bytes) {
    return DecodeText(bytes);
}

QString IniValueInText(QStringView text, QStringView section, QStringView key) {
    bool inSection = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        const QStringView line = trimmed(text.sliced(pos, end - pos));
        pos = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);

        if (line.isEmpty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            // Only the first section of that name is searched.
            if (inSection) return {};
            const qsizetype close = line.indexOf(u']');
            const QStringView name = line.sliced(1, (close < 0 ? line.size() : close) - 1);
            inSection = sameName(trimmed(name), section);
            continue;
        }
        if (!inSection) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || !sameName(trimmed(line.first(equals)), key)) continue;
        return cut(unquoted(trimmed(line.sliced(equals + 1)))).toString();
    }
    return {};
}

Result<QString> ReadIniValueOrError(const QString& section, const QString& key,
                                    const QString& file) {
    const Result<QByteArray> bytes = ReadRegularFile(file, limits::kMaxSettingsBytes);
    if (bytes) return IniValueInText(DecodeSettingsText(bytes.value()), section, key);
    if (bytes.error().number == int(ReadErrorCode::FileNotFound)) return QString();
    // The reader's own sentence for a file too large speaks of a workbook; any other is the
    // reason as it stands.
    if (bytes.error().kind == ReadErrorCode::FileTooLarge)
        return MakeReadError(ReadErrorCode::SettingsUnreadable, file,
                             {.fault = ReadFault::SettingsOverLimit});
    return MakeReadError(ReadErrorCode::SettingsUnreadable, file,
                         {.detail = bytes.error().description()});
}

QString ReadIniValue(const QString& section, const QString& key, const QString& file) {
    Result<QString> value = ReadIniValueOrError(section, key, file);
    return value ? std::move(value).value() : QString();
}

}  // namespace velista
