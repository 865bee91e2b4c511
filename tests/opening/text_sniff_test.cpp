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
        const char* kind;  // nullptr: not text
    };
    const Case cases[] = {
        {"HTML table saved as .xls",
         "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">\r\n<body><table><tr><td>1"
         "</td></tr></table></body></html>",
         "страница HTML"},
        {"HTML with a doctype and a BOM", "\xEF\xBB\xBF  <!DOCTYPE html>\n<html></html>",
         "страница HTML"},
        {"XHTML", "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"/>",
         "страница HTML"},
        {"XML Spreadsheet 2003",
         "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n<Workbook "
         "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">",
         "таблица в формате XML Spreadsheet 2003"},
        {"other XML", "<?xml version=\"1.0\"?><root/>", "документ XML"},
        {"web archive", "MIME-Version: 1.0\r\nContent-Type: multipart/related;", "веб-архив MHTML"},
        {"CSV with semicolons", "Банк;Возраст от;Возраст до\r\nСевер;18;65\r\n",
         "таблица CSV (текст с разделителями)"},
        {"CSV in Windows-1251", "\xc1\xe0\xed\xea,18,65\n\xd1\xe5\xe2\xe5\xf0,20,70\n",
         "таблица CSV (текст с разделителями)"},
        {"TSV", "a\tb\tc\n1\t2\t3\n", "текст с разделителями-табуляциями (TSV)"},
        {"UTF-16 tab-separated text",
         QByteArray("\xFF\xFE"
                    "a\0\t\0b\0\n\0",
                    10),
         "текст с разделителями-табуляциями (TSV)"},
        {"plain text", "Список банков\nобновлён вчера\n", "текстовый файл"},
        {"empty file", "", "пустой файл"},
        {"binary", QByteArray("\x00\x01\x02garbage", 10), nullptr},
        {"ELF",
         "\x7f"
         "ELF\x02\x01\x01",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> kind = DescribeTextFile(c.bytes);
        if (!c.kind) {
            EXPECT_FALSE(kind.has_value());
        } else {
            ASSERT_TRUE(kind.has_value());
            EXPECT_EQ(*kind, QString::fromUtf8(c.kind));
        }
    }
}

TEST(TextSniff, WorkbookOpenSaysSoInItsDescription) {
    auto opened = OpenWorkbookBytes("<html><body><table></table></body></html>",
                                    QStringLiteral("datalists.xls"));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().number, 1011);
    EXPECT_EQ(opened.error().description(),
              QStringLiteral("файл «datalists.xls» не книга, а страница HTML под именем книги; "
                             "откройте его в табличной программе и сохраните как книгу .xls, "
                             ".xlsx или .ods"));
}

}  // namespace
}  // namespace velista
