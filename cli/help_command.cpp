// SPDX-License-Identifier: MIT
#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/terminal_text.h"

namespace velista::cli {
namespace {

const CliCommand kCommands[] = {
    {&kLoadCommand, RunLoad}, {&kCheckCommand, RunCheck}, {&kCellsCommand, RunCells}};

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
        .arg(QStringLiteral("velista-cli COMMAND [ARGUMENTS]"),
             QLatin1String(kLoadCommand.synopses[0]), QLatin1String(kCheckCommand.synopses[0]),
             QLatin1String(kCellsCommand.synopses[0]), QLatin1String(kCheckCommand.synopses[1]));
}

int unexpected(const QString& arg) {
    return ProgramUsage(CommandLine::tr("unexpected argument '%1'").arg(ReadableText(arg)));
}

}  // namespace

const CliCommand* CommandNamed(const QString& name) {
    for (const CliCommand& command : kCommands) {
        if (name == QLatin1String(command.definition->name)) return &command;
    }
    return nullptr;
}

int ProgramUsage(const QString& why) {
    QString text = QStringLiteral("velista-cli: %1\n").arg(why);
    text += CommandLine::tr("usage: %1\n       %2\n       %3\n")
                .arg(Synopsis(kLoadCommand), Synopsis(kCheckCommand), Synopsis(kCellsCommand));
    text += CommandLine::tr("Try 'velista-cli --help' for more information.\n");
    WriteErr(text);
    return kExitBadUsage;
}

int RunHelp(QStringList args) {
    // "help help": the help of the program, which says what help does.
    if (!args.isEmpty() && args.first() == u"help") args.removeFirst();
    if (!args.isEmpty()) {
        const CliCommand* command = CommandNamed(args.first());
        if (!command)
            return ProgramUsage(
                CommandLine::tr("unknown command '%1'").arg(ReadableText(args.first())));
        if (args.size() > 1) return unexpected(args[1]);
        WriteOut(HelpText(*command->definition));
        return 0;
    }
    WriteOut(programHelp());
    return 0;
}

int RunProgramHelp(const QStringList& args) {
    if (!args.isEmpty()) return unexpected(args.first());
    WriteOut(programHelp());
    return 0;
}

int RunVersion(const QStringList& args) {
    if (!args.isEmpty()) return unexpected(args.first());
    WriteOut(QStringLiteral("velista-cli %1\n").arg(QLatin1String(VELISTA_VERSION)));
    return 0;
}

}  // namespace velista::cli
