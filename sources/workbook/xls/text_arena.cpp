#include "sources/workbook/xls/text_arena.h"

#include <new>

namespace velista::xls {
namespace {

constexpr int kReferenceBatch = 1 << 16;

}  // namespace

TextArena::~TextArena() {
    for (Block& block : m_blocks) {
        // The arena's own reference and those never handed out.
        const int held = block.reserved + 1;
        if (block.header->ref_.fetchAndSubOrdered(held) == held)
            QTypedArrayData<char16_t>::deallocate(block.header);
    }
}

TextArena::Block& TextArena::newBlock(qsizetype capacity) {
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 16);
    auto [header, data] = QTypedArrayData<char16_t>::allocate(capacity);
    if (!header) throw std::bad_alloc();
    m_blocks.push_back({header, data, capacity, 0, 0});
    return m_blocks.back();
}

TextArena::Text TextArena::addToNewBlock(qsizetype count) {
    const qsizetype needed = count + 1;
    Block* block = nullptr;
    if (needed > kOwnBlockChars) {
        block = &newBlock(needed);
    } else {
        block = &newBlock(kBlockChars);
        m_current = std::uint32_t(m_blocks.size() - 1);
    }
    const Text text{std::uint32_t(block - m_blocks.data()), std::uint32_t(block->used),
                    std::uint32_t(count)};
    block->data[block->used + count] = u'\0';
    block->used += needed;
    return text;
}

void TextArena::reserveReferences(Block& block) {
    block.header->ref_.fetchAndAddRelaxed(kReferenceBatch);
    block.reserved = kReferenceBatch;
}

}  // namespace velista::xls
