// SPDX-License-Identifier: MIT
#include "workbook/xml/text_cache.h"

#include <cstring>

namespace velista::xml {

std::pair<TextCache::Slot*, bool> TextCache::find(std::uint8_t kind, std::uint32_t style,
                                                  std::string_view value) {
    if (value.size() > kMaxValueBytes) return {nullptr, false};
    if (!m_slots) m_slots = std::make_unique<std::array<Slot, kSlots>>();
    // FNV-1a over the key.
    std::uint32_t hash = 2166136261u ^ kind;
    hash = (hash ^ style) * 16777619u;
    for (const char c : value) hash = (hash ^ std::uint8_t(c)) * 16777619u;
    Slot& slot = (*m_slots)[(hash ^ (hash >> 16)) & (kSlots - 1)];
    const bool hit =
        slot.used && slot.kind == kind && slot.style == style && slot.size == value.size() &&
        (value.empty() || std::memcmp(slot.bytes.data(), value.data(), value.size()) == 0);
    return {&slot, hit};
}

void TextCache::store(Slot& slot, std::uint8_t kind, std::uint32_t style, std::string_view value,
                      const QString& text) {
    slot.used = true;
    slot.kind = kind;
    slot.style = style;
    slot.size = std::uint8_t(value.size());
    if (!value.empty()) std::memcpy(slot.bytes.data(), value.data(), value.size());
    slot.text = text;
}

}  // namespace velista::xml
