// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <iterator>

#include "workbook/sheet_cells.h"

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

// Cells put in order are delimited into rows as they come, others when sorted at finish():
// both give the same table, rows without cells included.
TEST(SheetCells, SameTableWhetherCellsComeInOrderOrNot) {
    const struct {
        int row;
        int column;
        const char* text;
    } cells[] = {{2, 2, "a"}, {2, 5, "b"}, {5, 3, "c"}, {9, 2, "d"}, {9, 3, "e"}, {9, 6, "f"}};
    SheetCells inOrder(CellWindow{2, 6, 100});
    SheetCells reversed(CellWindow{2, 6, 100});
    for (const auto& c : cells)
        ASSERT_TRUE(inOrder.put(c.row, c.column, QString::fromUtf8(c.text)));
    for (auto it = std::rbegin(cells); it != std::rend(cells); ++it)
        ASSERT_TRUE(reversed.put(it->row, it->column, QString::fromUtf8(it->text)));
    inOrder.finish();
    reversed.finish();
    for (const SheetCells* sheet : {&inOrder, &reversed}) {
        EXPECT_EQ(sheet->lastRow(), 9);
        for (int row = 0; row <= 11; ++row) {
            SCOPED_TRACE(row);
            QString expected;
            for (const auto& c : cells) {
                if (c.row == row) expected += QString::number(c.column) + QString::fromUtf8(c.text);
            }
            QString found;
            for (int column = 1; column <= 7; ++column) {
                const QString text = sheet->text(row, column);
                if (!text.isEmpty()) found += QString::number(column) + text;
            }
            EXPECT_EQ(found, expected);
        }
        EXPECT_EQ(sheet->lastColumn(9), 6);
        EXPECT_EQ(sheet->lastColumn(7), 0);
    }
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
