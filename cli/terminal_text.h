#pragma once

#include <QByteArray>
#include <QString>

namespace velista::cli {

// A workbook's text for a terminal: every control character (C0, DEL, C1) but LF as \xHH,
// so no workbook can send escape sequences to the terminal. A CR is shown, also before LF.
QString ReadableText(const QString& text);

// A message for a terminal: its CR LF line breaks as LF, the rest as ReadableText.
QString ReadableMessage(const QString& text);

// Writes UTF-8 to stdout or stderr.
void WriteOut(const QString& text);
void WriteErr(const QString& text);

// `text` followed by one LF unless it already ends with one.
QString WithFinalNewline(QString text);

}  // namespace velista::cli
