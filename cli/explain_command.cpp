// SPDX-License-Identifier: MIT
#include "cli/explain_command.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include "catalogue/check_explanation.h"
#include "cli/command_line.h"
#include "cli/fault_texts.h"
#include "cli/json_text.h"
#include "cli/terminal_text.h"
#include "commands/commands.h"

namespace velista::cli {
namespace {

QByteArray reasonCodes(const BankVerdict& verdict) {
    QByteArrayList codes;
    if (verdict.ageLimitNotNumber) codes << "\"ageLimitNotNumber\"";
    if (verdict.ageOutside) codes << "\"age\"";
    if (verdict.regionMissing) codes << "\"region\"";
    if (verdict.needsNdfl) codes << "\"ndfl\"";
    return '[' + codes.join(',') + ']';
}

QByteArray failureJson(const CheckExplanation& explanation) {
    if (!explanation.fault) return "null";
    const CellFault& cell = *explanation.fault;
    // Too many banks is the sheet's fault, no cell's.
    const bool noCell = cell.fault == CatalogueFault::TooManyBanks;
    return "{\"sheet\":\"banks\",\"row\":" +
           (noCell ? QByteArray("null") : QByteArray::number(cell.row)) +
           ",\"column\":" + (noCell ? QByteArray("null") : JsonString(QString(cell.column))) +
           ",\"code\":\"" +
           QByteArray(CatalogueFaultCode(cell.fault).data(),
                      qsizetype(CatalogueFaultCode(cell.fault).size())) +
           "\",\"reason\":" + JsonString(CellFaultReason(cell.fault)) + '}';
}

QByteArray explanationJson(const Catalogue& catalogue, const CheckExplanation& explanation) {
    QByteArray out = "{\"banks\":[";
    for (int i = 1; i <= int(explanation.banks.size()); ++i) {
        const BankRecord& bank = *catalogue.Banks.elementAt(i);
        if (i > 1) out += ',';
        out += "{\"number\":" + QByteArray::number(i) +
               ",\"name\":" + JsonString(bank.Name.toString()) +
               ",\"minAge\":" + JsonString(bank.MinAge.toString()) +
               ",\"maxAge\":" + JsonString(bank.MaxAge.toString()) +
               ",\"accepted\":" + (explanation.accepted(i) ? "true" : "false") +
               ",\"reasons\":" + reasonCodes(explanation.banks[std::size_t(i) - 1]) + '}';
    }
    out += "],\"failure\":" + failureJson(explanation) + "}\n";
    return out;
}

// What a bank fails, in the order of the check's tests.
QStringList reasonTexts(const BankRecord& bank, const BankVerdict& verdict, int age,
                        int regionNumber) {
    QStringList reasons;
    if (verdict.ageLimitNotNumber) {
        reasons << QCoreApplication::translate("CommandLine",
                                               "an age limit is not a number (from %1 to %2)")
                       .arg(Quoted(bank.MinAge.toString()), Quoted(bank.MaxAge.toString()));
    }
    if (verdict.ageOutside) {
        reasons << QCoreApplication::translate("CommandLine", "age %1 is outside %2 to %3")
                       .arg(age)
                       .arg(ReadableText(OnOneLine(bank.MinAge.toString())),
                            ReadableText(OnOneLine(bank.MaxAge.toString())));
    }
    if (verdict.regionMissing) {
        reasons << QCoreApplication::translate("CommandLine", "region %1 is not in its list %2")
                       .arg(regionNumber)
                       .arg(Quoted(bank.RegionIds.toString()));
    }
    if (verdict.needsNdfl)
        reasons << QCoreApplication::translate("CommandLine", "needs the 2-NDFL certificate");
    return reasons;
}

QString explanationText(const Catalogue& catalogue, const CheckExplanation& explanation, int age,
                        int regionNumber) {
    QString out;
    if (explanation.fault) out += CellFaultText(*explanation.fault) + u'\n';
    for (int i = 1; i <= int(explanation.banks.size()); ++i) {
        const BankRecord& bank = *catalogue.Banks.elementAt(i);
        const BankVerdict& verdict = explanation.banks[std::size_t(i) - 1];
        out += QCoreApplication::translate("CommandLine", "Bank %1 %2: ")
                   .arg(i)
                   .arg(Quoted(bank.Name.toString()));
        if (explanation.accepted(i)) {
            out += QCoreApplication::translate("CommandLine", "accepted");
        } else {
            QStringList reasons = reasonTexts(bank, verdict, age, regionNumber);
            if (explanation.fault) {
                reasons << QCoreApplication::translate("CommandLine", "the check fails (%1)")
                               .arg(CellFaultPlace(*explanation.fault));
            }
            out += QCoreApplication::translate("CommandLine", "not accepted: %1")
                       .arg(reasons.join(QStringLiteral("; ")));
        }
        out += u'\n';
    }
    return out;
}

}  // namespace

int WriteExplanation(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                     bool json) {
    const CheckExplanation explanation = ExplainCheck(catalogue, age, regionNumber, hasNdfl);
    if (json) {
        WriteBytes(stdout, explanationJson(catalogue, explanation));
    } else {
        WriteOut(explanationText(catalogue, explanation, age, regionNumber));
    }
    if (explanation.fault) return kExitChecksFail;
    bool accepted = false;
    for (int i = 1; i <= int(explanation.banks.size()) && !accepted; ++i)
        accepted = explanation.accepted(i);
    return accepted ? 0 : 1;
}

}  // namespace velista::cli
