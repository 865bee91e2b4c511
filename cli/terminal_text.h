// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdio>

#include "base/system_error.h"

namespace velista::cli {

// A workbook's text for a terminal: every control character (C0, DEL, C1) but LF as \xHH,
// so no workbook can send escape sequences to the terminal. A CR is shown, also before LF.
QString ReadableText(const QString& text);

// A workbook's text as the command line's sentences quote it: «text», on one line, readable.
QString Quoted(QStringView text);

// A message for a terminal: its CR LF line breaks as LF, the rest as ReadableText.
QString ReadableMessage(const QString& text);

// A write of the output failed: `error` is the system's error number. The command stops at
// the first one: what follows would be lost as well.
struct OutputFailed {
    int error = 0;
};

// Writes `bytes` to `stream` and flushes it; throws OutputFailed when either fails.
void WriteBytes(std::FILE* stream, QByteArrayView bytes);

// Writes UTF-8 to stdout (throwing OutputFailed as WriteBytes does) or to stderr (where a
// failure has nowhere to be told).
void WriteOut(const QString& text);
void WriteErr(const QString& text);

// Flushes stdout and stderr and ends the process with `status`: no destructor runs, no memory
// is freed. Under LeakSanitizer the heap
// is checked first, everything still in use counting as reachable.
[[noreturn]] void EndProcess(int status);

// Puts /dev/null, read-only, on each of the standard streams that the process was started
// without, before anything else opens a file: else the first file opened takes its number,
// and the output would go into it or the input come from it. Writes to such a stream fail
// (OutputFailed); StandardInputClosed() tells the input apart.
void GuardStandardStreams();
bool StandardInputClosed();

// The language of the command line's own texts: Russian once its translation is installed
// (InstallTranslation), English before.
TextLanguage CliTextLanguage();
void SetCliTextLanguage(TextLanguage language);

// What the system's error `error` means, in the command line's language.
QString CliSystemErrorText(int error);

// `text` followed by one LF unless it already ends with one.
QString WithFinalNewline(QString text);

}  // namespace velista::cli
