// SPDX-License-Identifier: MIT
#include "catalogue/catalogue_faults.h"

#include <gtest/gtest.h>

#include "catalogue/select_banks.h"

namespace velista {
namespace {

BankRecord bank(const char* minAge, const char* maxAge, const char* regionIds) {
    return BankRecord{QStringLiteral("Банк"), QString::fromUtf8(minAge), QString::fromUtf8(maxAge),
                      QString::fromUtf8(regionIds), false};
}

// regionCount -1: Regions holds no elements at all; 0: index 0 alone.
Catalogue catalogueOf(int regionCount, const std::vector<BankRecord>& banks) {
    Catalogue catalogue;
    if (regionCount >= 0) catalogue.Regions.resize(regionCount);
    catalogue.Banks.resize(int(banks.size()));
    for (std::size_t i = 0; i < banks.size(); ++i)
        *catalogue.Banks.writableElementAt(int(i) + 1) = banks[i];
    return catalogue;
}

struct Expected {
    CatalogueFault fault;
    int row;
    int element;
    const char* text;
};

struct Case {
    const char* name;
    int regionCount;
    std::vector<BankRecord> banks;
    std::vector<Expected> failing;           // catalogue order
    std::vector<std::pair<int, char>> ages;  // row, column of each age limit at fault
};

std::vector<Case> cases() {
    using F = CatalogueFault;
    return {
        {"sound catalogue", 3, {bank("18", "65", "1,2"), bank("20", "30", "3")}, {}, {}},
        {"empty region list fails nothing", 3, {bank("18", "65", "")}, {}, {}},
        {"element 0 is held", 3, {bank("18", "65", "0")}, {}, {}},
        {"element 0 with index 0 alone", 0, {bank("18", "65", "0")}, {}, {}},
        {"trailing comma", 3, {bank("18", "65", "1,2,")}, {{F::EmptyElement, 2, 3, ""}}, {}},
        {"leading comma", 3, {bank("18", "65", ",1")}, {{F::EmptyElement, 2, 1, ""}}, {}},
        {"blank element", 3, {bank("18", "65", "1, ,2")}, {{F::EmptyElement, 2, 2, " "}}, {}},
        {"word", 3, {bank("18", "65", "1,Тула")}, {{F::NotANumber, 2, 2, "Тула"}}, {}},
        {"exponent is no number", 3, {bank("18", "65", "1e0")}, {{F::NotANumber, 2, 1, "1e0"}}, {}},
        {"one above the last region",
         3,
         {bank("18", "65", "1,4")},
         {{F::NoSuchRegion, 2, 2, "4"}},
         {}},
        {"negative", 3, {bank("18", "65", "-1")}, {{F::NoSuchRegion, 2, 1, "-1"}}, {}},
        {"3.5 rounds to 4", 3, {bank("18", "65", "3.5")}, {{F::NoSuchRegion, 2, 1, "3.5"}}, {}},
        {"2.5 rounds to 2", 3, {bank("18", "65", "2.5")}, {}, {}},
        {"-0.4 rounds to 0", 3, {bank("18", "65", "-0.4")}, {}, {}},
        {"no regions at all", -1, {bank("18", "65", "0")}, {{F::NoRegions, 2, 1, "0"}}, {}},
        {"first fault of a list in its order: region before word",
         3,
         {bank("18", "65", "1,9,x,")},
         {{F::NoSuchRegion, 2, 2, "9"}},
         {}},
        {"first fault of a list in its order: word before region",
         3,
         {bank("18", "65", "1,x,9")},
         {{F::NotANumber, 2, 2, "x"}},
         {}},
        {"a bank that fails the age test still fails every check",
         3,
         {bank("18", "65", "1"), bank("90", "99", "1,")},
         {{F::EmptyElement, 3, 2, ""}},
         {}},
        {"age limits that are no number only",
         3,
         {bank("", "65", "1"), bank("18", "много", "1"), bank("17,5", "x", "2")},
         {},
         {{2, 'C'}, {3, 'D'}, {4, 'C'}, {4, 'D'}}},
        {"every bank at fault, in catalogue order",
         2,
         {bank("18", "65", "1,,"), bank("", "", "5"), bank("18", "65", "1"), bank("18", "65", "a")},
         {{F::EmptyElement, 2, 2, ""}, {F::NoSuchRegion, 3, 1, "5"}, {F::NotANumber, 5, 1, "a"}},
         {{3, 'C'}, {3, 'D'}}},
    };
}

// Does SelectBanks fail for every client, and list a bank whose age limit is no number never?
void expectCheckAgrees(const Catalogue& catalogue, const CatalogueFaults& faults) {
    const int lastRegion = std::max(1, catalogue.Regions.upperBound() + 1);
    for (int age = 1; age <= 150; age += 7) {
        for (int region = 1; region <= lastRegion; ++region) {
            for (const bool ndfl : {false, true}) {
                const BankSelection selection =
                    SelectBanks(catalogue, age, region, ndfl, QLocale::c());
                ASSERT_EQ(!selection, faults.checksFail()) << age << " " << region;
                if (!selection) continue;
                for (const AgeLimitFault& limit : faults.ageLimits) {
                    EXPECT_EQ(std::count(selection->begin(), selection->end(), limit.bank), 0);
                }
            }
        }
    }
}

TEST(CatalogueFaults, FaultsAgreeWithTheCheck) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Catalogue catalogue = catalogueOf(c.regionCount, c.banks);
        const CatalogueFaults faults = FindCatalogueFaults(catalogue, QLocale::c());

        ASSERT_EQ(faults.failing.size(), c.failing.size());
        for (std::size_t k = 0; k < c.failing.size(); ++k) {
            const CellFault& got = faults.failing[k];
            const Expected& want = c.failing[k];
            EXPECT_EQ(got.fault, want.fault) << k;
            EXPECT_EQ(got.row, want.row) << k;
            EXPECT_EQ(got.bank, want.row - 1) << k;
            EXPECT_EQ(got.column, kRegionIdsColumn) << k;
            EXPECT_EQ(got.element, want.element) << k;
            EXPECT_EQ(got.text, QString::fromUtf8(want.text)) << k;
        }
        ASSERT_EQ(faults.ageLimits.size(), c.ages.size());
        for (std::size_t k = 0; k < c.ages.size(); ++k) {
            const AgeLimitFault& got = faults.ageLimits[k];
            EXPECT_EQ(got.row, c.ages[k].first) << k;
            EXPECT_EQ(got.column, QChar(c.ages[k].second)) << k;
            const BankRecord& record = *catalogue.Banks.elementAt(got.bank);
            EXPECT_EQ(got.text, got.column == kMinAgeColumn ? record.MinAge : record.MaxAge);
        }

        expectCheckAgrees(catalogue, faults);
        // The first fault alone, as a walk that stops there finds it, on a fresh reading too.
        const std::optional<CellFault> first = FirstCellFault(catalogue, QLocale::c());
        EXPECT_EQ(first.has_value(), faults.checksFail());
        if (first) {
            EXPECT_EQ(*first, faults.failing.front());
        }
        const Catalogue fresh = catalogueOf(c.regionCount, c.banks);
        EXPECT_EQ(FirstCellFault(fresh, QLocale::c()), first);
    }
}

TEST(CatalogueFaults, PerBankConditions) {
    Catalogue catalogue = catalogueOf(2, {bank("x", "", "1,7,")});
    catalogue.prepared.useReading(QLocale::c(), catalogue.generation(), 1);
    const auto& read = catalogue.prepared.bank(1, *catalogue.Banks.elementAt(1));
    const BankFaults faults = FaultsOfBank(read, RegionBounds(catalogue.Regions));
    EXPECT_TRUE(faults.minAgeNotANumber);
    EXPECT_TRUE(faults.maxAgeNotANumber);
    EXPECT_EQ(faults.regionList, CatalogueFault::NoSuchRegion);
    EXPECT_EQ(faults.element, 2);
    // The same reading against more regions: the empty element is the first fault now.
    catalogue.Regions.resize(7);
    const BankFaults more = FaultsOfBank(read, RegionBounds(catalogue.Regions));
    EXPECT_EQ(more.regionList, CatalogueFault::EmptyElement);
    EXPECT_EQ(more.element, 3);
}

TEST(CatalogueFaults, ReadInTheCheckLocale) {
    const Catalogue catalogue = catalogueOf(3, {bank("17,5", "65", "2,5")});
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // In Russian "2,5" is still two elements: the comma splits before any number is read.
    const CatalogueFaults inRussian = FindCatalogueFaults(catalogue, ru);
    EXPECT_TRUE(inRussian.ageLimits.empty());
    ASSERT_EQ(inRussian.failing.size(), 1u);
    EXPECT_EQ(inRussian.failing[0].text, QStringLiteral("5"));
    expectCheckAgrees(catalogue, FindCatalogueFaults(catalogue, QLocale::c()));
    EXPECT_EQ(FindCatalogueFaults(catalogue, QLocale::c()).ageLimits.size(), 1u);
}

TEST(CatalogueFaults, SixteenBitLimits) {
    QString list = QStringLiteral("1");
    for (int i = 1; i < kMaxIndex16; ++i) list += QStringLiteral(",1");
    Catalogue elements = catalogueOf(1, {bank("18", "65", "")});
    elements.Banks.writableElementAt(1)->RegionIds = list;  // 32,767 elements
    EXPECT_FALSE(FindCatalogueFaults(elements, QLocale::c()).checksFail());
    EXPECT_TRUE(SelectBanks(elements, 30, 1, false, QLocale::c()));
    elements.Banks.writableElementAt(1)->RegionIds = list + QStringLiteral(",1");  // 32,768
    const CatalogueFaults tooLong = FindCatalogueFaults(elements, QLocale::c());
    ASSERT_EQ(tooLong.failing.size(), 1u);
    EXPECT_EQ(tooLong.failing[0].fault, CatalogueFault::TooManyElements);
    EXPECT_EQ(tooLong.failing[0].element, kMaxIndex16 + 1);
    EXPECT_FALSE(SelectBanks(elements, 30, 1, false, QLocale::c()));

    Catalogue banks = catalogueOf(1, {});
    banks.Banks.resize(kMaxIndex16 - 1);
    for (int i = 1; i < kMaxIndex16; ++i) *banks.Banks.writableElementAt(i) = bank("1", "2", "1");
    EXPECT_FALSE(FindCatalogueFaults(banks, QLocale::c()).checksFail());
    banks.Banks.resize(kMaxIndex16);
    *banks.Banks.writableElementAt(kMaxIndex16) = bank("1", "2", "1,");
    const CatalogueFaults tooMany = FindCatalogueFaults(banks, QLocale::c());
    ASSERT_EQ(tooMany.failing.size(), 2u);
    EXPECT_EQ(tooMany.failing[0].fault, CatalogueFault::TooManyBanks);
    EXPECT_EQ(tooMany.failing[1].fault, CatalogueFault::EmptyElement);
    // The sheet's size is no cell's fault; the bank past it is still named by its cell.
    EXPECT_EQ(CellFaultPlace(tooMany.failing[0]), QStringLiteral("banks"));
    EXPECT_EQ(CellFaultPlace(tooMany.failing[1]), QStringLiteral("banks!E32768"));
    EXPECT_EQ(FirstCellFault(banks, QLocale::c())->fault, CatalogueFault::TooManyBanks);
    EXPECT_FALSE(SelectBanks(banks, 30, 1, false, QLocale::c()));
}

TEST(CatalogueFaults, CodesAreTheirScriptNames) {
    const std::pair<CatalogueFault, const char*> names[] = {
        {CatalogueFault::EmptyElement, "emptyElement"},
        {CatalogueFault::NotANumber, "notANumber"},
        {CatalogueFault::NoSuchRegion, "noSuchRegion"},
        {CatalogueFault::TooManyElements, "tooManyElements"},
        {CatalogueFault::NoRegions, "noRegions"},
        {CatalogueFault::TooManyBanks, "tooManyBanks"},
        {CatalogueFault::None, ""}};
    for (const auto& [fault, name] : names) EXPECT_EQ(CatalogueFaultCode(fault), name);
}

}  // namespace
}  // namespace velista
