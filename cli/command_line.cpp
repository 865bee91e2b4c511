// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <vector>

#include "cli/terminal_text.h"

namespace velista::cli {
namespace {

const char* const kSynopses[] = {
    "velista-cli load [FILE] [--json]",
    "velista-cli check AGE REGION [--ndfl] [--explain] [--workbook FILE] [--json]",
    "velista-cli cells FILE SHEET",
    "velista-cli check --batch FILE|- [--workbook FILE] [--json]",
};

// Both forms of check, the second under the first as a usage line shows them.
QString checkSynopses() {
    return QLatin1String(kSynopses[1]) + QStringLiteral("\n       ") + QLatin1String(kSynopses[3]);
}

QString synopsis(Command command) {
    switch (command) {
        case Command::Load:
            return QLatin1String(kSynopses[0]);
        case Command::Check:
            return checkSynopses();
        case Command::Cells:
            return QLatin1String(kSynopses[2]);
        case Command::None:
            break;
    }
    return QStringLiteral("velista-cli COMMAND [ARGUMENTS]");
}

QString commandName(Command command) {
    switch (command) {
        case Command::Load:
            return QStringLiteral("load");
        case Command::Check:
            return QStringLiteral("check");
        case Command::Cells:
            return QStringLiteral("cells");
        case Command::None:
            break;
    }
    return {};
}

QString loadHelp() {
    return CommandLine::tr(
        "Loads the workbook as the window's \"Загрузить данные\" button does: FILE, or\n"
        "the workbook the window reads (settings.ini beside the program, else\n"
        "datalists.xls beside it). Prints the window's message, the regions with their\n"
        "numbers, the banks as read, and every cell that makes every check fail or keeps\n"
        "its bank from ever matching. A failed load prints its message on stderr.\n"
        "\n"
        "Options:\n"
        "  --json       print one JSON object instead, on stdout, also when the load fails\n"
        "  -h, --help   print this help\n"
        "\n"
        "Exit status: 0 loaded, 1 the load failed, 2 bad usage, 3 loaded, but a cell makes\n"
        "every check fail (the problems name it).\n"
        "\n"
        "Example:\n"
        "  velista-cli load /srv/velista/datalists.xls\n");
}

QString checkHelp() {
    return CommandLine::tr(
        "Loads the workbook, then checks a client of AGE years from REGION as the window's\n"
        "\"проверить\" button does, and prints the window's message. REGION is a region's\n"
        "number (its row in the sheet regions) or its name as the sheet spells it, in any\n"
        "case; a name that no region or several regions have, or a number the sheet does\n"
        "not hold, is bad usage, and lists the regions it could mean. AGE is a whole\n"
        "number, blanks around it and a sign allowed (as in --batch); one outside 1 to 150\n"
        "counts as not chosen. A failed load prints its message on stderr first.\n"
        "\n"
        "With --explain, prints every bank instead, in the order of the sheet: accepted,\n"
        "or each condition it fails, and the cell that makes every check fail, if any.\n"
        "\n"
        "With --batch, checks every client of FILE (- for standard input) against the\n"
        "workbook loaded once: a CSV or TSV of age, region (number or name) and 2-NDFL\n"
        "flag (+, 1, да, yes, true or empty, -, 0, нет, no, false), separated by tabs,\n"
        "\";\" or \",\" as the first line is; a first line whose age is not a number is a\n"
        "header. One line is one client: a quote that does not close on its line refuses\n"
        "that line (badQuoting). The encoding is told once for the whole file: UTF-16\n"
        "after its byte-order mark, UTF-8 unless most of it is not, else Windows-1251; a\n"
        "byte that is not UTF-8 refuses its row alone. A file with NUL bytes in its first\n"
        "64 KiB is not text and is refused. Prints a CSV of row, banks, names, error, text:\n"
        "a row per client, with its line, the matching banks or why it was refused.\n"
        "\n"
        "Options:\n"
        "  --ndfl             the client holds the 2-NDFL income certificate\n"
        "  --explain          tell, bank by bank, why it takes the client or not\n"
        "  --batch FILE       check every client of FILE, - for standard input\n"
        "                     (also --batch=FILE)\n"
        "  --workbook FILE    read FILE instead of the workbook the window reads\n"
        "                     (also --workbook=FILE)\n"
        "  --json             print one JSON object: icon, text, banks (their numbers), and\n"
        "                     errorNumber and errorText when the load failed; with\n"
        "                     --explain the banks and the failure; with --batch one object\n"
        "                     a row\n"
        "  -h, --help         print this help\n"
        "\n"
        "Exit status: 0 some banks match, 1 a warning, 2 bad usage, 3 a cell of the\n"
        "workbook makes every check fail. With --explain: 0 some bank accepts the client,\n"
        "1 none does. With --batch: 0 no row was refused, 1 some were, 2 bad usage, an\n"
        "input that cannot be read or a failed load, 3 every row was refused for a cell.\n"
        "\n"
        "Example:\n"
        "  velista-cli check 35 7 --ndfl --workbook=/srv/velista/datalists.xls\n"
        "  velista-cli check 35 \"Тульская область\" --explain\n"
        "  velista-cli check --batch clients.csv > answers.csv\n");
}

QString cellsHelp() {
    return CommandLine::tr(
        "Prints the text of every cell of SHEET in FILE as the program reads it: a row of\n"
        "the sheet a line, cells separated by tabs, and \\t, \\n, \\r, \\\\ and \\xHH for what\n"
        "a line could not show. A failure prints \"error N: DESCRIPTION\" on stderr.\n"
        "\n"
        "Options:\n"
        "  -h, --help   print this help\n"
        "\n"
        "Exit status: 0 printed, 1 the workbook or the sheet could not be read, 2 bad usage.\n"
        "\n"
        "Example:\n"
        "  velista-cli cells datalists.xls banks\n");
}

QString programHelp() {
    return CommandLine::tr(
               "Usage: %1\n"
               "\n"
               "Reads the banks workbook of Velista as its window does, without a window.\n"
               "\n"
               "Commands:\n"
               "  %2\n"
               "      load the workbook; print the regions, the banks and the cells to fix\n"
               "  %3\n"
               "      check a client as the window does, or explain the check bank by bank\n"
               "  %5\n"
               "      check every client of a CSV or TSV file\n"
               "  %4\n"
               "      print every cell of a sheet as the program reads it\n"
               "  velista-cli help [COMMAND]\n"
               "      print this help, or the help of COMMAND (also COMMAND --help)\n"
               "\n"
               "Options:\n"
               "  -h, --help   print this help\n"
               "  --version    print the version\n"
               "\n"
               "Exit status:\n"
               "  0  success: loaded, some banks match, cells printed\n"
               "  1  failure: the load failed, the check answered with a warning, the cells\n"
               "     could not be read, or the output could not be written\n"
               "  2  bad usage\n"
               "  3  the workbook loaded, but a cell of it makes every check fail\n"
               "\n"
               "A long option may be given by any beginning of its name that no other option\n"
               "of the command shares (--expl for --explain).\n"
               "\n"
               "Example:\n"
               "  velista-cli check 35 7 --ndfl\n")
        .arg(synopsis(Command::None), QLatin1String(kSynopses[0]), QLatin1String(kSynopses[1]),
             QLatin1String(kSynopses[2]), QLatin1String(kSynopses[3]));
}

// The option of `names` that `name` stands for: the one of that name, or the one long option it
// is the beginning of, when only one is; null otherwise, `candidates` then naming those
// that `name` begins, if several.
const char* resolveOption(const QString& name, const std::vector<const char*>& names,
                          QStringList& candidates) {
    candidates.clear();
    for (const char* option : names) {
        if (name == QLatin1String(option)) return option;
    }
    if (!name.startsWith(u"--") || name.size() < 3) return nullptr;
    const char* found = nullptr;
    for (const char* option : names) {
        if (QLatin1String(option).startsWith(name)) {
            found = option;
            candidates << QLatin1String(option);
        }
    }
    return candidates.size() == 1 ? found : nullptr;
}

bool isNegativeNumber(const QString& arg) {
    if (arg.size() < 2 || arg[0] != u'-') return false;
    for (qsizetype i = 1; i < arg.size(); ++i) {
        if (arg[i] < u'0' || arg[i] > u'9') return false;
    }
    return true;
}

}  // namespace

QString ProgramOption(const QString& arg) {
    QStringList candidates;
    const char* option = resolveOption(arg, {"--help", "--version"}, candidates);
    return option ? QLatin1String(option) : arg;
}

Command CommandNamed(const QString& name) {
    if (name == u"load") return Command::Load;
    if (name == u"check") return Command::Check;
    if (name == u"cells") return Command::Cells;
    return Command::None;
}

QString HelpText(Command command) {
    switch (command) {
        case Command::Load:
            return CommandLine::tr("Usage: %1\n\n").arg(synopsis(command)) + loadHelp();
        case Command::Check:
            return CommandLine::tr("Usage: %1\n\n").arg(synopsis(command)) + checkHelp();
        case Command::Cells:
            return CommandLine::tr("Usage: %1\n\n").arg(synopsis(command)) + cellsHelp();
        case Command::None:
            break;
    }
    return programHelp();
}

QString VersionText() {
    return QStringLiteral("velista-cli %1\n").arg(QLatin1String(VELISTA_VERSION));
}

int BadUsage(Command command, const QString& why) {
    QString text = QStringLiteral("velista-cli: %1\n").arg(why);
    if (command == Command::None) {
        text += CommandLine::tr("usage: %1\n       %2\n       %3\n")
                    .arg(QLatin1String(kSynopses[0]), checkSynopses(),
                         QLatin1String(kSynopses[2]));
        text += CommandLine::tr("Try 'velista-cli --help' for more information.\n");
    } else {
        text += CommandLine::tr("usage: %1\n").arg(synopsis(command));
        text += CommandLine::tr("Try 'velista-cli %1 --help' for more information.\n")
                    .arg(commandName(command));
    }
    WriteErr(text);
    return kExitBadUsage;
}

void InstallTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    if (translator->load(QLocale(), QStringLiteral("velista-cli"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        SetCliTextLanguage(TextLanguage::Russian);
    } else {
        delete translator;
    }
}

int CannotWriteOutput(int error) {
    WriteErr(CommandLine::tr("velista-cli: cannot write the output: %1\n")
                 .arg(CliSystemErrorText(error)));
    return 1;
}

std::optional<ParsedArguments> ParseArguments(Command command, const QStringList& args,
                                              std::initializer_list<OptionSpec> options,
                                              const QStringList& required, int optional,
                                              bool negativeNumbers) {
    const auto fail = [command](const QString& why) -> std::optional<ParsedArguments> {
        BadUsage(command, why);
        return std::nullopt;
    };
    ParsedArguments parsed;
    std::vector<const char*> names{"--help"};
    for (const OptionSpec& option : options) names.push_back(option.name);
    QStringList candidates;
    // Help wins over whatever else is wrong with the line.
    for (const QString& arg : args) {
        if (arg == u"--") break;
        const QString name = arg.section(u'=', 0, 0);
        if (arg == u"-h" ||
            (name == arg && resolveOption(name, names, candidates) == names.front())) {
            parsed.help = true;
            return parsed;
        }
    }
    const qsizetype most = required.size() + optional;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool looksLikeOption =
            !optionsEnded && arg.size() > 1 && arg.startsWith(u'-') &&
            !(negativeNumbers && isNegativeNumber(arg));
        if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
            continue;
        }
        if (looksLikeOption) {
            const qsizetype equals = arg.startsWith(u"--") ? arg.indexOf(u'=') : -1;
            const QString given = equals < 0 ? arg : arg.left(equals);
            const char* resolved = resolveOption(given, names, candidates);
            if (!resolved && candidates.size() > 1)
                return fail(CommandLine::tr("option '%1' is ambiguous: %2")
                                .arg(ReadableText(given), candidates.join(QStringLiteral(", "))));
            const OptionSpec* known = nullptr;
            for (const OptionSpec& option : options) {
                if (resolved == option.name) known = &option;
            }
            if (!known)
                return fail(CommandLine::tr("unknown option '%1'").arg(ReadableText(given)));
            const QString name = QLatin1String(known->name);
            if (parsed.flags.contains(name) || parsed.values.contains(name))
                return fail(CommandLine::tr("option %1 given twice").arg(name));
            if (!known->takesValue) {
                if (equals >= 0)
                    return fail(CommandLine::tr("option %1 takes no value").arg(name));
                parsed.flags.insert(name);
                continue;
            }
            if (equals >= 0) {
                parsed.values.insert(name, arg.mid(equals + 1));
            } else if (i + 1 < args.size()) {
                parsed.values.insert(name, args[++i]);
            } else {
                return fail(CommandLine::tr("option %1 needs a value").arg(name));
            }
            continue;
        }
        if (parsed.positional.size() == most)
            return fail(CommandLine::tr("unexpected argument '%1'").arg(ReadableText(arg)));
        parsed.positional << arg;
    }
    if (parsed.positional.size() < required.size())
        return fail(CommandLine::tr("missing %1").arg(required[parsed.positional.size()]));
    return parsed;
}

}  // namespace velista::cli
