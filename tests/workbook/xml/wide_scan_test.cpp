// SPDX-License-Identifier: MIT
#include "workbook/xml/wide_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace velista::xml {
namespace {

// Where SSE2 is there, its scans stop where the byte loops do, for every byte at every place
// in a block, the tail included; the byte loops are what a build without it runs.
TEST(WideScan, StopsWhereTheByteLoopStops) {
    const struct {
        const char* name;
        const char* (*wide)(const char*, const char*);
        const char* (*bytewise)(const char*, const char*);
        char plain;
    } scans[] = {
        {"text", scan::text, scan::scalar::text, 'x'},
        {"value", scan::value, scan::scalar::value, 'x'},
        {"name", scan::name, scan::scalar::name, 'x'},
    };
    for (const auto& s : scans) {
        for (int byte = 0; byte < 256; ++byte) {
            for (std::size_t at = 0; at < 40; ++at) {
                std::string bytes(40, s.plain);
                bytes[at] = char(byte);
                const char* begin = bytes.data();
                for (std::size_t size : {bytes.size(), at + 1, at / 2}) {
                    ASSERT_EQ(s.wide(begin, begin + size) - begin,
                              s.bytewise(begin, begin + size) - begin)
                        << s.name << ": byte " << byte << " at " << at << " of " << size;
                }
            }
        }
    }
}

// The scans that pass UTF-8 stop where their byte loops do for a sequence of each kind at
// every place around a block's end, amid ASCII and amid Cyrillic, cut anywhere.
TEST(WideScan, Utf8ScansStopWhereTheByteLoopStops) {
    const struct {
        const char* name;
        const char* (*wide)(const char*, const char*);
        const char* (*bytewise)(const char*, const char*);
    } scans[] = {
        {"text", scan::textUtf8, scan::scalar::textUtf8},
        {"value", scan::valueUtf8, scan::scalar::valueUtf8},
    };
    const std::string sequences[] = {
        "\xD0\x91",          // two bytes
        "\xC2\xAB",          // the lowest lead of two
        "\xE2\x84\x96",      // three bytes, passed without decoding
        "\xEE\x80\x80",      // the private use area
        "\xE0\xA0\x80",      // a lead the decoder must check
        "\xED\x9F\xBF",      // the same, below the surrogates
        "\xEF\xBF\xBE",      // U+FFFE
        "\xF0\x9F\x98\x80",  // four bytes
        "\xC0\x80",          // overlong
        "\x80",              // a stray continuation
        "\xD0",              // a lead without its continuation
        "\xD0<",             // ... before markup
        "\xE2\x84",          // three bytes cut
        "\xE2\x84x",         // ... before ASCII
        "\xE2\xD0\x91",      // ... before another lead
        "\xD0\x91\x91",      // one continuation too many
        "<",
        "&",
        "\t",
        "\n",
        "\"",
        "'",
        ">",
        "\x7F",
    };
    for (const std::string filler : {"x", "\xD0\xB4", "x\xD0\xB4", "\xE2\x84\x96"}) {
        std::string plain;
        while (plain.size() < 48) plain += filler;
        for (const auto& s : scans) {
            for (const std::string& sequence : sequences) {
                for (std::size_t at = 0; at < 36; ++at) {
                    const std::string bytes = plain.substr(0, at) + sequence + plain;
                    const char* begin = bytes.data();
                    for (std::size_t size = 0; size <= bytes.size(); ++size) {
                        ASSERT_EQ(s.wide(begin, begin + size) - begin,
                                  s.bytewise(begin, begin + size) - begin)
                            << s.name << ": " << testing::PrintToString(sequence) << " at " << at
                            << " after " << testing::PrintToString(filler) << ", " << size
                            << " bytes";
                    }
                }
            }
        }
    }
}

// Names of every size up to past two words, the same and differing at any one byte.
TEST(WideScan, SameTellsEveryDifference) {
    for (std::size_t size = 0; size <= 20; ++size) {
        std::string a;
        for (std::size_t i = 0; i < size; ++i) a += char('a' + i);
        EXPECT_TRUE(scan::same(a, std::string(a))) << size;
        EXPECT_FALSE(scan::same(a, a + "x")) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string b = a;
            b[at] = 'Z';
            EXPECT_FALSE(scan::same(a, b)) << size << " at " << at;
        }
    }
}

TEST(WideScan, ByteLoopsStopAtWhatTheirLoopsLookAt) {
    const std::string plainText = " !\"#$%'()*+,-./09:;=?@AZ[\\]^_`az{|}~\x7F";
    EXPECT_EQ(scan::scalar::text(plainText.data(), plainText.data() + plainText.size()),
              plainText.data() + plainText.size());
    for (const char c : std::string("<&>\t\r\n\x01\x80\xFF"))
        EXPECT_TRUE(scan::scalar::textStops(c)) << int(c);
    for (const char c : std::string("<&\"'\t\r\n\x80"))
        EXPECT_TRUE(scan::scalar::valueStops(c)) << int(c);
    EXPECT_FALSE(scan::scalar::valueStops('>'));
    const std::string nameBytes = "azAZ09_:-.";
    EXPECT_EQ(scan::scalar::name(nameBytes.data(), nameBytes.data() + nameBytes.size()),
              nameBytes.data() + nameBytes.size());
    for (const char c : std::string(" =/>\t@[`{\x7F\x80\xC3"))
        EXPECT_TRUE(scan::scalar::nameStops(c)) << int(c);
}

// What the UTF-8 fast path passes must be one well-formed sequence after another, each an XML
// character: checked against a decoder over every two- and three-byte sequence.
TEST(WideScan, Utf8PassesOnlyCharactersXmlAllows) {
    const auto isContinuation = [](int b) { return (b & 0xC0) == 0x80; };
    for (int b0 = 0x80; b0 < 0x100; ++b0) {
        for (int b1 = 0; b1 < 0x100; ++b1) {
            const char two[] = {char(b0), char(b1)};
            const bool twoValid = b0 >= 0xC2 && b0 <= 0xDF && isContinuation(b1);
            ASSERT_EQ(scan::utf8(two, two + 2) == two + 2, twoValid) << b0 << " " << b1;
            if (b0 < 0xE0 || b0 > 0xEF || !isContinuation(b1)) continue;
            for (int b2 = 0; b2 < 0x100; ++b2) {
                const char three[] = {char(b0), char(b1), char(b2)};
                const char32_t cp = char32_t((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
                const bool passed = scan::utf8(three, three + 3) == three + 3;
                const bool valid = isContinuation(b2) && cp >= 0x800 &&
                                   !(cp >= 0xD800 && cp < 0xE000) && cp != 0xFFFE && cp != 0xFFFF;
                // The fast path may leave a valid sequence to the decoder, never pass a bad one.
                if (passed) {
                    ASSERT_TRUE(valid) << b0 << " " << b1 << " " << b2;
                }
                ASSERT_EQ(scan::utf8(three, three + 2), three) << "cut: " << b0 << " " << b1;
            }
        }
    }
}

}  // namespace
}  // namespace velista::xml
