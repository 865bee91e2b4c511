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
// a time, the tail byte by byte; elsewhere byte by byte. A byte from 0x80 up stops the ASCII
// scans, and UTF-8 is checked where it stops; the ...Utf8 scans pass what utf8() passes. Tab
// stops them too, so that one test of a signed byte covers the control characters and
// everything past ASCII.
namespace velista::xml::scan {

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

// A scan that passes the UTF-8 utf8() passes as well.
template <const char* (*Ascii)(const char*, const char*)>
const char* withUtf8(const char* p, const char* end) {
    for (;;) {
        p = Ascii(p, end);
        if (p == end || std::uint8_t(*p) < 0x80) return p;
        const char* const after = utf8(p, end);
        if (after == p) return p;
        p = after;
    }
}
inline const char* textUtf8(const char* p, const char* end) {
    return withUtf8<text>(p, end);
}
inline const char* valueUtf8(const char* p, const char* end) {
    return withUtf8<value>(p, end);
}

// The same as name(), and where the name's colons stand: `colon` gets the first unless it has
// one already, and `more` is set when there is another.
inline const char* qualifiedName(const char* p, const char* end, const char*& colon, bool& more) {
    for (; p < end && !nameStops(*p); ++p) {
        if (*p != ':') continue;
        if (colon)
            more = true;
        else
            colon = p;
    }
    return p;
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
// Bytes in [low, high] (as unsigned, low <= high): the range moved to the bottom of the signed
// bytes, so that one comparison tells.
inline __m128i within(__m128i v, std::uint8_t low, std::uint8_t high) {
    const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(char(0x80 - low)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(char(0x80 + (high - low) + 1)));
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
    // '-' to ':' but '/'.
    const __m128i other =
        _mm_or_si128(_mm_andnot_si128(equal(v, '/'), within(v, '-', ':')), equal(v, '_'));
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

// The UTF-8 that utf8() passes, checked 16 bytes at a time: each continuation byte must follow
// the lead of a two- or three-byte sequence, and every other byte from 0x80 up (the leads that
// need the decoder, stray or missing continuations) stops the scan at the start of its
// character, as the byte loop stops.
template <__m128i (*Stops)(__m128i), const char* (*Tail)(const char*, const char*)>
const char* findUtf8(const char* p, const char* end) {
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto stops = unsigned(_mm_movemask_epi8(Stops(v)));  // every byte past ASCII too
        if (!stops) {
            p += 16;
            continue;
        }
        const auto high = unsigned(_mm_movemask_epi8(v));
        if (!high) return p + __builtin_ctz(stops);
        const auto continuations =
            unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(char(0xC0)))));
        const auto leads2 = unsigned(_mm_movemask_epi8(within(v, 0xC2, 0xDF)));
        const auto leads3 =
            unsigned(_mm_movemask_epi8(_mm_or_si128(within(v, 0xE1, 0xEC), equal(v, char(0xEE)))));
        const unsigned leads = leads2 | leads3;
        const unsigned expected = (leads << 1) | (leads3 << 2);
        const unsigned odd = (stops & ~high) | (high & ~(continuations | leads)) |
                             ((continuations ^ expected) & 0xFFFF);
        if (odd) {
            const unsigned at = unsigned(__builtin_ctz(odd));
            if (at >= 1 && ((leads >> (at - 1)) & 1)) return p + at - 1;
            if (at >= 2 && ((leads3 >> (at - 2)) & 1)) return p + at - 2;
            return p + at;
        }
        // A sequence the block's end cuts is read again from its lead.
        p += (leads & 0x8000) ? 15 : (leads3 & 0x4000) ? 14 : 16;
    }
    return Tail(p, end);
}

inline const char* textUtf8(const char* p, const char* end) {
    return findUtf8<textStops, scalar::textUtf8>(p, end);
}
inline const char* valueUtf8(const char* p, const char* end) {
    return findUtf8<valueStops, scalar::valueUtf8>(p, end);
}

inline const char* qualifiedName(const char* p, const char* end, const char*& colon, bool& more) {
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned stops = ~unsigned(_mm_movemask_epi8(nameStops(v))) & 0xFFFF;
        // The colons before the first stop.
        unsigned colons = unsigned(_mm_movemask_epi8(equal(v, ':'))) & ((stops & -stops) - 1);
        if (colons) {
            if (!colon) {
                colon = p + __builtin_ctz(colons);
                colons &= colons - 1;
            }
            if (colons) more = true;
        }
        if (stops) return p + __builtin_ctz(stops);
        p += 16;
    }
    return scalar::qualifiedName(p, end, colon, more);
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
inline const char* qualifiedName(const char* p, const char* end, const char*& colon, bool& more) {
    return wide::qualifiedName(p, end, colon, more);
}
inline const char* textUtf8(const char* p, const char* end) {
    return wide::textUtf8(p, end);
}
inline const char* valueUtf8(const char* p, const char* end) {
    return wide::valueUtf8(p, end);
}

// Whether two names are the same: inline, where a call of memcmp would cost more than the few
// bytes of a name, eight bytes at a time and the last eight overlapping, shorter ones in two
// overlapping loads or three bytes, with no loop over bytes.
inline bool same(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* const x = a.data();
    const char* const y = b.data();
    const auto load = [](const char* at, auto word) {
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load(x + i, std::uint64_t()) != load(y + i, std::uint64_t())) return false;
        return load(x + n - 8, std::uint64_t()) == load(y + n - 8, std::uint64_t());
    }
    if (n >= 4) {
        return load(x, std::uint32_t()) == load(y, std::uint32_t()) &&
               load(x + n - 4, std::uint32_t()) == load(y + n - 4, std::uint32_t());
    }
    return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

}  // namespace velista::xml::scan
