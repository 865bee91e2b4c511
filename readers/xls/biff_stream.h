// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "workbook/little_endian.h"

namespace velista::xls {

namespace record {
// Record types, [MS-XLS] 2.3.
inline constexpr std::uint16_t kFormula = 0x0006;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kMulBlank = 0x00BE;
inline constexpr std::uint16_t kRString = 0x00D6;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kInterfaceHdr = 0x00E1;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kRrdHead = 0x0138;
inline constexpr std::uint16_t kUsrExcl = 0x0194;
inline constexpr std::uint16_t kFileLock = 0x0195;
inline constexpr std::uint16_t kRrdInfo = 0x0196;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kBoolErr = 0x0205;
inline constexpr std::uint16_t kString = 0x0207;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kBof = 0x0809;
// BOF records of the versions before BIFF5.
inline constexpr std::uint16_t kBofBiff2 = 0x0009;
inline constexpr std::uint16_t kBofBiff3 = 0x0209;
inline constexpr std::uint16_t kBofBiff4 = 0x0409;
// FORMULA as BIFF3 and BIFF4 number it, which some writers still give in BIFF8: the same
// result, flags without the four bytes of chn before the expression.
inline constexpr std::uint16_t kFormulaBiff3 = 0x0206;
inline constexpr std::uint16_t kFormulaBiff4 = 0x0406;
}  // namespace record

struct Record {
    std::uint16_t type = 0;
    std::uint16_t size = 0;
    const char* data = nullptr;
    qsizetype offset = 0;  // of the record header in the stream
};

// The records of a BIFF stream from an offset on, each header and body checked against the
// bytes present, their number bounded by limits::kMaxRecordsPerStream.
class RecordReader {
public:
    enum class Step { Record, End, Cut, TooMany };

    RecordReader(const QByteArray& stream, qsizetype offset)
        : RecordReader(stream.constData(), stream.size(), offset) {}
    RecordReader(const char* stream, qsizetype size, qsizetype offset)
        : m_data(stream), m_size(size), m_pos(offset) {}

    // End when fewer bytes than a record header remain; Cut when a body runs past the stream.
    Step next(Record& out);
    // The type of the record next() would give, or -1 when there is none.
    int peekType() const { return m_size - m_pos >= 4 ? int(u16At(m_data + m_pos)) : -1; }
    qsizetype offset() const { return m_pos; }
    std::int64_t count() const { return m_count; }
    // The same stream, moved to another buffer (decrypted into a copy of its own).
    void moveTo(const char* stream) { m_data = stream; }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos;
    std::int64_t m_count = 0;
};

// A record body and the CONTINUE bodies after it, read as one sequence, [MS-XLS] 2.4.58.
// Every read is bounded; a read past the end sets failed() and yields zeros.
class ContinuedReader {
public:
    void addSegment(const char* data, qsizetype size) {
        if (size > 0) m_segments.push_back({data, size});
    }

    bool failed() const { return m_failed; }
    std::size_t segmentCount() const { return m_segments.size(); }
    std::int64_t totalBytes() const;
    // All segments as one buffer.
    QByteArray joined() const;
    bool atEnd();

    std::uint8_t u8() {
        if (m_index < m_segments.size() && m_pos < m_segments[m_index].size)
            return std::uint8_t(m_segments[m_index].data[m_pos++]);
        return u8Slow();
    }
    std::uint16_t u16() {
        if (m_index < m_segments.size() && m_segments[m_index].size - m_pos >= 2) {
            const std::uint16_t value = u16At(m_segments[m_index].data + m_pos);
            m_pos += 2;
            return value;
        }
        const std::uint16_t low = u8();
        return std::uint16_t(low | u8() << 8);
    }
    std::uint32_t u32();
    void skip(std::int64_t bytes) {
        if (m_index < m_segments.size() && bytes <= m_segments[m_index].size - m_pos) {
            m_pos += qsizetype(bytes);
            return;
        }
        skipAcross(bytes);
    }
    // `count` characters, 8-bit (Latin-1, the high bytes dropped) or 16-bit; where they cross
    // into the next segment, that segment's first byte says which for the rest.
    QString chars(qsizetype count, bool high) {
        QString out;
        charsInto(out, count, high);
        return out;
    }
    // The same characters written over `out`, in its own buffer when that has room and is
    // shared with no other string: a walk that decodes text after text reuses one buffer.
    void charsInto(QString& out, qsizetype count, bool high);
    // The same characters passed over, undecoded.
    void skipChars(qsizetype count, bool high);

    // Where the next read starts, to come back to with seek().
    struct Position {
        std::size_t index = 0;
        qsizetype offset = 0;
    };
    Position position() const { return {m_index, m_pos}; }
    void seek(Position position) {
        m_index = position.index;
        m_pos = position.offset;
        m_failed = false;
    }

private:
    struct Segment {
        const char* data;
        qsizetype size;
    };
    // Moves to the next segment once the current one is used up; false at the very end.
    bool ensure();
    std::uint8_t u8Slow();
    void skipAcross(std::int64_t bytes);
    void readChars(qsizetype count, bool high, QString* out);

    std::vector<Segment> m_segments;
    std::size_t m_index = 0;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

}  // namespace velista::xls
