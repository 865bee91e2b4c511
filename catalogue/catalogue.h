#pragma once

#include <QString>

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

    // What the eligibility check has read from the banks' texts, kept between checks.
    mutable PreparedConditions prepared;

    // Loaded when at least one bank is held.
    bool banksLoaded() const { return Banks.upperBound() >= 1; }
};

}  // namespace velista
