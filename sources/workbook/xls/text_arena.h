#pragma once

#include <QArrayData>
#include <QString>
#include <cstdint>
#include <vector>

namespace velista::xls {

// Decoded texts packed into a few large blocks, each text handed out as a QString that shares
// its block's data, the way Qt shares one string between copies. A sheet of tens of thousands
// of texts then costs a few allocations instead of one per text, and the table that replaces
// them frees a few blocks instead of every text. A block lives while any string of it does; a
// string changed in any way detaches to data of its own, as a shared string does.
class TextArena {
public:
    // Where a text lies; valid as long as the arena.
    struct Text {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;  // in characters, from the block's first
        std::uint32_t size = 0;
    };

    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena();

    // Room for `count` characters, which the caller writes at chars(); std::bad_alloc when
    // there is no memory for a block.
    Text add(qsizetype count);
    char16_t* chars(const Text& text) { return m_blocks[text.block].data + text.offset; }
    // The text as a string that shares its block.
    QString string(const Text& text);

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
    Block& newBlock(qsizetype capacity);

    std::vector<Block> m_blocks;
    std::uint32_t m_current = 0;  // the block new texts go into, when there is one
};

}  // namespace velista::xls
