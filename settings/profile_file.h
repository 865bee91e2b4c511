// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "base/result.h"

namespace velista {

// Longest value ReadIniValue gives, in characters; longer values are cut to it.
inline constexpr int kMaxIniValueChars = 254;

// The value of `key` in `section` of the INI file at `file`, or the empty text when the file,
// the section or the key is missing or the value is empty. Section and key names match
// case-insensitively; the first matching section is searched, and its first matching key
// wins. Blanks around names and values are dropped, then one pair of surrounding quotes,
// then the value is cut to kMaxIniValueChars. Lines starting with ";" are comments; a ";"
// after a value is part of the value. Only a regular file of at most
// limits::kMaxSettingsBytes is read; anything else counts as missing.
QString ReadIniValue(const QString& section, const QString& key, const QString& file);

// The same, but a file that exists and cannot be read (no right to read it, a folder, too
// large, an I/O error) is the error SettingsUnreadable, naming the file and the reason; only a
// missing file gives the empty text.
Result<QString> ReadIniValueOrError(const QString& section, const QString& key,
                                    const QString& file);

// The same lookup over text already decoded.
QString IniValueInText(QStringView text, QStringView section, QStringView key);

// Settings bytes as text, as the profile reader of the system the file comes from reads it:
// UTF-16LE or UTF-16BE after its byte-order mark, UTF-8 (a mark skipped), otherwise
// Windows-1251 (DecodeText).
QString DecodeSettingsText(const QByteArray& bytes);

}  // namespace velista
