// SPDX-License-Identifier: MIT
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "cli/batch_command.h"
#include "cli/cli_commands.h"
#include "cli/client_fields.h"
#include "cli/command_line.h"
#include "cli/command_load.h"
#include "cli/explain_command.h"
#include "cli/region_names.h"
#include "cli/terminal_text.h"

namespace velista::cli {

const CommandDefinition kCheckCommand{
    .name = "check",
    .synopses = {"velista-cli check AGE REGION [--ndfl] [--explain] [--workbook FILE] [--json]",
                 "velista-cli check --batch FILE|- [--workbook FILE] [--json]"},
    .options =
        {
            {"--ndfl", nullptr,
             QT_TRANSLATE_NOOP("CommandLine", "the client holds the 2-NDFL income certificate")},
            {"--explain", nullptr,
             QT_TRANSLATE_NOOP("CommandLine",
                               "tell, bank by bank, why it takes the client or not")},
            {"--batch", "FILE",
             QT_TRANSLATE_NOOP("CommandLine", "check every client of FILE, - for standard input")},
            {"--workbook", "FILE",
             QT_TRANSLATE_NOOP("CommandLine",
                               "read FILE instead of the workbook the window reads")},
            {"--json", nullptr,
             QT_TRANSLATE_NOOP("CommandLine",
                               "print one JSON object: icon, text, banks (their numbers), and\n"
                               "errorNumber and errorText when the load failed; with\n"
                               "--explain the banks and the failure; with --batch one object\n"
                               "a row")},
        },
    .required = {},
    .optional = 2,
    .negativeNumbers = true,
    .helpColumn = 21,
    .description = QT_TRANSLATE_NOOP(
        "CommandLine",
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
        "a row per client, with its line, the matching banks or why it was refused.\n"),
    .closing = QT_TRANSLATE_NOOP(
        "CommandLine",
        "Exit status: 0 some banks match, 1 a warning, 2 bad usage, 3 a cell of the\n"
        "workbook makes every check fail. With --explain: 0 some bank accepts the client,\n"
        "1 none does. With --batch: 0 no row was refused, 1 some were, 2 bad usage, an\n"
        "input that cannot be read or a failed load, 3 every row was refused for a cell.\n"
        "\n"
        "Example:\n"
        "  velista-cli check 35 7 --ndfl --workbook=/srv/velista/datalists.xls\n"
        "  velista-cli check 35 \"Тульская область\" --explain\n"
        "  velista-cli check --batch clients.csv > answers.csv\n"),
};

namespace {

// One client's check as the command line gives it.
struct CheckRequest {
    bool json = false;
    bool ndfl = false;
    bool explain = false;
    std::optional<QString> file;  // else the workbook the window reads
    QString ageField;             // as given, for the messages
    int age = 0;                  // AgeNumber of ageField
    QString regionField;          // a number or a name, looked up after the load
};

std::optional<QString> workbookOption(const ParsedArguments& parsed) {
    if (!parsed.values.contains(QStringLiteral("--workbook"))) return std::nullopt;
    return parsed.values.value(QStringLiteral("--workbook"));
}

// check --batch: what else the line holds must be for the batch too.
int runBatch(const ParsedArguments& parsed, Catalogue& catalogue) {
    if (!parsed.positional.isEmpty())
        return BadUsage(kCheckCommand, CommandLine::tr("unexpected argument '%1': --batch reads "
                                                       "AGE and REGION from its FILE")
                                           .arg(ReadableText(parsed.positional[0])));
    if (parsed.flags.contains(QStringLiteral("--ndfl")) ||
        parsed.flags.contains(QStringLiteral("--explain")))
        return BadUsage(kCheckCommand,
                        CommandLine::tr("--batch reads the 2-NDFL flag from its FILE and "
                                        "takes neither --ndfl nor --explain"));
    return RunBatch(parsed.values.value(QStringLiteral("--batch")), workbookOption(parsed),
                    parsed.flags.contains(QStringLiteral("--json")), catalogue);
}

// The client of the line; nullopt once BadUsage has been written. The batch's readers: the
// same ages and regions taken and refused.
std::optional<CheckRequest> resolve(const ParsedArguments& parsed) {
    const QStringList& fields = parsed.positional;
    if (fields.size() < 2) {
        BadUsage(kCheckCommand,
                 CommandLine::tr("missing %1")
                     .arg(fields.isEmpty() ? QStringLiteral("AGE") : QStringLiteral("REGION")));
        return std::nullopt;
    }
    const std::optional<int> age = AgeNumber(fields[0]);
    if (!age) {
        BadUsage(
            kCheckCommand,
            CommandLine::tr("AGE is not a decimal integer: '%1'").arg(ReadableText(fields[0])));
        return std::nullopt;
    }
    if (TrimmedField(fields[1]).isEmpty()) {
        BadUsage(kCheckCommand, CommandLine::tr("REGION is empty"));
        return std::nullopt;
    }
    return CheckRequest{parsed.flags.contains(QStringLiteral("--json")),
                        parsed.flags.contains(QStringLiteral("--ndfl")),
                        parsed.flags.contains(QStringLiteral("--explain")),
                        workbookOption(parsed),
                        fields[0],
                        *age,
                        fields[1]};
}

bool ageChosen(int age) {
    return age >= kMinAge && age <= kMaxAge;
}

// What the window's lists would hold: ages 1 to 150, and the regions of the load.
CheckInputs windowInputs(const CheckRequest& request, const RegionLookup& region,
                         qsizetype regionCount) {
    CheckInputs inputs;
    if (ageChosen(request.age)) {
        inputs.ageIndex = request.age - 1;
        inputs.ageText = QString::number(request.age);
    }
    if (region.kind == RegionLookup::Kind::Found && region.number <= regionCount)
        inputs.regionIndex = region.number - 1;
    inputs.ndflChecked = request.ndfl;
    return inputs;
}

QString jsonLine(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n';
}

// The window's message; `failedLoad` says why the check answers as after a failed load, as
// load --json gives it.
void print(const CheckRequest& request, const CheckOutcome& outcome,
           const LoadOutcome* failedLoad) {
    if (!request.json) {
        WriteOut(WithFinalNewline(ReadableMessage(outcome.text)));
        return;
    }
    QJsonArray banks;
    for (const int index : outcome.banks) banks.append(index);
    QJsonObject object{{QStringLiteral("icon"), outcome.icon == MessageIcon::Information
                                                    ? QStringLiteral("information")
                                                    : QStringLiteral("warning")},
                       {QStringLiteral("text"), outcome.text},
                       {QStringLiteral("banks"), banks}};
    if (failedLoad) {
        object.insert(QStringLiteral("errorNumber"), failedLoad->error.number);
        object.insert(QStringLiteral("errorText"), failedLoad->error.description());
    }
    WriteOut(jsonLine(object));
}

int checkClient(const CheckRequest& request, Catalogue& catalogue) {
    RecordingView view;
    const LoadOutcome load = LoadInto(catalogue, view, request.file);
    const bool loadFailed = load.status != LoadStatus::Loaded;
    if (loadFailed) WriteLoadFailure(view);
    // After a failed load the check refuses whatever the region: no names to look it up in.
    const bool checks = !loadFailed && catalogue.banksLoaded();
    RegionLookup region;
    if (checks) {
        // A region the workbook does not hold, by number or by name, is no client's region: the
        // window's list could not offer it.
        region = RegionNames(catalogue.Regions).find(request.regionField);
        if (region.kind != RegionLookup::Kind::Found)
            return BadUsage(kCheckCommand,
                            RegionLookupText(region, request.regionField, catalogue.Regions));
    }
    if (request.explain && checks) {
        if (!ageChosen(request.age))
            return BadUsage(kCheckCommand,
                            CommandLine::tr("AGE must be from 1 to %1 for --explain: '%2'")
                                .arg(kMaxAge)
                                .arg(ReadableText(request.ageField)));
        return WriteExplanation(catalogue, request.age, region.number, request.ndfl, request.json);
    }

    const CheckInputs inputs = windowInputs(request, region, view.regionCount);
    const CheckOutcome outcome = RunCheckCommand(catalogue, inputs);
    print(request, outcome, loadFailed ? &load : nullptr);
    if (outcome.icon == MessageIcon::Information) return 0;
    // The check ran and failed on the workbook's cells, as load lists them.
    const bool chosen = inputs.ageIndex >= 0 && inputs.regionIndex >= 0;
    return chosen && checks && load.faults.checksFail() ? kExitChecksFail : 1;
}

int runCheck(const QStringList& args, Catalogue& catalogue) {
    const std::optional<ParsedArguments> parsed = ParseArguments(kCheckCommand, args);
    if (!parsed) return kExitBadUsage;
    if (parsed->help) return WriteHelp(kCheckCommand);
    if (parsed->values.contains(QStringLiteral("--batch"))) return runBatch(*parsed, catalogue);
    const std::optional<CheckRequest> request = resolve(*parsed);
    if (!request) return kExitBadUsage;
    return checkClient(*request, catalogue);
}

}  // namespace

int RunCheck(const QStringList& args, CommandData& data) {
    return UnlessOutOfMemory([&] { return runCheck(args, data.catalogue); });
}

}  // namespace velista::cli
