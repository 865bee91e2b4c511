// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/read_error.h"
#include "catalogue/bank_record.h"
#include "catalogue/index_table.h"
#include "catalogue/prepared_conditions.h"

namespace velista {

// Everything the program knows of banks and regions, and where the workbook lies.
// One instance lives from start-up to exit; only the loader and the load command write the
// tables, only the settings lookup writes the path.
struct Catalogue {
    IndexTable<BankRecord> Banks;
    IndexTable<QString> Regions;  // a region's number is its index
    QString DatabasePath;
    // Why the settings file that would name the workbook exists and could not be read, set with
    // DatabasePath; a load fails with it. None when it was read or is missing.
    std::optional<ReadError> settingsError;

    // What the eligibility check has read from the banks' texts, kept between checks while
    // the generation stays.
    mutable PreparedConditions prepared;

    // Loaded when at least one bank is held.
    bool banksLoaded() const { return Banks.upperBound() >= 1; }

    // Changes with every change of either table, each row a running load stores included:
    // the tables' stamps are never given twice, so the larger of them grows with each change.
    std::uint64_t generation() const { return std::max(Banks.stamp(), Regions.stamp()); }
};

}  // namespace velista
