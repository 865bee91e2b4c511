#include <gtest/gtest.h>

#include "sources/workbook/workbook.h"

namespace velista {
namespace {

QString fixture(const char* name) {
    return QStringLiteral(VELISTA_FIXTURES "/xls/") + QString::fromUtf8(name);
}

// The sheet as `velista-cli cells` prints it, without escaping: rows by LF, cells by TAB.
QString dump(const SheetCells& cells) {
    QString out;
    for (int row = 1; row <= cells.lastRow(); ++row) {
        for (int column = 1; column <= cells.lastColumn(row); ++column) {
            if (column > 1) out += u'\t';
            out += cells.text(row, column);
        }
        out += u'\n';
    }
    return out;
}

TEST(XlsDump, Fixtures) {
    for (const char* name : {"libreoffice_biff8_cells.xls", "gnumeric_biff8_cells.xls",
                             "gnumeric_biff5_codepage_1200.xls", "xlwt_biff8_cells.xls", "gnumeric_biff8_formulas.xls", "gnumeric_biff5_formulas.xls"}) {
        auto wb = OpenWorkbook(fixture(name));
        ASSERT_TRUE(wb.ok()) << wb.error().description.toStdString();
        for (const QString& sheetName : wb.value()->sheetNames()) {
            auto sheet = wb.value()->sheet(sheetName);
            ASSERT_TRUE(sheet.ok()) << sheet.error().description.toStdString();
            std::printf("== %s %s\n%s", name, sheetName.toUtf8().constData(), dump(*sheet.value()).toUtf8().constData());
        }
    }
}

TEST(XlsSample, Dump) {
    auto wb = OpenWorkbook(QStringLiteral(VELISTA_BIN_DIR "/datalists.xls"));
    ASSERT_TRUE(wb.ok()) << wb.error().description.toStdString();
    auto sheet = wb.value()->sheet(QStringLiteral("BANKS"));
    ASSERT_TRUE(sheet.ok()) << sheet.error().description.toStdString();
    std::printf("%s", dump(*sheet.value()).toUtf8().constData());
}

}  // namespace
}  // namespace velista
