// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

namespace velista::cli {

// The command line's own texts (help, usage, table headings), translated by Qt under the
// user's locale: velista-cli_LANG.qm in translations/ beside the program. The texts it
// shares with the window stay as the window shows them.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

inline constexpr int kExitBadUsage = 2;
// The workbook loaded, but a cell of it makes every check fail (its problems are listed).
inline constexpr int kExitChecksFail = 3;

enum class Command { None, Load, Check, Cells };

// The program's own option `arg` stands for, "--help" or "--version", by its name or a
// beginning of it ("--vers"); `arg` itself for anything else.
QString ProgramOption(const QString& arg);

// The command a name stands for; None for any other name.
Command CommandNamed(const QString& name);

// What `--help` prints: for Command::None the whole program, else the one command. Ends in LF.
QString HelpText(Command command);
// What `--version` prints. Ends in LF.
QString VersionText();

// Writes `why`, the usage line of `command` (of every command for None) and where help is
// found to stderr; returns kExitBadUsage.
int BadUsage(Command command, const QString& why);

// Loads the command line's translation for the user's locale, if there is one.
void InstallTranslation(QCoreApplication& app);

// Writes "velista-cli: cannot write the output: REASON" to stderr; returns the exit status 1.
int CannotWriteOutput(int error);

// An option of a command: a flag, or one that takes a value (--name VALUE or --name=VALUE).
struct OptionSpec {
    const char* name;  // with its dashes: "--json"
    bool takesValue = false;
};

struct ParsedArguments {
    bool help = false;  // -h or --help: print the command's help, nothing else
    QStringList positional;
    QSet<QString> flags;
    QMap<QString, QString> values;
};

// Reads one command's arguments: options anywhere before "--", a long option also by any
// beginning of its name that no other option of the command (--help included) shares, positional
// arguments named by `required` then up to `optional` more (each name as its usage shows it). A
// negative number is a positional argument when `negativeNumbers`. nullopt once BadUsage has been
// written for the first argument that does not fit.
std::optional<ParsedArguments> ParseArguments(Command command, const QStringList& args,
                                              std::initializer_list<OptionSpec> options,
                                              const QStringList& required, int optional = 0,
                                              bool negativeNumbers = false);

}  // namespace velista::cli
