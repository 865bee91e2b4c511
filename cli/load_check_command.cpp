// SPDX-License-Identifier: MIT
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <optional>

#include "cli/batch_command.h"
#include "cli/batch_input.h"
#include "cli/check_failure.h"
#include "cli/client_fields.h"
#include "cli/cli_commands.h"
#include "cli/command_line.h"
#include "cli/explain_command.h"
#include "cli/load_json.h"
#include "cli/region_names.h"
#include "cli/terminal_text.h"
#include "cli/workbook_problems.h"
#include "sources/settings/database_path.h"
#include "ui/commands.h"

namespace velista::cli {
namespace {

// Keeps what the check and the output need of what the window would show: how many regions
// its list holds, and the last message.
class RecordingView : public CommandView {
public:
    void setWaitPointer(bool) override {}
    void processPendingEvents() override {}
    // Only how many regions the list would hold: the texts are the catalogue's own.
    void clearRegions() override { regionCount = 0; }
    void addRegion(const QString&) override { ++regionCount; }
    void clearBanks() override {}
    void addBank(const QString&) override {}
    void showMessage(MessageIcon icon, const QString& text) override {
        messageIcon = icon;
        message = text;
    }
    // The warning about the workbook's faults: the command line lists them itself.
    void showList(const ListMessage&) override {}

    qsizetype regionCount = 0;
    MessageIcon messageIcon = MessageIcon::Warning;
    QString message;
};

// One load from the never-loaded state: FILE, or the workbook the window would load.
LoadOutcome loadInto(Catalogue& catalogue, RecordingView& view,
                     const std::optional<QString>& file) {
    if (file)
        catalogue.DatabasePath = *file;
    else
        InitDatabasePath(catalogue);
    return RunLoadCommand(catalogue, view);
}

QStringList regionNames(const Catalogue& catalogue) {
    QStringList names;
    for (int r = 1; r <= SafeUpperBound(catalogue.Regions, 1); ++r)
        names << *catalogue.Regions.elementAt(r);
    return names;
}

QString jsonLine(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n';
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
    const std::vector<WorkbookProblem> problems = WorkbookProblems(faults);
    out += CommandLine::tr("\nProblems (%1):\n").arg(problems.size());
    for (const WorkbookProblem& problem : problems) {
        out += QStringLiteral("banks!%1%2\t«%3»\t%4\n")
                   .arg(problem.column, QString::number(problem.row), ReadableText(problem.text),
                        problem.reason);
    }
    return out;
}

int runLoad(const QStringList& args, Catalogue& catalogue) {
    const std::optional<ParsedArguments> parsed =
        ParseArguments(Command::Load, args, {{"--json"}}, {}, 1);
    if (!parsed) return kExitBadUsage;
    if (parsed->help) {
        WriteOut(HelpText(Command::Load));
        return 0;
    }
    const bool json = parsed->flags.contains(QStringLiteral("--json"));
    std::optional<QString> file;
    if (!parsed->positional.isEmpty()) file = parsed->positional.first();

    RecordingView view;
    LoadOutcome outcome = loadInto(catalogue, view, file);
    int status = 1;
    if (outcome.status == LoadStatus::Loaded)
        status = outcome.faults.checksFail() ? kExitChecksFail : 0;
    if (json)
        WriteLoadJson(stdout, catalogue,
                      LoadReport{outcome.status == LoadStatus::Loaded, outcome.errorNumber,
                                 outcome.errorText, view.message, std::move(outcome.faults)});
    else if (outcome.status == LoadStatus::Loaded)
        WriteOut(loadTable(catalogue, view, outcome.faults));
    else
        WriteErr(WithFinalNewline(ReadableMessage(view.message)));
    return status;
}

// check --batch: the clients of `input`, against the workbook loaded once.
int runBatch(const QString& input, const std::optional<QString>& file, bool json,
             Catalogue& catalogue) {
    QString error;
    std::optional<QByteArray> bytes = ReadBatchInput(input, error);
    if (!bytes) {
        WriteErr(QStringLiteral("velista-cli: %1\n").arg(ReadableText(error)));
        return kExitBadUsage;
    }
    RecordingView view;
    if (loadInto(catalogue, view, file).status != LoadStatus::Loaded) {
        WriteErr(WithFinalNewline(ReadableMessage(view.message)));
        return kExitBadUsage;
    }
    // No bank at all: the check command refuses as before any load.
    if (!catalogue.banksLoaded()) {
        WriteErr(WithFinalNewline(ReadableMessage(RunCheckCommand(catalogue, {}).text)));
        return kExitBadUsage;
    }
    const QString text = DecodeBatchText(*bytes);
    bytes.reset();  // the text is all the run needs of them
    const BatchSummary summary = CheckBatch(catalogue, text, json, stdout);
    if (summary.checksFail) return kExitChecksFail;
    return summary.refused == 0 ? 0 : 1;
}

int runCheck(const QStringList& args, Catalogue& catalogue) {
    const std::optional<ParsedArguments> parsed = ParseArguments(
        Command::Check, args,
        {{"--json"}, {"--ndfl"}, {"--explain"}, {"--workbook", true}, {"--batch", true}}, {}, 2,
        true);
    if (!parsed) return kExitBadUsage;
    if (parsed->help) {
        WriteOut(HelpText(Command::Check));
        return 0;
    }
    const bool json = parsed->flags.contains(QStringLiteral("--json"));
    const bool ndfl = parsed->flags.contains(QStringLiteral("--ndfl"));
    const bool explain = parsed->flags.contains(QStringLiteral("--explain"));
    std::optional<QString> file;
    if (parsed->values.contains(QStringLiteral("--workbook")))
        file = parsed->values.value(QStringLiteral("--workbook"));
    const QStringList& numbers = parsed->positional;
    if (parsed->values.contains(QStringLiteral("--batch"))) {
        if (!numbers.isEmpty())
            return BadUsage(Command::Check,
                            CommandLine::tr("unexpected argument '%1': --batch reads AGE and "
                                            "REGION from its FILE")
                                .arg(ReadableText(numbers[0])));
        if (ndfl || explain)
            return BadUsage(Command::Check,
                            CommandLine::tr("--batch reads the 2-NDFL flag from its FILE and "
                                            "takes neither --ndfl nor --explain"));
        return runBatch(parsed->values.value(QStringLiteral("--batch")), file, json, catalogue);
    }
    if (numbers.size() < 2)
        return BadUsage(Command::Check, CommandLine::tr("missing %1")
                                            .arg(numbers.isEmpty() ? QStringLiteral("AGE")
                                                                   : QStringLiteral("REGION")));
    // The batch's readers: the same ages and regions taken and refused.
    const std::optional<int> age = AgeNumber(numbers[0]);
    if (!age)
        return BadUsage(Command::Check, CommandLine::tr("AGE is not a decimal integer: '%1'")
                                            .arg(ReadableText(numbers[0])));
    const QString& regionField = numbers[1];
    if (TrimmedField(regionField).isEmpty())
        return BadUsage(Command::Check, CommandLine::tr("REGION is empty"));

    RecordingView view;
    const LoadOutcome load = loadInto(catalogue, view, file);
    const bool loadFailed = load.status != LoadStatus::Loaded;
    if (loadFailed) WriteErr(WithFinalNewline(ReadableMessage(view.message)));
    // After a failed load the check refuses whatever the region: no names to look it up in.
    const bool checks = !loadFailed && catalogue.banksLoaded();
    RegionLookup region;
    if (checks) {
        // A region the workbook does not hold, by number or by name, is no client's region: the
        // window's list could not offer it.
        region = RegionNames(catalogue.Regions).find(regionField);
        if (region.kind != RegionLookup::Kind::Found)
            return BadUsage(Command::Check,
                            RegionLookupText(region, regionField, catalogue.Regions));
    }
    if (explain && checks) {
        if (*age < kMinAge || *age > kMaxAge)
            return BadUsage(Command::Check,
                            CommandLine::tr("AGE must be from 1 to %1 for --explain: '%2'")
                                .arg(kMaxAge)
                                .arg(ReadableText(numbers[0])));
        return WriteExplanation(catalogue, *age, region.number, ndfl, json);
    }

    // What the window's lists would hold: ages 1 to 150, and the regions of the load.
    CheckInputs inputs;
    if (*age >= kMinAge && *age <= kMaxAge) {
        inputs.ageIndex = *age - 1;
        inputs.ageText = QString::number(*age);
    }
    if (region.kind == RegionLookup::Kind::Found && region.number <= view.regionCount)
        inputs.regionIndex = region.number - 1;
    inputs.ndflChecked = ndfl;
    const CheckOutcome outcome = RunCheckCommand(catalogue, inputs);

    const bool information = outcome.icon == MessageIcon::Information;
    if (json) {
        QJsonArray banks;
        for (const int index : outcome.banks) banks.append(index);
        QJsonObject object{
            {QStringLiteral("icon"),
             information ? QStringLiteral("information") : QStringLiteral("warning")},
            {QStringLiteral("text"), outcome.text},
            {QStringLiteral("banks"), banks}};
        // Why the check answers as after a failed load, as load --json gives it.
        if (loadFailed) {
            object.insert(QStringLiteral("errorNumber"), load.errorNumber);
            object.insert(QStringLiteral("errorText"), load.errorText);
        }
        WriteOut(jsonLine(object));
    } else {
        WriteOut(WithFinalNewline(ReadableMessage(outcome.text)));
    }
    if (information) return 0;
    // The check ran and failed on the workbook's cells, as load lists them.
    const bool chosen = inputs.ageIndex >= 0 && inputs.regionIndex >= 0;
    return chosen && checks && load.faults.checksFail() ? kExitChecksFail : 1;
}

// Out of memory while printing: the output is incomplete, so the run has failed.
int outOfMemory() {
    std::fputs(qPrintable(CommandLine::tr("velista-cli: out of memory\n")), stderr);
    return 1;
}

}  // namespace

int RunLoad(const QStringList& args, CommandData& data) {
    try {
        return runLoad(args, data.catalogue);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

int RunCheck(const QStringList& args, CommandData& data) {
    try {
        return runCheck(args, data.catalogue);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

}  // namespace velista::cli
