// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sources/workbook/result.h"

namespace velista {
class ZipArchive;
}

namespace velista::xlsx {

// The shared-string table, [ECMA-376] Part 1, 18.4. Kept as the UTF-8 the part holds and
// decoded only for the cells a caller asks for.
class SharedStrings {
public:
    // Reads the part; rich-text runs are joined, phonetic runs (rPh) left out.
    Status load(ZipArchive& zip, const std::string& part);

    std::size_t size() const { return m_ends.size(); }
    // The string at `index` (< size()), with its _xHHHH_ escapes decoded.
    QString at(std::size_t index) const;

    struct Parser;

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;  // end of string i in m_bytes; string i starts at end i-1
};

// Decodes the _xHHHH_ escapes of an ST_Xstring, [ECMA-376] Part 1, 22.9.2.19, through which
// writers store characters XML cannot hold (_x000D_ for CR, _x005F_ for "_").
QString DecodeXstring(std::string_view utf8);

}  // namespace velista::xlsx
