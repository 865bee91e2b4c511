#pragma once

#include <QArrayData>
#include <QString>
#include <cstdint>
#include <vector>

namespace velista::xls {

// Decoded texts packed into shared blocks, each text handed out as a QString that shares its
// block's data, the way Qt shares one string between copies. A sheet of tens of thousands of
// texts then costs one allocation per block of some hundred texts instead of one per text,
// and the table that replaces them frees the blocks instead of every text. A block lives while
// any string of it does; a string changed in any way detaches to data of its own, as a shared
// string does.
class TextArena {
public:
    // Where a text lies; valid as long as the arena.
    struct Text {
        static constexpr std::uint32_t kNone = 0xFFFFFFFF;
        std::uint32_t block = kNone;  // kNone: no text made yet
        std::uint32_t offset = 0;     // in characters, from the block's first
        std::uint32_t size = 0;
    };

    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena();

    // Room for `count` characters, which the caller writes at chars(); std::bad_alloc when
    // there is no memory for a block.
    Text add(qsizetype count) {
        // Each text is followed by a '\0', as Qt keeps the data of every string it makes.
        const qsizetype needed = count + 1;
        if (m_blocks.empty() || needed > kOwnBlockChars ||
            m_blocks[m_current].capacity - m_blocks[m_current].used < needed)
            return addToNewBlock(count);
        Block& block = m_blocks[m_current];
        const Text text{m_current, std::uint32_t(block.used), std::uint32_t(count)};
        block.data[block.used + count] = u'\0';
        block.used += needed;
        return text;
    }
    char16_t* chars(const Text& text) { return m_blocks[text.block].data + text.offset; }
    // The text as a string that shares its block.
    QString string(const Text& text) {
        Block& block = m_blocks[text.block];
        if (block.reserved == 0) reserveReferences(block);
        --block.reserved;
        return QString(QString::DataPointer(block.header, block.data + text.offset, text.size));
    }

private:
    struct Block {
        QTypedArrayData<char16_t>* header;
        char16_t* data;
        qsizetype capacity;
        qsizetype used;
        // References taken on the block in one step and not yet handed to a string: a string
        // made costs no atomic operation of its own.
        int reserved;
    };
    // 4 Ki characters (8 KiB): one block holds some hundred names. Small blocks fill the gaps
    // of the heap as strings of their own would; large ones, freed with a load's other
    // buffers, leave gaps the allocator gives back to the system, which the next load then
    // faults in afresh.
    static constexpr qsizetype kBlockChars = 4 * 1024;
    // A longer text gets a block of its own, so that little of a shared block goes unused.
    static constexpr qsizetype kOwnBlockChars = kBlockChars / 4;

    Block& newBlock(qsizetype capacity);
    Text addToNewBlock(qsizetype count);
    static void reserveReferences(Block& block);

    std::vector<Block> m_blocks;
    std::uint32_t m_current = 0;  // the block new texts go into, when there is one
};

}  // namespace velista::xls
