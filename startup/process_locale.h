// SPDX-License-Identifier: MIT
#pragma once

namespace velista {

// The C library's locale for the programs' texts, first thing, before the application object
// exists. Where the environment names a locale the system lacks (LANG=ru_RU.UTF-8 with no
// such locale generated) or one that is not UTF-8 (C, POSIX, no LANG), the C library would
// stay in ASCII, and Qt warns of that on stderr before taking UTF-8 itself. The characters
// are taken as UTF-8 (C.UTF-8) at once instead, quietly; QLocale still follows the
// environment's language from Qt's own data, so the texts and number formats stay the user's
// (but where LC_ALL itself names a locale that is not UTF-8: that becomes C.UTF-8).
void UseUtf8Locale();

}  // namespace velista
