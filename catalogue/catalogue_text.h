// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <utility>

namespace velista {

// A text of the catalogue. The texts a load stores lie side by side in blocks they share (see
// CatalogueTextWriter): one allocation per 64 KiB of texts rather than one per text, and no
// header per text. A copy shares its block and keeps it alive, so a text outlives the table it
// was read from, as a QString does. A block's texts are written once, each before it is handed
// out, and never move. A text is 16 bytes: where its characters start, how many there are and
// how far into its block they lie, which finds the block's count of references.
class CatalogueText {
public:
    CatalogueText() = default;
    // A block of its own, for texts made one at a time.
    CatalogueText(const QString& text) : CatalogueText(QStringView(text)) {}
    explicit CatalogueText(QStringView text);

    CatalogueText(const CatalogueText& other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_offset(other.m_offset) {
        if (m_data) block()->refs.fetch_add(1, std::memory_order_relaxed);
    }
    CatalogueText(CatalogueText&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_offset(std::exchange(other.m_offset, 0)) {}
    CatalogueText& operator=(const CatalogueText& other) noexcept {
        CatalogueText copy(other);
        swap(copy);
        return *this;
    }
    CatalogueText& operator=(CatalogueText&& other) noexcept {
        CatalogueText moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~CatalogueText() {
        if (m_data) block()->release(1);
    }

    QStringView view() const { return {m_data, qsizetype(m_size)}; }
    operator QStringView() const { return view(); }
    QString toString() const { return view().toString(); }
    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }

    friend bool operator==(const CatalogueText& a, const CatalogueText& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const CatalogueText& a, const QString& b) { return a.view() == b; }
    friend bool operator==(const CatalogueText& a, QStringView b) { return a.view() == b; }

private:
    friend class CatalogueTextWriter;
    // A block's count of the references to it, its characters right after it.
    struct Block {
        std::atomic<std::int64_t> refs;

        static Block* make(qsizetype chars, std::int64_t refs);
        char16_t* chars() { return reinterpret_cast<char16_t*>(this + 1); }
        void release(std::int64_t count) {
            if (refs.fetch_sub(count, std::memory_order_acq_rel) == count) destroy();
        }
        void destroy();
    };

    // Takes over one reference to the block whose characters hold `data` at `offset`.
    CatalogueText(const char16_t* data, qsizetype size, qsizetype offset)
        : m_data(data), m_size(std::uint32_t(size)), m_offset(std::uint32_t(offset)) {}
    Block* block() const {
        return reinterpret_cast<Block*>(const_cast<char16_t*>(m_data - m_offset)) - 1;
    }
    void swap(CatalogueText& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_offset, other.m_offset);
    }

    const char16_t* m_data = nullptr;  // null for the empty text, which holds no block
    std::uint32_t m_size = 0;
    std::uint32_t m_offset = 0;
};

// Makes CatalogueTexts in blocks of kBlockChars UTF-16 units, filled in turn. A text longer
// than half a block gets a block of its own size, so no block is less than half used but the
// last. The writer counts the texts it hands out of its block and adds them to the block's
// count once, when it leaves the block, rather than once per text.
class CatalogueTextWriter {
public:
    static constexpr qsizetype kBlockChars = 32 * 1024;

    CatalogueTextWriter() = default;
    CatalogueTextWriter(const CatalogueTextWriter&) = delete;
    CatalogueTextWriter& operator=(const CatalogueTextWriter&) = delete;
    ~CatalogueTextWriter() { leaveBlock(); }

    CatalogueText add(QStringView text);

private:
    // The writer's own hold on its block, more than the texts a block can hold: texts handed
    // out and gone again never bring the count to zero while the writer is there.
    static constexpr std::int64_t kWriterHold = std::int64_t(1) << 40;

    void leaveBlock();

    CatalogueText::Block* m_block = nullptr;
    qsizetype m_used = 0;
    std::int64_t m_handed = 0;  // texts of m_block handed out, not yet in its count
};

}  // namespace velista
