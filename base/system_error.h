// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace velista {

enum class TextLanguage { Russian, English };

// What the system's error number `error` means, in our own words: the system's strerror
// follows the process's locale, where the window's messages are Russian under any locale and
// the command line's own texts are in the locale's language.
QString SystemErrorText(int error, TextLanguage language = TextLanguage::Russian);

}  // namespace velista
