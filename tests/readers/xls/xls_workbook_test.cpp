// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QLocale>

#include "opening/open_workbook.h"
#include "tests/support/qt_printers.h"
#include "tests/support/sheet_text.h"

namespace velista {
namespace {

QString fixture(const char* name) {
    return QStringLiteral(VELISTA_FIXTURES "/xls/") + QString::fromUtf8(name);
}

std::unique_ptr<Workbook> open(const QString& path, CellWindow window = {}) {
    auto opened = OpenWorkbook(path, window);
    EXPECT_TRUE(opened.ok()) << opened.error().description().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

QString sheetDump(Workbook& workbook, const QString& name) {
    auto sheet = workbook.sheet(name);
    EXPECT_TRUE(sheet.ok()) << sheet.error().description().toStdString();
    return sheet.ok() ? test::SheetText(*sheet.value()) : QString();
}

// As LibreOffice shows the cells (its CSV export with the contents as shown), booleans aside:
// it exports them as 1 and 0 where the sheet shows TRUE and FALSE.
const char* const kCells =
    "integer\t42\n"
    "decimal\t3.5\n"
    "0.0\t1234.5\n"
    "0.00\t2.35\n"
    "#,##0\t1,234,567\n"
    "0.0%\t12.5%\n"
    "date\t22.12.2026\n"
    "cyrillic\t  Банк «Северный»  \n"
    "plus\t+\n"
    "plus after blank\t +\n"
    "plus before blank\t+ \n"
    "two pluses\t++\n"
    "number formula\t0.25\n"
    "boolean formula\tTRUE\n"
    "error formula\t#DIV/0!\n"
    "empty string formula\n"
    "blank formatted\n"
    "age 0.0\t18.0\n"
    "numbers in a row\t1\t2\t3\t40\t500\t6000\n"
    "decimals in a row\t0.5\t1.25\t-7\t100000\n";

TEST(XlsRealWriters, CellsReadAsTheSpreadsheetShowsThem) {
    struct Case {
        const char* file;
        const char* sheet;
        const char* expected;
    };
    const Case cases[] = {
        {"libreoffice_biff8_cells.xls", "Лист1", kCells},
        {"gnumeric_biff8_cells.xls", "Лист1", kCells},
        {"gnumeric_biff5_codepage_1200.xls", "Лист1", kCells},
        {"xlwt_biff8_cells.xls", "Лист1",
         "integer\t42\n"
         "decimal\t3.5\n"
         "0.0\t1234.5\n"
         "0.00\t2.35\n"
         "#,##0\t1,234,567\n"
         "0.0%\t12.5%\n"
         "cyrillic\t  Банк «Северный»  \n"
         "plus\t+\n"
         "plus after blank\t +\n"
         "two pluses\t++\n"
         "true\tTRUE\n"
         "false\tFALSE\n"
         "age 0.0\t18.0\n"
         "large integer\t123456789\n"
         "negative\t-2.5\n"
         "text format\t07\n"
         "blank formatted\t\t\t\tafter blanks\n"},
        {"xlwt_biff8_cells.xls", "Пустой", ""},
        {"libreoffice_biff8_cells.xls", "второй", "b\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.sheet);
        auto workbook = open(fixture(c.file));
        ASSERT_TRUE(workbook);
        EXPECT_EQ(sheetDump(*workbook, QString::fromUtf8(c.sheet)), QString::fromUtf8(c.expected));
    }
}

TEST(XlsRealWriters, SheetNamesInWorkbookOrder) {
    auto workbook = open(fixture("gnumeric_biff5_codepage_1200.xls"));
    ASSERT_TRUE(workbook);
    EXPECT_EQ(workbook->sheetNames(),
              QStringList({QStringLiteral("Лист1"), QStringLiteral("Второй")}));
}

TEST(XlsRealWriters, FormulaResultsIncludingLongStrings) {
    const QString tail = QStringLiteral(
        "empty string\n"
        "number\t0.25\n"
        "boolean\tTRUE\n"
        "division by zero\t#DIV/0!\n"
        "not available\t#N/A\n");
    // Gnumeric's BIFF5 writer stores non-ASCII formula results as "?": the file holds them so.
    const QString biff8 = QStringLiteral("cyrillic string\tБанк «Север»\nascii string\tPLUS\n") +
                          QStringLiteral("long cyrillic string\t") + QString(5000, u'ж') +
                          QStringLiteral("\nlong ascii string\t") +
                          QStringLiteral("ab").repeated(4500) + u'\n' + tail;
    const QString biff5 = QStringLiteral("cyrillic string\t???? «?????»\nascii string\tPLUS\n") +
                          QStringLiteral("long cyrillic string\t") + QString(5000, u'?') +
                          QStringLiteral("\nlong ascii string\t") +
                          QStringLiteral("ab").repeated(4500) + u'\n' + tail;
    for (const auto& [file, expected] : {std::pair{"gnumeric_biff8_formulas.xls", biff8},
                                         std::pair{"gnumeric_biff5_formulas.xls", biff5}}) {
        SCOPED_TRACE(file);
        auto workbook = open(fixture(file));
        ASSERT_TRUE(workbook);
        EXPECT_EQ(sheetDump(*workbook, QStringLiteral("formulas")), expected);
    }
}

TEST(XlsRealWriters, SharedStringsSplitByContinue) {
    auto workbook = open(fixture("sst_split_by_continue.xls"));
    ASSERT_TRUE(workbook);
    auto sheet = workbook->sheet(QStringLiteral("long"));
    ASSERT_TRUE(sheet.ok());
    const SheetCells& cells = *sheet.value();
    QString latin, cyrillic;
    for (int i = 0; i < 9000; ++i) latin += QChar(u'a' + i % 26);
    for (int i = 0; i < 6000; ++i) cyrillic += QChar(u'а' + i % 32);
    EXPECT_EQ(cells.text(1, 2), latin);
    EXPECT_EQ(cells.text(2, 2), cyrillic);
    EXPECT_EQ(cells.text(3, 2), QString(8000, u'x') + QString(500, u'Ж'));
    EXPECT_EQ(cells.text(303, 1), QStringLiteral("строка 300"));
    EXPECT_EQ(cells.text(303, 2), QStringLiteral("значение 2100"));
    EXPECT_EQ(cells.lastRow(), 303);
}

TEST(XlsRealWriters, RussianLocaleSeparatorsAndBooleans) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto workbook = open(fixture("xlwt_biff8_cells.xls"));
    QLocale::setDefault(saved);
    ASSERT_TRUE(workbook);
    auto sheet = workbook->sheet(QStringLiteral("Лист1"));
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.value()->text(3, 2), QStringLiteral("1234,5"));
    EXPECT_EQ(sheet.value()->text(5, 2), QStringLiteral("1\u00A0234\u00A0567"));
    EXPECT_EQ(sheet.value()->text(11, 2), QStringLiteral("ИСТИНА"));
}

TEST(XlsRealWriters, OnlyCellsInsideTheWindowAreKept) {
    auto workbook = open(fixture("libreoffice_biff8_cells.xls"), CellWindow{2, 4, 19});
    ASSERT_TRUE(workbook);
    auto sheet = workbook->sheet(QStringLiteral("Лист1"));
    ASSERT_TRUE(sheet.ok());
    const SheetCells& cells = *sheet.value();
    EXPECT_EQ(cells.text(1, 1), QString());
    EXPECT_EQ(cells.text(1, 2), QStringLiteral("42"));
    EXPECT_EQ(cells.text(19, 4), QStringLiteral("3"));
    EXPECT_EQ(cells.text(19, 5), QString());
    EXPECT_EQ(cells.text(20, 2), QString());
    EXPECT_EQ(cells.lastRow(), 19);
}

// The bundled workbook: every region row and every bank row as the loader will use them.
TEST(XlsSample, DatalistsHoldsRegionsAndBanks) {
    auto workbook = open(QStringLiteral(VELISTA_BIN_DIR "/datalists.xls"), CellWindow{2, 6});
    ASSERT_TRUE(workbook);
    auto regions = workbook->sheet(QStringLiteral("regions"));
    ASSERT_TRUE(regions.ok());
    int regionCount = 0;
    while (!regions.value()->text(regionCount + 1, 2).isEmpty()) ++regionCount;
    EXPECT_EQ(regionCount, 85);
    EXPECT_EQ(regions.value()->text(1, 2), QStringLiteral("Алтайский край"));
    EXPECT_EQ(regions.value()->text(30, 2), QStringLiteral("Москва"));
    EXPECT_EQ(regions.value()->text(85, 2), QStringLiteral("Ярославская область"));
    for (int row = 2; row <= regionCount; ++row) {
        EXPECT_LT(regions.value()->text(row - 1, 2), regions.value()->text(row, 2)) << row;
    }

    auto banks = workbook->sheet(QStringLiteral("banks"));
    ASSERT_TRUE(banks.ok());
    const SheetCells& cells = *banks.value();
    EXPECT_EQ(cells.text(1, 2), QStringLiteral("Банк"));
    int bankCount = 0, plusCount = 0;
    for (int row = 2; !cells.text(row, 2).isEmpty(); ++row) {
        SCOPED_TRACE(row);
        ++bankCount;
        bool lowOk = false, highOk = false;
        const int low = cells.text(row, 3).toInt(&lowOk);
        const int high = cells.text(row, 4).toInt(&highOk);
        EXPECT_TRUE(lowOk && highOk && low >= 18 && low <= high);
        const QStringList ids = cells.text(row, 5).split(u',');
        for (const QString& id : ids) {
            bool ok = false;
            const int region = id.trimmed().toInt(&ok);
            EXPECT_TRUE(ok && region >= 1 && region <= regionCount) << id.toStdString();
        }
        const QString plus = cells.text(row, 6);
        EXPECT_TRUE(plus.isEmpty() || plus == QStringLiteral("+"));
        plusCount += plus == QStringLiteral("+");
    }
    EXPECT_GE(bankCount, 24);
    EXPECT_GT(plusCount, 0);
    EXPECT_LT(plusCount, bankCount);
}

}  // namespace
}  // namespace velista
