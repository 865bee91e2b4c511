// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>

namespace velista::xml {

// Where the tokenizer reads: the offset in the document of the bytes in hand (a piece, or the
// kept start of a token), the line and its first byte, and where the token being reported and
// the fault stand.
class TokenPosition {
public:
    // What a token that turns out unfinished rewinds to.
    struct Line {
        std::int64_t number, start;
    };

    // The bytes from `begin` stand at `offset` in the document.
    void region(const char* begin, std::int64_t offset) {
        m_regionBegin = begin;
        m_regionOffset = offset;
    }
    const char* regionBegin() const { return m_regionBegin; }
    std::int64_t offsetOf(const char* at) const { return m_regionOffset + (at - m_regionBegin); }

    // A line end just before `after`; the LF of CR LF does not count again.
    void lineEnd(const char* after, bool counts) {
        m_lines += counts;
        m_lineStart = offsetOf(after);
    }
    void lineStartsAt(std::int64_t offset) { m_lineStart = offset; }
    Line line() const { return Line{m_lines, m_lineStart}; }
    void rewind(Line line) {
        m_lines = line.number;
        m_lineStart = line.start;
    }

    void tokenStarts() { m_tokenLine = m_lines; }
    std::int64_t tokenLine() const { return m_tokenLine; }

    // The fault at `at` (null: of no byte of its own).
    void fault(const char* at) {
        m_errorLine = m_lines;
        m_errorColumn = at ? std::max<std::int64_t>(offsetOf(at) - m_lineStart, 0) + 1 : 0;
    }
    // The handler's stop, at the token it was told of.
    void stopped() { m_errorLine = m_tokenLine; }
    std::int64_t errorLine() const { return m_errorLine; }
    std::int64_t errorColumn() const { return m_errorColumn; }

private:
    const char* m_regionBegin = nullptr;
    std::int64_t m_regionOffset = 0;
    std::int64_t m_lines = 1;
    std::int64_t m_lineStart = 0;  // offset of the first byte after the last line end
    std::int64_t m_tokenLine = 1;
    std::int64_t m_errorLine = 0;
    std::int64_t m_errorColumn = 0;
};

}  // namespace velista::xml
