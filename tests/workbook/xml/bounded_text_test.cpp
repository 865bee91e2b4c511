// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "base/limits.h"
#include "workbook/xml/xml_parser.h"

namespace velista {
namespace {

constexpr std::int64_t kLimit = limits::kMaxStringChars;

// The limit counts UTF-16 units, not bytes: a Cyrillic letter is two bytes and one unit, a
// character outside the BMP four bytes and two units.
TEST(BoundedText, CountsUtf16UnitsAgainstTheLimit) {
    struct Case {
        const char* name;
        std::string character;
        std::int64_t fits;  // how many of it the limit holds
    };
    const Case cases[] = {
        {"ASCII", "a", kLimit},
        {"Cyrillic", "\xD0\x96", kLimit},
        {"outside the BMP", "\xF0\x9F\x98\x80", kLimit / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xml::BoundedText text;
        std::string piece;
        for (int i = 0; i < 1000; ++i) piece += c.character;
        std::int64_t appended = 0;
        for (; appended + 1000 <= c.fits; appended += 1000) ASSERT_TRUE(text.append(piece));
        for (; appended < c.fits; ++appended) ASSERT_TRUE(text.append(c.character));
        const std::size_t full = text.bytes().size();
        EXPECT_FALSE(text.append(c.character));
        EXPECT_FALSE(text.append("b"));
        EXPECT_EQ(text.bytes().size(), full);
        text.clear();
        EXPECT_TRUE(text.append(piece));
    }
}

}  // namespace
}  // namespace velista
