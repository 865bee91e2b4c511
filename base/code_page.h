// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velista {

// Text in a Windows code page: the 8-bit strings of a BIFF5 workbook, in the code page its
// CODEPAGE record names, and settings files older than UTF-8.
class CodePage {
public:
    // Windows-1251: the code page of the workbooks our users have.
    CodePage();
    // A code page id of the CODEPAGE record, [MS-XLS] 2.4.52; nothing when no converter of
    // this system reads that code page.
    static std::optional<CodePage> find(int id);

    // Under code page 1200 a BIFF5 writer (Gnumeric) stores its "8-bit" strings as UTF-16LE,
    // their length counted in bytes, unless they are ASCII.
    static constexpr int kUtf16 = 1200;

    int id() const { return m_id; }
    // A byte (or byte pair) the code page does not define becomes U+FFFD.
    QString decode(const char* bytes, qsizetype size) const;

private:
    explicit CodePage(int id, std::string iconvName);
    bool buildTable();

    int m_id = 1251;
    // Single-byte code pages decode through a table built once; the East Asian double-byte
    // ones go through iconv each time.
    bool m_singleByte = true;
    std::string m_iconvName;
    std::array<char16_t, 256> m_table{};
};

}  // namespace velista
