// SPDX-License-Identifier: MIT
#include "readers/xls/biff_stream.h"

#include <QtEndian>
#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/limits.h"

namespace velista::xls {

// Record header, [MS-XLS] 2.1.4: type and body size, 16 bits each.
RecordReader::Step RecordReader::next(Record& out) {
    if (m_size - m_pos < 4) return Step::End;
    if (++m_count > limits::kMaxRecordsPerStream) return Step::TooMany;
    out.type = u16At(m_data + m_pos);
    out.size = u16At(m_data + m_pos + 2);
    out.offset = m_pos;
    if (m_size - m_pos - 4 < out.size) return Step::Cut;
    out.data = m_data + m_pos + 4;
    m_pos += 4 + out.size;
    return Step::Record;
}

bool ContinuedReader::ensure() {
    while (m_index < m_segments.size() && m_pos >= m_segments[m_index].size) {
        ++m_index;
        m_pos = 0;
    }
    return m_index < m_segments.size();
}

std::int64_t ContinuedReader::totalBytes() const {
    std::int64_t total = 0;
    for (const Segment& segment : m_segments) total += segment.size;
    return total;
}

QByteArray ContinuedReader::joined() const {
    QByteArray out;
    out.reserve(qsizetype(totalBytes()));
    for (const Segment& segment : m_segments) out.append(segment.data, segment.size);
    return out;
}

bool ContinuedReader::atEnd() {
    return !ensure();
}

// Past the end of the current segment: on into the next, or failed at the very end.
std::uint8_t ContinuedReader::u8Slow() {
    if (!ensure()) {
        m_failed = true;
        return 0;
    }
    return std::uint8_t(m_segments[m_index].data[m_pos++]);
}

std::uint32_t ContinuedReader::u32() {
    const std::uint32_t low = u16();
    return low | std::uint32_t(u16()) << 16;
}

void ContinuedReader::skipAcross(std::int64_t bytes) {
    while (bytes > 0) {
        if (!ensure()) {
            m_failed = true;
            return;
        }
        const qsizetype step =
            qsizetype(std::min<std::int64_t>(bytes, m_segments[m_index].size - m_pos));
        m_pos += step;
        bytes -= step;
    }
}

namespace {

// Latin-1 bytes widened to UTF-16, 16 at a time where SSE2 is there (every x86-64 has it).
void widen(const char* from, qsizetype count, QChar* to) {
    auto* out = reinterpret_cast<char16_t*>(to);
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < count; ++i) out[i] = char16_t(std::uint8_t(from[i]));
}

// UTF-16LE code units as they are stored; on a little-endian machine, a copy.
void copyUnits(const char* from, qsizetype count, QChar* to) {
    qFromLittleEndian<char16_t>(from, count, to);
}

// `out` made `count` characters long, its contents to be overwritten: its own buffer kept
// when that is unshared and large enough.
QChar* sized(QString& out, qsizetype count) {
    if (out.isDetached() && out.capacity() >= count) {
        out.resize(count);
    } else {
        out = QString(count, Qt::Uninitialized);
    }
    return out.data();
}

}  // namespace

void ContinuedReader::charsInto(QString& out, qsizetype count, bool high) {
    // Most strings lie within one segment: made at their final size in one step.
    if (count > 0 && m_index < m_segments.size()) {
        const Segment& segment = m_segments[m_index];
        const qsizetype bytes = high ? 2 * count : count;
        if (m_pos < segment.size && bytes <= segment.size - m_pos) {
            const char* p = segment.data + m_pos;
            m_pos += bytes;
            QChar* target = sized(out, count);
            if (high) {
                copyUnits(p, count, target);
            } else {
                widen(p, count, target);
            }
            return;
        }
    }
    if (out.isDetached()) {
        out.truncate(0);
    } else {
        out = QString();
    }
    out.reserve(count);
    readChars(count, high, &out);
}

void ContinuedReader::skipChars(qsizetype count, bool high) {
    if (m_index < m_segments.size()) {
        const qsizetype bytes = high ? 2 * count : count;
        const qsizetype room = m_segments[m_index].size - m_pos;
        if (room > 0 && bytes <= room) {
            m_pos += bytes;
            return;
        }
    }
    readChars(count, high, nullptr);
}

void ContinuedReader::readChars(qsizetype count, bool high, QString* out) {
    qsizetype done = 0;
    while (done < count) {
        if (m_index >= m_segments.size()) {
            m_failed = true;
            return;
        }
        if (m_pos >= m_segments[m_index].size) {
            // Crossing into the next segment: its first byte is the 8/16-bit flag of the rest.
            if (++m_index >= m_segments.size()) {
                m_failed = true;
                return;
            }
            high = (std::uint8_t(m_segments[m_index].data[0]) & 0x01) != 0;
            m_pos = 1;
            continue;
        }
        const Segment& segment = m_segments[m_index];
        const char* p = segment.data + m_pos;
        const qsizetype room = high ? (segment.size - m_pos) / 2 : segment.size - m_pos;
        const qsizetype take = std::min<qsizetype>(count - done, room);
        if (out) {
            const qsizetype base = out->size();
            out->resize(base + take);
            QChar* target = out->data() + base;
            if (high) {
                copyUnits(p, take, target);
            } else {
                widen(p, take, target);
            }
        }
        m_pos += high ? 2 * take : take;
        done += take;
        if (done < count) m_pos = segment.size;  // an odd byte before a split is dropped
    }
}

}  // namespace velista::xls
