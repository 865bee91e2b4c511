// SPDX-License-Identifier: MIT
#include "catalogue/select_banks.h"

namespace velista {

BankSelection SelectBanks(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                          const QLocale& locale) {
    const int upper = catalogue.Banks.upperBound();
    if (TooManyBanks(upper)) return std::nullopt;
    PreparedConditions& prepared = catalogue.prepared;
    prepared.useReading(locale, catalogue.generation(), upper);
    const RegionBounds regions(catalogue.Regions);
    std::vector<int> result;
    for (int i = 1; i <= upper; ++i) {
        const BankRecord* bank = catalogue.Banks.elementAt(i);
        if (!bank) return std::nullopt;
        const PreparedConditions::Bank& read = prepared.bank(i, *bank);
        // Every element is tested against Regions at every check, whether the bank passes or
        // not, so this comes before the bank's own tests.
        if (read.regionListFault(regions) != CatalogueFault::None) return std::nullopt;
        if (read.agePasses(age) && CertificatePasses(bank->NeedsNdfl, hasNdfl) &&
            read.listsRegion(regionNumber))
            result.push_back(i);
    }
    return result;
}

}  // namespace velista
