// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QStringList>

#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/terminal_text.h"
#include "sources/base/process_locale.h"
#include "sources/load_workbook.h"

namespace velista::cli {
namespace {

int run(const QCoreApplication& app, CommandData& data) {
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return BadUsage(Command::None, CommandLine::tr("missing COMMAND"));
    const QString first = ProgramOption(args.takeFirst());
    if (first == u"-h" || first == u"--help" || first == u"help") {
        // "help help": the help of the program, which says what help does.
        if (first == u"help" && !args.isEmpty() && args.first() == u"help") args.removeFirst();
        if (first == u"help" && !args.isEmpty()) {
            const Command command = CommandNamed(args.first());
            if (command == Command::None)
                return BadUsage(Command::None,
                                CommandLine::tr("unknown command '%1'").arg(ReadableText(args[0])));
            if (args.size() > 1)
                return BadUsage(Command::None, CommandLine::tr("unexpected argument '%1'")
                                                   .arg(ReadableText(args[1])));
            WriteOut(HelpText(command));
            return 0;
        }
        if (!args.isEmpty())
            return BadUsage(Command::None,
                            CommandLine::tr("unexpected argument '%1'").arg(ReadableText(args[0])));
        WriteOut(HelpText(Command::None));
        return 0;
    }
    if (first == u"--version") {
        if (!args.isEmpty())
            return BadUsage(Command::None,
                            CommandLine::tr("unexpected argument '%1'").arg(ReadableText(args[0])));
        WriteOut(VersionText());
        return 0;
    }
    switch (CommandNamed(first)) {
        case Command::Cells:
            return RunCells(args, data);
        case Command::Load:
            return RunLoad(args, data);
        case Command::Check:
            return RunCheck(args, data);
        case Command::None:
            break;
    }
    if (first.startsWith(u'-'))
        return BadUsage(Command::None,
                        CommandLine::tr("unknown option '%1'").arg(ReadableText(first)));
    return BadUsage(Command::None,
                    CommandLine::tr("unknown command '%1'").arg(ReadableText(first)));
}

}  // namespace
}  // namespace velista::cli

int main(int argc, char* argv[]) {
    using namespace velista::cli;
    GuardStandardStreams();
    velista::TuneAllocatorForLoads();
    velista::UseUtf8Locale();
    QCoreApplication app(argc, argv);
    InstallTranslation(app);
    CommandData data;
    int status = 0;
    try {
        status = run(app, data);
    } catch (const OutputFailed& failed) {
        status = CannotWriteOutput(failed.error);
    }
    EndProcess(status);
}
