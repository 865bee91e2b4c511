// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <vector>

#include "catalogue/catalogue_fault.h"
#include "catalogue/catalogue_faults.h"

namespace velista::cli {

// A catalogue fault as `velista-cli load` lists it: a cell of the banks sheet that makes every
// check fail, or keeps its bank from ever matching.
struct ListedFault {
    int row = 0;     // row of the banks sheet; for too many banks, the first row past them
    QString column;  // "C", "D" or "E"; empty for too many banks
    QString text;    // the age cell, or the region list's first element at fault
    QString reason;  // a short Russian sentence
    CatalogueFault fault = CatalogueFault::None;  // None for an age limit
};

// Every catalogue fault of the loaded banks, in row order, then column order: `faults` as the
// load command found them (FindCatalogueFaults, the check's own rules and reading).
std::vector<ListedFault> ListFaults(const CatalogueFaults& faults);

}  // namespace velista::cli
