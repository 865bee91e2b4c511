#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>

namespace velista::xls {

// The 8-bit text of a BIFF5 workbook in the code page its CODEPAGE record names.
class CodePage {
public:
    // Windows-1251: the code page of the workbooks our users have.
    CodePage();
    // A code page id of the CODEPAGE record, [MS-XLS] 2.4.52; an id iconv does not know
    // falls back to Windows-1251.
    explicit CodePage(int id);

    // Under code page 1200 a BIFF5 writer (Gnumeric) stores its "8-bit" strings as UTF-16LE,
    // their length counted in bytes, unless they are ASCII.
    static constexpr int kUtf16 = 1200;

    int id() const { return m_id; }
    QString decode(const char* bytes, qsizetype size) const;

private:
    void buildTable(const char* iconvName);

    int m_id = 1251;
    // Single-byte code pages decode through a table built once; the East Asian double-byte
    // ones go through iconv each time.
    bool m_singleByte = true;
    std::string m_iconvName;
    std::array<char16_t, 256> m_table{};
};

}  // namespace velista::xls
