// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace velista::xml {

// Bytes appended and cut back as a std::string holds them, but for the short appends the
// tokenizer makes for every tag (a name, a value of a few bytes): those are copied inline, in
// overlapping words, where std::string calls out twice. Not null-terminated.
class ByteBuffer {
public:
    std::size_t size() const { return m_size; }
    const char* data() const { return m_bytes.get(); }
    void clear() { m_size = 0; }
    // Back to `size` bytes, no more than there are.
    void cut(std::size_t size) { m_size = size; }

    void push_back(char c) {
        if (m_size == m_capacity) grow(1);
        m_bytes[m_size++] = c;
    }
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
    [[gnu::always_inline]] void append(const char* bytes, std::size_t n) {
        if (m_capacity - m_size < n) grow(n);
        copy(m_bytes.get() + m_size, bytes, n);
        m_size += n;
    }
    // The same and a null byte after them, in one check of the room.
    [[gnu::always_inline]] void appendTerminated(const char* bytes, std::size_t n) {
        if (m_capacity - m_size <= n) grow(n + 1);
        copy(m_bytes.get() + m_size, bytes, n);
        m_size += n;
        m_bytes[m_size++] = '\0';
    }

private:
    static void copy(char* to, const char* from, std::size_t n) {
        if (n > 16) {
            std::memcpy(to, from, n);
        } else if (n >= 8) {
            move<std::uint64_t>(to, from, n);
        } else if (n >= 4) {
            move<std::uint32_t>(to, from, n);
        } else if (n) {
            const char a = from[0], b = from[n / 2], c = from[n - 1];
            to[0] = a;
            to[n / 2] = b;
            to[n - 1] = c;
        }
    }
    // n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that may overlap.
    template <typename Word>
    static void move(char* to, const char* from, std::size_t n) {
        Word first, last;
        std::memcpy(&first, from, sizeof first);
        std::memcpy(&last, from + n - sizeof last, sizeof last);
        std::memcpy(to, &first, sizeof first);
        std::memcpy(to + n - sizeof last, &last, sizeof last);
    }
    [[gnu::noinline]] void grow(std::size_t more) {
        std::size_t capacity = m_capacity ? 2 * m_capacity : 64;
        if (capacity < m_size + more) capacity = m_size + more;
        std::unique_ptr<char[]> bytes(new char[capacity]);
        if (m_size) std::memcpy(bytes.get(), m_bytes.get(), m_size);
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace velista::xml
