// SPDX-License-Identifier: MIT
#include "tests/support/biff_builder.h"

#include <algorithm>
#include <cstring>

#include "tests/support/cfb_builder.h"

namespace velista::test {

QByteArray U8(int value) {
    return QByteArray(1, char(value & 0xFF));
}
QByteArray U16(int value) {
    return U8(value) + U8(value >> 8);
}
QByteArray U32(std::uint32_t value) {
    return U16(int(value & 0xFFFF)) + U16(int(value >> 16));
}
QByteArray F64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(std::uint32_t(bits & 0xFFFFFFFF)) + U32(std::uint32_t(bits >> 32));
}

QByteArray Utf16(const QString& text) {
    QByteArray out;
    for (QChar c : text) out += U16(c.unicode());
    return out;
}

QByteArray BiffRecord(std::uint16_t type, const QByteArray& body) {
    return U16(type) + U16(int(body.size())) + body;
}

namespace {

bool isLatin1(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() > 0xFF) return false;
    }
    return true;
}

QByteArray characters(const QString& text) {
    return isLatin1(text) ? U8(0) + text.toLatin1() : U8(1) + Utf16(text);
}

}  // namespace

QByteArray BiffBof(int version, int kind) {
    const bool biff8 = version == 8;
    return BiffRecord(0x0809,
                      U16(biff8 ? 0x0600 : 0x0500) + U16(kind) + QByteArray(biff8 ? 12 : 4, '\0'));
}

QByteArray OldBiffBof(int version, int kind) {
    const std::uint16_t type = version == 2 ? 0x0009 : version == 3 ? 0x0209 : 0x0409;
    return BiffRecord(
        type, U16(version == 2 ? 2 : 0) + U16(kind) + (version == 2 ? QByteArray() : U16(0)));
}

QByteArray OldFormat(int version, const QByteArray& code) {
    const QByteArray body = U8(int(code.size())) + code;
    return version == 4 ? BiffRecord(0x041E, U16(0) + body) : BiffRecord(0x001E, body);
}

QByteArray OldXf(int version, int format) {
    if (version == 2) return BiffRecord(0x0043, U8(0) + U8(0) + U8(format) + U8(0));
    return BiffRecord(version == 3 ? 0x0243 : 0x0443, U8(0) + U8(format) + QByteArray(10, '\0'));
}

QByteArray Biff2Cell(std::uint16_t type, int row, int column, const QByteArray& value, int xf) {
    return BiffRecord(type, U16(row) + U16(column) + U8(xf) + U8(0) + U8(0) + value);
}

QByteArray OldBiffWorksheet(int version, const QByteArray& records) {
    return OldBiffBof(version) + records + BiffRecord(0x000A, {});
}

QByteArray Biff4Workbook(const std::vector<std::pair<QByteArray, QByteArray>>& sheets,
                         int codePage) {
    const auto bundle = [](std::uint32_t offset, const QByteArray& name) {
        return BiffRecord(0x008F, U32(offset) + U8(0) + U8(0) + U8(int(name.size())) + name);
    };
    QByteArray head = OldBiffBof(4, 0x0100) + BiffRecord(0x0042, U16(codePage));
    qsizetype globalsSize = head.size() + 4;  // and the EOF
    for (const auto& sheet : sheets) globalsSize += bundle(0, sheet.first).size();
    std::uint32_t offset = std::uint32_t(globalsSize);
    QByteArray bodies;
    for (const auto& [name, records] : sheets) {
        head += bundle(offset, name);
        const QByteArray body = OldBiffWorksheet(4, records);
        bodies += body;
        offset += std::uint32_t(body.size());
    }
    return head + BiffRecord(0x000A, {}) + bodies;
}

QByteArray XlString(const QString& text) {
    return U16(int(text.size())) + characters(text);
}

QByteArray Number(int row, int column, double value, int xf) {
    return BiffRecord(0x0203, U16(row) + U16(column) + U16(xf) + F64(value));
}

QByteArray LabelSst(int row, int column, std::uint32_t index, int xf) {
    return BiffRecord(0x00FD, U16(row) + U16(column) + U16(xf) + U32(index));
}

QByteArray BiffStream(int version, const QByteArray& globals, const std::vector<BiffSheet>& sheets,
                      const QByteArray& afterSheets) {
    const bool biff8 = version == 8;
    auto boundSheet = [&](std::uint32_t offset, const BiffSheet& sheet) {
        QByteArray body = U32(offset) + U8(0) + U8(sheet.type);
        if (biff8) {
            const QString name = QString::fromUtf8(sheet.name);
            body += U8(int(name.size())) + characters(name);
        } else {
            body += U8(int(sheet.name.size())) + sheet.name;
        }
        return BiffRecord(0x0085, body);
    };
    const QByteArray bof = BiffBof(version, 5);
    const QByteArray eof = BiffRecord(0x000A, {});

    qsizetype globalsSize = bof.size() + globals.size() + afterSheets.size() + eof.size();
    for (const BiffSheet& sheet : sheets) globalsSize += boundSheet(0, sheet).size();
    QByteArray stream = bof + globals;
    std::uint32_t offset = std::uint32_t(globalsSize);
    QByteArray bodies;
    for (const BiffSheet& sheet : sheets) {
        stream += boundSheet(offset, sheet);
        const QByteArray body =
            BiffBof(version, sheet.type == 2 ? 0x20 : 0x10) + sheet.records + eof;
        bodies += body;
        offset += std::uint32_t(body.size());
    }
    stream += afterSheets + eof;
    return stream + bodies;
}

QByteArray SharedStrings(const std::vector<QString>& strings, std::uint32_t references) {
    constexpr qsizetype kMaxBody = 8224;
    std::vector<QByteArray> bodies{U32(references) + U32(std::uint32_t(strings.size()))};
    auto room = [&] { return kMaxBody - bodies.back().size(); };
    for (const QString& text : strings) {
        const bool high = !isLatin1(text);
        const qsizetype unit = high ? 2 : 1;
        if (room() < 3 + unit) bodies.emplace_back();
        bodies.back() += U16(int(text.size())) + U8(high ? 1 : 0);
        for (qsizetype done = 0; done < text.size();) {
            if (room() < unit) bodies.push_back(U8(high ? 1 : 0));
            const qsizetype take = std::min(text.size() - done, room() / unit);
            const QString part = text.sliced(done, take);
            bodies.back() += high ? Utf16(part) : part.toLatin1();
            done += take;
        }
    }
    QByteArray records = BiffRecord(0x00FC, bodies.front());
    for (std::size_t i = 1; i < bodies.size(); ++i) records += BiffRecord(0x003C, bodies[i]);
    return records;
}

QByteArray XlsFile(const QByteArray& stream, const QString& streamName) {
    CfbBuilder builder;
    builder.addStream(streamName, stream);
    return builder.build();
}

}  // namespace velista::test
