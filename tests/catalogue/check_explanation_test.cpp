// SPDX-License-Identifier: MIT
#include "catalogue/check_explanation.h"

#include <gtest/gtest.h>

#include "catalogue/select_banks.h"

namespace velista {
namespace {

BankRecord bank(const char* minAge, const char* maxAge, const QString& regionIds,
                bool needsNdfl = false) {
    return BankRecord{QStringLiteral("Банк"), QString::fromUtf8(minAge), QString::fromUtf8(maxAge),
                      regionIds, needsNdfl};
}
BankRecord bank(const char* minAge, const char* maxAge, const char* regionIds,
                bool needsNdfl = false) {
    return bank(minAge, maxAge, QString::fromUtf8(regionIds), needsNdfl);
}

// regionCount -1: Regions holds no elements at all.
Catalogue catalogueOf(int regionCount, const std::vector<BankRecord>& banks) {
    Catalogue catalogue;
    if (regionCount >= 0) catalogue.Regions.resize(regionCount);
    catalogue.Banks.resize(int(banks.size()));
    for (std::size_t i = 0; i < banks.size(); ++i)
        *catalogue.Banks.writableElementAt(int(i) + 1) = banks[i];
    return catalogue;
}

// A verdict in letters: a age outside, L a limit not a number, r region, n certificate.
std::string letters(const BankVerdict& verdict) {
    std::string out;
    if (verdict.ageOutside) out += 'a';
    if (verdict.ageLimitNotNumber) out += 'L';
    if (verdict.regionMissing) out += 'r';
    if (verdict.needsNdfl) out += 'n';
    return out;
}

struct Client {
    int age;
    int region;
    bool ndfl;
};

struct Case {
    const char* name;
    int regionCount;
    std::vector<BankRecord> banks;
    Client client;
    std::vector<std::string> verdicts;  // bank by bank
    CatalogueFault fault = CatalogueFault::None;
    int faultRow = 0;
};

QString repeated(const char* element, int count) {
    QStringList list;
    for (int k = 0; k < count; ++k) list << QString::fromLatin1(element);
    return list.join(u',');
}

std::vector<Case> cases() {
    using F = CatalogueFault;
    const std::vector<BankRecord> mixed = {
        bank("18", "65", "1,2"),         // 1
        bank("21", "100", "3"),          // 2
        bank("18", "30", " 02 ", true),  // 3
        bank("", "65", "1"),             // 4: a limit not a number
        bank("18", "много", "2"),        // 5
        bank("18", "65", ""),            // 6: no region at all
        bank("18", "65", "0"),           // 7: element 0 never matches
    };
    return {
        {"all accept",
         3,
         {bank("18", "65", "1"), bank("1", "150", "2, 1")},
         {30, 1, false},
         {"", ""}},
        {"lower limit inclusive", 3, {bank("18", "65", "1")}, {18, 1, false}, {""}},
        {"upper limit inclusive", 3, {bank("18", "65", "1")}, {65, 1, false}, {""}},
        {"one below", 3, {bank("18", "65", "1")}, {17, 1, false}, {"a"}},
        {"one above", 3, {bank("18", "65", "1")}, {66, 1, false}, {"a"}},
        {"mixed, region 2 with certificate",
         3,
         mixed,
         {25, 2, true},
         {"", "r", "", "Lr", "L", "r", "r"}},
        {"mixed, region 2 without certificate",
         3,
         mixed,
         {25, 2, false},
         {"", "r", "n", "Lr", "L", "r", "r"}},
        {"mixed, every test failed at once",
         3,
         mixed,
         {40, 3, false},
         {"r", "", "arn", "Lr", "Lr", "r", "r"}},
        {"mixed, age 100", 3, mixed, {100, 1, false}, {"a", "r", "arn", "L", "Lr", "ar", "ar"}},
        {"decimal limit", 3, {bank("18.5", "65", "1")}, {18, 1, false}, {"a"}},
        {"listed twice", 3, {bank("18", "65", "1,1")}, {30, 1, false}, {""}},
        {"empty catalogue", 3, {}, {30, 1, false}, {}},
        // Every way the check fails as a whole: each bank still has its verdict.
        {"trailing comma",
         3,
         {bank("18", "65", "1"), bank("40", "65", "1,")},
         {30, 1, false},
         {"", "a"},
         F::EmptyElement,
         3},
        // A list at fault is read up to its first element at fault, as the check reads it.
        {"leading comma", 3, {bank("18", "65", ",1")}, {30, 1, false}, {"r"}, F::EmptyElement, 2},
        {"doubled comma", 3, {bank("18", "65", "1,,2")}, {30, 2, false}, {"r"}, F::EmptyElement, 2},
        {"word",
         3,
         {bank("18", "65", "1"), bank("18", "65", "x")},
         {30, 1, false},
         {"", "r"},
         F::NotANumber,
         3},
        {"above the last region",
         3,
         {bank("18", "65", "1,4")},
         {30, 1, false},
         {""},
         F::NoSuchRegion,
         2},
        {"negative region", 3, {bank("18", "65", "-1")}, {30, 1, false}, {"r"}, F::NoSuchRegion, 2},
        {"no regions at all", -1, {bank("18", "65", "1")}, {30, 1, false}, {""}, F::NoRegions, 2},
        {"first fault in catalogue order",
         3,
         {bank("18", "65", "1"), bank("18", "65", "9"), bank("18", "65", "1,")},
         {30, 1, false},
         {"", "r", ""},
         F::NoSuchRegion,
         3},
        {"too many elements",
         3,
         {bank("18", "65", repeated("1", kMaxRegionElements))},
         {30, 1, false},
         {""},
         F::TooManyElements,
         2},
        {"one element fewer",
         3,
         {bank("18", "65", repeated("1", kMaxRegionElements - 1))},
         {30, 1, false},
         {""}},
        {"too many banks",
         3,
         std::vector<BankRecord>(kMaxIndex16, bank("18", "65", "1")),
         {30, 1, false},
         std::vector<std::string>(kMaxIndex16, ""),
         F::TooManyBanks,
         BankRow(kMaxIndex16)},
        {"one bank fewer",
         3,
         std::vector<BankRecord>(kMaxIndex16 - 1, bank("18", "65", "1")),
         {30, 2, false},
         std::vector<std::string>(kMaxIndex16 - 1, "r")},
    };
}

// What SelectBanks gives, said through the explanation.
BankSelection selectionOf(const CheckExplanation& explanation) {
    if (explanation.fault) return std::nullopt;
    std::vector<int> banks;
    for (int i = 1; i <= int(explanation.banks.size()); ++i) {
        if (explanation.accepted(i)) banks.push_back(i);
    }
    return banks;
}

TEST(CheckExplanation, TellsEveryBankAndAgreesWithSelectBanks) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Catalogue catalogue = catalogueOf(c.regionCount, c.banks);
        const CheckExplanation explanation =
            ExplainCheck(catalogue, c.client.age, c.client.region, c.client.ndfl);
        ASSERT_EQ(explanation.banks.size(), c.verdicts.size());
        for (std::size_t i = 0; i < c.verdicts.size(); ++i)
            ASSERT_EQ(letters(explanation.banks[i]), c.verdicts[i]) << "bank " << i + 1;
        ASSERT_EQ(explanation.fault.has_value(), c.fault != CatalogueFault::None);
        if (explanation.fault) {
            EXPECT_EQ(explanation.fault->fault, c.fault);
            EXPECT_EQ(explanation.fault->row, c.faultRow);
            for (int i = 1; i <= int(c.verdicts.size()); ++i) ASSERT_FALSE(explanation.accepted(i));
        }
        EXPECT_EQ(selectionOf(explanation),
                  SelectBanks(catalogue, c.client.age, c.client.region, c.client.ndfl));
    }
}

// Every client of a grid, over the small catalogues of the table: the explanation's accepted
// banks are SelectBanks' result, and it fails exactly when SelectBanks does.
TEST(CheckExplanation, AgreesWithSelectBanksOverEveryClient) {
    for (const Case& c : cases()) {
        if (c.banks.size() > 100) continue;
        SCOPED_TRACE(c.name);
        const Catalogue catalogue = catalogueOf(c.regionCount, c.banks);
        for (int age : {0, 1, 17, 18, 19, 21, 25, 30, 40, 65, 66, 100, 101, 150}) {
            for (int region = 0; region <= 5; ++region) {
                for (bool ndfl : {false, true}) {
                    ASSERT_EQ(selectionOf(ExplainCheck(catalogue, age, region, ndfl)),
                              SelectBanks(catalogue, age, region, ndfl))
                        << age << " " << region << " " << ndfl;
                }
            }
        }
    }
}

// A comma as the decimal point reads "2,5" as one number in one locale and two in another:
// the explanation reads in the locale it is given, as the check does.
TEST(CheckExplanation, ReadsNumbersInTheCheckLocale) {
    const Catalogue catalogue = catalogueOf(3, {bank("18,5", "65", "1")});
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (const QLocale& locale : {QLocale::c(), russian}) {
        SCOPED_TRACE(locale.name().toStdString());
        const CheckExplanation explanation = ExplainCheck(catalogue, 18, 1, false, locale);
        EXPECT_EQ(selectionOf(explanation), SelectBanks(catalogue, 18, 1, false, locale));
    }
    EXPECT_EQ(letters(ExplainCheck(catalogue, 18, 1, false, QLocale::c()).banks[0]), "L");
    EXPECT_EQ(letters(ExplainCheck(catalogue, 18, 1, false, russian).banks[0]), "a");
}

}  // namespace
}  // namespace velista
