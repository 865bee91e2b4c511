// SPDX-License-Identifier: MIT
#include "workbook/xml/xml_tokenizer.h"

#include "workbook/xml/wide_scan.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velista::xml {
namespace {

constexpr std::string_view kXmlUri = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsUri = "http://www.w3.org/2000/xmlns/";

// Bytes that need no second look, by where they stand. Every byte from 0x80 up starts or
// continues a UTF-8 sequence and is decoded; control characters are refused.
enum : std::uint8_t {
    kTextPlain = 1,      // character data: not < & > CR LF
    kValuePlain = 2,     // attribute values: not < & ' " TAB CR LF
    kNameChar = 4,       // ASCII name characters
    kNameStart = 8,      // ASCII name start characters
    kSpace = 16,         // S of XML 1.0, 2.3
    kCommentPlain = 32,  // comments: not - CR LF
    kPiPlain = 64,       // processing instructions: not ? CR LF
    kCdataPlain = 128,   // CDATA sections: not ] CR LF
};

constexpr std::array<std::uint8_t, 256> kClass = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[c] = kTextPlain | kValuePlain | kCommentPlain | kPiPlain | kCdataPlain;
    t['\t'] = kTextPlain | kCommentPlain | kPiPlain | kCdataPlain;
    for (const char c : {'<', '&'}) t[std::uint8_t(c)] &= std::uint8_t(~(kTextPlain | kValuePlain));
    t['>'] &= std::uint8_t(~kTextPlain);
    t['"'] &= std::uint8_t(~kValuePlain);
    t['\''] &= std::uint8_t(~kValuePlain);
    t['-'] &= std::uint8_t(~kCommentPlain);
    t['?'] &= std::uint8_t(~kPiPlain);
    t[']'] &= std::uint8_t(~kCdataPlain);
    for (int c = 'a'; c <= 'z'; ++c) t[c] |= kNameChar | kNameStart;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] |= kNameChar | kNameStart;
    for (int c = '0'; c <= '9'; ++c) t[c] |= kNameChar;
    t['_'] |= kNameChar | kNameStart;
    t[':'] |= kNameChar | kNameStart;
    t['-'] |= kNameChar;
    t['.'] |= kNameChar;
    for (const char c : {' ', '\t', '\n', '\r'}) t[std::uint8_t(c)] |= kSpace;
    return t;
}();

inline std::uint8_t classOf(char c) {
    return kClass[std::uint8_t(c)];
}

// The UTF-8 sequence at p, whose lead byte is 0x80 or above, as RFC 3629 defines it (no
// overlong forms, no surrogates, nothing past U+10FFFF). Its length; 0 when invalid; -1 when
// the bytes up to `end` begin a valid sequence but do not finish it.
int decodeUtf8(const char* p, const char* end, char32_t& cp) {
    const auto b0 = std::uint8_t(p[0]);
    int length;
    std::uint8_t low = 0x80, high = 0xBF;  // of the second byte
    if (b0 < 0xC2) return 0;
    if (b0 < 0xE0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 < 0xF0) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 < 0xF5) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i >= end) return -1;
        const auto b = std::uint8_t(p[i]);
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return length;
}

// Char of XML 1.0, 2.2, for code points from 0x80 (the decoder has refused surrogates).
inline bool isCharAbove7F(char32_t cp) {
    return cp != 0xFFFE && cp != 0xFFFF;
}

bool isChar(char32_t cp) {
    if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
    if (cp < 0xD800) return true;
    if (cp < 0xE000) return false;
    if (cp < 0x110000) return cp != 0xFFFE && cp != 0xFFFF;
    return false;
}

// NameStartChar and NameChar of XML 1.0 (fifth edition), 2.3, for code points from 0x80.
bool isNameStartAbove7F(char32_t c) {
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCharAbove7F(char32_t c) {
    return isNameStartAbove7F(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

// Past the plain bytes of character data or of an attribute value at p (of class `plain`):
// found many at a time, with the UTF-8 that needs no decoding unless the document is ASCII;
// stops where the loop has a byte to look at.
template <const char* (*Scan)(const char*, const char*),
          const char* (*AsciiScan)(const char*, const char*)>
const char* skipPlain(const char* p, const char* end, std::uint8_t plain, bool asciiOnly) {
    for (;;) {
        p = asciiOnly ? AsciiScan(p, end) : Scan(p, end);
        if (p == end || !(classOf(*p) & plain)) return p;
        ++p;
    }
}

std::size_t encodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

bool startsWith(const char* p, const char* end, std::string_view prefix) {
    return std::size_t(end - p) >= prefix.size() &&
           std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// Whether the bytes up to `end` could still grow into `prefix`.
bool couldStart(const char* p, const char* end, std::string_view prefix) {
    const auto n = std::size_t(end - p);
    return n < prefix.size() && std::memcmp(p, prefix.data(), n) == 0;
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Whether some two of `count` items are equal: pairwise for the few attributes real tags
// carry, sorted by a hash beyond that so that a tag of a thousand attributes stays cheap.
template <typename Hash, typename Equal>
bool anyEqual(std::size_t count, std::vector<std::uint32_t>& order, Hash hash, Equal equal) {
    if (count <= 12) {
        for (std::uint32_t i = 1; i < count; ++i)
            for (std::uint32_t j = 0; j < i; ++j)
                if (equal(i, j)) return true;
        return false;
    }
    std::vector<std::uint64_t> keys(count);
    order.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        keys[i] = hash(i);
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    for (std::size_t k = 1; k < count; ++k) {
        for (std::size_t m = k; m-- > 0 && keys[order[m]] == keys[order[k]];)
            if (equal(order[k], order[m])) return true;
    }
    return false;
}

std::uint64_t hashOf(std::string_view s, std::uint64_t h = 1469598103934665603ULL) {
    for (const char c : s) h = (h ^ std::uint8_t(c)) * 1099511628211ULL;
    return h;
}

}  // namespace

Tokenizer::Tokenizer(TokenHandler& handler, NsInterner intern, TokenLimits limits)
    : m_handler(handler), m_limits(limits), m_scope(intern, limits.keptBytes) {}

void Tokenizer::stop() {
    if (m_error == TokenError::None) {
        m_error = TokenError::Stopped;
        m_position.stopped();
    }
}

Tokenizer::Step Tokenizer::fail(TokenError error, const char* at) {
    if (m_error == TokenError::None) {
        m_error = error;
        m_position.fault(at);
    }
    return Step::Failed;
}

bool Tokenizer::feed(const char* data, std::size_t size, bool last) {
    if (m_error != TokenError::None) return false;
    if (m_ended) {
        fail(TokenError::Syntax, nullptr);
        return false;
    }
    const char* p = data;
    const char* const end = data + size;
    m_position.region(data, m_offset);

    if (!m_prolog.started) {
        // The byte order mark is read whole before anything else.
        const auto take = std::min<std::size_t>(3 - m_pending.bytes.size(), std::size_t(end - p));
        if (m_pending.bytes.empty()) m_pending.offset = m_offset;
        if (take) m_pending.bytes.append(p, take);
        p += take;
        if (m_pending.bytes.size() < 3 && !last) {
            m_offset += std::int64_t(size);
            return true;
        }
        m_prolog.started = true;
        if (m_pending.bytes.size() >= 2 &&
            (m_pending.bytes.starts_with("\xFE\xFF") || m_pending.bytes.starts_with("\xFF\xFE"))) {
            fail(TokenError::Encoding, nullptr);  // UTF-16
            return false;
        }
        std::size_t skip = 0;
        if (m_pending.bytes.size() == 3 && m_pending.bytes == "\xEF\xBB\xBF") skip = 3;
        const std::string start = m_pending.bytes.substr(skip);
        m_pending.bytes.clear();
        m_position.region(start.data(), m_pending.offset + std::int64_t(skip));
        if (skip) m_position.lineStartsAt(std::int64_t(skip));
        const char* q = start.data();
        const Step step = parse(q, start.data() + start.size(), last && p == end);
        if (step == Step::Failed) return false;
        if (step == Step::Incomplete) {
            m_pending.offset = m_position.offsetOf(q);
            m_pending.bytes.assign(q, start.data() + start.size());
            keptPending();
        }
        m_position.region(data, m_offset);
    }

    if (!m_pending.bytes.empty()) {
        const Step step = feedPending(p, end, last);
        if (step == Step::Failed) return false;
        if (step == Step::Incomplete) {
            m_offset += std::int64_t(size);
            return true;
        }
        m_position.region(data, m_offset);
    }

    const char* q = p;
    const Step step = parse(q, end, last);
    if (step == Step::Failed) return false;
    if (step == Step::Incomplete) {
        if (std::size_t(end - q) > m_limits.tokenBytes) {
            fail(TokenError::TokenTooLong, q);
            return false;
        }
        m_pending.offset = m_position.offsetOf(q);
        m_pending.bytes.assign(q, end);
        keptPending();
    }
    m_offset += std::int64_t(size);
    if (!last) return true;
    m_ended = true;
    if (!m_pending.bytes.empty() || !m_scope.empty()) {
        fail(TokenError::Truncated, end);
        return false;
    }
    if (!m_prolog.rootSeen) {
        fail(TokenError::NoElements, end);
        return false;
    }
    return true;
}

// Completes the token m_pending.bytes holds with bytes from [p, end). An unfinished markup token is
// read again only once it has doubled since the last try and a '>' has come in since, so that
// a long token costs a few passes over its bytes, however small the pieces; p is left after the
// bytes taken, and whatever follows the token among them is read from m_pending.bytes.
Tokenizer::Step Tokenizer::feedPending(const char*& p, const char* end, bool last) {
    for (;;) {
        std::size_t take = std::size_t(end - p);
        if (take == 0) {
            // Nothing to add: the end, or an empty piece.
        } else if (m_pending.bytes[0] == '<') {
            const void* close = std::memchr(p, '>', take);
            const std::size_t toClose =
                close ? std::size_t(static_cast<const char*>(close) - p) + 1 : take;
            take = std::min(take, std::max(toClose, m_pending.bytes.size()));
            if (close && toClose <= take) m_pending.closeSinceTry = true;
        } else if (m_pending.bytes[0] == '&') {
            const void* semicolon = std::memchr(p, ';', take);
            if (semicolon) take = std::size_t(static_cast<const char*>(semicolon) - p) + 1;
        } else {
            // A UTF-8 sequence of character data: at most three more bytes.
            take = std::min<std::size_t>(take, 3);
        }
        if (take) m_pending.bytes.append(p, take);
        p += take;
        const bool atEnd = last && p == end;
        const bool worthTrying =
            atEnd || m_pending.bytes[0] != '<' || m_pending.bytes.size() > m_limits.tokenBytes ||
            (m_pending.closeSinceTry && m_pending.bytes.size() >= 2 * m_pending.triedBytes);
        if (!worthTrying) {
            if (p == end) return Step::Incomplete;
            continue;
        }
        m_position.region(m_pending.bytes.data(), m_pending.offset);
        const char* q = m_pending.bytes.data();
        const char* const pendingEnd = q + m_pending.bytes.size();
        const Step step = parse(q, pendingEnd, atEnd);
        if (step == Step::Failed) return step;
        if (step == Step::Done) {
            m_pending.bytes.clear();
            return Step::Done;
        }
        // An unfinished token, or text read up to another partial sequence: that one is kept.
        m_pending.offset += q - m_pending.bytes.data();
        m_pending.bytes.erase(0, std::size_t(q - m_pending.bytes.data()));
        keptPending();
        if (m_pending.bytes.size() > m_limits.tokenBytes)
            return fail(TokenError::TokenTooLong, pendingEnd);
        if (p == end) {
            if (last) return fail(TokenError::Truncated, pendingEnd);
            return Step::Incomplete;
        }
    }
}

void Tokenizer::keptPending() {
    m_pending.triedBytes = m_pending.bytes.size();
    m_pending.closeSinceTry = false;
}

Tokenizer::Step Tokenizer::parse(const char*& p, const char* end, bool last) {
    while (p < end) {
        const Step step = *p == '<' ? parseMarkup(p, end, last) : parseText(p, end, last);
        if (step != Step::Done) return step;
    }
    return Step::Done;
}

// A CR or CR LF reaches the handler as this one LF, XML 1.0, 2.11.
constexpr char kLineFeed[] = "\n";

inline bool Tokenizer::emitText(const char* begin, const char* end) {
    if (begin == end) return true;
    m_handler.characters(std::string_view(begin, std::size_t(end - begin)));
    return m_error == TokenError::None;
}

// Outside the root element only white space may stand, and it is no character data.
Tokenizer::Step Tokenizer::parseSpaceOutsideRoot(const char*& p, const char* end) {
    const auto afterCr = [&] {
        return p > m_position.regionBegin() ? p[-1] == '\r' : m_text.afterCr;
    };
    while (p < end) {
        const char c = *p;
        if (c == '<') break;
        if (!(classOf(c) & kSpace)) return fail(TokenError::Syntax, p);
        m_position.lineEnd(p + 1, c == '\r' || !afterCr());
        ++p;
    }
    m_text.afterCr = afterCr();
    return Step::Done;
}

// Character data, up to the next markup or the end of the piece. One function, its states in
// locals the lambdas share, because this loop reads nearly every byte of a sheet.
Tokenizer::Step Tokenizer::parseText(const char*& p, const char* end, bool last) {
    m_prolog.atStart = false;
    if (m_scope.empty()) return parseSpaceOutsideRoot(p, end);
    // Whether the byte before p, perhaps the last of the previous piece, is a CR.
    const auto afterCr = [&] {
        return p > m_position.regionBegin() ? p[-1] == '\r' : m_text.afterCr;
    };
    m_position.tokenStarts();
    const char* const start = p;
    // Character data streams to the handler, yet a text run is a token too: it is read no
    // further than its limit, so that it fails alike whole and in pieces.
    const char* const whole = end;
    if (std::size_t(end - p) > m_limits.tokenBytes - m_text.bytes)
        end = p + (m_limits.tokenBytes - m_text.bytes);
    const auto stopped = [&](Step step) {
        m_text.bytes += std::size_t(p - start);
        m_text.afterCr = afterCr();
        return step;
    };
    const auto brackets = [&](const char* run) {
        // ']' just before p, counting those the text had before `run`.
        int n = 0;
        const char* q = p;
        while (n < 2 && q > run && q[-1] == ']') {
            --q;
            ++n;
        }
        if (n < 2 && q == run) n += m_text.brackets;
        return n;
    };
    const char* run = p;
    while (p < end) {
        p = skipPlain<scan::textUtf8, scan::text>(p, end, kTextPlain, m_prolog.asciiOnly);
        if (p == end) break;
        const char c = *p;
        if (c == '<') {
            if (!emitText(run, p)) return Step::Failed;
            m_text.brackets = 0;
            return stopped(Step::Done);
        }
        if (c == '\n') {
            if (afterCr()) {
                // The LF of CR LF: the CR has written the line end.
                run = ++p;
                m_position.lineEnd(p, false);
            } else {
                m_position.lineEnd(++p, true);
            }
            continue;
        }
        if (c == '\r') {
            if (!emitText(run, p)) return Step::Failed;
            m_position.lineEnd(++p, true);
            if (!emitText(kLineFeed, kLineFeed + 1)) return Step::Failed;
            run = p;
            m_text.brackets = 0;
            continue;
        }
        if (c == '>') {
            // "]]>" may not stand in character data, XML 1.0, 2.4.
            if (brackets(run) >= 2) return fail(TokenError::Syntax, p);
            ++p;
            continue;
        }
        if (c == '&') {
            if (!emitText(run, p)) return Step::Failed;
            char decoded[4];
            std::size_t size = 0;
            const Step step = parseReference(p, end, decoded, size);
            if (step == Step::Failed) return step;
            if (step == Step::Incomplete) {
                if (end != whole) return fail(TokenError::TokenTooLong, end);
                if (last) return fail(TokenError::Truncated, p);
                m_text.brackets = 0;
                return stopped(step);
            }
            if (!emitText(decoded, decoded + size)) return Step::Failed;
            run = p;
            m_text.brackets = 0;
            continue;
        }
        if (std::uint8_t(c) < 0x80 || m_prolog.asciiOnly) return fail(TokenError::Character, p);
        char32_t cp;
        const int length = decodeUtf8(p, end, cp);
        if (length == 0 || (length > 0 && !isCharAbove7F(cp)))
            return fail(TokenError::Character, p);
        if (length < 0) {
            if (end != whole) return fail(TokenError::TokenTooLong, end);
            if (last) return fail(TokenError::Character, p);
            if (!emitText(run, p)) return Step::Failed;
            m_text.brackets = 0;
            return stopped(Step::Incomplete);
        }
        p += length;
    }
    if (end != whole && *end != '<') return fail(TokenError::TokenTooLong, end);
    // The end of the piece, or of the text at its limit: it goes on in the next.
    if (!emitText(run, p)) return Step::Failed;
    m_text.brackets = std::uint8_t(std::min(brackets(run), 2));
    return stopped(Step::Done);
}

Tokenizer::Step Tokenizer::parseReference(const char*& p, const char* end, char* out,
                                          std::size_t& size) {
    const char* q = p + 1;
    if (q == end) return Step::Incomplete;
    if (*q == '#') {
        ++q;
        if (q == end) return Step::Incomplete;
        const bool hex = *q == 'x';
        if (hex) ++q;
        char32_t value = 0;
        const char* digits = q;
        for (; q < end; ++q) {
            const char c = *q;
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
        }
        if (q == end) return Step::Incomplete;
        if (q == digits || *q != ';') return fail(TokenError::Syntax, q);
        if (!isChar(value)) return fail(TokenError::Character, p);
        size = encodeUtf8(value, out);
        p = q + 1;
        return Step::Done;
    }
    const char* name = q;
    const Step step = parseName(q, end, nullptr);
    if (step != Step::Done) return step;
    if (q == end) return Step::Incomplete;
    if (*q != ';') return fail(TokenError::Syntax, q);
    const std::string_view entity(name, std::size_t(q - name));
    char c;
    if (entity == "lt")
        c = '<';
    else if (entity == "gt")
        c = '>';
    else if (entity == "amp")
        c = '&';
    else if (entity == "quot")
        c = '"';
    else if (entity == "apos")
        c = '\'';
    else
        return fail(TokenError::UndefinedEntity, p);
    out[0] = c;
    size = 1;
    p = q + 1;
    return Step::Done;
}

// A Name of XML 1.0, 2.3, at p; `colon`, when asked for, gets the position of its first colon
// (0: none), and a second colon or one at either end fails as XML Namespaces, 3 says.
Tokenizer::Step Tokenizer::parseName(const char*& p, const char* end, std::uint32_t* colon) {
    // Names of ASCII alone, nearly all of them, in one pass; the colon checked after.
    const char* q = p;
    if (q < end && (classOf(*q) & kNameStart)) {
        // The colons are found by the same scan.
        const char* first = *q == ':' ? q : nullptr;
        bool more = false;
        ++q;
        // A name of one byte needs no wide scan.
        if (q < end && (classOf(*q) & kNameChar)) q = scan::qualifiedName(q, end, first, more);
        if (q == end) return Step::Incomplete;
        if (std::uint8_t(*q) < 0x80) {
            if (colon) {
                *colon = 0;
                if (first) {
                    const auto at = std::uint32_t(first - p);
                    if (at == 0 || first + 1 == q || !(classOf(first[1]) & kNameStart) || more)
                        return fail(TokenError::Namespace, first);
                    *colon = at;
                }
            }
            p = q;
            return Step::Done;
        }
        q = p;
    }
    if (colon) *colon = 0;
    bool first = true;
    bool afterColon = false;  // the local part of a qualified name starts as a name does
    while (q < end) {
        const std::uint8_t cls = classOf(*q);
        if (cls & (first ? kNameStart : kNameChar)) {
            if (afterColon && !(cls & kNameStart)) return fail(TokenError::Namespace, q);
            afterColon = false;
            if (*q == ':' && colon) {
                if (first || *colon) return fail(TokenError::Namespace, q);
                *colon = std::uint32_t(q - p);
                afterColon = true;
            }
            ++q;
        } else if (std::uint8_t(*q) >= 0x80 && !m_prolog.asciiOnly) {
            char32_t cp;
            const int length = decodeUtf8(q, end, cp);
            if (length < 0) return Step::Incomplete;
            if (length == 0) return fail(TokenError::Character, q);
            if (!(first ? isNameStartAbove7F(cp) : isNameCharAbove7F(cp)))
                return fail(TokenError::Syntax, q);
            if (afterColon && !isNameStartAbove7F(cp)) return fail(TokenError::Namespace, q);
            afterColon = false;
            q += length;
        } else if (first) {
            return fail(TokenError::Syntax, q);
        } else {
            break;
        }
        first = false;
    }
    if (q == end) return Step::Incomplete;
    if (colon && *colon && *colon + 1 == std::uint32_t(q - p))
        return fail(TokenError::Namespace, q);
    p = q;
    return Step::Done;
}

inline Tokenizer::Step Tokenizer::skipSpace(const char*& p, const char* end, bool& any) {
    any = false;
    while (p < end && (classOf(*p) & kSpace)) {
        const char c = *p++;
        any = true;
        if (c == '\r' || c == '\n') m_position.lineEnd(p, c == '\r' || p[-2] != '\r');
    }
    return p == end ? Step::Incomplete : Step::Done;
}

Tokenizer::Step Tokenizer::parseMarkup(const char*& p, const char* end, bool last) {
    m_text.bytes = 0;
    m_text.brackets = 0;
    m_text.afterCr = false;
    const char* const start = p;
    const TokenPosition::Line line = m_position.line();
    m_position.tokenStarts();
    // A token is read no further than its limit: past it, it fails alike whole and in pieces.
    const char* const whole = end;
    if (std::size_t(end - p) > m_limits.tokenBytes) end = p + m_limits.tokenBytes;
    // Nearly every end tag closes the innermost element: its name is compared, not scanned.
    if (end - p >= 2 && p[1] == '/' && !m_scope.empty()) {
        const std::string_view open = m_scope.innermost();
        const char* const q = p + 2;
        if (std::size_t(end - q) > open.size() && q[open.size()] == '>' &&
            scan::same(std::string_view(q, open.size()), open)) {
            p = q + open.size() + 1;
            m_prolog.atStart = false;
            return endElement();
        }
    }
    Step step;
    if (end - p < 2) {
        step = Step::Incomplete;
    } else if (p[1] == '/') {
        step = parseEndTag(p, end);
    } else if (p[1] == '?') {
        step = parseProcessingInstruction(p, end);
    } else if (p[1] == '!') {
        if (startsWith(p, end, "<!--")) {
            step = parseComment(p, end);
        } else if (startsWith(p, end, "<![CDATA[")) {
            step = m_scope.empty() ? fail(TokenError::Syntax, p) : parseCdata(p, end);
        } else if (startsWith(p, end, "<!DOCTYPE")) {
            step = fail(m_prolog.rootSeen ? TokenError::Syntax : TokenError::Doctype, p);
        } else if (couldStart(p, end, "<!--") || couldStart(p, end, "<![CDATA[") ||
                   couldStart(p, end, "<!DOCTYPE")) {
            step = Step::Incomplete;
        } else {
            step = fail(TokenError::Syntax, p + 1);
        }
    } else {
        step = parseStartTag(p, end);
    }
    if (step == Step::Incomplete) {
        if (end != whole) {
            const char c = start[1];
            m_tooLong = c == '?'                              ? TokenKind::Instruction
                        : c != '!'                            ? TokenKind::Tag
                        : startsWith(start, end, "<!--")      ? TokenKind::Comment
                        : startsWith(start, end, "<![CDATA[") ? TokenKind::CData
                                                              : TokenKind::Declaration;
            return fail(TokenError::TokenTooLong, end);
        }
        m_position.rewind(line);
        p = start;
        if (last) return fail(TokenError::Truncated, end);
        return step;
    }
    m_prolog.atStart = false;
    return step;
}

// A name as nearly every name is written, of ASCII name characters, at most one colon inside
// it, and followed by an ASCII byte before `end`; false for any other, which parseName() reads.
inline bool Tokenizer::quickName(const char*& q, const char* end, std::uint32_t& colon) {
    const char* const name = q;
    // A letter or '_': the name start characters of ASCII but the colon.
    if (q == end || (std::uint8_t((*q | 0x20) - 'a') >= 26 && *q != '_')) return false;
    const char* first = nullptr;
    bool more = false;
    ++q;
    if (q < end && (classOf(*q) & kNameChar)) q = scan::qualifiedName(q, end, first, more);
    if (q == end || std::uint8_t(*q) >= 0x80) return false;
    colon = 0;
    if (first) {
        if (more || first + 1 == q || !(classOf(first[1]) & kNameStart)) return false;
        colon = std::uint32_t(first - name);
    }
    return true;
}

// The start tag at p as nearly every tag is written: ASCII names, one space before each
// attribute, no blanks around '=', values without references, tabs or line ends, all before
// `end`. Read in one pass with no position to keep; past it, the bytes after the tag, null for
// any other tag, which the general loop then reads from its start.
const char* Tokenizer::quickStartTag(const char* p, const char* end, std::string_view& qualified,
                                     std::uint32_t& colon, bool& empty) {
    const char* q = p + 1;
    if (!quickName(q, end, colon)) return nullptr;
    qualified = std::string_view(p + 1, std::size_t(q - p - 1));
    for (;;) {
        const char c = *q;
        if (c == '>') {
            empty = false;
            return q + 1;
        }
        if (c == '/') {
            empty = true;
            return end - q >= 2 && q[1] == '>' ? q + 2 : nullptr;
        }
        if (c != ' ') return nullptr;
        const char* const attributeName = ++q;
        std::uint32_t attributeColon;
        if (!quickName(q, end, attributeColon) || *q != '=' || end - q < 3) return nullptr;
        const char quote = q[1];
        if (quote != '"' && quote != '\'') return nullptr;
        const char* const value = q + 2;
        q = m_prolog.asciiOnly ? scan::value(value, end) : scan::valueUtf8(value, end);
        if (end - q < 2 || *q != quote) return nullptr;
        m_tag.maybeDeclares |= *attributeName == 'x';
        const auto valueSize = std::uint32_t(q - value);
        m_tag.raw.push_back(
            RawAttribute{std::string_view(attributeName, std::size_t(value - 2 - attributeName)),
                         attributeColon, std::uint32_t(m_tag.values.size()), valueSize});
        m_tag.values.appendTerminated(value, valueSize);
        if (m_tag.raw.size() > m_limits.attributes) return nullptr;
        ++q;
    }
}

Tokenizer::Step Tokenizer::parseStartTag(const char*& p, const char* end) {
    if (m_prolog.rootSeen && m_scope.empty()) return fail(TokenError::Syntax, p);  // a second root
    m_tag.raw.clear();
    m_tag.values.clear();
    m_tag.maybeDeclares = false;
    std::string_view qualified;
    std::uint32_t colon;
    bool empty;
    if (const char* const after = quickStartTag(p, end, qualified, colon, empty)) {
        p = after;
        return startElement(qualified, colon, empty);
    }
    return parseAnyStartTag(p, end);
}

// Any start tag, blanks and references and all: the loop quickStartTag() leaves a tag to.
Tokenizer::Step Tokenizer::parseAnyStartTag(const char*& p, const char* end) {
    m_tag.raw.clear();
    m_tag.values.clear();
    m_tag.maybeDeclares = false;
    const char* q = p + 1;
    std::uint32_t colon;
    const char* name = q;
    if (Step step = parseName(q, end, &colon); step != Step::Done) return step;
    const std::string_view qualified(name, std::size_t(q - name));
    for (;;) {
        bool space;
        if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
        if (*q == '>') {
            p = q + 1;
            return startElement(qualified, colon, false);
        }
        if (*q == '/') {
            if (q + 1 == end) return Step::Incomplete;
            if (q[1] != '>') return fail(TokenError::Syntax, q);
            p = q + 2;
            return startElement(qualified, colon, true);
        }
        if (!space) return fail(TokenError::Syntax, q);
        const char* attributeName = q;
        std::uint32_t attributeColon;
        if (Step step = parseName(q, end, &attributeColon); step != Step::Done) return step;
        // Filled in place: a copy of the whole from the stack stalls on the stores just made.
        RawAttribute& raw = m_tag.raw.emplace_back();
        m_tag.maybeDeclares |= *attributeName == 'x';
        raw.qualified = std::string_view(attributeName, std::size_t(q - attributeName));
        raw.colon = attributeColon;
        raw.valueAt = std::uint32_t(m_tag.values.size());
        if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
        if (*q != '=') return fail(TokenError::Syntax, q);
        ++q;
        if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
        const char quote = *q;
        if (quote != '"' && quote != '\'') return fail(TokenError::Syntax, q);
        ++q;
        if (Step step = parseAttributeValue(q, end, quote); step != Step::Done) return step;
        raw.valueSize = std::uint32_t(m_tag.values.size() - raw.valueAt);
        m_tag.values.push_back('\0');
        if (m_tag.raw.size() > m_limits.attributes) return fail(TokenError::TooManyAttributes, q);
    }
}

// An attribute's value after its opening quote, through its closing one, into m_tag.values:
// normalised as XML 1.0, 3.3.3 says for an attribute no DTD declares.
Tokenizer::Step Tokenizer::parseAttributeValue(const char*& q, const char* end, char quote) {
    for (;;) {
        const char* run = q;
        q = skipPlain<scan::valueUtf8, scan::value>(q, end, kValuePlain, m_prolog.asciiOnly);
        m_tag.values.append(run, std::size_t(q - run));
        if (q == end) return Step::Incomplete;
        const char c = *q;
        if (c == quote) {
            ++q;
            return Step::Done;
        }
        if (c == '"' || c == '\'') {
            m_tag.values.push_back(c);
            ++q;
        } else if (c == '\t') {
            m_tag.values.push_back(' ');
            ++q;
        } else if (c == '\n') {
            ++q;
            if (q[-2] != '\r') m_tag.values.push_back(' ');
            m_position.lineEnd(q, q[-2] != '\r');
        } else if (c == '\r') {
            m_tag.values.push_back(' ');
            ++q;
            m_position.lineEnd(q, true);
        } else if (c == '&') {
            char decoded[4];
            std::size_t size = 0;
            if (Step step = parseReference(q, end, decoded, size); step != Step::Done) return step;
            for (std::size_t i = 0; i < size; ++i) m_tag.values.push_back(decoded[i]);
        } else if (c == '<' || std::uint8_t(c) < 0x80 || m_prolog.asciiOnly) {
            return fail(c == '<' ? TokenError::Syntax : TokenError::Character, q);
        } else {
            char32_t cp;
            const int length = decodeUtf8(q, end, cp);
            if (length < 0) return Step::Incomplete;
            if (length == 0 || !isCharAbove7F(cp)) return fail(TokenError::Character, q);
            m_tag.values.append(q, std::size_t(length));
            q += length;
        }
    }
}

// The namespace declarations among the start tag's attributes, XML Namespaces 3 and 4, bound
// from here on; `declares` tells whether there were any. Each is marked, so it is no attribute.
Tokenizer::Step Tokenizer::declareNamespaces(bool& declares) {
    for (RawAttribute& raw : m_tag.raw) {
        const std::string_view q = raw.qualified;
        if (q[0] != 'x') continue;
        const bool isDefault = q == "xmlns";
        if (!isDefault && !(raw.colon == 5 && q.substr(0, 5) == "xmlns")) continue;
        const std::string_view uri(m_tag.values.data() + raw.valueAt, raw.valueSize);
        const std::string_view prefix = isDefault ? std::string_view() : q.substr(6);
        if (prefix == "xml") {
            if (uri != kXmlUri) return fail(TokenError::Namespace, q.data());
            raw.colon = ~0u;  // declared, and bound from the start
            continue;
        }
        if (prefix == "xmlns" || uri == kXmlUri || uri == kXmlnsUri || (!isDefault && uri.empty()))
            return fail(TokenError::Namespace, q.data());
        if (!m_scope.bind(prefix, uri)) return fail(TokenError::ScopeTooLarge, q.data());
        raw.colon = ~0u;
        declares = true;
    }
    return Step::Done;
}

// The start tag's attributes but the declarations, each named in its namespace, into the
// first m_tag.named of m_tag.attributes; `element` names the tag in an error.
Tokenizer::Step Tokenizer::nameAttributes(std::string_view element) {
    // Kept at its largest size, so that no attribute is constructed again for each tag.
    if (m_tag.attributes.size() < m_tag.raw.size()) m_tag.attributes.resize(m_tag.raw.size());
    TokenAttribute* const attributes = m_tag.attributes.data();
    std::size_t named = 0;
    bool prefixed = false;
    for (const RawAttribute& raw : m_tag.raw) {
        if (raw.colon == ~0u) continue;
        std::int32_t attributeBinding = -1;
        if (raw.colon) {
            attributeBinding = m_scope.resolve(raw.qualified.substr(0, raw.colon));
            if (attributeBinding < 0) return fail(TokenError::Namespace, raw.qualified.data());
            prefixed = true;
        }
        TokenAttribute& attribute = attributes[named++];
        m_scope.name(attribute.name, raw.qualified, raw.colon, attributeBinding);
        attribute.value = m_tag.values.data() + raw.valueAt;
        attribute.size = raw.valueSize;
    }
    m_tag.named = named;
    // Two prefixes bound to one URI make two spellings of one attribute, XML Namespaces 6.3.
    if (prefixed && anyEqual(
                        named, m_tag.order,
                        [&](std::uint32_t i) {
                            return hashOf(attributes[i].name.uri, hashOf(attributes[i].name.local));
                        },
                        [&](std::uint32_t i, std::uint32_t j) {
                            const TokenName& a = attributes[i].name;
                            const TokenName& b = attributes[j].name;
                            // The sizes first: they tell most names apart.
                            return a.local.size() == b.local.size() &&
                                   a.uri.size() == b.uri.size() && !a.prefix.empty() &&
                                   !b.prefix.empty() && scan::same(a.local, b.local) &&
                                   a.uri == b.uri;
                        }))
        return fail(TokenError::DuplicateAttribute, element.data());
    return Step::Done;
}

Tokenizer::Step Tokenizer::startElement(std::string_view qualified, std::uint32_t colon,
                                        bool empty) {
    const std::size_t count = m_tag.raw.size();
    if (m_scope.depth() >= std::size_t(m_limits.depth))
        return fail(TokenError::TooDeep, qualified.data());
    if (count > 1 &&
        anyEqual(
            count, m_tag.order, [&](std::uint32_t i) { return hashOf(m_tag.raw[i].qualified); },
            [&](std::uint32_t i, std::uint32_t j) {
                return scan::same(m_tag.raw[i].qualified, m_tag.raw[j].qualified);
            }))
        return fail(TokenError::DuplicateAttribute, qualified.data());

    const NamespaceScope::Mark before = m_scope.mark();
    bool declares = false;
    if (m_tag.maybeDeclares) {
        if (Step step = declareNamespaces(declares); step != Step::Done) return step;
        if (declares) m_scope.bindingsChanged();
    }
    // A failure ends the parse, so nothing below undoes the bindings.

    std::int32_t binding = m_scope.defaultBinding();
    if (colon) {
        binding = m_scope.resolve(qualified.substr(0, colon));
        if (binding < 0) return fail(TokenError::Namespace, qualified.data());
    }
    if (!m_scope.open(qualified, colon, binding, before))
        return fail(TokenError::ScopeTooLarge, qualified.data());

    m_tag.named = 0;
    if (count)
        if (Step step = nameAttributes(qualified); step != Step::Done) return step;

    m_prolog.rootSeen = true;
    const TokenName elementName = m_scope.nameOf(qualified, colon, binding);
    m_handler.startElement(elementName, m_tag.attributes.data(), m_tag.named);
    if (m_error != TokenError::None) return Step::Failed;
    if (empty) return endElement();
    return Step::Done;
}

Tokenizer::Step Tokenizer::endElement() {
    m_handler.endElement(m_scope.innermostName());
    m_scope.close();
    return m_error == TokenError::None ? Step::Done : Step::Failed;
}

Tokenizer::Step Tokenizer::parseEndTag(const char*& p, const char* end) {
    // parseMarkup() has compared the innermost element's name.
    const char* q = p + 2;
    const char* name = q;
    if (Step step = parseName(q, end, nullptr); step != Step::Done) return step;
    const std::string_view qualified(name, std::size_t(q - name));
    bool space;
    if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
    if (*q != '>') return fail(TokenError::Syntax, q);
    if (m_scope.empty()) return fail(TokenError::Syntax, p);
    if (!scan::same(m_scope.innermost(), qualified)) return fail(TokenError::TagMismatch, name);
    p = q + 1;
    return endElement();
}

Tokenizer::Step Tokenizer::parseComment(const char*& p, const char* end) {
    const char* q = p + 4;
    for (;;) {
        while (q < end && (classOf(*q) & kCommentPlain)) ++q;
        if (q == end) return Step::Incomplete;
        const char c = *q;
        if (c == '-') {
            if (end - q < 2) return Step::Incomplete;
            if (q[1] != '-') {
                ++q;
                continue;
            }
            // "--" only ends a comment, XML 1.0, 2.5.
            if (end - q < 3) return Step::Incomplete;
            if (q[2] != '>') return fail(TokenError::Syntax, q);
            p = q + 3;
            return Step::Done;
        }
        if (const Step step = passMarkupChar(q, end); step != Step::Done) return step;
    }
}

// One character of a comment or an instruction that is neither plain ASCII nor its end: a
// line end, or a UTF-8 sequence that must be an XML character.
Tokenizer::Step Tokenizer::passMarkupChar(const char*& q, const char* end) {
    const char c = *q;
    if (c == '\n' || c == '\r') {
        ++q;
        m_position.lineEnd(q, c == '\r' || q[-2] != '\r');
        return Step::Done;
    }
    if (std::uint8_t(c) < 0x80 || m_prolog.asciiOnly) return fail(TokenError::Character, q);
    char32_t cp;
    const int length = decodeUtf8(q, end, cp);
    if (length < 0) return Step::Incomplete;
    if (length == 0 || !isCharAbove7F(cp)) return fail(TokenError::Character, q);
    q += length;
    return Step::Done;
}

Tokenizer::Step Tokenizer::parseCdata(const char*& p, const char* end) {
    const char* const content = p + 9;
    const char* q = content;
    // Read to the end first: nothing reaches the handler from a section not yet whole.
    for (;;) {
        while (q < end && (classOf(*q) & kCdataPlain)) ++q;
        if (q == end) return Step::Incomplete;
        const char c = *q;
        if (c == ']') {
            if (end - q < 3) return Step::Incomplete;
            if (q[1] == ']' && q[2] == '>') break;
            ++q;
            continue;
        }
        if (const Step step = passMarkupChar(q, end); step != Step::Done) return step;
    }
    p = q + 3;
    m_position.tokenStarts();
    // Line ends normalised, XML 1.0, 2.11.
    const char* run = content;
    for (const char* r = content; r < q; ++r) {
        if (*r != '\r') continue;
        if (r > run) m_handler.characters(std::string_view(run, std::size_t(r - run)));
        if (m_error == TokenError::None) m_handler.characters("\n");
        if (m_error != TokenError::None) return Step::Failed;
        run = r + 1;
        if (run < q && *run == '\n') ++run;
    }
    if (run < q) m_handler.characters(std::string_view(run, std::size_t(q - run)));
    return m_error == TokenError::None ? Step::Done : Step::Failed;
}

Tokenizer::Step Tokenizer::parseProcessingInstruction(const char*& p, const char* end) {
    const char* q = p + 2;
    const char* target = q;
    std::uint32_t colon;
    if (Step step = parseName(q, end, &colon); step != Step::Done) return step;
    if (colon) return fail(TokenError::Namespace, target);
    const std::string_view name(target, std::size_t(q - target));
    if (equalsIgnoringAsciiCase(name, "xml")) {
        if (name == "xml" && m_prolog.atStart) return parseXmlDeclaration(p, end);
        return fail(TokenError::Syntax, target);
    }
    bool space;
    if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
    if (!space) {
        // Without a blank after the target, the instruction must end there: PI, XML 1.0, 2.6.
        if (*q != '?') return fail(TokenError::Syntax, q);
        if (end - q < 2) return Step::Incomplete;
        if (q[1] != '>') return fail(TokenError::Syntax, q);
    }
    for (;;) {
        while (q < end && (classOf(*q) & kPiPlain)) ++q;
        if (q == end) return Step::Incomplete;
        const char c = *q;
        if (c == '?') {
            if (end - q < 2) return Step::Incomplete;
            ++q;
            if (*q == '>') {
                p = q + 1;
                return Step::Done;
            }
            continue;
        }
        if (const Step step = passMarkupChar(q, end); step != Step::Done) return step;
    }
}

// XMLDecl of XML 1.0, [23] to [32]: version, then optionally encoding and standalone, in that
// order.
Tokenizer::Step Tokenizer::parseXmlDeclaration(const char*& p, const char* end) {
    const char* q = p + 5;
    const std::string_view names[] = {"version", "encoding", "standalone"};
    std::size_t next = 0;
    for (;;) {
        bool space;
        if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
        if (*q == '?') {
            if (q + 1 == end) return Step::Incomplete;
            if (q[1] != '>' || next == 0) return fail(TokenError::Syntax, q);
            p = q + 2;
            return Step::Done;
        }
        if (!space) return fail(TokenError::Syntax, q);
        const char* nameStart = q;
        while (q < end && *q >= 'a' && *q <= 'z') ++q;
        if (q == end) return Step::Incomplete;
        const std::string_view name(nameStart, std::size_t(q - nameStart));
        while (next < 3 && names[next] != name && next > 0) ++next;
        if (next == 3 || names[next] != name) return fail(TokenError::Syntax, nameStart);
        ++next;
        if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
        if (*q != '=') return fail(TokenError::Syntax, q);
        ++q;
        if (skipSpace(q, end, space) != Step::Done) return Step::Incomplete;
        const char quote = *q;
        if (quote != '"' && quote != '\'') return fail(TokenError::Syntax, q);
        const char* value = ++q;
        while (q < end && *q != quote && *q != ':' && (classOf(*q) & kNameChar)) ++q;
        if (q == end) return Step::Incomplete;
        if (*q != quote) return fail(TokenError::Syntax, q);
        const std::string_view v(value, std::size_t(q - value));
        ++q;
        if (name == "version") {
            // VersionNum, [26]: '1.' [0-9]+. A reader of 1.0 reads any 1.x as 1.0.
            const bool valid = v.size() > 2 && v.substr(0, 2) == "1." &&
                               std::all_of(v.begin() + 2, v.end(), isAsciiDigit);
            if (!valid) return fail(TokenError::Syntax, value);
        } else if (name == "encoding") {
            // EncName, [81]: [A-Za-z] ([A-Za-z0-9._] | '-')*.
            const bool valid =
                !v.empty() && isAsciiLetter(v[0]) && std::all_of(v.begin(), v.end(), [](char c) {
                    return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '-';
                });
            if (!valid) return fail(TokenError::Syntax, value);
            if (equalsIgnoringAsciiCase(v, "US-ASCII"))
                m_prolog.asciiOnly = true;
            else if (!equalsIgnoringAsciiCase(v, "UTF-8"))
                return fail(TokenError::Encoding, value);
        } else if (v != "yes" && v != "no") {
            return fail(TokenError::Syntax, value);
        }
    }
}

}  // namespace velista::xml
