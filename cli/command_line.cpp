// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/terminal_text.h"

namespace velista::cli {
namespace {

// A line of the options' help: the option at two blanks' indent, its text from `column` on,
// each further line of the text under the first.
QString optionLines(const QString& label, const QString& help, int column) {
    const QString indent(column, u' ');
    QString text = QStringLiteral("  ") + label;
    text += QString(std::max<qsizetype>(column - text.size(), 1), u' ');
    text += QString(help).replace(u'\n', u'\n' + indent) + u'\n';
    return text;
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

// --help first, as it wins every prefix it shares.
std::vector<const char*> optionNames(const CommandDefinition& command) {
    std::vector<const char*> names{"--help"};
    for (const OptionSpec& option : command.options) names.push_back(option.name);
    return names;
}

// Help wins over whatever else is wrong with the line.
bool asksForHelp(const QStringList& args, const std::vector<const char*>& names) {
    QStringList candidates;
    for (const QString& arg : args) {
        if (arg == u"--") break;
        const QString name = arg.section(u'=', 0, 0);
        if (arg == u"-h" ||
            (name == arg && resolveOption(name, names, candidates) == names.front()))
            return true;
    }
    return false;
}

// Reads the option args[i] into `parsed`, with its value, `i` left at the last argument read.
// Why the option does not fit; empty when it does.
QString readOption(const CommandDefinition& command, const std::vector<const char*>& names,
                   const QStringList& args, qsizetype& i, ParsedArguments& parsed) {
    const QString& arg = args[i];
    const qsizetype equals = arg.startsWith(u"--") ? arg.indexOf(u'=') : -1;
    const QString given = equals < 0 ? arg : arg.left(equals);
    QStringList candidates;
    const char* resolved = resolveOption(given, names, candidates);
    if (!resolved && candidates.size() > 1)
        return CommandLine::tr("option '%1' is ambiguous: %2")
            .arg(ReadableText(given), candidates.join(QStringLiteral(", ")));
    const OptionSpec* known = nullptr;
    for (const OptionSpec& option : command.options) {
        if (resolved == option.name) known = &option;
    }
    if (!known) return CommandLine::tr("unknown option '%1'").arg(ReadableText(given));
    const QString name = QLatin1String(known->name);
    if (parsed.flags.contains(name) || parsed.values.contains(name))
        return CommandLine::tr("option %1 given twice").arg(name);
    if (!known->value) {
        if (equals >= 0) return CommandLine::tr("option %1 takes no value").arg(name);
        parsed.flags.insert(name);
    } else if (equals >= 0) {
        parsed.values.insert(name, arg.mid(equals + 1));
    } else if (i + 1 < args.size()) {
        parsed.values.insert(name, args[++i]);
    } else {
        return CommandLine::tr("option %1 needs a value").arg(name);
    }
    return {};
}

}  // namespace

QString ProgramOption(const QString& arg) {
    QStringList candidates;
    const char* option = resolveOption(arg, {"--help", "--version"}, candidates);
    return option ? QLatin1String(option) : arg;
}

QString Synopsis(const CommandDefinition& command) {
    QStringList lines;
    for (const char* synopsis : command.synopses) lines << QLatin1String(synopsis);
    return lines.join(QStringLiteral("\n       "));
}

QString HelpText(const CommandDefinition& command) {
    QString text = CommandLine::tr("Usage: %1\n\n").arg(Synopsis(command)) +
                   CommandLine::tr(command.description) + u'\n' + CommandLine::tr("Options:\n");
    for (const OptionSpec& option : command.options) {
        if (!option.value) {
            text += optionLines(QLatin1String(option.name), CommandLine::tr(option.help),
                                command.helpColumn);
            continue;
        }
        const QString name = QLatin1String(option.name) + u' ' + QLatin1String(option.value);
        text += optionLines(name,
                            CommandLine::tr(option.help) + u'\n' +
                                CommandLine::tr("(also %1=%2)")
                                    .arg(QLatin1String(option.name), QLatin1String(option.value)),
                            command.helpColumn);
    }
    text += optionLines(QStringLiteral("-h, --help"), CommandLine::tr("print this help"),
                        command.helpColumn);
    return text + u'\n' + CommandLine::tr(command.closing);
}

int WriteHelp(const CommandDefinition& command) {
    WriteOut(HelpText(command));
    return 0;
}

int BadUsage(const CommandDefinition& command, const QString& why) {
    QString text = QStringLiteral("velista-cli: %1\n").arg(why);
    text += CommandLine::tr("usage: %1\n").arg(Synopsis(command));
    text += CommandLine::tr("Try 'velista-cli %1 --help' for more information.\n")
                .arg(QLatin1String(command.name));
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

int OutOfMemory() {
    std::fputs(qPrintable(CommandLine::tr("velista-cli: out of memory\n")), stderr);
    return 1;
}

std::optional<ParsedArguments> ParseArguments(const CommandDefinition& command,
                                              const QStringList& args) {
    ParsedArguments parsed;
    const std::vector<const char*> names = optionNames(command);
    if (asksForHelp(args, names)) {
        parsed.help = true;
        return parsed;
    }
    const qsizetype most = command.required.size() + command.optional;
    bool optionsEnded = false;
    QString why;
    for (qsizetype i = 0; i < args.size() && why.isEmpty(); ++i) {
        const QString& arg = args[i];
        if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.startsWith(u'-') &&
                   !(command.negativeNumbers && isNegativeNumber(arg))) {
            why = readOption(command, names, args, i, parsed);
        } else if (parsed.positional.size() == most) {
            why = CommandLine::tr("unexpected argument '%1'").arg(ReadableText(arg));
        } else {
            parsed.positional << arg;
        }
    }
    if (why.isEmpty() && parsed.positional.size() < command.required.size())
        why = CommandLine::tr("missing %1").arg(command.required[parsed.positional.size()]);
    if (why.isEmpty()) return parsed;
    BadUsage(command, why);
    return std::nullopt;
}

}  // namespace velista::cli
