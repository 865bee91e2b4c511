// SPDX-License-Identifier: MIT
#include "base/text_encoding.h"

#include <QStringDecoder>

#include "base/code_page.h"

namespace velista {
namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// How many bytes a UTF-8 sequence starting with `lead` takes; 0 for no lead byte.
int sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool mostlyUtf8(QByteArrayView bytes) {
    qsizetype valid = 0;
    qsizetype invalid = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int length = sequenceLength(c);
        qsizetype k = 1;
        while (k < length && i + k < n && isContinuation(static_cast<unsigned char>(bytes[i + k])))
            ++k;
        if (length != 0 && k == length) {
            ++valid;
            i += length;
        } else if (length != 0 && i + k == n) {
            break;  // a character cut at the very end: a piece of a larger file
        } else {
            ++invalid;
            ++i;
        }
    }
    return valid > 2 * invalid;
}

}  // namespace

DetectedEncoding DetectTextEncoding(QByteArrayView bytes) {
    if (bytes.startsWith("\xFF\xFE")) return {TextEncoding::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF")) return {TextEncoding::Utf16BE, 2};
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return {mostlyUtf8(bytes.sliced(bom)) || bytes.size() == bom ? TextEncoding::Utf8
                                                                 : TextEncoding::Windows1251,
            bom};
}

QString DecodeText(QByteArrayView bytes) {
    const DetectedEncoding detected = DetectTextEncoding(bytes);
    const QByteArrayView body = bytes.sliced(detected.bomBytes);
    switch (detected.encoding) {
        case TextEncoding::Utf8:
            return QString::fromUtf8(body);
        case TextEncoding::Utf16LE:
            return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)
                .decode(body);
        case TextEncoding::Utf16BE:
            return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless)
                .decode(body);
        case TextEncoding::Windows1251:
            break;
    }
    return CodePage().decode(body.constData(), body.size());
}

}  // namespace velista
