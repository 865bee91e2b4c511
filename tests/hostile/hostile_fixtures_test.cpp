// SPDX-License-Identifier: MIT
// Files the fuzzers found, kept as fixtures: each loads, or fails with its numbered error, and
// every cell of every sheet reads, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "base/read_error.h"
#include "catalogue/catalogue.h"
#include "loader/load_workbook.h"
#include "opening/open_workbook.h"

namespace velista {
namespace {

QString fixture(const char* name) {
    return QStringLiteral(VELISTA_FIXTURES "/hostile/") + QString::fromUtf8(name);
}

struct Case {
    const char* file;
    int number;  // 0 when the load succeeds
    std::function<void(const Catalogue&)> check;
};

TEST(HostileFixtures, LoadOrFailWithTheirNumber) {
    const Case cases[] = {
        {"fraction_of_huge_number.xlsx", 0,
         [](const Catalogue& c) {
             ASSERT_EQ(c.Regions.upperBound(), 2);
             EXPECT_TRUE(c.Regions.elementAt(1)->startsWith(u"1000000000000000052504760255"));
             EXPECT_TRUE(c.Regions.elementAt(1)->endsWith(u"/1"));
             EXPECT_TRUE(c.Regions.elementAt(2)->startsWith(u"-3099999999999999899291161008"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Catalogue catalogue;
        const Status loaded = LoadWorkbook(catalogue, fixture(c.file));
        EXPECT_EQ(loaded ? 0 : loaded.error().number, c.number)
            << (loaded ? QString() : loaded.error().description()).toStdString();
        if (c.check) c.check(catalogue);

        Result<std::unique_ptr<Workbook>> workbook = OpenWorkbook(fixture(c.file));
        if (!workbook) continue;
        for (const QString& name : workbook.value()->sheetNames()) {
            Result<const SheetCells*> sheet = workbook.value()->sheet(name);
            if (!sheet) {
                EXPECT_NE(sheet.error().number, 0);
                continue;
            }
            const SheetCells& cells = *sheet.value();
            for (int row = 1; row <= cells.lastRow(); ++row) {
                for (int column = 1; column <= cells.lastColumn(row); ++column)
                    (void)cells.text(row, column);
            }
        }
    }
}

}  // namespace
}  // namespace velista
