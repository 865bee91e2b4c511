// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QStringList>

#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/terminal_text.h"
#include "startup/process_locale.h"
#include "startup/start_up.h"

namespace velista::cli {
namespace {

int run(const QCoreApplication& app, CommandData& data) {
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return ProgramUsage(CommandLine::tr("missing COMMAND"));
    const QString first = ProgramOption(args.takeFirst());
    if (first == u"help") return RunHelp(args);
    if (first == u"-h" || first == u"--help") return RunProgramHelp(args);
    if (first == u"--version") return RunVersion(args);
    if (const CliCommand* command = CommandNamed(first)) return command->run(args, data);
    if (first.startsWith(u'-'))
        return ProgramUsage(CommandLine::tr("unknown option '%1'").arg(ReadableText(first)));
    return ProgramUsage(CommandLine::tr("unknown command '%1'").arg(ReadableText(first)));
}

}  // namespace
}  // namespace velista::cli

int main(int argc, char* argv[]) {
    using namespace velista::cli;
    GuardStandardStreams();
    velista::TuneAllocatorForLoads();
    velista::TakeHeapForOneRun();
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
