// SPDX-License-Identifier: MIT
#include <optional>
#include <vector>

#include "cli/catalogue_fault_list.h"
#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/command_load.h"
#include "cli/load_json.h"
#include "cli/terminal_text.h"

namespace velista::cli {

const CommandDefinition kLoadCommand{
    .name = "load",
    .synopses = {"velista-cli load [FILE] [--json]"},
    .options = {{"--json", nullptr,
                 QT_TRANSLATE_NOOP("CommandLine",
                                   "print one JSON object instead, on stdout, "
                                   "also when the load fails")}},
    .required = {},
    .optional = 1,
    .helpColumn = 15,
    .description = QT_TRANSLATE_NOOP(
        "CommandLine",
        "Loads the workbook as the window's \"Загрузить данные\" button does: FILE, or\n"
        "the workbook the window reads (settings.ini beside the program, else\n"
        "datalists.xls beside it). Prints the window's message, the regions with their\n"
        "numbers, the banks as read, and every cell that makes every check fail or keeps\n"
        "its bank from ever matching. A failed load prints its message on stderr.\n"),
    .closing = QT_TRANSLATE_NOOP(
        "CommandLine",
        "Exit status: 0 loaded, 1 the load failed, 2 bad usage, 3 loaded, but a cell makes\n"
        "every check fail (the problems name it).\n"
        "\n"
        "Example:\n"
        "  velista-cli load /srv/velista/datalists.xls\n"),
};

namespace {

struct LoadRequest {
    bool json = false;
    std::optional<QString> file;  // else the workbook the window reads
};

LoadRequest resolve(const ParsedArguments& parsed) {
    LoadRequest request;
    request.json = parsed.flags.contains(QStringLiteral("--json"));
    if (!parsed.positional.isEmpty()) request.file = parsed.positional.first();
    return request;
}

QStringList regionNames(const Catalogue& catalogue) {
    QStringList names;
    for (int r = 1; r <= SafeUpperBound(catalogue.Regions, 1); ++r)
        names << *catalogue.Regions.elementAt(r);
    return names;
}

// Layout in tabs and line feeds; the message with its line breaks, every text from the
// workbook escaped. For a successful load only: a failed one prints its message alone.
QString loadTable(const Catalogue& catalogue, const RecordingView& view,
                  const CatalogueFaults& faults) {
    QString out = WithFinalNewline(ReadableMessage(view.message));
    const QStringList regions = regionNames(catalogue);
    out += CommandLine::tr("\nRegions (%1):\n").arg(regions.size());
    for (int r = 0; r < regions.size(); ++r)
        out += QStringLiteral("%1\t%2\n").arg(r + 1).arg(ReadableText(regions[r]));

    out += CommandLine::tr("\nBanks (%1):\n").arg(catalogue.Banks.upperBound());
    out += CommandLine::tr("No.\tName\tAge from\tAge to\tRegions\t2-NDFL\n");
    for (int n = 1; n <= catalogue.Banks.upperBound(); ++n) {
        const BankRecord& bank = *catalogue.Banks.elementAt(n);
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                   .arg(QString::number(n), ReadableText(bank.Name.toString()),
                        ReadableText(bank.MinAge.toString()), ReadableText(bank.MaxAge.toString()),
                        ReadableText(bank.RegionIds.toString()),
                        bank.NeedsNdfl ? QStringLiteral("+") : QString());
    }
    const std::vector<ListedFault> listed = ListFaults(faults);
    out += CommandLine::tr("\nProblems (%1):\n").arg(listed.size());
    for (const ListedFault& entry : listed) {
        out += QStringLiteral("banks!%1%2\t«%3»\t%4\n")
                   .arg(entry.column, QString::number(entry.row), ReadableText(entry.text),
                        entry.reason);
    }
    return out;
}

void print(const LoadRequest& request, const Catalogue& catalogue, const RecordingView& view,
           LoadOutcome& outcome) {
    const bool loaded = outcome.status == LoadStatus::Loaded;
    if (request.json)
        WriteLoadJson(stdout, catalogue,
                      LoadReport{loaded, outcome.error, view.message, std::move(outcome.faults)});
    else if (loaded)
        WriteOut(loadTable(catalogue, view, outcome.faults));
    else
        WriteLoadFailure(view);
}

int runLoad(const QStringList& args, Catalogue& catalogue) {
    const std::optional<ParsedArguments> parsed = ParseArguments(kLoadCommand, args);
    if (!parsed) return kExitBadUsage;
    if (parsed->help) return WriteHelp(kLoadCommand);
    const LoadRequest request = resolve(*parsed);

    RecordingView view;
    LoadOutcome outcome = LoadInto(catalogue, view, request.file);
    int status = 1;
    if (outcome.status == LoadStatus::Loaded)
        status = outcome.faults.checksFail() ? kExitChecksFail : 0;
    print(request, catalogue, view, outcome);
    return status;
}

}  // namespace

int RunLoad(const QStringList& args, CommandData& data) {
    return UnlessOutOfMemory([&] { return runLoad(args, data.catalogue); });
}

}  // namespace velista::cli
