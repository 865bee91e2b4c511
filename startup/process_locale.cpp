// SPDX-License-Identifier: MIT
#include "startup/process_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace velista {
namespace {

bool IsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

}  // namespace

void UseUtf8Locale() {
    if (!std::setlocale(LC_ALL, "")) {
        // Qt's own setlocale(LC_ALL, "") fails alike and leaves this one in place.
        std::setlocale(LC_CTYPE, "C.UTF-8");
        return;
    }
    if (IsUtf8()) return;
    // Qt applies the environment again, so the environment says UTF-8 for the characters;
    // QLocale reads LC_ALL, LC_MESSAGES, LC_NUMERIC and LANG, not LC_CTYPE.
    const char* all = std::getenv("LC_ALL");
    if (all && *all) ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
}

}  // namespace velista
