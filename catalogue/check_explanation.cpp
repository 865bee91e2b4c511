// SPDX-License-Identifier: MIT
#include "catalogue/check_explanation.h"

#include "catalogue/select_banks.h"

namespace velista {

CheckExplanation ExplainCheck(const Catalogue& catalogue, int age, int regionNumber, bool hasNdfl,
                              const QLocale& locale) {
    CheckExplanation explanation;
    explanation.fault = FirstCellFault(catalogue, locale);
    const int upper = catalogue.Banks.upperBound();
    PreparedConditions& prepared = catalogue.prepared;
    prepared.useReading(locale, catalogue.generation(), upper);
    explanation.banks.reserve(std::size_t(upper));
    for (int i = 1; i <= upper; ++i) {
        const BankRecord& record = *catalogue.Banks.elementAt(i);
        const PreparedConditions::Bank& read = prepared.bank(i, record);
        BankVerdict verdict;
        verdict.ageLimitNotNumber = !read.ageLimitsAreNumbers();
        verdict.ageOutside = !verdict.ageLimitNotNumber && !read.agePasses(age);
        verdict.regionMissing = !read.listsRegion(regionNumber);
        verdict.needsNdfl = !CertificatePasses(record.NeedsNdfl, hasNdfl);
        explanation.banks.push_back(verdict);
    }
    return explanation;
}

}  // namespace velista
