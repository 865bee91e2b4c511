// SPDX-License-Identifier: MIT
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <new>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/terminal_text.h"
#include "opening/open_workbook.h"

namespace velista::cli {

const CommandDefinition kCellsCommand{
    .name = "cells",
    .synopses = {"velista-cli cells FILE SHEET"},
    .options = {},
    .required = {QStringLiteral("FILE"), QStringLiteral("SHEET")},
    .helpColumn = 15,
    .description = QT_TRANSLATE_NOOP(
        "CommandLine",
        "Prints the text of every cell of SHEET in FILE as the program reads it: a row of\n"
        "the sheet a line, cells separated by tabs, and \\t, \\n, \\r, \\\\ and \\xHH for what\n"
        "a line could not show. A failure prints \"error N: DESCRIPTION\" on stderr.\n"),
    .closing = QT_TRANSLATE_NOOP(
        "CommandLine",
        "Exit status: 0 printed, 1 the workbook or the sheet could not be read, 2 bad usage.\n"
        "\n"
        "Example:\n"
        "  velista-cli cells datalists.xls banks\n"),
};

namespace {

// One cell's text as a single printable field: no TAB or line break of its own, and no
// control character that a terminal would act on.
void appendEscaped(QByteArray& out, const QString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        switch (c) {
            case U'\\':
                out += "\\\\";
                continue;
            case U'\t':
                out += "\\t";
                continue;
            case U'\n':
                out += "\\n";
                continue;
            case U'\r':
                out += "\\r";
                continue;
            default:
                break;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

int fail(const ReadError& error) {
    WriteErr(CommandLine::tr("error %1: %2\n").arg(error.number).arg(error.description()));
    return 1;
}

int printCells(const QString& file, const QString& sheetName, CommandData& data) {
    CellWindow window;
    window.sheets = QStringList{sheetName};
    Result<std::unique_ptr<Workbook>> opened = OpenWorkbook(file, window);
    if (!opened) return fail(opened.error());
    data.workbook = std::move(opened.value());
    Result<const SheetCells*> sheet = data.workbook->sheet(sheetName);
    if (!sheet) return fail(sheet.error());
    const SheetCells& cells = *sheet.value();

    QByteArray out;
    for (int row = 1; row <= cells.lastRow(); ++row) {
        const std::vector<QString> texts = cells.rowTexts(row);
        for (std::size_t column = 0; column < texts.size(); ++column) {
            if (column > 0) out += '\t';
            appendEscaped(out, texts[column]);
        }
        out += '\n';
        if (out.size() >= 1 << 16) {
            WriteBytes(stdout, out);
            out.clear();
        }
    }
    WriteBytes(stdout, out);
    return 0;
}

}  // namespace

int RunCells(const QStringList& args, CommandData& data) {
    const std::optional<ParsedArguments> parsed = ParseArguments(kCellsCommand, args);
    if (!parsed) return kExitBadUsage;
    if (parsed->help) return WriteHelp(kCellsCommand);
    try {
        return printCells(parsed->positional[0], parsed->positional[1], data);
    } catch (const std::bad_alloc&) {
        return fail(MakeReadError(ReadErrorCode::OutOfMemory, args[0]));
    }
}

}  // namespace velista::cli
