#pragma once

#include <cstddef>
#include <vector>

namespace velista {

// The largest index and count a 16-bit integer holds: the tables, the region lists and the
// lists' selections stop there.
inline constexpr int kMaxIndex16 = 32767;

// A table indexed from 0 whose data start at index 1; index 0 holds an element nothing reads.
// A table may hold no elements at all (never dimensioned), which is not the same as holding
// only index 0, though both have upper bound 0.
template <typename T>
class IndexTable {
public:
    // Highest index; 0 for a table that holds no elements.
    int upperBound() const { return m_items.empty() ? 0 : static_cast<int>(m_items.size()) - 1; }
    bool isEmpty() const { return m_items.empty(); }
    bool holdsIndex(int k) const { return k >= 0 && static_cast<std::size_t>(k) < m_items.size(); }

    // nullptr when the table does not hold index k: the caller decides what that failure means.
    const T* elementAt(int k) const { return holdsIndex(k) ? &m_items[std::size_t(k)] : nullptr; }
    T* elementAt(int k) { return holdsIndex(k) ? &m_items[std::size_t(k)] : nullptr; }

    // Indexes 0 to upper afterwards; elements that stay in range are kept.
    void resize(int upper) { m_items.resize(upper < 0 ? 0 : std::size_t(upper) + 1); }
    // Room for indexes 0 to upper without moving the elements; the contents stay as they are.
    void reserve(int upper) {
        if (upper > 0) m_items.reserve(std::size_t(upper) + 1);
    }
    // A single empty element at index 0.
    void reset() { m_items.assign(1, T{}); }
    // No elements at all, as before the table was first dimensioned.
    void clear() { m_items.clear(); }

    // The elements from index 0; for callers that walk the whole table.
    const std::vector<T>& items() const { return m_items; }

    friend bool operator==(const IndexTable&, const IndexTable&) = default;

private:
    std::vector<T> m_items;
};

}  // namespace velista
