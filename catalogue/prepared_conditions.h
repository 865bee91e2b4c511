#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "catalogue/bank_record.h"

namespace velista {

// The numbers of each bank's age limits and region list, read from its texts once and kept
// beside those texts, so that repeated checks of one catalogue do not read them again. An
// entry serves only while the bank holds the very texts it was read from (the same character
// data, which the kept copy pins); a bank replaced by a load, or changed in any way, is read
// afresh, also when a check runs halfway through a load.
class PreparedConditions {
public:
    struct RegionElement {
        double number;
        double index;  // number rounded to the nearest integer, halves to the even neighbour
    };
    struct Bank {
        QString minAgeText;
        QString maxAgeText;
        QString regionIdsText;
        std::optional<double> minAge;  // nullopt: not a number
        std::optional<double> maxAge;
        // Every element a number, and not too many of them. An entry starts as that of empty
        // texts, which hold no number and an empty region list.
        bool regionListRead = true;
        std::vector<RegionElement> regions;
    };

    // Numbers are read in `locale`; entries read in another locale are dropped. Drops the
    // entries past `upperBound` too, so a smaller catalogue does not keep the old texts alive.
    void useLocale(const QLocale& locale, int upperBound);

    // The entry of bank `index` (1-based), read now unless `record` still holds its texts.
    const Bank& bank(int index, const BankRecord& record);

private:
    QLocale m_locale = QLocale::c();
    QString m_decimalPoint;
    std::vector<Bank> m_banks;
};

}  // namespace velista
