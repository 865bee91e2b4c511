// SPDX-License-Identifier: MIT
#include "catalogue/index_table.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue.h"

namespace velista {
namespace {

TEST(IndexTable, NeverDimensionedHoldsNothing) {
    IndexTable<QString> table;
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.upperBound(), 0);
    EXPECT_FALSE(table.holdsIndex(0));
    EXPECT_EQ(table.elementAt(0), nullptr);
}

TEST(IndexTable, ResetLeavesOnlyEmptyIndexZero) {
    IndexTable<BankRecord> table;
    table.resize(3);
    table.writableElementAt(2)->Name = QStringLiteral("Банк");
    table.reset();
    EXPECT_EQ(table.upperBound(), 0);
    EXPECT_TRUE(table.holdsIndex(0));
    EXPECT_FALSE(table.holdsIndex(1));
    EXPECT_EQ(*table.elementAt(0), BankRecord{});
}

TEST(IndexTable, ResizeKeepsElementsInRange) {
    IndexTable<QString> table;
    table.resize(2);
    *table.writableElementAt(1) = QStringLiteral("a");
    *table.writableElementAt(2) = QStringLiteral("b");
    table.resize(1);
    EXPECT_EQ(table.upperBound(), 1);
    EXPECT_EQ(*table.elementAt(1), QStringLiteral("a"));
    EXPECT_EQ(table.elementAt(2), nullptr);
    table.resize(3);
    EXPECT_EQ(*table.elementAt(1), QStringLiteral("a"));
    EXPECT_EQ(*table.elementAt(3), QString());
    EXPECT_EQ(table.elementAt(-1), nullptr);
    EXPECT_EQ(table.elementAt(4), nullptr);
}

// A check's reading holds while the stamp stays: reading a table that is not const keeps it,
// and only a write access takes a new one.
TEST(IndexTable, OnlyAWriteAccessTakesANewStamp) {
    IndexTable<QString> table;
    table.resize(2);
    const std::uint64_t loaded = table.stamp();
    EXPECT_EQ(*table.elementAt(1), QString());
    EXPECT_EQ(table.elementAt(3), nullptr);
    EXPECT_EQ(table.stamp(), loaded);
    *table.writableElementAt(1) = QStringLiteral("a");
    EXPECT_NE(table.stamp(), loaded);
}

TEST(Catalogue, LoadedOnlyWithABankAtIndexOne) {
    Catalogue catalogue;
    EXPECT_FALSE(catalogue.banksLoaded());
    catalogue.Banks.reset();
    EXPECT_FALSE(catalogue.banksLoaded());
    catalogue.Banks.resize(1);
    EXPECT_TRUE(catalogue.banksLoaded());
}

}  // namespace
}  // namespace velista
