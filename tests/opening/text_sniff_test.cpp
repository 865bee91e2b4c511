// SPDX-License-Identifier: MIT
#include "opening/text_sniff.h"

#include <gtest/gtest.h>

#include "opening/open_workbook.h"
#include "tests/support/qt_printers.h"

namespace velista {
namespace {

TEST(TextSniff, SaysWhatTheFileIs) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<ReadFault> kind;  // nullopt: not text
    };
    using F = ReadFault;
    const Case cases[] = {
        {"HTML table saved as .xls",
         "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">\r\n<body><table><tr><td>1"
         "</td></tr></table></body></html>",
         F::FileIsHtml},
        {"HTML with a doctype and a BOM", "\xEF\xBB\xBF  <!DOCTYPE html>\n<html></html>",
         F::FileIsHtml},
        {"XHTML", "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"/>",
         F::FileIsHtml},
        {"XML Spreadsheet 2003",
         "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n<Workbook "
         "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">",
         F::FileIsXmlSpreadsheet},
        {"other XML", "<?xml version=\"1.0\"?><root/>", F::FileIsXml},
        {"web archive", "MIME-Version: 1.0\r\nContent-Type: multipart/related;",
         F::FileIsWebArchive},
        {"CSV with semicolons", "Банк;Возраст от;Возраст до\r\nСевер;18;65\r\n", F::FileIsCsv},
        {"CSV in Windows-1251", "\xc1\xe0\xed\xea,18,65\n\xd1\xe5\xe2\xe5\xf0,20,70\n",
         F::FileIsCsv},
        {"TSV", "a\tb\tc\n1\t2\t3\n", F::FileIsTabSeparated},
        {"UTF-16 tab-separated text",
         QByteArray("\xFF\xFE"
                    "a\0\t\0b\0\n\0",
                    10),
         F::FileIsTabSeparated},
        {"plain text", "Список банков\nобновлён вчера\n", F::FileIsText},
        {"empty file", "", F::FileIsEmpty},
        {"binary", QByteArray("\x00\x01\x02garbage", 10), std::nullopt},
        {"ELF",
         "\x7f"
         "ELF\x02\x01\x01",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SniffTextFile(c.bytes), c.kind);
    }
}

TEST(TextSniff, WorkbookOpenNamesWhatTheFileIs) {
    auto opened = OpenWorkbookBytes("<html><body><table></table></body></html>",
                                    QStringLiteral("datalists.xls"));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().number, 1011);
    EXPECT_EQ(opened.error().kind, ReadErrorCode::TextNotWorkbook);
    EXPECT_EQ(opened.error().fault, ReadFault::FileIsHtml);
    EXPECT_EQ(opened.error().file, u"datalists.xls");
}

}  // namespace
}  // namespace velista
