// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The tokenizer's loops over plain bytes: each function returns the first byte in [p, end)
// that its loop must look at, or `end`. With SSE2 (every x86-64 has it) they test 16 bytes at
// a time, the tail byte by byte; elsewhere byte by byte. Only ASCII is plain: a byte from 0x80
// up stops every scan, and UTF-8 is checked where it stops. Tab stops them too, so that one
// test of a signed byte covers the control characters and everything past ASCII.
namespace velista::xml::scan {

namespace scalar {

// Character data: not a control character, < & >, nor past ASCII.
inline bool textStops(char c) {
    const auto b = std::uint8_t(c);
    return b < 0x20 || b >= 0x80 || c == '<' || c == '&' || c == '>';
}
// An attribute value: the same, with both quotes in place of '>'.
inline bool valueStops(char c) {
    const auto b = std::uint8_t(c);
    return b < 0x20 || b >= 0x80 || c == '<' || c == '&' || c == '"' || c == '\'';
}
// A name: anything but an ASCII name character.
inline bool nameStops(char c) {
    const auto b = std::uint8_t(c);
    const auto lower = std::uint8_t(b | 0x20);
    return !((lower >= 'a' && lower <= 'z') || (b >= '0' && b <= ':') || b == '-' || b == '.' ||
             b == '_');
}

template <bool (*Stops)(char)>
const char* find(const char* p, const char* end) {
    while (p < end && !Stops(*p)) ++p;
    return p;
}

inline const char* text(const char* p, const char* end) {
    return find<textStops>(p, end);
}
inline const char* value(const char* p, const char* end) {
    return find<valueStops>(p, end);
}
inline const char* name(const char* p, const char* end) {
    return find<nameStops>(p, end);
}

}  // namespace scalar

#if defined(__SSE2__)
namespace sse2 {

inline __m128i equal(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}
// Bytes below 0x20 or from 0x80 up (negative as signed).
inline __m128i controlOrBeyond(__m128i v) {
    return _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
}
// Bytes in [low, high], both ASCII; those from 0x80 up are negative, so never within.
inline __m128i within(__m128i v, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(low - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(char(high + 1))));
}

inline __m128i textStops(__m128i v) {
    return _mm_or_si128(_mm_or_si128(controlOrBeyond(v), equal(v, '<')),
                        _mm_or_si128(equal(v, '&'), equal(v, '>')));
}
inline __m128i valueStops(__m128i v) {
    return _mm_or_si128(_mm_or_si128(controlOrBeyond(v), equal(v, '<')),
                        _mm_or_si128(equal(v, '&'), _mm_or_si128(equal(v, '"'), equal(v, '\''))));
}
inline __m128i nameStops(__m128i v) {
    const __m128i letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i other =
        _mm_or_si128(_mm_or_si128(within(v, '0', ':'), within(v, '-', '.')), equal(v, '_'));
    // All ones where a byte is a name character; the mask of the others is inverted below.
    return _mm_or_si128(letter, other);
}

template <__m128i (*Stops)(__m128i), bool (*ScalarStops)(char), bool Inverted>
const char* find(const char* p, const char* end) {
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto mask = unsigned(_mm_movemask_epi8(Stops(v)));
        if (Inverted) mask = ~mask & 0xFFFF;
        if (mask) return p + __builtin_ctz(mask);
        p += 16;
    }
    return scalar::find<ScalarStops>(p, end);
}

inline const char* text(const char* p, const char* end) {
    return find<textStops, scalar::textStops, false>(p, end);
}
inline const char* value(const char* p, const char* end) {
    return find<valueStops, scalar::valueStops, false>(p, end);
}
inline const char* name(const char* p, const char* end) {
    return find<nameStops, scalar::nameStops, true>(p, end);
}

}  // namespace sse2
namespace wide = sse2;
#else
namespace wide = scalar;
#endif

inline const char* text(const char* p, const char* end) {
    return wide::text(p, end);
}
inline const char* value(const char* p, const char* end) {
    return wide::value(p, end);
}
inline const char* name(const char* p, const char* end) {
    return wide::name(p, end);
}

// Past the UTF-8 sequences at p that need no decoding to be known XML characters: two-byte
// ones, and three-byte ones whose lead byte rules out overlong forms, surrogates and U+FFFE
// and U+FFFF (E1 to EC, EE). Stops at anything else, which the caller decodes in full.
inline const char* utf8(const char* p, const char* end) {
    while (p < end) {
        const auto b = std::uint8_t(*p);
        if (b >= 0xC2 && b <= 0xDF) {
            if (end - p < 2 || (std::uint8_t(p[1]) & 0xC0) != 0x80) break;
            p += 2;
        } else if (b >= 0xE1 && b <= 0xEE && b != 0xED) {
            if (end - p < 3 || (std::uint8_t(p[1]) & 0xC0) != 0x80 ||
                (std::uint8_t(p[2]) & 0xC0) != 0x80)
                break;
            p += 3;
        } else {
            break;
        }
    }
    return p;
}

// Whether two names are the same: eight bytes at a time, inline, where a call of memcmp would
// cost more than the few bytes of a name.
inline bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace velista::xml::scan
