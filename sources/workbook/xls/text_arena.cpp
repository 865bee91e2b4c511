#include "sources/workbook/xls/text_arena.h"

#include <new>

namespace velista::xls {
namespace {

// 4 Ki characters (8 KiB): one block holds some hundred names. Small blocks fill the gaps of
// the heap as strings of their own would; large ones, freed with a load's other buffers, leave
// gaps the allocator gives back to the system, which the next load then faults in afresh.
constexpr qsizetype kBlockChars = 4 * 1024;
// A longer text gets a block of its own, so that little of a shared block goes unused.
constexpr qsizetype kOwnBlockChars = kBlockChars / 4;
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

TextArena::Text TextArena::add(qsizetype count) {
    // Each text is followed by a '\0', as Qt keeps the data of every string it makes.
    const qsizetype needed = count + 1;
    Block* block = nullptr;
    if (needed > kOwnBlockChars) {
        block = &newBlock(needed);
    } else {
        if (m_blocks.empty() || m_blocks[m_current].capacity - m_blocks[m_current].used < needed) {
            newBlock(kBlockChars);
            m_current = std::uint32_t(m_blocks.size() - 1);
        }
        block = &m_blocks[m_current];
    }
    const Text text{std::uint32_t(block - m_blocks.data()), std::uint32_t(block->used),
                    std::uint32_t(count)};
    block->data[block->used + count] = u'\0';
    block->used += needed;
    return text;
}

QString TextArena::string(const Text& text) {
    Block& block = m_blocks[text.block];
    if (block.reserved == 0) {
        block.header->ref_.fetchAndAddRelaxed(kReferenceBatch);
        block.reserved = kReferenceBatch;
    }
    --block.reserved;
    return QString(QString::DataPointer(block.header, block.data + text.offset, text.size));
}

}  // namespace velista::xls
