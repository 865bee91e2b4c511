// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_fault.h"

namespace velista {

// The cells of the banks sheet that the eligibility check reads, by column.
inline constexpr QChar kMinAgeColumn = u'C';
inline constexpr QChar kMaxAgeColumn = u'D';
inline constexpr QChar kRegionIdsColumn = u'E';

// A bank's row in the banks sheet: banks start at row 2.
constexpr int BankRow(int bankIndex) {
    return bankIndex + 1;
}

// One bank's catalogue faults, as the check reads its conditions.
struct BankFaults {
    bool minAgeNotANumber = false;                     // the bank never matches
    bool maxAgeNotANumber = false;                     // the bank never matches
    CatalogueFault regionList = CatalogueFault::None;  // not None: every check fails
    int element = 0;  // 1-based position of the region list's first element at fault
};

// A catalogue fault in a cell that makes every check fail; for TooManyBanks, the first bank past
// the limit.
struct CellFault {
    CatalogueFault fault = CatalogueFault::None;
    int bank = 0;     // index in Banks
    int row = 0;      // row of the banks sheet
    QChar column;     // kRegionIdsColumn; null for TooManyBanks
    int element = 0;  // 1-based position in the region list; 0 for TooManyBanks
    QString text;     // that element's text; empty for TooManyBanks

    friend bool operator==(const CellFault&, const CellFault&) = default;
};

// Where that cell is, as reports name cells: "banks!E7"; "banks" for too many banks.
QString CellFaultPlace(const CellFault& cell);

// A catalogue fault in an age limit, one that is not a number: its bank passes no check, and
// fails none.
struct AgeLimitFault {
    int bank = 0;
    int row = 0;
    QChar column;  // kMinAgeColumn or kMaxAgeColumn
    QString text;  // the cell's text

    friend bool operator==(const AgeLimitFault&, const AgeLimitFault&) = default;
};

// Every catalogue fault of the loaded banks.
struct CatalogueFaults {
    // Every cell that makes every check fail, in catalogue order: TooManyBanks first, then
    // bank by bank each region list's first element at fault. The first is where the check
    // stops; each would stop it on its own.
    std::vector<CellFault> failing;
    // Every age limit that is not a number, bank by bank, the lower limit first.
    std::vector<AgeLimitFault> ageLimits;

    // True when SelectBanks fails for every client.
    bool checksFail() const { return !failing.empty(); }
    bool empty() const { return failing.empty() && ageLimits.empty(); }
};

// One bank's catalogue faults from its read conditions, against these Regions.
BankFaults FaultsOfBank(const PreparedConditions::Bank& bank, const RegionBounds& regions);

// Every catalogue fault, with numbers read in `locale` as SelectBanks reads them, through
// the same kept reading (catalogue.prepared), so a check that follows reads nothing again.
CatalogueFaults FindCatalogueFaults(const Catalogue& catalogue, const QLocale& locale = QLocale());

// The first cell that makes every check fail, in catalogue order (where the check stops);
// nullopt when checks run.
std::optional<CellFault> FirstCellFault(const Catalogue& catalogue,
                                        const QLocale& locale = QLocale());

}  // namespace velista
