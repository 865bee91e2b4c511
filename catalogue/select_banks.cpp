#include "catalogue/select_banks.h"

#include <cmath>

#include "catalogue/number_text.h"

namespace velista {
namespace {

constexpr int kMaxIndex16 = 32767;

bool passesAgeTest(const BankRecord& bank, int age, const QLocale& locale) {
    // A limit that is not a number (an empty cell, a word) keeps the bank from matching
    // without failing the check.
    const auto minAge = ReadNumber(bank.MinAge, locale);
    const auto maxAge = ReadNumber(bank.MaxAge, locale);
    return minAge && maxAge && *minAge <= age && age <= *maxAge;
}

// Reads every element of the bank's region list; nullopt when one fails the check.
std::optional<bool> regionMatches(const BankRecord& bank, int regionNumber,
                                  const IndexTable<QString>& regions, const QLocale& locale) {
    const QStringView ids = bank.RegionIds;
    if (ids.isEmpty()) return false;
    bool matched = false;
    int elements = 0;
    qsizetype start = 0;
    while (true) {
        if (++elements > kMaxIndex16) return std::nullopt;
        qsizetype comma = ids.indexOf(u',', start);
        const qsizetype stop = comma < 0 ? ids.size() : comma;
        const auto number = ReadNumber(ids.sliced(start, stop - start), locale);
        if (!number) return std::nullopt;
        if (*number == regionNumber) matched = true;
        // Rounding to nearest uses the default mode, which takes halves to the even neighbour.
        const double index = std::nearbyint(*number);
        if (regions.isEmpty() || !(index >= 0 && index <= regions.upperBound()))
            return std::nullopt;
        if (comma < 0) break;
        start = comma + 1;
    }
    return matched;
}

}  // namespace

BankSelection SelectBanks(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                          const QLocale& locale) {
    const int upper = catalogue.Banks.upperBound();
    if (upper >= kMaxIndex16) return std::nullopt;
    std::vector<int> result;
    for (int i = 1; i <= upper; ++i) {
        const BankRecord* bank = catalogue.Banks.elementAt(i);
        if (!bank) return std::nullopt;
        const bool agePassed = passesAgeTest(*bank, age, locale);
        const auto regionPassed = regionMatches(*bank, regionNumber, catalogue.Regions, locale);
        if (!regionPassed) return std::nullopt;
        const bool certificatePassed = !bank->NeedsNdfl || hasNdfl;
        if (agePassed && *regionPassed && certificatePassed) result.push_back(i);
    }
    return result;
}

}  // namespace velista
