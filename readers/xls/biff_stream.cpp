// SPDX-License-Identifier: MIT
#include "readers/xls/biff_stream.h"

#include <QtEndian>
#include <algorithm>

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

void ContinuedReader::skip(std::int64_t bytes) {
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

QString ContinuedReader::chars(qsizetype count, bool high) {
    // Most strings lie within one segment: made at their final size in one step.
    if (count > 0 && m_index < m_segments.size()) {
        const Segment& segment = m_segments[m_index];
        const qsizetype bytes = high ? 2 * count : count;
        if (m_pos < segment.size && bytes <= segment.size - m_pos) {
            const char* p = segment.data + m_pos;
            m_pos += bytes;
            if (!high) return QString::fromLatin1(p, count);
            QString out(count, Qt::Uninitialized);
            qFromLittleEndian<char16_t>(p, count, out.data());
            return out;
        }
    }
    QString out;
    out.reserve(count);
    readChars(count, high, &out);
    return out;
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
        if (out && high) {
            const qsizetype base = out->size();
            out->resize(base + take);
            QChar* target = out->data() + base;
            for (qsizetype i = 0; i < take; ++i) target[i] = QChar(u16At(p + 2 * i));
        } else if (out) {
            out->append(QLatin1String(p, take));
        }
        m_pos += high ? 2 * take : take;
        done += take;
        if (done < count) m_pos = segment.size;  // an odd byte before a split is dropped
    }
}

}  // namespace velista::xls
