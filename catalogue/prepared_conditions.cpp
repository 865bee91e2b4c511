#include "catalogue/prepared_conditions.h"

#include <cmath>

#include "catalogue/index_table.h"
#include "catalogue/number_text.h"

namespace velista {
namespace {

// The same text as when the entry was read. The entry's copy shares the character data, so
// it can neither be freed and reused nor changed in place: any change detaches the bank's
// text to new data.
bool sameText(const QString& kept, const QString& current) {
    return kept.constData() == current.constData() && kept.size() == current.size();
}

void readRegionList(PreparedConditions::Bank& bank, const QLocale& locale) {
    bank.regions.clear();
    bank.regionListRead = false;
    const QStringView ids = bank.regionIdsText;
    if (ids.isEmpty()) {
        bank.regionListRead = true;
        return;
    }
    const bool read =
        ForEachListNumber(ids, locale, [&](QStringView, bool isNumber, double number) {
            if (bank.regions.size() == std::size_t(kMaxIndex16) || !isNumber) return false;
            bank.regions.push_back({number, RoundToNearest(number)});
            return true;
        });
    if (!read) return;
    bank.regions.shrink_to_fit();
    bank.regionListRead = true;
}

}  // namespace

void PreparedConditions::useLocale(const QLocale& locale, int upperBound) {
    // ReadNumber depends on nothing of the locale but its decimal separator.
    const QString decimalPoint = locale.decimalPoint();
    if (decimalPoint != m_decimalPoint) {
        m_banks.clear();
        m_decimalPoint = decimalPoint;
        m_locale = locale;
    }
    if (upperBound >= 0 && m_banks.size() > std::size_t(upperBound) + 1)
        m_banks.resize(std::size_t(upperBound) + 1);
}

const PreparedConditions::Bank& PreparedConditions::bank(int index, const BankRecord& record) {
    if (m_banks.size() <= std::size_t(index)) m_banks.resize(std::size_t(index) + 1);
    Bank& bank = m_banks[std::size_t(index)];
    if (!sameText(bank.minAgeText, record.MinAge) || !sameText(bank.maxAgeText, record.MaxAge)) {
        bank.minAgeText = record.MinAge;
        bank.maxAgeText = record.MaxAge;
        bank.minAge = ReadNumber(bank.minAgeText, m_locale);
        bank.maxAge = ReadNumber(bank.maxAgeText, m_locale);
    }
    if (!sameText(bank.regionIdsText, record.RegionIds)) {
        bank.regionIdsText = record.RegionIds;
        readRegionList(bank, m_locale);
    }
    return bank;
}

}  // namespace velista
