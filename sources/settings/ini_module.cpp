#include "sources/settings/ini_module.h"

#include <QStringDecoder>
#include <array>

#include "sources/workbook/limits.h"
#include "sources/workbook/workbook.h"

namespace velista {
namespace {

// Windows-1251 from 0x80 up; 0x98 is unassigned.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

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
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) return text;

    // Not UTF-8: a file carried over from an older installation, in the Russian ANSI code page.
    text.resize(view.size());
    for (qsizetype i = 0; i < view.size(); ++i) {
        const auto byte = static_cast<unsigned char>(view[i]);
        text[i] = byte < 0x80 ? QChar(byte) : QChar(kCp1251High[byte - 0x80]);
    }
    return text;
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

QString ReadIniValue(const QString& section, const QString& key, const QString& file) {
    const Result<QByteArray> bytes = ReadRegularFile(file, limits::kMaxSettingsBytes);
    if (!bytes) return {};
    return IniValueInText(DecodeSettingsText(bytes.value()), section, key);
}

}  // namespace velista
