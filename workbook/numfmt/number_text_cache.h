// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

#include "workbook/numfmt/number_format.h"

namespace velista::numfmt {

// The texts of recently rendered (format, value) pairs. A sheet repeats the same numbers under
// the same format (ages, counts, flags), so equal cells get one shared string instead of a
// rendering and an allocation each. Formats are told apart by the key the caller gives each
// (an XF's index, a style's number): one key names one format while the cache is in use, and
// the caller renders with one context throughout.
class NumberTextCache {
public:
    QString text(std::uint32_t formatKey, const NumberFormat& format, double value,
                 const RenderContext& context) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        if (m_slots.empty()) m_slots.resize(std::size_t(1) << kSlotBits);
        // By the value's bits, so 0 and -0 and every NaN keep texts of their own.
        const std::uint64_t key = bits ^ (std::uint64_t(formatKey) * 0xD6E8FEB86659FD93ull);
        Slot& slot = m_slots[std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
        if (slot.formatKey != formatKey || slot.bits != bits || slot.text.isNull()) {
            slot.text = format.format(value, context);
            slot.formatKey = formatKey;
            slot.bits = bits;
        }
        return slot.text;
    }

private:
    // Direct-mapped: a miss costs one rendering, as without the cache.
    static constexpr int kSlotBits = 10;
    struct Slot {
        std::uint32_t formatKey = 0;
        std::uint64_t bits = 0;
        QString text;  // null: never filled
    };
    std::vector<Slot> m_slots;
};

}  // namespace velista::numfmt
