// SPDX-License-Identifier: MIT
#include "cli/catalogue_fault_list.h"

#include <algorithm>

#include "cli/fault_texts.h"

namespace velista::cli {

std::vector<ListedFault> ListFaults(const CatalogueFaults& faults) {
    std::vector<ListedFault> listed;
    listed.reserve(faults.failing.size() + faults.ageLimits.size());
    for (const AgeLimitFault& limit : faults.ageLimits) {
        listed.push_back({limit.row, QString(limit.column), limit.text,
                          AgeLimitFaultReason(limit.column), CatalogueFault::None});
    }
    for (const CellFault& cell : faults.failing) {
        listed.push_back({cell.row, cell.column.isNull() ? QString() : QString(cell.column),
                          cell.text, CellFaultReason(cell.fault), cell.fault});
    }
    // Row by row, and within a row C, D, E; too many banks comes first, as the check meets it.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedFault& a, const ListedFault& b) {
        const bool aFirst = a.fault == CatalogueFault::TooManyBanks;
        const bool bFirst = b.fault == CatalogueFault::TooManyBanks;
        if (aFirst != bFirst) return aFirst;
        if (a.row != b.row) return a.row < b.row;
        return a.column < b.column;
    });
    return listed;
}

}  // namespace velista::cli
