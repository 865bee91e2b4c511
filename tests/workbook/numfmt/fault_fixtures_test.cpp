// SPDX-License-Identifier: MIT
// Workbooks that showed the renderer's faults (tests/fixtures/numfmt/faults/make_faults.py):
// every cell of column B must read as the text the spreadsheet shows, written beside it in C.
#include <gtest/gtest.h>

#include <QDir>

#include "opening/open_workbook.h"

namespace velista {
namespace {

TEST(NumberFormatFaults, EachFixtureReadsAsTheSpreadsheetShowsIt) {
    const QDir dir(QStringLiteral(VELISTA_FIXTURES "/numfmt/faults"));
    const QStringList files = dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 8);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        auto opened = OpenWorkbook(dir.filePath(file));
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        auto cells = opened.value()->sheet(QStringLiteral("faults"));
        ASSERT_TRUE(cells) << cells.error().description().toStdString();
        const SheetCells& sheet = *cells.value();
        ASSERT_GT(sheet.lastRow(), 0);
        for (int row = 1; row <= sheet.lastRow(); ++row) {
            EXPECT_EQ(sheet.text(row, 2), sheet.text(row, 3)) << sheet.text(row, 1).toStdString();
        }
    }
}

}  // namespace
}  // namespace velista
