#pragma once

#include <QByteArray>
#include <QString>

namespace velista::cli {

// Text for a terminal: CR LF as LF, and every other control character (C0, DEL, C1) but LF
// as \xHH, so no workbook can send escape sequences to the terminal.
QString ReadableText(const QString& text);

// Writes UTF-8 to stdout or stderr.
void WriteOut(const QString& text);
void WriteErr(const QString& text);

// `text` followed by one LF unless it already ends with one.
QString WithFinalNewline(QString text);

}  // namespace velista::cli
