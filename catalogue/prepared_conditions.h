// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/bank_record.h"
#include "catalogue/catalogue_fault.h"

namespace velista {

// The numbers of each bank's age limits and region list, read from its texts once and kept
// for the checks that follow, while the catalogue's generation stays: any change of its
// tables, a row stored by a running load included, drops the whole reading, and the banks are
// read afresh as the next walk asks for them.
class PreparedConditions {
public:
    struct Bank {
        std::optional<double> minAge;  // nullopt: not a number
        std::optional<double> maxAge;
        // The region list's numbers up to its first element that is not a number, or up to
        // the last element a 16-bit count allows; listFault says why reading stopped there.
        // An entry starts as that of empty texts: no number, and an empty region list.
        // Whole numbers from 0 to 65,535, nearly every list, are kept in 16 bits (`small`),
        // any other list as doubles (`wide`); the other pointer is null.
        const std::uint16_t* small = nullptr;
        const double* wide = nullptr;
        std::uint32_t count = 0;
        // EmptyElement, NotANumber, TooManyElements, or None.
        CatalogueFault listFault = CatalogueFault::None;
        bool isRead = false;
        // The lowest and highest number rounded as the region test rounds them, so that a
        // check tests the list against Regions in two comparisons.
        double lowestIndex = 0;
        double highestIndex = 0;

        // Number k (0-based, below count) of the list.
        double element(std::size_t k) const { return small ? double(small[k]) : wide[k]; }

        // True when some number of the list equals `number`.
        bool holds(double number) const;

        // Why this bank's region list makes every check fail against `bounds`, None when it
        // does not: the fault of its first element at fault. The one statement of the region
        // rules of the check; the check and every report of faults ask it.
        CatalogueFault regionListFault(const RegionBounds& bounds) const {
            if (count != 0) {
                if (bounds.empty()) return CatalogueFault::NoRegions;
                if (!bounds.holds(lowestIndex) || !bounds.holds(highestIndex))
                    return CatalogueFault::NoSuchRegion;
            }
            return listFault;
        }

        // The 1-based position in the list of that first element at fault; 0 for None.
        int faultElement(const RegionBounds& bounds) const;

        // The bank's own tests of a client, one statement each: SelectBanks and every
        // explanation of a check ask these.
        // A limit that is not a number (an empty cell, a word) keeps the bank from matching
        // without failing the check.
        bool ageLimitsAreNumbers() const { return minAge && maxAge; }
        // Both limits inclusive.
        bool agePasses(int age) const {
            return ageLimitsAreNumbers() && *minAge <= age && age <= *maxAge;
        }
        // An element matches when its number equals the region's exactly: 7, " 7 " and 07.
        bool listsRegion(int regionNumber) const { return holds(double(regionNumber)); }
    };

    PreparedConditions() = default;
    // A copy starts unread: the entries point into their own reading's blocks.
    PreparedConditions(const PreparedConditions&) {}
    PreparedConditions& operator=(const PreparedConditions& other) {
        if (this != &other) *this = PreparedConditions();
        return *this;
    }
    PreparedConditions(PreparedConditions&&) = default;
    PreparedConditions& operator=(PreparedConditions&&) = default;

    // Before a walk of the banks: numbers are read in `locale`, and the reading holds for
    // the tables at `generation` with `upperBound` banks. A reading in another locale or of
    // another generation is dropped.
    void useReading(const QLocale& locale, std::uint64_t generation, int upperBound);

    // The entry of bank `index` (1-based), read from `record` now unless read before.
    const Bank& bank(int index, const BankRecord& record);

private:
    // Blocks that never move: each list lies whole in one, and a bank's pointers stay valid
    // while the reading lasts, however many banks are read after it.
    template <typename T>
    class Blocks {
    public:
        // Where the next `n` elements go, a new block begun if the last one has no room;
        // they are kept once taken().
        T* room(std::size_t n);
        void taken(std::size_t n) {
            m_next += n;
            m_room -= n;
        }
        void clear() {
            m_blocks.clear();
            m_next = nullptr;
            m_room = 0;
        }

    private:
        std::vector<std::unique_ptr<T[]>> m_blocks;
        T* m_next = nullptr;
        std::size_t m_room = 0;
    };

    void readRegionList(Bank& bank, QStringView ids);

    QLocale m_locale = QLocale::c();
    QString m_decimalPoint;
    std::uint64_t m_generation = 0;
    std::vector<Bank> m_banks;
    Blocks<std::uint16_t> m_small;
    Blocks<double> m_wide;
    std::vector<double> m_scratch;  // the list being read
};

}  // namespace velista
