// SPDX-License-Identifier: MIT
// The .xls reader hands the loader each row as its walk of the records completes it: these
// workbooks are built record by record, in orders writers do not use, to show the loader
// stores what the sheet holds whatever the order, and fails on damage wherever it lies.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string_view>

#include "loader/load_workbook.h"
#include "tests/support/biff_builder.h"
#include "tests/support/qt_printers.h"

namespace velista {
namespace {

using namespace test;

constexpr std::uint16_t kNumberRecord = 0x0203;
constexpr std::uint16_t kDimensionsRecord = 0x0200;

// A cell of the sheet: 1-based row and column, its shared string or its number.
struct Cell {
    int row;
    int column;
    QString text;  // a shared string when not empty
    double number = 0;
};

class RecordingObserver : public LoadObserver {
public:
    void setWaitPointer(bool) override {}
    void processPendingEvents() override { ++events; }
    int events = 0;
};

QByteArray sheetRecords(const std::vector<Cell>& cells, std::vector<QString>& strings) {
    QByteArray records;
    for (const Cell& cell : cells) {
        if (cell.text.isEmpty()) {
            records += Number(cell.row - 1, cell.column - 1, cell.number);
        } else {
            strings.push_back(cell.text);
            records += LabelSst(cell.row - 1, cell.column - 1, std::uint32_t(strings.size() - 1));
        }
    }
    return records;
}

QByteArray workbook(const std::vector<Cell>& regions, const std::vector<Cell>& banks,
                    const QByteArray& afterBanks = {}, const QByteArray& beforeBanks = {}) {
    std::vector<QString> strings;
    const QByteArray regionRecords = sheetRecords(regions, strings);
    const QByteArray bankRecords = beforeBanks + sheetRecords(banks, strings) + afterBanks;
    const QByteArray globals = SharedStrings(strings, std::uint32_t(strings.size()));
    return XlsFile(BiffStream(8, globals, {{"regions", regionRecords}, {"banks", bankRecords}}));
}

struct Loaded {
    bool ok = false;
    qint32 errorNumber = 0;
    QStringList regions;
    QStringList banks;  // name|min|max|ids|flag
    int events = 0;
};

Loaded load(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.xls"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Catalogue catalogue;
    RecordingObserver observer;
    Loaded loaded;
    const Status status = LoadWorkbook(catalogue, path, &observer);
    loaded.ok = status.ok();
    if (!status) loaded.errorNumber = status.error().number;
    for (int r = 1; r <= catalogue.Regions.upperBound(); ++r)
        loaded.regions << *catalogue.Regions.elementAt(r);
    for (int n = 1; n <= catalogue.Banks.upperBound(); ++n) {
        const BankRecord& b = *catalogue.Banks.elementAt(n);
        loaded.banks << QStringList{b.Name.toString(), b.MinAge.toString(), b.MaxAge.toString(),
                                    b.RegionIds.toString(),
                                    b.NeedsNdfl ? QStringLiteral("+") : QString()}
                            .join(u'|');
    }
    loaded.events = observer.events;
    return loaded;
}

const std::vector<Cell> kRegions = {{1, 2, QStringLiteral("Север")}, {2, 2, QStringLiteral("Юг")}};

TEST(XlsRows, CellsOutOfRowOrderLoadAsTheSheetHoldsThem) {
    const QStringList banks = {QStringLiteral("Альфа|18|65|1,2|+"), QStringLiteral("Бета|21|70|2|"),
                               QStringLiteral("Гамма|||1|")};
    const struct {
        const char* name;
        std::vector<Cell> cells;
    } cases[] = {
        {"in order",
         {{2, 2, "Альфа"},
          {2, 3, {}, 18},
          {2, 4, {}, 65},
          {2, 5, "1,2"},
          {2, 6, "+"},
          {3, 2, "Бета"},
          {3, 3, {}, 21},
          {3, 4, {}, 70},
          {3, 5, "2"},
          {4, 2, "Гамма"},
          {4, 5, "1"}}},
        // Columns of a row in any order stay in order.
        {"columns reversed",
         {{2, 6, "+"},
          {2, 5, "1,2"},
          {2, 4, {}, 65},
          {2, 3, {}, 18},
          {2, 2, "Альфа"},
          {3, 5, "2"},
          {3, 4, {}, 70},
          {3, 3, {}, 21},
          {3, 2, "Бета"},
          {4, 5, "1"},
          {4, 2, "Гамма"}}},
        // Bank 2's name comes after bank 3's row: read as it is, bank 2 would end the list.
        {"a name after a later row",
         {{2, 2, "Альфа"},
          {2, 3, {}, 18},
          {2, 4, {}, 65},
          {2, 5, "1,2"},
          {2, 6, "+"},
          {3, 3, {}, 21},
          {3, 4, {}, 70},
          {3, 5, "2"},
          {4, 2, "Гамма"},
          {4, 5, "1"},
          {3, 2, "Бета"}}},
        // Rows from the last to the first.
        {"rows reversed",
         {{4, 2, "Гамма"},
          {4, 5, "1"},
          {3, 2, "Бета"},
          {3, 3, {}, 21},
          {3, 4, {}, 70},
          {3, 5, "2"},
          {2, 2, "Альфа"},
          {2, 3, {}, 18},
          {2, 4, {}, 65},
          {2, 5, "1,2"},
          {2, 6, "+"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(workbook(kRegions, c.cells));
        ASSERT_TRUE(loaded.ok) << loaded.errorNumber;
        EXPECT_EQ(loaded.regions, (QStringList{QStringLiteral("Север"), QStringLiteral("Юг")}));
        EXPECT_EQ(loaded.banks, banks);
        // Each row stored once when the rows come in order; a walk that found them out of
        // order stores them again from the sheet's table.
        if (std::string_view(c.name) == "in order" ||
            std::string_view(c.name) == "columns reversed") {
            EXPECT_EQ(loaded.events, 5);
        }
    }
    // Out of order, the regions too: the later cell of row 1 wins, as in any reading.
    const Loaded regions = load(workbook({{2, 2, QStringLiteral("Юг")},
                                          {1, 2, QStringLiteral("Север")},
                                          {3, 2, QStringLiteral("x")},
                                          {3, 2, QStringLiteral("Запад")}},
                                         {{2, 2, QStringLiteral("Альфа")}}));
    ASSERT_TRUE(regions.ok);
    EXPECT_EQ(regions.regions, (QStringList{QStringLiteral("Север"), QStringLiteral("Юг"),
                                            QStringLiteral("Запад")}));
}

TEST(XlsRows, DamageBelowTheStopRowStillFailsTheLoad) {
    const std::vector<Cell> banks = {{2, 2, QStringLiteral("Альфа")},
                                     {4, 2, QStringLiteral("Бета")}};
    const Loaded sound = load(workbook(kRegions, banks));
    ASSERT_TRUE(sound.ok);
    EXPECT_EQ(sound.banks, QStringList{QStringLiteral("Альфа||||")});
    // A NUMBER record too short for its type, past the stop row (row 3 is empty).
    const Loaded damaged =
        load(workbook(kRegions, banks, BiffRecord(kNumberRecord, U16(9) + U16(1))));
    EXPECT_FALSE(damaged.ok);
    EXPECT_EQ(damaged.errorNumber, 1022);  // damaged records
    // The rows stored before the damage was met stay, as after any failure mid-sheet.
    EXPECT_EQ(damaged.regions, (QStringList{QStringLiteral("Север"), QStringLiteral("Юг")}));
}

// The sheet's declared size only makes room: too small, too large, absent or cut short, the
// rows are the same.
TEST(XlsRows, DeclaredSheetSizeNeverChangesTheRows) {
    const std::vector<Cell> banks = {{2, 2, QStringLiteral("Альфа")},
                                     {3, 2, QStringLiteral("Бета")}};
    const QByteArray columns = U16(1) + U16(6) + U16(0);
    const struct {
        const char* name;
        QByteArray records;
    } cases[] = {
        {"none", {}},
        {"exact", BiffRecord(kDimensionsRecord, U32(1) + U32(3) + columns)},
        {"none used", BiffRecord(kDimensionsRecord, U32(0) + U32(0) + columns)},
        {"all rows and more", BiffRecord(kDimensionsRecord, U32(0) + U32(0xFFFFFFFF) + columns)},
        {"cut short", BiffRecord(kDimensionsRecord, U16(3))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(workbook(kRegions, banks, {}, c.records));
        ASSERT_TRUE(loaded.ok) << loaded.errorNumber;
        EXPECT_EQ(loaded.banks,
                  (QStringList{QStringLiteral("Альфа||||"), QStringLiteral("Бета||||")}));
    }
}

}  // namespace
}  // namespace velista
