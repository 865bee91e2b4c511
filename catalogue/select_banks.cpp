#include "catalogue/select_banks.h"

namespace velista {

BankSelection SelectBanks(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                          const QLocale& locale) {
    const int upper = catalogue.Banks.upperBound();
    if (upper >= kMaxIndex16) return std::nullopt;
    PreparedConditions& prepared = catalogue.prepared;
    prepared.useLocale(locale, upper);
    const bool noRegions = catalogue.Regions.isEmpty();
    const double lastRegion = catalogue.Regions.upperBound();
    std::vector<int> result;
    for (int i = 1; i <= upper; ++i) {
        const BankRecord* bank = catalogue.Banks.elementAt(i);
        if (!bank) return std::nullopt;
        const PreparedConditions::Bank& read = prepared.bank(i, *bank);
        // A limit that is not a number (an empty cell, a word) keeps the bank from matching
        // without failing the check.
        const bool agePassed =
            read.minAge && read.maxAge && *read.minAge <= age && age <= *read.maxAge;
        // Every element is tested against Regions at every check, matching or not.
        if (!read.regionListRead) return std::nullopt;
        bool regionPassed = false;
        for (const PreparedConditions::RegionElement& element : read.regions) {
            if (element.number == regionNumber) regionPassed = true;
            if (noRegions || !(element.index >= 0 && element.index <= lastRegion))
                return std::nullopt;
        }
        const bool certificatePassed = !bank->NeedsNdfl || hasNdfl;
        if (agePassed && regionPassed && certificatePassed) result.push_back(i);
    }
    return result;
}

}  // namespace velista
