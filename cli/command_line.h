// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <new>
#include <optional>
#include <vector>

namespace velista::cli {

// The command line's own texts (help, usage, table headings), translated by Qt under the
// user's locale: velista-cli_LANG.qm in translations/ beside the program. The texts it
// shares with the window stay as the window shows them.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

inline constexpr int kExitBadUsage = 2;
// The workbook loaded, but a cell of it makes every check fail (`load` lists its faults).
inline constexpr int kExitChecksFail = 3;

// An option of a command, declared once: what the parser accepts and what the help says.
struct OptionSpec {
    const char* name;             // with its dashes: "--json"
    const char* value = nullptr;  // what it takes, as the help names it ("FILE"); null: a flag
    const char* help = nullptr;   // its lines in the help (translated), LF between them
};

// A command as its parser and its help know it. Every command also takes -h and --help.
struct CommandDefinition {
    const char* name;                   // "check"
    std::vector<const char*> synopses;  // its forms, as the usage lines show them
    std::vector<OptionSpec> options;    // in the order the help lists them
    QStringList required;               // positional arguments, each as the usage names it
    int optional = 0;                   // how many more may follow
    bool negativeNumbers = false;       // "-5" is a positional argument, not an option
    int helpColumn = 0;                 // where the options' texts start in the help
    const char* description = nullptr;  // the help above the options (translated)
    const char* closing = nullptr;      // the help below them: exit status, examples
};

// The program's own option `arg` stands for, "--help" or "--version", by its name or a
// beginning of it ("--vers"); `arg` itself for anything else.
QString ProgramOption(const QString& arg);

// The usage lines of `command`, the second form under the first.
QString Synopsis(const CommandDefinition& command);

// What `command --help` prints. Ends in LF.
QString HelpText(const CommandDefinition& command);

// Writes HelpText(command) to stdout; returns the exit status 0.
int WriteHelp(const CommandDefinition& command);

// Writes `why`, the usage line of `command` and where its help is found to stderr; returns
// kExitBadUsage.
int BadUsage(const CommandDefinition& command, const QString& why);

// Loads the command line's translation for the user's locale, if there is one.
void InstallTranslation(QCoreApplication& app);

// Writes "velista-cli: cannot write the output: REASON" to stderr; returns the exit status 1.
int CannotWriteOutput(int error);

// Out of memory while a command ran: its output is incomplete, so the run has failed. Returns
// the exit status 1.
int OutOfMemory();

// The exit status of `run()`, or OutOfMemory() when it runs out of memory.
template <typename Run>
int UnlessOutOfMemory(Run&& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

struct ParsedArguments {
    bool help = false;  // -h or --help: print the command's help, nothing else
    QStringList positional;
    QSet<QString> flags;
    QMap<QString, QString> values;
};

// Reads one command's arguments: options anywhere before "--", a long option also by any
// beginning of its name that no other option of the command (--help included) shares, the
// positional arguments `command` names. nullopt once BadUsage has been written for the first
// argument that does not fit.
std::optional<ParsedArguments> ParseArguments(const CommandDefinition& command,
                                              const QStringList& args);

}  // namespace velista::cli
