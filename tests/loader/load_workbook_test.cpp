// SPDX-License-Identifier: MIT
#include "loader/load_workbook.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/qt_printers.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

using test::WorkbookBuilder;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

class RecordingObserver : public LoadObserver {
public:
    void setWaitPointer(bool wait) override { calls << (wait ? "wait" : "default"); }
    void processPendingEvents() override {
        calls << "events";
        if (onEvents) onEvents();
    }
    QStringList calls;
    std::function<void()> onEvents;
};

std::vector<QString> regionsOf(const Catalogue& catalogue) {
    const auto& items = catalogue.Regions.items();
    return items.empty() ? std::vector<QString>{}
                         : std::vector<QString>(items.begin() + 1, items.end());
}

std::vector<BankRecord> banksOf(const Catalogue& catalogue) {
    const auto& items = catalogue.Banks.items();
    return items.empty() ? std::vector<BankRecord>{}
                         : std::vector<BankRecord>(items.begin() + 1, items.end());
}

BankRecord bank(const char* name, const char* minAge = "", const char* maxAge = "",
                const char* regionIds = "", bool needsNdfl = false) {
    return BankRecord{utf8(name), utf8(minAge), utf8(maxAge), utf8(regionIds), needsNdfl};
}

// Loads workbooks built in a temporary folder into one catalogue, as successive loads do.
class Loading : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString save(const WorkbookBuilder& builder) {
        const QString path = m_dir.filePath(
            QStringLiteral("book%1%2").arg(++m_saved).arg(QString::fromLatin1(GetParam())));
        EXPECT_TRUE(builder.save(path));
        return path;
    }

    bool load(const WorkbookBuilder& builder) { return loadPath(save(builder)); }
    bool loadPath(const QString& path) {
        observer.calls.clear();
        const Status loaded = LoadWorkbook(catalogue, path, &observer);
        if (!loaded) error = loaded.error();
        return loaded.ok();
    }

    Catalogue catalogue;
    RecordingObserver observer;
    ReadError error{42, QStringLiteral("untouched")};  // what a success leaves as it was

private:
    QTemporaryDir m_dir;
    int m_saved = 0;
};

// A regions sheet of `regions` names and a banks sheet with a title row.
WorkbookBuilder bookOf(const QStringList& regions, const std::vector<BankRecord>& banks) {
    WorkbookBuilder builder;
    auto& regionSheet = builder.sheet(QStringLiteral("regions"));
    for (int r = 0; r < regions.size(); ++r) regionSheet.set(r + 1, 2, regions[r]);
    auto& bankSheet = builder.sheet(QStringLiteral("banks"));
    bankSheet.set(1, 2, utf8("Банк")).set(1, 3, utf8("от")).set(1, 6, utf8("2НДФЛ"));
    for (std::size_t i = 0; i < banks.size(); ++i) {
        const int row = int(i) + 2;
        bankSheet.set(row, 2, banks[i].Name.toString())
            .set(row, 3, banks[i].MinAge.toString())
            .set(row, 4, banks[i].MaxAge.toString())
            .set(row, 5, banks[i].RegionIds.toString())
            .set(row, 6, banks[i].NeedsNdfl ? QStringLiteral("+") : QString());
    }
    return builder;
}

TEST_P(Loading, ReadsDownToStopRowsAndStoresTextsUntouched) {
    WorkbookBuilder builder;
    auto& regions = builder.sheet(QStringLiteral("regions"));
    regions.fillColumn(2, 1, 5, utf8("Регион "));
    regions.set(3, 2, QStringLiteral(" "));  // a blank is not empty
    regions.set(7, 2, utf8("после пустой"));
    regions.set(1, 1, QStringLiteral("A")).set(1, 3, QStringLiteral("C"));
    auto& banks = builder.sheet(QStringLiteral("banks"));
    banks.set(1, 2, utf8("Название"));
    banks.set(2, 2, utf8("  Альфа "))
        .set(2, 3, QStringLiteral(" 18"))
        .set(2, 4, QStringLiteral("65 "));
    banks.set(2, 5, QStringLiteral("1, 5,77")).set(2, 6, QStringLiteral("+"));
    banks.set(2, 1, QStringLiteral("A")).set(2, 7, QStringLiteral("G"));
    banks.set(3, 2, QStringLiteral(" "));  // a blank is not empty
    banks.set(4, 3, QStringLiteral("18"))
        .set(4, 4, QStringLiteral("65"))
        .set(4, 6, QStringLiteral("+"));
    banks.set(5, 2, utf8("после пустой"));

    ASSERT_TRUE(load(builder)) << error.description().toStdString();
    EXPECT_EQ(regionsOf(catalogue),
              (std::vector<QString>{utf8("Регион 1"), utf8("Регион 2"), QStringLiteral(" "),
                                    utf8("Регион 4"), utf8("Регион 5")}));
    EXPECT_EQ(banksOf(catalogue), (std::vector<BankRecord>{
                                      bank("  Альфа ", " 18", "65 ", "1, 5,77", true), bank(" ")}));
    EXPECT_EQ(*catalogue.Banks.elementAt(0), BankRecord{});
    EXPECT_EQ(error.description(), u"untouched");
    EXPECT_EQ(error.number, 42);
}

TEST_P(Loading, OnlyExactlyOnePlusNeedsTheCertificate) {
    const struct {
        const char* f;
        bool needsNdfl;
    } cases[] = {{"+", true},   {" +", false}, {"+ ", false},
                 {"++", false}, {"да", false}, {"", false}};
    WorkbookBuilder builder = bookOf({"Москва"}, {});
    auto& banks = builder.sheet(QStringLiteral("banks"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        banks.set(int(i) + 2, 2, QStringLiteral("Bank %1").arg(i))
            .set(int(i) + 2, 6, utf8(cases[i].f));
    }
    ASSERT_TRUE(load(builder)) << error.description().toStdString();
    ASSERT_EQ(catalogue.Banks.upperBound(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].f);
        EXPECT_EQ(catalogue.Banks.elementAt(int(i) + 1)->NeedsNdfl, cases[i].needsNdfl);
    }
}

TEST_P(Loading, PointerAndEventsFrameEveryStoredRow) {
    std::vector<std::pair<int, int>> seen;  // (regions, banks) upper bounds at each event
    observer.onEvents = [&] {
        seen.emplace_back(catalogue.Regions.upperBound(), catalogue.Banks.upperBound());
    };
    ASSERT_TRUE(
        load(bookOf({"Москва", "Тула", "Орёл"}, {bank("Альфа"), bank("Бета"), bank("Гамма")})));
    ASSERT_TRUE(load(bookOf({"Москва", "Тула"}, {bank("Альфа"), bank("Бета")})));
    EXPECT_EQ(observer.calls,
              (QStringList{"wait", "events", "events", "wait", "events", "events", "default"}));
    // The second load: regions rebuilt over the old banks, then banks row by row.
    const std::vector<std::pair<int, int>> expected = {{1, 3}, {2, 3}, {2, 1}, {2, 2}};
    EXPECT_EQ(std::vector(seen.end() - 4, seen.end()), expected);
    EXPECT_EQ(regionsOf(catalogue), (std::vector<QString>{utf8("Москва"), utf8("Тула")}));
    EXPECT_EQ(banksOf(catalogue), (std::vector<BankRecord>{bank("Альфа"), bank("Бета")}));
}

TEST_P(Loading, SheetThatYieldsNoRowLeavesItsTableEmptyOnSuccess) {
    ASSERT_TRUE(load(bookOf({}, {})));
    EXPECT_TRUE(catalogue.Regions.isEmpty());
    EXPECT_TRUE(catalogue.Banks.isEmpty());

    ASSERT_TRUE(load(bookOf({"Москва"}, {bank("Альфа")})));
    ASSERT_TRUE(catalogue.banksLoaded());
    // The users emptied both sheets: nothing of the previous load stays in use.
    ASSERT_TRUE(load(bookOf({}, {})));
    EXPECT_TRUE(catalogue.Regions.isEmpty());
    EXPECT_TRUE(catalogue.Banks.isEmpty());
    EXPECT_FALSE(catalogue.banksLoaded());
}

TEST_P(Loading, FailureKeepsRowsStoredBefore) {
    ASSERT_TRUE(load(bookOf({"Москва", "Тула"}, {bank("Альфа")})));
    WorkbookBuilder noBanks;
    noBanks.sheet(QStringLiteral("regions")).set(1, 2, utf8("Орёл"));
    noBanks.sheet(QStringLiteral("banks2")).set(2, 2, utf8("Бета"));
    EXPECT_FALSE(load(noBanks));
    EXPECT_EQ(error.number, 1024);
    EXPECT_EQ(error.kind, ReadErrorCode::MissingSheet);
    EXPECT_EQ(error.sheet, u"banks");
    EXPECT_EQ(regionsOf(catalogue), std::vector<QString>{utf8("Орёл")});
    EXPECT_EQ(banksOf(catalogue), std::vector<BankRecord>{bank("Альфа")});
    EXPECT_EQ(observer.calls, (QStringList{"wait", "events", "wait", "default"}));

    WorkbookBuilder noRegions;
    noRegions.sheet(QStringLiteral("banks")).set(2, 2, utf8("Бета"));
    EXPECT_FALSE(load(noRegions));
    EXPECT_EQ(error.number, 1024);
    EXPECT_EQ(error.kind, ReadErrorCode::MissingSheet);
    EXPECT_EQ(error.sheet, u"regions");
    EXPECT_EQ(regionsOf(catalogue), std::vector<QString>{utf8("Орёл")});
    EXPECT_EQ(banksOf(catalogue), std::vector<BankRecord>{bank("Альфа")});
}

TEST_P(Loading, MissingFileChangesNothingButTheOutParameters) {
    ASSERT_TRUE(load(bookOf({"Москва"}, {bank("Альфа")})));
    const Catalogue before = catalogue;
    EXPECT_FALSE(loadPath(QStringLiteral("/nonexistent/книга") + QString::fromLatin1(GetParam())));
    EXPECT_EQ(error.number, 1001);
    EXPECT_EQ(error.kind, ReadErrorCode::FileNotFound);
    EXPECT_TRUE(error.file.startsWith(u"/nonexistent/")) << error.file.toStdString();
    EXPECT_EQ(catalogue.Regions, before.Regions);
    EXPECT_EQ(catalogue.Banks, before.Banks);
    EXPECT_EQ(observer.calls, QStringList{"default"});
}

INSTANTIATE_TEST_SUITE_P(Formats, Loading, ::testing::Values(".xls", ".xlsx", ".ods"),
                         [](const auto& info) { return std::string(info.param + 1); });

// The 16-bit row counters, whatever the format: large workbooks, one per case.
class RowLimit : public Loading {};

TEST_P(RowLimit, RegionsUpToRow32767AreStoredThenTheLoadFails) {
    WorkbookBuilder builder = bookOf({}, {bank("Альфа")});
    builder.sheet(QStringLiteral("regions")).fillColumn(2, 1, 32767, QStringLiteral("r"));
    EXPECT_FALSE(load(builder));
    EXPECT_EQ(error.number, 6);
    EXPECT_EQ(error.kind, ReadErrorCode::RowLimit);
    EXPECT_EQ(error.sheet, u"regions");
    ASSERT_EQ(catalogue.Regions.upperBound(), 32767);
    EXPECT_EQ(*catalogue.Regions.elementAt(32767), u"r32767");
    EXPECT_TRUE(catalogue.Banks.isEmpty());
    EXPECT_EQ(observer.calls.back(), u"default");
}

TEST_P(RowLimit, BankRowsUpToRow32767AreStoredThenTheLoadFails) {
    WorkbookBuilder builder = bookOf({"Москва"}, {});
    builder.sheet(QStringLiteral("banks")).fillColumn(2, 2, 32767, QStringLiteral("b"));
    EXPECT_FALSE(load(builder));
    EXPECT_EQ(error.number, 6);
    EXPECT_EQ(error.kind, ReadErrorCode::RowLimit);
    EXPECT_EQ(error.sheet, u"banks");
    ASSERT_EQ(catalogue.Banks.upperBound(), 32766);
    EXPECT_EQ(catalogue.Banks.elementAt(32766)->Name, u"b32767");
    EXPECT_EQ(catalogue.Regions.upperBound(), 1);
}

TEST_P(RowLimit, EmptyRow32767EndsTheBanksInTime) {
    WorkbookBuilder builder = bookOf({"Москва"}, {});
    builder.sheet(QStringLiteral("banks")).fillColumn(2, 2, 32766, QStringLiteral("b"));
    builder.sheet(QStringLiteral("banks")).set(32768, 2, QStringLiteral("past the limit"));
    EXPECT_TRUE(load(builder)) << error.description().toStdString();
    EXPECT_EQ(catalogue.Banks.upperBound(), 32765);
    EXPECT_EQ(error.number, 42);
}

INSTANTIATE_TEST_SUITE_P(Formats, RowLimit, ::testing::Values(".xls", ".xlsx", ".ods"),
                         [](const auto& info) { return std::string(info.param + 1); });

}  // namespace
}  // namespace velista
