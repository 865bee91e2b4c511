// SPDX-License-Identifier: MIT
#include "cli/load_json.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "cli/catalogue_fault_list.h"
#include "cli/terminal_text.h"

namespace velista::cli {
namespace {

class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out) : m_out(out) {}
    // The owner flushes at the end: a flush can throw OutputFailed, which no destructor may.
    ~JsonWriter() = default;
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void raw(std::string_view text) {
        while (!text.empty()) {
            if (m_used == sizeof m_buffer) flush();
            const std::size_t n = std::min(text.size(), sizeof m_buffer - m_used);
            std::memcpy(m_buffer + m_used, text.data(), n);
            m_used += n;
            text.remove_prefix(n);
        }
    }
    void number(qint64 value) { raw(std::to_string(value)); }
    void boolean(bool value) { raw(value ? "true" : "false"); }

    // As QJsonDocument escapes: ", \ and C0 controls escaped, the rest UTF-8; a surrogate
    // without its partner becomes \uXXXX.
    void string(QStringView text) {
        room();
        put('"');
        const char16_t* p = text.utf16();
        const char16_t* const end = p + text.size();
        // Pieces whose worst case fits the buffer, each written without a check per unit; a
        // surrogate pair stays in one piece.
        constexpr std::ptrdiff_t kPiece = 4096;
        static_assert((kPiece + 2) * kRoom < sizeof m_buffer);
        while (p != end) {
            const char16_t* stop = end - p > kPiece ? p + kPiece : end;
            if (stop != end && stop[-1] >= 0xD800 && stop[-1] < 0xDC00) ++stop;
            if (m_used > sizeof m_buffer - kRoom * std::size_t(stop - p)) flush();
            m_used = std::size_t(encode(p, stop, m_buffer + m_used) - m_buffer);
            p = stop;
        }
        room();
        put('"');
    }

    // "name": for a key that needs no escapes.
    void key(const char* name) {
        raw("\"");
        raw(name);
        raw("\":");
    }

    // "name":value, then a comma unless it is the object's last member.
    enum Place { Inner, Last };
    void member(const char* name, QStringView value, Place place = Inner) {
        key(name);
        string(value);
        if (place == Inner) raw(",");
    }
    void member(const char* name, qint64 value, Place place = Inner) {
        key(name);
        number(value);
        if (place == Inner) raw(",");
    }
    void member(const char* name, bool value, Place place = Inner) {
        key(name);
        boolean(value);
        if (place == Inner) raw(",");
    }

    void flush() {
        if (m_used == 0) return;
        const std::size_t used = std::exchange(m_used, 0);
        WriteBytes(m_out, QByteArrayView(m_buffer, qsizetype(used)));
    }

private:
    // Room for one UTF-16 unit's worst case, six bytes (\uXXXX).
    static constexpr std::size_t kRoom = 6;

    void room() {
        if (m_used > sizeof m_buffer - kRoom) flush();
    }
    void put(char c) { m_buffer[m_used++] = c; }

    // Through a local pointer: stores through a char pointer could alias the object's members,
    // which would then be reloaded after every byte.
    static char* encode(const char16_t* p, const char16_t* const end, char* out) {
        while (p != end) {
#ifdef __SSE2__
            // Eight units at a time while they are all plain ASCII, or all two-byte UTF-8
            // (Cyrillic): most of the output. Any other block goes unit by unit.
            if (end - p >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                // Compared as signed: units from 0x8000 up are negative and fail both ranges.
                const __m128i ascii =
                    _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                                  _mm_cmpeq_epi16(units, _mm_set1_epi16('\\'))),
                                     _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)),
                                                   _mm_cmplt_epi16(units, _mm_set1_epi16(0x80))));
                if (_mm_movemask_epi8(ascii) == 0xFFFF) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                                     _mm_packus_epi16(units, units));
                    out += 8;
                    p += 8;
                    continue;
                }
                const __m128i twoBytes =
                    _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x7F)),
                                  _mm_cmplt_epi16(units, _mm_set1_epi16(0x800)));
                if (_mm_movemask_epi8(twoBytes) == 0xFFFF) {
                    // 110xxxxx 10xxxxxx per unit, the lead byte first in memory.
                    const __m128i lead =
                        _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
                    const __m128i trail = _mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)),
                                                       _mm_set1_epi16(0x80));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                     _mm_or_si128(lead, _mm_slli_epi16(trail, 8)));
                    out += 16;
                    p += 8;
                    continue;
                }
                // Neither: these eight unit by unit.
                const char16_t* const stop = p + 8;
                while (p < stop) out = encodeUnit(p, end, out);
                continue;
            }
#endif
            out = encodeUnit(p, end, out);
        }
        return out;
    }

    // One unit, or one surrogate pair.
    static char* encodeUnit(const char16_t*& p, const char16_t* const end, char* out) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                *out++ = char(u);
                return out;
            }
            *out++ = '\\';
            switch (u) {
                case '"':
                    *out++ = '"';
                    break;
                case '\\':
                    *out++ = '\\';
                    break;
                case '\b':
                    *out++ = 'b';
                    break;
                case '\f':
                    *out++ = 'f';
                    break;
                case '\n':
                    *out++ = 'n';
                    break;
                case '\r':
                    *out++ = 'r';
                    break;
                case '\t':
                    *out++ = 't';
                    break;
                default:
                    out = unicodeEscape(u, out);
                    break;
            }
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (u < 0xDC00 && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (*p++ - 0xDC00);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = '\\';
            out = unicodeEscape(u, out);
        }
        return out;
    }
    static char* unicodeEscape(char16_t u, char* out) {
        static const char digits[] = "0123456789abcdef";
        *out++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4) *out++ = digits[(u >> shift) & 0xF];
        return out;
    }

    std::FILE* m_out;
    char m_buffer[64 * 1024];
    std::size_t m_used = 0;
};

}  // namespace

void WriteLoadJson(std::FILE* out, const Catalogue& catalogue, const LoadReport& report) {
    JsonWriter json(out);
    // Keys in the order QJsonObject keeps them: sorted.
    json.raw("{");
    json.key("banks");
    json.raw("[");
    if (report.loaded) {
        for (int n = 1; n <= catalogue.Banks.upperBound(); ++n) {
            const BankRecord& bank = *catalogue.Banks.elementAt(n);
            json.raw(n == 1 ? "{" : ",{");
            json.member("maxAge", bank.MaxAge);
            json.member("minAge", bank.MinAge);
            json.member("name", bank.Name);
            json.member("needsNdfl", bank.NeedsNdfl);
            json.member("regionIds", bank.RegionIds, JsonWriter::Last);
            json.raw("}");
        }
    }
    json.raw("],");
    if (!report.loaded) {
        json.member("errorNumber", qint64(report.error.number));
        json.member("errorText", report.error.description());
        json.member("message", report.message);
    }
    json.member("ok", report.loaded);
    if (report.loaded) {
        json.key("problems");
        json.raw("[");
        bool first = true;
        for (const ListedFault& entry : ListFaults(report.faults)) {
            json.raw(first ? "{" : ",{");
            first = false;
            if (entry.fault != CatalogueFault::None)
                json.member("code",
                            QString::fromLatin1(CatalogueFaultCode(entry.fault).data(),
                                                qsizetype(CatalogueFaultCode(entry.fault).size())));
            json.member("column", entry.column);
            json.member("reason", entry.reason);
            json.member("row", qint64(entry.row));
            json.member("sheet", QStringLiteral("banks"));
            json.member("text", entry.text, JsonWriter::Last);
            json.raw("}");
        }
        json.raw("],");
    }
    json.key("regions");
    json.raw("[");
    for (int r = 1; r <= catalogue.Regions.upperBound(); ++r) {
        if (r > 1) json.raw(",");
        json.string(*catalogue.Regions.elementAt(r));
    }
    json.raw("]}\n");
    json.flush();
}

}  // namespace velista::cli
