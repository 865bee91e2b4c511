// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <optional>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_faults.h"

namespace velista {

// Which of its own tests a bank fails for one client.
struct BankVerdict {
    bool ageLimitNotNumber = false;  // a limit is not a number: the age test fails whatever the age
    bool ageOutside = false;         // both limits are numbers and the age lies outside them
    // No element of the region list names the client's region; of a list at fault, only the
    // elements before its first element at fault are read.
    bool regionMissing = false;
    bool needsNdfl = false;  // the bank needs the certificate and the client has none

    bool passes() const {
        return !ageLimitNotNumber && !ageOutside && !regionMissing && !needsNdfl;
    }
};

// Why the check gives what it gives: every bank's verdict, and what makes the whole check fail.
struct CheckExplanation {
    std::vector<BankVerdict> banks;  // bank i at i - 1: every bank of the catalogue
    std::optional<CellFault> fault;  // the first cell that fails every check (FirstCellFault)

    // Whether SelectBanks lists bank i: it passes its tests and the check does not fail.
    bool accepted(int bank) const { return !fault && banks[std::size_t(bank) - 1].passes(); }
};

// The check of SelectBanks told bank by bank, through the same tests and the same reading of
// the catalogue; a bank's verdict is given also when the check fails as a whole.
CheckExplanation ExplainCheck(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                              const QLocale& locale = QLocale());

}  // namespace velista
