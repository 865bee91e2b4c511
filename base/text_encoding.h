// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

namespace velista {

// How a text file of ours is written: the settings file and the batch's clients.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1251 };

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::Utf8;
    qsizetype bomBytes = 0;  // the byte-order mark the text starts with, skipped
};

// Told once for the whole text: a UTF-16 byte-order mark says UTF-16 (what Windows calls
// "Unicode"); otherwise, a UTF-8 mark skipped, UTF-8 when the bytes past ASCII are, at more
// than two in three, valid UTF-8 sequences, else Windows-1251. A stray byte or a character cut
// at the very end therefore leaves a UTF-8 text UTF-8 (each becomes U+FFFD), where Windows-1251
// text, whose letters hardly ever pair as UTF-8 does, stays Windows-1251.
DetectedEncoding DetectTextEncoding(QByteArrayView bytes);

// The text decoded as DetectTextEncoding tells, the mark left out; what the encoding does not
// define becomes U+FFFD.
QString DecodeText(QByteArrayView bytes);

}  // namespace velista
