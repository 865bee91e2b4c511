// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace velista {

// The largest index and count a 16-bit integer holds: the tables, the region lists and the
// lists' selections stop there.
inline constexpr int kMaxIndex16 = 32767;

namespace detail {
// Process-wide, so that no two states of any tables ever share a stamp: a table assigned from
// another cannot come back to a stamp that a reading of its old contents was taken at.
inline std::uint64_t NextTableStamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace detail

// A table indexed from 0 whose data start at index 1; index 0 holds an element nothing reads.
// A table may hold no elements at all (never dimensioned), which is not the same as holding
// only index 0, though both have upper bound 0.
template <typename T>
class IndexTable {
public:
    IndexTable() = default;
    IndexTable(const IndexTable&) = default;
    IndexTable(IndexTable&& other) : m_items(std::move(other.m_items)), m_stamp(other.m_stamp) {
        other.changed();
    }
    IndexTable& operator=(const IndexTable& other) {
        m_items = other.m_items;
        changed();
        return *this;
    }
    IndexTable& operator=(IndexTable&& other) {
        m_items = std::move(other.m_items);
        other.changed();
        changed();
        return *this;
    }

    // Highest index; 0 for a table that holds no elements.
    int upperBound() const { return m_items.empty() ? 0 : static_cast<int>(m_items.size()) - 1; }
    bool isEmpty() const { return m_items.empty(); }
    bool holdsIndex(int k) const { return k >= 0 && static_cast<std::size_t>(k) < m_items.size(); }

    // nullptr when the table does not hold index k: the caller decides what that failure means.
    const T* elementAt(int k) const { return holdsIndex(k) ? &m_items[std::size_t(k)] : nullptr; }
    // For writing: counts as a change of the table (see stamp()), so it has a name of its own
    // and a read of a table that is not const never takes it.
    T* writableElementAt(int k) {
        changed();
        return holdsIndex(k) ? &m_items[std::size_t(k)] : nullptr;
    }

    // Indexes 0 to upper afterwards; elements that stay in range are kept.
    void resize(int upper) {
        m_items.resize(upper < 0 ? 0 : std::size_t(upper) + 1);
        changed();
    }
    // Room for indexes 0 to upper without moving the elements; the contents stay as they are.
    void reserve(int upper) {
        if (upper > 0) m_items.reserve(std::size_t(upper) + 1);
    }
    // A single empty element at index 0.
    void reset() {
        m_items.assign(1, T{});
        changed();
    }
    // No elements at all, as before the table was first dimensioned.
    void clear() {
        m_items.clear();
        changed();
    }

    // The elements from index 0; for callers that walk the whole table.
    const std::vector<T>& items() const { return m_items; }

    // Changes with every change of the table: every write access, resize, reset, clear and
    // assignment takes a new stamp, never given before in this process. A reading of the
    // table taken at one stamp holds while the stamp stays. A copy has its original's stamp,
    // as it holds the same elements.
    std::uint64_t stamp() const { return m_stamp; }

    // Equal elements; the stamps are not compared.
    friend bool operator==(const IndexTable& a, const IndexTable& b) {
        return a.m_items == b.m_items;
    }

private:
    void changed() { m_stamp = detail::NextTableStamp(); }

    std::vector<T> m_items;
    std::uint64_t m_stamp = 0;  // 0: as never changed, and empty
};

}  // namespace velista
