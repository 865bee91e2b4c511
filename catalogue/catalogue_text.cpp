// SPDX-License-Identifier: MIT
#include "catalogue/catalogue_text.h"

#include <algorithm>

namespace velista {
namespace {

std::shared_ptr<const char16_t> copied(std::shared_ptr<char16_t[]> block, char16_t* at,
                                       QStringView text) {
    std::copy_n(text.utf16(), text.size(), at);
    return std::shared_ptr<const char16_t>(std::move(block), at);
}

}  // namespace

CatalogueText::CatalogueText(QStringView text) {
    if (text.isEmpty()) return;
    auto block = std::make_shared_for_overwrite<char16_t[]>(std::size_t(text.size()));
    char16_t* const at = block.get();
    m_data = copied(std::move(block), at, text);
    m_size = text.size();
}

CatalogueText CatalogueTextWriter::add(QStringView text) {
    const qsizetype size = text.size();
    if (size == 0) return {};
    if (size > kBlockChars / 2) return CatalogueText(text);
    if (!m_block || kBlockChars - m_used < size) {
        m_block = std::make_shared_for_overwrite<char16_t[]>(std::size_t(kBlockChars));
        m_used = 0;
    }
    char16_t* const at = m_block.get() + m_used;
    m_used += size;
    return CatalogueText(copied(m_block, at, text), size);
}

}  // namespace velista
