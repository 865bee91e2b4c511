// SPDX-License-Identifier: MIT
#include "catalogue/select_banks.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_faults.h"

namespace velista {
namespace {

BankRecord bank(const char* name, const char* minAge, const char* maxAge, const char* regionIds,
                bool needsNdfl = false) {
    return BankRecord{QString::fromUtf8(name), QString::fromUtf8(minAge), QString::fromUtf8(maxAge),
                      QString::fromUtf8(regionIds), needsNdfl};
}

Catalogue catalogueOf(int regionCount, const std::vector<BankRecord>& banks) {
    Catalogue catalogue;
    if (regionCount > 0) {
        catalogue.Regions.resize(regionCount);
        for (int r = 1; r <= regionCount; ++r)
            *catalogue.Regions.writableElementAt(r) = QStringLiteral("Регион %1").arg(r);
    }
    if (!banks.empty()) {
        catalogue.Banks.resize(int(banks.size()));
        for (std::size_t i = 0; i < banks.size(); ++i)
            *catalogue.Banks.writableElementAt(int(i) + 1) = banks[i];
    }
    return catalogue;
}

using Banks = std::vector<int>;

TEST(SelectBanks, AgeLimitsAreInclusive) {
    const Catalogue catalogue =
        catalogueOf(3, {bank("A", "18", "65", "1"), bank("B", "21", "100", "1")});
    struct Case {
        int age;
        Banks expected;
    };
    const Case cases[] = {{5, {}},      {17, {}},  {18, {1}}, {30, {1, 2}},
                          {65, {1, 2}}, {66, {2}}, {100, {2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(SelectBanks(catalogue, c.age, 1, false, QLocale::c()), c.expected);
    }
}

TEST(SelectBanks, AgeLimitThatIsNoNumberOnlyExcludesItsBank) {
    const Catalogue catalogue =
        catalogueOf(2, {bank("empty", "", "65", "1"), bank("word", "18", "много", "1"),
                        bank("decimal", "17.5", "30.0", "1"), bank("blanks", " 18 ", "65 ", "1")});
    EXPECT_EQ(SelectBanks(catalogue, 18, 1, false, QLocale::c()), (Banks{3, 4}));
}

struct RegionCase {
    const char* name;
    const char* regionIds;
    int region;
    std::optional<Banks> expected;  // nullopt: the check fails
};

TEST(SelectBanks, RegionListRules) {
    // Regions 1 to 5 exist.
    const RegionCase cases[] = {
        {"exact", "7", 7, std::nullopt},  // 7 is no region: fails even when it matches
        {"match among several", "1,3,5", 3, Banks{1}},
        {"no match", "1,2", 3, Banks{}},
        {"blanks around", " 3 , 4", 3, Banks{1}},
        {"leading zero", "03", 3, Banks{1}},
        {"decimal", "3.0", 3, Banks{1}},
        {"named twice", "3,3", 3, Banks{1}},
        {"empty list", "", 3, Banks{}},
        {"element 0 exists, never matches", "0,2", 3, Banks{}},
        {"upper bound exists", "5", 5, Banks{1}},
        {"one above upper bound", "1,6", 1, std::nullopt},
        {"negative", "-1", 1, std::nullopt},
        {"trailing comma", "3,", 3, std::nullopt},
        {"leading comma", ",3", 3, std::nullopt},
        {"double comma", "1,,3", 3, std::nullopt},
        {"blank element", "1, ,3", 3, std::nullopt},
        {"word", "3,Москва", 3, std::nullopt},
        {"rounded element still matches only exactly", "2.6", 3, Banks{}},
        {"small negative rounds to 0", "-0.4", 1, Banks{}},
        {"match beside a fraction", "2.6,3", 3, Banks{1}},
        {"match before a fraction", "3,0.4", 3, Banks{1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Catalogue catalogue = catalogueOf(5, {bank("A", "18", "65", c.regionIds)});
        EXPECT_EQ(SelectBanks(catalogue, 30, c.region, false, QLocale::c()), c.expected);
    }
}

// An element names a region once rounded, halves to the even neighbour. In each case rounding
// halves away from zero, or cutting the fraction off, would decide otherwise.
TEST(SelectBanks, ElementsRoundHalfToEvenBeforeTheRegionTest) {
    const struct {
        int regions;
        const char* element;
        std::optional<Banks> expected;
    } cases[] = {
        {4, "4.5", Banks{}},       // 4 exists; 5 would not
        {2, "2.5", Banks{}},       // 2 exists; 3 would not
        {5, "5.5", std::nullopt},  // 6 does not exist; 5 would
        {4, "-0.5", Banks{}},      // 0 exists; -1 would not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.element << " with " << c.regions << " regions");
        const Catalogue catalogue = catalogueOf(c.regions, {bank("A", "18", "65", c.element)});
        EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), c.expected);
    }
}

// Whole numbers up to 65,535 are kept in 16 bits, others as they were read: both match alike.
TEST(SelectBanks, ElementsEitherSideOfSixteenBits) {
    Catalogue catalogue =
        catalogueOf(1, {bank("small", "18", "65", "65535,1"), bank("wide", "18", "65", "65536,1"),
                        bank("mixed", "18", "65", "65535,65536")});
    catalogue.Regions.resize(65536);
    EXPECT_EQ(SelectBanks(catalogue, 30, 65535, false, QLocale::c()), (Banks{1, 3}));
    EXPECT_EQ(SelectBanks(catalogue, 30, 65536, false, QLocale::c()), (Banks{2, 3}));
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), (Banks{1, 2}));
    EXPECT_EQ(SelectBanks(catalogue, 30, 0, false, QLocale::c()), Banks{});
    EXPECT_EQ(SelectBanks(catalogue, 30, -1, false, QLocale::c()), Banks{});
    catalogue.Regions.resize(65535);
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), std::nullopt);
    const std::optional<CellFault> first = FirstCellFault(catalogue, QLocale::c());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bank, 2);
    EXPECT_EQ(first->element, 1);
}

TEST(SelectBanks, BadElementFailsEveryCheckWhereverItStands) {
    // The bad bank fails the age test, and the client's region stands before the bad element.
    const Catalogue catalogue =
        catalogueOf(3, {bank("good", "18", "65", "1"), bank("old only", "90", "99", "1,2,")});
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), std::nullopt);
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, true, QLocale::c()), std::nullopt);
}

TEST(SelectBanks, RegionsHoldingNothingFailAnyElement) {
    Catalogue catalogue = catalogueOf(0, {bank("A", "18", "65", "0")});
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), std::nullopt);
    catalogue.Regions.reset();  // index 0 alone exists
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), Banks{});
}

TEST(SelectBanks, CertificateRule) {
    const Catalogue catalogue =
        catalogueOf(2, {bank("needs", "18", "65", "1", true), bank("free", "18", "65", "1")});
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), Banks{2});
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, true, QLocale::c()), (Banks{1, 2}));
}

TEST(SelectBanks, ResultInCatalogueOrderWhateverTheNames) {
    const Catalogue catalogue = catalogueOf(
        2, {bank("Я", "18", "65", "2"), bank("Б", "18", "65", "1"), bank("А", "18", "65", "2,2")});
    EXPECT_EQ(SelectBanks(catalogue, 30, 2, false, QLocale::c()), (Banks{1, 3}));
}

TEST(SelectBanks, EmptyCatalogueGivesEmptyResult) {
    Catalogue catalogue;
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), Banks{});
    catalogue.Banks.reset();
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), Banks{});
}

TEST(SelectBanks, SixteenBitLimits) {
    Catalogue catalogue = catalogueOf(1, {});
    catalogue.Banks.resize(32766);
    for (int i = 1; i <= 32766; ++i)
        *catalogue.Banks.writableElementAt(i) = bank("A", "1", "2", "1");
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c())->size(), 0u);
    catalogue.Banks.resize(32767);
    *catalogue.Banks.writableElementAt(32767) = bank("A", "1", "2", "1");
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), std::nullopt);

    QString manyElements = QStringLiteral("1");
    for (int i = 1; i < 32767; ++i) manyElements += QStringLiteral(",1");
    Catalogue elements = catalogueOf(1, {bank("A", "18", "65", "")});
    elements.Banks.writableElementAt(1)->RegionIds = manyElements;  // 32,767 elements
    EXPECT_EQ(SelectBanks(elements, 30, 1, false, QLocale::c()), Banks{1});
    elements.Banks.writableElementAt(1)->RegionIds = manyElements + QStringLiteral(",1");  // 32,768
    EXPECT_EQ(SelectBanks(elements, 30, 1, false, QLocale::c()), std::nullopt);
}

TEST(SelectBanks, ChangedTextsAreReadAgainAtTheNextCheck) {
    Catalogue catalogue = catalogueOf(3, {bank("A", "18", "65", "1"), bank("B", "18", "65", "2")});
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), Banks{1});
    // Each write goes through the table's write access, which counts as a change.
    catalogue.Banks.writableElementAt(1)->RegionIds = QStringLiteral("2");  // the same length
    EXPECT_EQ(SelectBanks(catalogue, 30, 2, false, QLocale::c()), (Banks{1, 2}));
    catalogue.Banks.writableElementAt(1)->MinAge = QStringLiteral("31");
    EXPECT_EQ(SelectBanks(catalogue, 30, 2, false, QLocale::c()), Banks{2});
    catalogue.Banks.writableElementAt(2)->RegionIds = QStringLiteral("2,4");  // 4 is no region
    EXPECT_EQ(SelectBanks(catalogue, 30, 2, false, QLocale::c()), std::nullopt);
    catalogue.Regions.resize(4);  // the same texts, tested against the new Regions
    EXPECT_EQ(SelectBanks(catalogue, 30, 2, false, QLocale::c()), Banks{2});
    // A load that stores fewer banks, the first of them the same as before.
    catalogue.Banks.resize(1);
    *catalogue.Banks.writableElementAt(1) = bank("C", "18", "65", "");
    EXPECT_EQ(SelectBanks(catalogue, 30, 2, false, QLocale::c()), Banks{});
    // Tables assigned from another catalogue, of as many banks as before.
    const Catalogue other = catalogueOf(4, {bank("D", "18", "65", "3,2")});
    catalogue.Banks = other.Banks;
    EXPECT_EQ(SelectBanks(catalogue, 30, 2, false, QLocale::c()), Banks{1});
    // A copy reads the banks it holds, not what its original kept.
    Catalogue copy = catalogue;
    *copy.Banks.writableElementAt(1) = bank("E", "18", "65", "4");
    EXPECT_EQ(SelectBanks(copy, 30, 4, false, QLocale::c()), Banks{1});
    EXPECT_EQ(SelectBanks(catalogue, 30, 4, false, QLocale::c()), Banks{});
}

// A check made while a load stores its rows, as the window's event processing allows, reads
// the rows stored so far, each row once it is there.
TEST(SelectBanks, ReadsTheRowsARunningLoadHasStored) {
    Catalogue catalogue = catalogueOf(3, {bank("A", "18", "65", "1")});
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), Banks{1});
    IndexTable<BankRecord>& banks = catalogue.Banks;
    banks.reserve(3);
    banks.resize(2);
    *banks.writableElementAt(2) = bank("B", "18", "65", "1,2");
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), (Banks{1, 2}));
    banks.resize(3);
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), (Banks{1, 2}));
    *banks.writableElementAt(3) = bank("C", "18", "65", "9");
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), std::nullopt);
    *banks.writableElementAt(3) = bank("C", "18", "65", "1");
    EXPECT_EQ(SelectBanks(catalogue, 30, 1, false, QLocale::c()), (Banks{1, 2, 3}));
}

TEST(SelectBanks, ReadsNumbersInTheGivenLocale) {
    const Catalogue catalogue = catalogueOf(2, {bank("A", "17,5", "65", "1")});
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(SelectBanks(catalogue, 18, 1, false, ru), Banks{1});
    EXPECT_EQ(SelectBanks(catalogue, 18, 1, false, QLocale::c()), Banks{});
}

}  // namespace
}  // namespace velista
