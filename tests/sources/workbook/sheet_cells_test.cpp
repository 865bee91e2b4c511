#include <gtest/gtest.h>

#include "sources/workbook/sheet_cells.h"

namespace velista {
namespace {

TEST(SheetCells, KeepsNonEmptyCellsInsideWindowInAnyOrder) {
    SheetCells cells(CellWindow{2, 6, 100});
    ASSERT_TRUE(cells.put(3, 4, QStringLiteral("late")));
    ASSERT_TRUE(cells.put(1, 2, QStringLiteral("first")));
    ASSERT_TRUE(cells.put(3, 2, QStringLiteral("old")));
    ASSERT_TRUE(cells.put(3, 2, QStringLiteral("new")));  // a later put of one cell wins
    ASSERT_TRUE(cells.put(1, 1, QStringLiteral("column A")));
    ASSERT_TRUE(cells.put(1, 7, QStringLiteral("column G")));
    ASSERT_TRUE(cells.put(101, 2, QStringLiteral("below")));
    ASSERT_TRUE(cells.put(2, 3, QString()));
    cells.finish();

    EXPECT_EQ(cells.cellCount(), 3);
    EXPECT_EQ(cells.lastRow(), 3);
    EXPECT_EQ(cells.text(1, 2), QStringLiteral("first"));
    EXPECT_EQ(cells.text(3, 2), QStringLiteral("new"));
    EXPECT_EQ(cells.text(3, 4), QStringLiteral("late"));
    EXPECT_EQ(cells.text(1, 1), QString());
    EXPECT_EQ(cells.text(3, 3), QString());
    EXPECT_EQ(cells.text(0, 2), QString());
    EXPECT_EQ(cells.text(50, 2), QString());
    EXPECT_EQ(cells.lastColumn(2), 0);
    EXPECT_EQ(cells.lastColumn(3), 4);
    const std::vector<QString> row3 = {{}, QStringLiteral("new"), {}, QStringLiteral("late")};
    EXPECT_EQ(cells.rowTexts(3), row3);
}

TEST(SheetCells, TakenRowTextsLeaveTheirCellsEmpty) {
    SheetCells cells(CellWindow{2, 6, 100});
    ASSERT_TRUE(cells.put(2, 2, QStringLiteral("name")));
    ASSERT_TRUE(cells.put(2, 4, QStringLiteral("18")));
    ASSERT_TRUE(cells.put(2, 6, QStringLiteral("+")));
    cells.finish();

    QString texts[4] = {QStringLiteral("stale"), QStringLiteral("stale"), QStringLiteral("stale"),
                        QStringLiteral("stale")};
    cells.takeRowTexts(2, 3, texts, 4);
    EXPECT_EQ(texts[0], QString());
    EXPECT_EQ(texts[1], QStringLiteral("18"));
    EXPECT_EQ(texts[2], QString());
    EXPECT_EQ(texts[3], QStringLiteral("+"));
    EXPECT_EQ(cells.text(2, 4), QString());
    EXPECT_EQ(cells.text(2, 2), QStringLiteral("name"));  // left of the columns taken
}

}  // namespace
}  // namespace velista
