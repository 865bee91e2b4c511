// SPDX-License-Identifier: MIT
#include "cli/workbook_problems.h"

#include <algorithm>

#include "cli/check_failure.h"
#include "commands/messages.h"

namespace velista::cli {
namespace {

// "reason" as a sentence: capitalised, then what follows from it.
QString sentence(const QString& reason, const QString& consequence) {
    QString text = reason + QStringLiteral(": ") + consequence + u'.';
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

std::vector<WorkbookProblem> WorkbookProblems(const CatalogueFaults& faults) {
    std::vector<WorkbookProblem> problems;
    problems.reserve(faults.failing.size() + faults.ageLimits.size());
    for (const AgeLimitFault& limit : faults.ageLimits) {
        problems.push_back({limit.row, QString(limit.column), limit.text,
                            sentence(limit.column == kMinAgeColumn ? messages::MinAgeReason()
                                                                   : messages::MaxAgeReason(),
                                     messages::BankNeverMatches()),
                            CheckFault::None});
    }
    for (const CellFault& cell : faults.failing) {
        problems.push_back({cell.row, cell.column.isNull() ? QString() : QString(cell.column),
                            cell.text, FailingCellReason(cell.fault), cell.fault});
    }
    // Row by row, and within a row C, D, E; too many banks comes first, as the check meets it.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const WorkbookProblem& a, const WorkbookProblem& b) {
                         const bool aFirst = a.fault == CheckFault::TooManyBanks;
                         const bool bFirst = b.fault == CheckFault::TooManyBanks;
                         if (aFirst != bFirst) return aFirst;
                         if (a.row != b.row) return a.row < b.row;
                         return a.column < b.column;
                     });
    return problems;
}

}  // namespace velista::cli
