// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velista {
class ZipArchive;
}

namespace velista::xlsx {

// The shared-string table, [ECMA-376] Part 1, 18.4. Kept as the UTF-8 the part holds and
// decoded only for the cells a caller asks for.
class SharedStrings {
public:
    // Reads the part; rich-text runs are joined, phonetic runs (rPh) left out. With `wanted`
    // (ascending, no repeats) only the strings of those indexes are kept, the others before
    // the last of them counted and the table read no further: a log sheet's notes that the
    // lists never refer to cost neither their size nor, past the lists' strings, their time.
    // size() then counts the strings read, not the table's.
    Status load(ZipArchive& zip, const std::string& part,
                const std::vector<std::uint32_t>* wanted = nullptr);

    // Strings in the table, kept or not.
    std::size_t size() const { return m_count; }
    // The string at `index` (< size(), and among those wanted), with its _xHHHH_ escapes
    // decoded.
    QString at(std::size_t index) const;

    struct Parser;

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;  // end of kept string k in m_bytes; it starts at end k-1
    std::vector<std::uint32_t> m_kept;  // index of kept string k; empty when all are kept
    std::size_t m_count = 0;
};

// Decodes the _xHHHH_ escapes of an ST_Xstring, [ECMA-376] Part 1, 22.9.2.19, through which
// writers store characters XML cannot hold (_x000D_ for CR, _x005F_ for "_").
QString DecodeXstring(std::string_view utf8);

}  // namespace velista::xlsx
