// SPDX-License-Identifier: MIT
#include "cli/batch_command.h"

#include <QCoreApplication>
#include <optional>
#include <vector>

#include "catalogue/catalogue_faults.h"
#include "catalogue/select_banks.h"
#include "cli/batch_input.h"
#include "cli/command_line.h"
#include "cli/command_load.h"
#include "cli/fault_texts.h"
#include "cli/json_text.h"
#include "cli/region_names.h"
#include "cli/terminal_text.h"
#include "commands/commands.h"
#include "commands/messages.h"

namespace velista::cli {
namespace {

// Column order of a client's fields.
enum Field { kAge = 0, kRegion = 1, kNdfl = 2 };

QStringView fieldOf(const BatchRecord& record, int field) {
    return field < record.fields.size() ? QStringView(record.fields[field]) : QStringView();
}

bool isCut(const BatchRecord& record, int field) {
    return (record.cutFields >> field) & 1u;
}

// A field in an answer: a field longer than the reader keeps shows its start and "…".
QString quotedField(const BatchRecord& record, int field) {
    return Quoted(isCut(record, field) ? fieldOf(record, field).toString() + u'…'
                                       : fieldOf(record, field).toString());
}

// Output gathered into large writes: a batch prints millions of small pieces.
class Output {
public:
    explicit Output(std::FILE* out) : m_out(out) { m_buffer.reserve(kFlushAt + 4096); }
    // What is left was written by flush(), or stays unwritten after a failed write.
    ~Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void append(QByteArrayView bytes) {
        m_buffer += bytes;
        if (m_buffer.size() >= kFlushAt) flush();
    }
    // Throws OutputFailed when the write fails: no row after it is checked.
    void flush() {
        WriteBytes(m_out, m_buffer);
        m_buffer.resize(0);
    }

private:
    static constexpr qsizetype kFlushAt = qsizetype(1) << 20;
    std::FILE* m_out;
    QByteArray m_buffer;
};

// A CSV field: quoted when it holds a comma, a quote, a line break or blanks at either end.
QByteArray csvField(const QString& text) {
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote) return text.toUtf8();
    QString escaped = text;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return '"' + escaped.toUtf8() + '"';
}

// What a row of matching banks prints of each bank, made once for the banks that appear.
class BankTexts {
public:
    BankTexts(const Catalogue& catalogue, bool json)
        : m_catalogue(catalogue),
          m_json(json),
          m_texts(std::size_t(std::max(catalogue.Banks.upperBound(), 0)) + 1) {}

    // CSV: the name on one line, its quotes doubled, for a quoted field of names.
    // JSON: the name as a JSON string.
    const QByteArray& name(int bank) {
        QByteArray& text = m_texts[std::size_t(bank)];
        if (text.isNull()) {
            const QString name = m_catalogue.Banks.elementAt(bank)->Name.toString();
            if (m_json) {
                text = JsonString(name);
            } else {
                text = ReadableText(OnOneLine(name)).replace(u'"', QStringLiteral("\"\"")).toUtf8();
            }
            // Not null, even for an empty name, so it is made once.
            text.reserve(1);
        }
        return text;
    }

private:
    const Catalogue& m_catalogue;
    bool m_json;
    std::vector<QByteArray> m_texts;
};

struct Refusal {
    const char* code;
    QString text;
};

void writeBanks(Output& out, bool json, int row, const std::vector<int>& banks, BankTexts& texts) {
    QByteArray line;
    if (json) {
        line = "{\"row\":" + QByteArray::number(row) + ",\"banks\":[";
        for (std::size_t k = 0; k < banks.size(); ++k) {
            if (k) line += ',';
            line += QByteArray::number(banks[k]);
        }
        line += "],\"names\":[";
        for (std::size_t k = 0; k < banks.size(); ++k) {
            if (k) line += ',';
            line += texts.name(banks[k]);
        }
        line += "]}\n";
    } else {
        // The numbers apart by blanks, the names one a line in one quoted field.
        line = QByteArray::number(row) + ',';
        for (std::size_t k = 0; k < banks.size(); ++k) {
            if (k) line += ' ';
            line += QByteArray::number(banks[k]);
        }
        line += ",";
        if (!banks.empty()) {
            line += '"';
            for (std::size_t k = 0; k < banks.size(); ++k) {
                if (k) line += '\n';
                line += texts.name(banks[k]);
            }
            line += '"';
        }
        line += ",,\n";
    }
    out.append(line);
}

void writeRefusal(Output& out, bool json, int row, const Refusal& refusal) {
    if (json) {
        out.append("{\"row\":" + QByteArray::number(row) + ",\"error\":\"" + refusal.code +
                   "\",\"text\":" + JsonString(refusal.text) + "}\n");
    } else {
        out.append(QByteArray::number(row) + ",,," + refusal.code + ',' +
                   csvField(ReadableText(refusal.text)) + '\n');
    }
}

// The client of a record, or why there is none.
struct Client {
    int age = 0;
    int region = 0;
    bool ndfl = false;
};

std::optional<Refusal> readClient(const BatchRecord& record, const RegionNames& names,
                                  const IndexTable<QString>& regions, Client& client) {
    if (record.badQuoting) {
        return Refusal{"badQuoting",
                       QCoreApplication::translate(
                           "CommandLine",
                           "line %1: a quote opened on it does not close on it; a field of a "
                           "client holds no line break")
                           .arg(record.line)};
    }
    const std::optional<int> age = ParseAge(fieldOf(record, kAge));
    if (!age || isCut(record, kAge)) {
        return Refusal{
            "badAge", QCoreApplication::translate("CommandLine",
                                                  "the age is not a whole number from 1 to 150: %1")
                          .arg(quotedField(record, kAge))};
    }
    if (isCut(record, kRegion)) {
        return Refusal{"badRegion",
                       QCoreApplication::translate("CommandLine",
                                                   "the region is longer than %1 characters: %2")
                           .arg(kMaxBatchFieldChars)
                           .arg(quotedField(record, kRegion))};
    }
    if (fieldOf(record, kRegion).contains(kUnreadable)) {
        return Refusal{"badRegion",
                       QCoreApplication::translate(
                           "CommandLine",
                           "the region holds bytes that are not text of the input's encoding: %1")
                           .arg(Quoted(fieldOf(record, kRegion)))};
    }
    const RegionLookup region = names.find(fieldOf(record, kRegion));
    switch (region.kind) {
        case RegionLookup::Kind::Found:
            break;
        case RegionLookup::Kind::Empty:
        case RegionLookup::Kind::NoSuchNumber:
            return Refusal{"badRegion",
                           RegionLookupText(region, fieldOf(record, kRegion), regions)};
        case RegionLookup::Kind::Unknown:
            return Refusal{"unknownRegion",
                           RegionLookupText(region, fieldOf(record, kRegion), regions)};
        case RegionLookup::Kind::Ambiguous:
            return Refusal{"ambiguousRegion",
                           RegionLookupText(region, fieldOf(record, kRegion), regions)};
    }
    const std::optional<bool> ndfl = ParseNdflFlag(fieldOf(record, kNdfl));
    if (!ndfl || isCut(record, kNdfl)) {
        return Refusal{"badNdfl",
                       QCoreApplication::translate(
                           "CommandLine",
                           "the 2-NDFL flag is neither yes (+, 1, да, yes, true) nor no (empty, "
                           "-, 0, нет, no, false): %1")
                           .arg(quotedField(record, kNdfl))};
    }
    client = {*age, region.number, *ndfl};
    return std::nullopt;
}

}  // namespace

BatchSummary CheckBatch(const Catalogue& catalogue, QStringView text, bool json, std::FILE* out,
                        const QLocale& locale) {
    BatchSummary summary;
    Output output(out);
    if (!json) output.append("row,banks,names,error,text\n");

    // The catalogue does not change during the run: whether the check fails as a whole is
    // known before the first row.
    const std::optional<CellFault> fault = FirstCellFault(catalogue, locale);
    summary.checksFail = fault.has_value();
    const std::optional<Refusal> checkFailed =
        fault ? std::optional<Refusal>(Refusal{"checkFailed", CellFaultText(*fault)})
              : std::nullopt;
    const RegionNames names(catalogue.Regions);
    BankTexts texts(catalogue, json);

    BatchRecords records(text, DetectSeparator(text));
    BatchRecord record;
    bool first = true;
    while (records.next(record)) {
        if (first && !record.badQuoting && !IsNumberField(fieldOf(record, kAge))) {
            first = false;
            continue;  // the header
        }
        first = false;
        ++summary.rows;
        Client client;
        std::optional<Refusal> refusal = checkFailed;
        if (!refusal) refusal = readClient(record, names, catalogue.Regions, client);
        BankSelection banks;
        if (!refusal) {
            banks = SelectBanks(catalogue, client.age, client.region, client.ndfl, locale);
            // FirstCellFault names every failure of the check; this is the check's own word.
            if (!banks) refusal = Refusal{"checkFailed", messages::DataNotLoaded()};
        }
        if (refusal) {
            ++summary.refused;
            writeRefusal(output, json, record.line, *refusal);
        } else {
            writeBanks(output, json, record.line, *banks, texts);
        }
    }
    output.flush();
    return summary;
}

int RunBatch(const QString& input, const std::optional<QString>& file, bool json,
             Catalogue& catalogue) {
    QString error;
    std::optional<QByteArray> bytes = ReadBatchInput(input, error);
    if (!bytes) {
        WriteErr(QStringLiteral("velista-cli: %1\n").arg(ReadableText(error)));
        return kExitBadUsage;
    }
    RecordingView view;
    if (LoadInto(catalogue, view, file).status != LoadStatus::Loaded) {
        WriteLoadFailure(view);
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

}  // namespace velista::cli
