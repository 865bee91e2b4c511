// SPDX-License-Identifier: MIT
#include "catalogue/prepared_conditions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "catalogue/index_table.h"
#include "catalogue/number_text.h"

namespace velista {
namespace {

bool isBlank(QStringView element) {
    return std::all_of(element.begin(), element.end(),
                       [](QChar c) { return detail::IsNumberBlank(c.unicode()); });
}

// 64 KiB blocks, below the size the allocator maps on its own: one list of up to 32,767
// elements still fits a block of its own.
template <typename T>
constexpr std::size_t kBlockElements = (std::size_t(64) << 10) / sizeof(T);

// The common list: whole numbers from 0 to 65,535 of plain digits, blanks around them, no
// more elements than a list may hold. Read in integers, without a double in between, straight
// into `out`, which has room for `capacity` elements; false, with nothing decided, for any
// other list, which the general reading then reads from the start.
bool readPlainList(QStringView ids, std::uint16_t* const out, std::size_t capacity,
                   std::size_t& count, unsigned& lowest, unsigned& highest) {
    const char16_t* p = ids.utf16();
    const char16_t* const end = p + ids.size();
    std::uint16_t* o = out;
    std::uint16_t* const full = out + capacity;
    unsigned low = 65535;
    unsigned high = 0;
    while (true) {
        while (p != end && detail::IsNumberBlank(*p)) ++p;
        if (p == end) return false;
        unsigned digit = unsigned(*p - u'0');
        if (digit > 9) return false;
        const char16_t* const digits = p++;
        unsigned number = digit;
        // Five digits reach 65,535; a sixth one, a leading zero at most, is left to the
        // general reading.
        while (p != end && (digit = unsigned(*p - u'0')) <= 9 && p - digits < 5) {
            number = number * 10 + digit;
            ++p;
        }
        if (number > 65535 || o == full) return false;
        *o++ = std::uint16_t(number);
        low = std::min(low, number);
        high = std::max(high, number);
        if (p != end && *p != u',') {
            while (p != end && detail::IsNumberBlank(*p)) ++p;
            if (p != end && *p != u',') return false;
        }
        if (p == end) break;
        ++p;
    }
    count = std::size_t(o - out);
    lowest = low;
    highest = high;
    return true;
}

}  // namespace

template <typename T>
T* PreparedConditions::Blocks<T>::room(std::size_t n) {
    if (n > m_room) {
        const std::size_t size = std::max(n, kBlockElements<T>);
        m_blocks.push_back(std::make_unique_for_overwrite<T[]>(size));
        m_next = m_blocks.back().get();
        m_room = size;
    }
    return m_next;
}

bool PreparedConditions::Bank::holds(double number) const {
    if (small) {
        if (!(number >= 0 && number <= 65535) || double(std::uint16_t(number)) != number)
            return false;
        return std::find(small, small + count, std::uint16_t(number)) != small + count;
    }
    return std::find(wide, wide + count, number) != wide + count;
}

int PreparedConditions::Bank::faultElement(const RegionBounds& bounds) const {
    switch (regionListFault(bounds)) {
        case CatalogueFault::None:
        case CatalogueFault::TooManyBanks:
            return 0;
        case CatalogueFault::NoRegions:
            return 1;
        case CatalogueFault::NoSuchRegion:
            for (std::size_t k = 0; k < count; ++k) {
                if (!bounds.holds(RoundToNearest(element(k)))) return int(k) + 1;
            }
            return 0;
        case CatalogueFault::EmptyElement:
        case CatalogueFault::NotANumber:
        case CatalogueFault::TooManyElements:
            return int(count) + 1;
    }
    return 0;
}

void PreparedConditions::readRegionList(Bank& bank, QStringView ids) {
    bank.listFault = CatalogueFault::None;
    // An empty list holds no element at all, not one empty element.
    if (ids.isEmpty()) return;
    // Each element takes a character and all but the last a comma too.
    const std::size_t capacity =
        std::min(std::size_t(ids.size()) / 2 + 1, std::size_t(kMaxRegionElements) - 1);
    std::uint16_t* const plain = m_small.room(capacity);
    std::size_t plainCount = 0;
    unsigned plainLowest = 0;
    unsigned plainHighest = 0;
    if (readPlainList(ids, plain, capacity, plainCount, plainLowest, plainHighest)) {
        m_small.taken(plainCount);
        bank.count = std::uint32_t(plainCount);
        bank.lowestIndex = plainLowest;
        bank.highestIndex = plainHighest;
        bank.small = plain;
        return;
    }
    std::vector<double>& numbers = m_scratch;
    numbers.clear();
    double lowest = 0;
    double highest = 0;
    bool allSmall = true;
    ForEachListNumber(ids, m_locale, [&](QStringView element, bool isNumber, double number) {
        if (numbers.size() + 1 == std::size_t(kMaxRegionElements)) {
            bank.listFault = CatalogueFault::TooManyElements;
            return false;
        }
        if (!isNumber) {
            bank.listFault =
                isBlank(element) ? CatalogueFault::EmptyElement : CatalogueFault::NotANumber;
            return false;
        }
        const double index = RoundToNearest(number);
        if (numbers.empty()) {
            lowest = highest = index;
        } else {
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
        allSmall = allSmall && index == number && number >= 0 && number <= 65535;
        numbers.push_back(number);
        return true;
    });
    bank.count = std::uint32_t(numbers.size());
    bank.lowestIndex = lowest;
    bank.highestIndex = highest;
    if (numbers.empty()) return;
    if (allSmall) {
        std::uint16_t* const kept = m_small.room(numbers.size());
        m_small.taken(numbers.size());
        std::transform(numbers.begin(), numbers.end(), kept,
                       [](double number) { return std::uint16_t(number); });
        bank.small = kept;
    } else {
        double* const kept = m_wide.room(numbers.size());
        m_wide.taken(numbers.size());
        std::memcpy(kept, numbers.data(), numbers.size() * sizeof(double));
        bank.wide = kept;
    }
}

void PreparedConditions::useReading(const QLocale& locale, std::uint64_t generation,
                                    int upperBound) {
    // ReadNumber depends on nothing of the locale but its decimal separator.
    const QString decimalPoint = locale.decimalPoint();
    const std::size_t size = upperBound < 0 ? 0 : std::size_t(upperBound) + 1;
    if (decimalPoint == m_decimalPoint && generation == m_generation && m_banks.size() == size)
        return;
    m_decimalPoint = decimalPoint;
    m_locale = locale;
    m_generation = generation;
    m_small.clear();
    m_wide.clear();
    // Assigned afresh rather than resized: a catalogue that shrinks gives its room back.
    m_banks = std::vector<Bank>(size);
}

const PreparedConditions::Bank& PreparedConditions::bank(int index, const BankRecord& record) {
    if (m_banks.size() <= std::size_t(index)) m_banks.resize(std::size_t(index) + 1);
    Bank& bank = m_banks[std::size_t(index)];
    if (bank.isRead) return bank;
    bank.minAge = ReadNumber(record.MinAge, m_locale);
    bank.maxAge = ReadNumber(record.MaxAge, m_locale);
    readRegionList(bank, record.RegionIds);
    bank.isRead = true;
    return bank;
}

}  // namespace velista
