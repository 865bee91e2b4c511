// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace velista::xml {

// The texts shown for short values, by the value's bytes and what renders them (a cell's kind
// and style): ages, flags and other short values repeat down a column, and each repeat then
// shares one string in place of being rendered and allocated again. A fixed number of slots,
// each holding the last value that hashed to it.
class TextCache {
public:
    static constexpr std::size_t kMaxValueBytes = 15;

    struct Slot {
        std::uint32_t style = 0;
        std::uint8_t kind = 0;
        std::uint8_t size = 0;
        bool used = false;
        std::array<char, kMaxValueBytes> bytes{};
        QString text;
    };

    // The slot of this value, with whether it holds the value's text; a null slot for a
    // value too long to keep.
    std::pair<Slot*, bool> find(std::uint8_t kind, std::uint32_t style, std::string_view value);
    // Keeps `text` as the text of the value in `slot` (from find()).
    static void store(Slot& slot, std::uint8_t kind, std::uint32_t style, std::string_view value,
                      const QString& text);

private:
    static constexpr std::size_t kSlots = 512;  // a power of two
    std::unique_ptr<std::array<Slot, kSlots>> m_slots;
};

}  // namespace velista::xml
