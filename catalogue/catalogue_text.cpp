// SPDX-License-Identifier: MIT
#include "catalogue/catalogue_text.h"

#include <algorithm>
#include <limits>
#include <new>

namespace velista {

static_assert(sizeof(CatalogueText) == 16);

CatalogueText::Block* CatalogueText::Block::make(qsizetype chars, std::int64_t refs) {
    static_assert(sizeof(Block) % alignof(char16_t) == 0);
    void* memory = ::operator new(sizeof(Block) + std::size_t(chars) * sizeof(char16_t));
    Block* block = ::new (memory) Block;
    block->refs.store(refs, std::memory_order_relaxed);
    return block;
}

void CatalogueText::Block::destroy() {
    this->~Block();
    ::operator delete(this);
}

CatalogueText::CatalogueText(QStringView text) {
    if (text.isEmpty()) return;
    // No text a reader hands over comes near: the files they read are far smaller.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    Block* block = Block::make(text.size(), 1);
    std::copy_n(text.utf16(), text.size(), block->chars());
    m_data = block->chars();
    m_size = std::uint32_t(text.size());
}

void CatalogueTextWriter::leaveBlock() {
    if (!m_block) return;
    m_block->release(kWriterHold - m_handed);
    m_block = nullptr;
    m_handed = 0;
}

CatalogueText CatalogueTextWriter::add(QStringView text) {
    const qsizetype size = text.size();
    if (size == 0) return {};
    if (size > kBlockChars / 2) return CatalogueText(text);
    if (!m_block || kBlockChars - m_used < size) {
        leaveBlock();
        m_block = CatalogueText::Block::make(kBlockChars, kWriterHold);
        m_used = 0;
    }
    char16_t* const at = m_block->chars() + m_used;
    std::copy_n(text.utf16(), size, at);
    const qsizetype offset = m_used;
    m_used += size;
    ++m_handed;
    return CatalogueText(at, size, offset);
}

}  // namespace velista
