// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "opening/open_workbook.h"
#include "tests/support/biff_builder.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_error_printer.h"
#include "tests/support/sheet_text.h"

namespace velista {
namespace {

using namespace velista::test;

constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;

QByteArray cellHead(int row, int column, int xf = 0) {
    return U16(row) + U16(column) + U16(xf);
}
QByteArray label8(int row, int column, const QString& text) {
    return BiffRecord(kLabel, cellHead(row, column) + XlString(text));
}
QByteArray label5(int row, int column, const QByteArray& bytes) {
    return BiffRecord(kLabel, cellHead(row, column) + U16(int(bytes.size())) + bytes);
}
QByteArray rk(int row, int column, std::uint32_t value, int xf = 0) {
    return BiffRecord(0x027E, cellHead(row, column, xf) + U32(value));
}
// The high 32 bits of a double, as RK keeps them.
std::uint32_t rkOfDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return std::uint32_t(bits >> 32);
}
QByteArray formula(int row, int column, const QByteArray& result, int xf = 0) {
    // Result, flags, chn, an empty parsed expression.
    return BiffRecord(0x0006, cellHead(row, column, xf) + result + U16(0) + U32(0) + U16(0));
}
QByteArray specialResult(int type, int value) {
    return U8(type) + U8(0) + U8(value) + U8(0) + U16(0) + U16(0xFFFF);
}
QByteArray xf(int biff, int formatId) {
    return BiffRecord(0x00E0, U16(0) + U16(formatId) + QByteArray(biff == 8 ? 16 : 12, '\0'));
}
QByteArray format8(int id, const QString& code) {
    return BiffRecord(0x041E, U16(id) + XlString(code));
}

Result<std::unique_ptr<Workbook>> openStream(
    const QByteArray& stream, CellWindow window = {},
    const QString& streamName = QStringLiteral("Workbook")) {
    return OpenWorkbookBytes(XlsFile(stream, streamName), QStringLiteral("t.xls"), window);
}

// Rows by LF, cells by TAB, of the first sheet; or "error N" when opening or parsing fails.
QString read(const QByteArray& stream, CellWindow window = {},
             const QString& streamName = QStringLiteral("Workbook")) {
    auto opened = openStream(stream, window, streamName);
    if (!opened) return QStringLiteral("error %1").arg(opened.error().number);
    auto sheet = opened.value()->sheet(opened.value()->sheetNames().value(0));
    if (!sheet) return QStringLiteral("error %1").arg(sheet.error().number);
    return SheetText(*sheet.value());
}

QByteArray oneSheet8(const QByteArray& records, const QByteArray& globals = {}) {
    return BiffStream(8, globals, {{"S", records}});
}

TEST(Biff5, StringsInTheWorkbookCodePage) {
    struct Case {
        const char* name;
        QByteArray globals;
        QByteArray text;
        const char* expected;
    };
    const QByteArray bankIn1251("\xc1\xe0\xed\xea");
    const Case cases[] = {
        {"CODEPAGE 1251", BiffRecord(0x0042, U16(1251)), bankIn1251, "Банк"},
        // BIFF5 without a CODEPAGE record comes from Russian Windows here: read as 1251.
        {"no CODEPAGE", {}, bankIn1251, "Банк"},
        {"CODEPAGE 1252", BiffRecord(0x0042, U16(1252)), "Caf\xe9", "Café"},
        {"a byte 1252 does not define", BiffRecord(0x0042, U16(1252)),
         "a\x81"
         "b",
         "a\uFFFDb"},
        // glibc's CP1258 holds back a letter a combining mark may follow: each byte is its own.
        {"CODEPAGE 1258", BiffRecord(0x0042, U16(1258)), "Vi\xea\xf2t", "Viê\u0323t"},
        {"CODEPAGE 874, Thai", BiffRecord(0x0042, U16(874)), "\xa1\xd2", "กา"},
        {"CODEPAGE 437, DOS", BiffRecord(0x0042, U16(437)), "caf\x82", "café"},
        {"CODEPAGE 10000, Mac Roman", BiffRecord(0x0042, U16(10000)), "Caf\x8e", "Café"},
        {"CODEPAGE 32768, Mac Roman", BiffRecord(0x0042, U16(32768)), "\xa5", "•"},
        {"CODEPAGE 932", BiffRecord(0x0042, U16(932)), "\x93\xfa\x96\x7b", "日本"},
        {"CODEPAGE 932, a lead byte at the end", BiffRecord(0x0042, U16(932)), "a\x93", "a\uFFFD"},
        {"CODEPAGE 936", BiffRecord(0x0042, U16(936)), "\xd6\xd0\xce\xc4", "中文"},
        {"CODEPAGE 949", BiffRecord(0x0042, U16(949)), "\xc7\xd1\xb1\xdb", "한글"},
        {"CODEPAGE 950", BiffRecord(0x0042, U16(950)), "\xa4\xa4\xa4\xe5", "中文"},
        {"CODEPAGE 866", BiffRecord(0x0042, U16(866)), "\x81\xa0\xad\xaa", "Банк"},
        {"CODEPAGE 10007, Mac Cyrillic", BiffRecord(0x0042, U16(10007)), "\x81\xe0\xed\xea",
         "Банк"},
        {"CODEPAGE 1200, Gnumeric's UTF-16", BiffRecord(0x0042, U16(1200)),
         Utf16(QStringLiteral("Банк")), "Банк"},
        {"CODEPAGE 1200, Gnumeric's ASCII", BiffRecord(0x0042, U16(1200)), "plus", "plus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stream =
            BiffStream(5, c.globals, {{"\xcb\xe8\xf1\xf2", label5(0, 0, c.text)}});
        auto opened = openStream(stream, {}, QStringLiteral("Book"));
        ASSERT_TRUE(opened.ok()) << opened.error().description().toStdString();
        auto sheet = opened.value()->sheet(opened.value()->sheetNames().value(0));
        ASSERT_TRUE(sheet.ok());
        EXPECT_EQ(sheet.value()->text(1, 1), QString::fromUtf8(c.expected));
    }
    // The sheet name is in the code page too, and is found by it.
    auto opened =
        openStream(BiffStream(5, {}, {{"\xcb\xe8\xf1\xf2", {}}}), {}, QStringLiteral("Book"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value()->sheetNames(), QStringList{QStringLiteral("Лист")});
    opened = openStream(BiffStream(5, BiffRecord(0x0042, U16(1258)), {{"banks", {}}}), {},
                        QStringLiteral("Book"));
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(opened.value()->sheet(QStringLiteral("banks")).ok());
}

TEST(Biff5, CodePageNoConverterReadsIsAnError) {
    for (int id : {720, 10081, 65001, 4321}) {
        SCOPED_TRACE(id);
        auto opened = openStream(BiffStream(5, BiffRecord(0x0042, U16(id)), {{"S", {}}}), {},
                                 QStringLiteral("Book"));
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().number, 1014);
        EXPECT_EQ(opened.error(),
                  MakeReadError(ReadErrorCode::UnknownCodePage, QStringLiteral("t.xls"),
                                {.fault = ReadFault::UnknownCodePage, .found = id}));
    }
    // BIFF8 texts are Unicode: its CODEPAGE is not needed.
    EXPECT_EQ(read(BiffStream(8, BiffRecord(0x0042, U16(720)), {{"S", Number(0, 0, 5)}})),
              QStringLiteral("5\n"));
}

TEST(Biff8, SharedStringsAcrossContinue) {
    struct Case {
        const char* name;
        QByteArray records;
        const char* expected;
    };
    const Case cases[] = {
        // The first part 8-bit, the rest, after the CONTINUE's flag byte, 16-bit.
        {"8-bit, then 16-bit at the split",
         BiffRecord(kSst, U32(2) + U32(2) + U16(10) + U8(0) + "abcde") +
             BiffRecord(kContinue, U8(1) + Utf16(QStringLiteral("ЖЗИЙК")) + XlString("xyz")),
         "abcdeЖЗИЙК\txyz\n"},
        {"16-bit, then 8-bit at the split",
         BiffRecord(kSst, U32(2) + U32(2) + U16(4) + U8(1) + Utf16(QStringLiteral("ЖЗ"))) +
             BiffRecord(kContinue, U8(0) + "ab" + XlString("xyz")),
         "ЖЗab\txyz\n"},
        // Rich-text runs and phonetic data are skipped, also where they cross a CONTINUE.
        {"rich runs and phonetic data",
         BiffRecord(kSst, U32(2) + U32(2) + U16(3) + U8(0x0C) + U16(2) + U32(6) + "abc" +
                              QByteArray(5, '\x11')) +
             BiffRecord(kContinue,
                        QByteArray(3, '\x22') + QByteArray(6, '\x33') + XlString("next")),
         "abc\tnext\n"},
        // 8-bit characters are Latin-1, the upper half included, however long the string.
        {"long 8-bit string",
         BiffRecord(kSst, U32(2) + U32(2) + U16(55) + U8(0) +
                              QByteArray("Caf\xe9 cr\xe8me br\xfbl\xe9"
                                         "e, \xe7"
                                         "a \xff\xa0va, and a tail past two vectors") +
                              XlString("xyz")),
         "Café crème brûlée, ça ÿ\u00a0va, and a tail past two vectors\txyz\n"},
        // A string that starts a CONTINUE has no flag byte before its header.
        {"string header at the start of a CONTINUE",
         BiffRecord(kSst, U32(2) + U32(2) + XlString("one")) +
             BiffRecord(kContinue, XlString("two")),
         "one\ttwo\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stream = oneSheet8(LabelSst(0, 0, 0) + LabelSst(0, 1, 1), c.records);
        EXPECT_EQ(read(stream), QString::fromUtf8(c.expected));
    }
}

// Rows handed over as the walk reads them, each text decoded into the buffer of one handed
// over before, against the same sheet parsed whole: long after short, short after long, 8-bit
// after 16-bit, texts a sink keeps a copy of or moves out, a cell given twice, cells missing
// from a row, a string crossing a CONTINUE.
TEST(Biff8, StreamedRowsAgreeWithTheParsedSheet) {
    const QString longCyrillic = QString(300, QChar(u'Ж')) + QStringLiteral("конец");
    const QString longLatin = QString(9000, u'a') + QStringLiteral("end");  // crosses a CONTINUE
    const std::vector<QString> strings = {QStringLiteral("Банк «Север»"),
                                          QStringLiteral("+"),
                                          longLatin,
                                          QStringLiteral("ab"),
                                          longCyrillic,
                                          QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10"),
                                          QStringLiteral("Ё")};
    // -1: no cell there, so the row shows that column empty.
    const int rows[][3] = {{0, 5, 4},  {2, 3, -1}, {3, 4, 5}, {4, 2, 2},
                           {6, -1, 3}, {1, 0, -1}, {1, 1, 1}};
    // The first cell given twice: the text it gives back is written over by the next one.
    QByteArray records = LabelSst(0, 1, 2);
    for (int r = 0; r < int(std::size(rows)); ++r) {
        for (int c = 0; c < 3; ++c) {
            if (rows[r][c] >= 0) records += LabelSst(r, c + 1, std::uint32_t(rows[r][c]));
        }
    }
    const QByteArray stream = oneSheet8(records, SharedStrings(strings, 18));
    auto opened = openStream(stream, CellWindow{2, 4, 100});
    ASSERT_TRUE(opened);
    Workbook& workbook = *opened.value();
    const QString name = workbook.sheetNames().value(0);

    // Keeps a copy of the first column, moves the second out, leaves the third in place.
    struct Sink : RowSink {
        QStringList seen;
        bool takeRow(int row, QString* texts) override {
            const QString kept = texts[0];
            const QString moved = std::move(texts[1]);
            seen << QStringLiteral("%1:%2|%3|%4").arg(row).arg(kept, moved, texts[2]);
            return true;
        }
        void restart() override { seen.clear(); }
    } sink;
    ASSERT_TRUE(workbook.readRows(name, sink));

    auto sheet = workbook.sheet(name);
    ASSERT_TRUE(sheet);
    QStringList parsed;
    for (int r = 1; r <= int(std::size(rows)); ++r) {
        parsed << QStringLiteral("%1:%2|%3|%4")
                      .arg(r)
                      .arg(sheet.value()->text(r, 2), sheet.value()->text(r, 3),
                           sheet.value()->text(r, 4));
        EXPECT_EQ(sheet.value()->text(r, 2), strings[std::size_t(rows[r - 1][0])]);
    }
    EXPECT_EQ(sink.seen, parsed);
}

TEST(Biff8, CellRecordsAndFormulaResults) {
    const QByteArray records =
        Number(0, 0, 2.5) + rk(0, 1, (42u << 2) | 2) + rk(0, 2, (1234u << 2) | 3) +
        rk(0, 3, rkOfDouble(3.5)) + rk(0, 4, rkOfDouble(123.0) | 1) +
        rk(0, 5, std::uint32_t(-7 * 4) | 2) +
        // MULRK: row 2, columns A to C.
        BiffRecord(0x00BD, U16(1) + U16(0) + U16(0) + U32((1u << 2) | 2) + U16(0) +
                               U32((2u << 2) | 2) + U16(0) + U32((3u << 2) | 2) + U16(2)) +
        BiffRecord(0x00BE, U16(1) + U16(3) + U16(0) + U16(0) + U16(4)) +  // MULBLANK D:E
        label8(2, 0, QStringLiteral("Ёлка")) +
        BiffRecord(0x00D6, cellHead(2, 1) + XlString("rich") + U16(1) + U32(0)) +  // RSTRING
        BiffRecord(0x0205, cellHead(2, 2) + U8(1) + U8(0)) +                       // TRUE
        BiffRecord(0x0205, cellHead(2, 3) + U8(0x2A) + U8(1)) +                    // #N/A
        BiffRecord(0x0201, cellHead(2, 4)) +                                       // BLANK
        // A string result, its STRING after a SHRFMLA record.
        formula(3, 0, specialResult(0, 0)) + BiffRecord(0x04BC, QByteArray(10, '\0')) +
        BiffRecord(0x0207, XlString(QStringLiteral("из формулы"))) +
        formula(3, 1, specialResult(1, 0)) + formula(3, 2, specialResult(2, 0x07)) +
        formula(3, 3, specialResult(3, 0)) + formula(3, 4, F64(0.25)) +
        // A string result whose STRING never comes shows nothing; the stray STRING after a
        // number is no cell's.
        formula(4, 0, specialResult(0, 0)) + Number(4, 1, 1) +
        BiffRecord(0x0207, XlString("stray"));
    EXPECT_EQ(read(oneSheet8(records)), QStringLiteral("2.5\t42\t12.34\t3.5\t1.23\t-7\n"
                                                       "1\t2\t3\n"
                                                       "Ёлка\trich\tTRUE\t#N/A\n"
                                                       "из формулы\tFALSE\t#DIV/0!\t\t0.25\n"
                                                       "\t1\n"));
}

// FORMULA under BIFF4's record id inside BIFF8, as some writers give it: its cached result.
TEST(Biff8, FormulaUnderTheBiff4IdIsRead) {
    const auto formula4 = [](int row, int column, const QByteArray& result) {
        return BiffRecord(0x0406, cellHead(row, column) + result + U16(0) + U16(0));
    };
    const QByteArray records = formula4(0, 0, F64(2.5)) + formula4(0, 1, specialResult(1, 1)) +
                               formula4(0, 2, specialResult(0, 0)) +
                               BiffRecord(0x0207, XlString(QStringLiteral("текст")));
    EXPECT_EQ(read(oneSheet8(records)), QStringLiteral("2.5\tTRUE\tтекст\n"));
}

TEST(Biff8, WindowLimitsWhatIsDecoded) {
    const QByteArray records =
        BiffRecord(0x00BD, U16(0) + U16(0) + U16(0) + U32((1u << 2) | 2) + U16(0) +
                               U32((2u << 2) | 2) + U16(0) + U32((3u << 2) | 2) + U16(2)) +
        // Outside the window: an SST index no table holds, never looked at.
        LabelSst(0, 5, 99) + label8(1, 1, "kept") + label8(2, 1, "below");
    EXPECT_EQ(read(oneSheet8(records), CellWindow{2, 3, 2}), QStringLiteral("\t2\t3\n\tkept\n"));
}

TEST(Biff8, FormatsOfCells) {
    const QByteArray globals = format8(164, "0.000") + format8(2, "0.0000") + xf(8, 0) +
                               xf(8, 164) + xf(8, 2) + xf(8, 165) + format8(165, "DD.MM.YYYY");
    const QByteArray records = Number(0, 0, 3.14159, 0) + Number(0, 1, 3.14159, 1) +
                               Number(0, 2, 3.14159, 2) + Number(0, 3, 3.14159, 40) +
                               Number(0, 4, 1, 3);
    // A FORMAT record of a built-in id outside 14 to 22 replaces the built-in code; a cell
    // naming an XF the workbook lacks shows as General.
    EXPECT_EQ(read(oneSheet8(records, globals)),
              QStringLiteral("3.14159\t3.142\t3.1416\t3.14159\t01.01.1900\n"));
    EXPECT_EQ(read(oneSheet8(records, BiffRecord(0x0022, U16(1)) + globals)),
              QStringLiteral("3.14159\t3.142\t3.1416\t3.14159\t02.01.1904\n"));
}

// Sheets as spreadsheet programs list them: worksheets and macro sheets with their cells, chart
// sheets empty, modules (type 6) not at all; substreams nested in a sheet are passed over.
TEST(Biff8, SheetsAsListedAndNestedSubstreamsArePassedOver) {
    const QByteArray chartInside = BiffBof(8, 0x20) + Number(0, 0, 99) + BiffRecord(0x000A, {});
    const QByteArray stream =
        BiffStream(8, {},
                   {{"Chart", Number(0, 0, 1), 2},
                    {"Macros", Number(0, 0, 2), 1},
                    {"Module", Number(0, 0, 5), 6},
                    {"Data", Number(0, 0, 3) + chartInside + Number(1, 0, 4)}});
    auto opened = openStream(stream);
    ASSERT_TRUE(opened.ok());
    Workbook& book = *opened.value();
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Chart"), QStringLiteral("Macros"),
                                              QStringLiteral("Data")}));
    const auto lastRow = [&](const char* name) {
        auto sheet = book.sheet(QString::fromLatin1(name));
        EXPECT_TRUE(sheet) << name;
        return sheet ? sheet.value()->lastRow() : -1;
    };
    EXPECT_EQ(lastRow("Chart"), 0);
    EXPECT_EQ(book.sheet(QStringLiteral("Macros")).value()->text(1, 1), QStringLiteral("2"));
    EXPECT_EQ(book.sheet(QStringLiteral("Data")).value()->text(2, 1), QStringLiteral("4"));
    EXPECT_EQ(lastRow("Data"), 2);
}

// Records that describe no cell value are read past when damaged, as spreadsheet programs read
// them: a FORMAT whose text is cut leaves its cells in General, a BOUNDSHEET shorter than its
// fields names the sheet as far as it goes.
TEST(Biff8, DamagedRecordsThatDescribeNoValueAreReadPast) {
    const QByteArray cutFormat8 = BiffRecord(0x041E, U16(164) + U16(10) + U8(0) + "0.0");
    const QByteArray cells = Number(0, 0, 3.14159, 1) + Number(0, 1, 2.5, 2);
    const QByteArray globals8 = xf(8, 0) + xf(8, 164) + xf(8, 165) + cutFormat8 +
                                format8(165, "0.00") + BiffRecord(0x041E, U16(166));
    EXPECT_EQ(read(oneSheet8(cells, globals8)), QStringLiteral("3.14159\t2.50\n"));
    const QByteArray cutFormat5 = BiffRecord(0x041E, U16(164) + U8(10) + "0.0");
    const QByteArray globals5 = xf(5, 0) + xf(5, 164) + xf(5, 165) + cutFormat5 +
                                BiffRecord(0x041E, U16(165) + U8(4) + "0.00");
    EXPECT_EQ(read(BiffStream(5, globals5, {{"S", cells}})), QStringLiteral("3.14159\t2.50\n"));

    // The name declares five characters and holds three; a record of the position alone
    // names a worksheet without a name.
    for (const QByteArray& fields : {QByteArray(U16(0) + U8(5) + U8(0) + "Dat"), QByteArray()}) {
        const QByteArray bof = BiffBof(8, 5);
        const QByteArray eof = BiffRecord(0x000A, {});
        const auto boundSheet = [&](std::uint32_t offset) {
            return BiffRecord(0x0085, U32(offset) + fields);
        };
        const QByteArray head = bof + boundSheet(0) + eof;
        const QByteArray stream = bof + boundSheet(std::uint32_t(head.size())) + eof +
                                  BiffBof(8, 0x10) + Number(0, 0, 7) + eof;
        auto opened = openStream(stream);
        ASSERT_TRUE(opened.ok()) << opened.error().description().toStdString();
        EXPECT_EQ(opened.value()->sheetNames(),
                  QStringList{fields.isEmpty() ? QString() : QStringLiteral("Dat")});
        EXPECT_EQ(read(stream), QStringLiteral("7\n"));
    }
}

TEST(Biff8, MissingEofIsTolerated) {
    QByteArray stream = oneSheet8(Number(0, 0, 5));
    stream.chop(4);  // the sheet's EOF
    EXPECT_EQ(read(stream), QStringLiteral("5\n"));
}

// Worksheets of BIFF2 to BIFF4, written by hand from the format's documentation: the code page,
// formats by their position tied to cells through XFs (BIFF2: the XF in the cell's attributes,
// 63 for the one IXFE names), every kind of cell, a formula's cached number and text.
QByteArray oldWorksheet(int version) {
    const QByteArray moscow = QByteArray("\xcc\xee\xf1\xea\xe2\xe0");  // Москва in 1251
    const QByteArray text = QByteArray("\xf2\xe5\xea\xf1\xf2");        // текст
    QByteArray records = BiffRecord(0x0042, U16(1251)) + OldFormat(version, "General") +
                         OldFormat(version, "0.00") + OldXf(version, 0) + OldXf(version, 1);
    if (version == 2) {
        records += Biff2Cell(0x0004, 0, 1, U8(6) + moscow) +
                   Biff2Cell(0x0003, 1, 1, F64(3.14159), 1) + BiffRecord(0x0044, U16(1)) +
                   Biff2Cell(0x0003, 1, 2, F64(2.5), 63) + Biff2Cell(0x0002, 2, 1, U16(77)) +
                   Biff2Cell(0x0005, 3, 1, U8(1) + U8(0)) + Biff2Cell(0x0005, 3, 2, U8(7) + U8(1)) +
                   Biff2Cell(0x0006, 4, 1, F64(12.5) + U8(0) + U8(0)) +
                   Biff2Cell(0x0006, 4, 2, specialResult(0, 0) + U8(0) + U8(0)) +
                   BiffRecord(0x0007, U8(5) + text);
    } else {
        const std::uint16_t formula = version == 3 ? 0x0206 : 0x0406;
        records += BiffRecord(0x0204, cellHead(0, 1) + U16(6) + moscow) + Number(1, 1, 3.14159, 1) +
                   Number(1, 2, 2.5, 1) + rk(2, 1, (77u << 2) | 2) +
                   BiffRecord(0x0205, cellHead(3, 1) + U8(1) + U8(0)) +
                   BiffRecord(0x0205, cellHead(3, 2) + U8(7) + U8(1)) +
                   BiffRecord(formula, cellHead(4, 1) + F64(12.5) + U16(0) + U16(0)) +
                   BiffRecord(formula, cellHead(4, 2) + specialResult(0, 0) + U16(0) + U16(0)) +
                   BiffRecord(0x0207, U16(5) + text);
    }
    return OldBiffWorksheet(version, records);
}

TEST(OldBiff, WorksheetsOfBiff2ToBiff4) {
    const QString expected = QString::fromUtf8(
        "\tМосква\n\t3.14\t2.50\n\t77\n\tTRUE\t#DIV/0!\n"
        "\t12.5\tтекст\n");
    for (const int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        const QByteArray file = oldWorksheet(version);
        auto opened = OpenWorkbookBytes(file, QStringLiteral("/tmp/лист.xls"));
        ASSERT_TRUE(opened.ok()) << opened.error().description().toStdString();
        // Named as LibreOffice names the one sheet: BIFF2 after the file.
        EXPECT_EQ(opened.value()->sheetNames(),
                  QStringList{version == 2 ? QString::fromUtf8("лист") : QStringLiteral("Sheet1")});
        auto sheet = opened.value()->sheet(opened.value()->sheetNames().value(0));
        ASSERT_TRUE(sheet) << sheet.error().description().toStdString();
        QString out;
        for (int row = 1; row <= sheet.value()->lastRow(); ++row) {
            const std::vector<QString> texts = sheet.value()->rowTexts(row);
            out += QStringList(texts.begin(), texts.end()).join(u'\t') + u'\n';
        }
        EXPECT_EQ(out, expected);
    }
}

// A BIFF4 workbook, bare or in a compound file under "Book": each sheet its own stream of
// records with its own formats.
TEST(OldBiff, Biff4WorkbookSheetBySheet) {
    const QByteArray regions = OldFormat(4, "General") + OldXf(4, 0) +
                               BiffRecord(0x0204, cellHead(0, 1) + U16(6) + "Moskva");
    const QByteArray banks = OldFormat(4, "General") + OldFormat(4, "0.0") + OldXf(4, 0) +
                             OldXf(4, 1) + Number(1, 2, 18, 1) + Number(1, 3, 65, 0);
    const QByteArray stream = Biff4Workbook({{"regions", regions}, {"banks", banks}});
    for (const QByteArray& file : {stream, XlsFile(stream, QStringLiteral("Book"))}) {
        auto opened = OpenWorkbookBytes(file, QStringLiteral("t.xls"));
        ASSERT_TRUE(opened.ok()) << opened.error().description().toStdString();
        EXPECT_EQ(opened.value()->sheetNames(),
                  (QStringList{QStringLiteral("regions"), QStringLiteral("banks")}));
        auto first = opened.value()->sheet(QStringLiteral("regions"));
        ASSERT_TRUE(first) << first.error().description().toStdString();
        EXPECT_EQ(first.value()->text(1, 2), QStringLiteral("Moskva"));
        auto second = opened.value()->sheet(QStringLiteral("banks"));
        ASSERT_TRUE(second) << second.error().description().toStdString();
        EXPECT_EQ(second.value()->rowTexts(2),
                  (std::vector<QString>{{}, {}, QStringLiteral("18.0"), QStringLiteral("65")}));
    }
}

TEST(XlsErrors, RecordsPerStreamAreBounded) {
    // A bare stream: a BOF, then empty records past the bound.
    QByteArray stream = BiffBof(8, 5);
    stream += QByteArray(4 * qsizetype(16'000'001), '\0');
    auto opened = OpenWorkbookBytes(stream, QStringLiteral("t.xls"));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().number, 1036);
    EXPECT_EQ(opened.error(),
              MakeReadError(ReadErrorCode::TooManyRecords, QStringLiteral("t.xls"),
                            {.fault = ReadFault::TooManyRecordsInStream, .limit = 16'000'000}));
}

TEST(XlsErrors, NumberedErrorsWithTheirFacts) {
    struct Case {
        const char* name;
        QByteArray file;
        ReadErrorCode kind;
        ReadFacts facts;
    };
    QByteArray cut = oneSheet8(Number(0, 0, 5));
    cut.chop(10);
    const QByteArray bof = BiffBof(8, 5);
    QByteArray manySheets = bof;
    for (int i = 0; i <= 4096; ++i)
        manySheets += BiffRecord(0x0085, U32(0) + U16(0) + U8(1) + U8(0) + "S");
    manySheets += BiffRecord(0x000A, {});
    using K = ReadErrorCode;
    using F = ReadFault;
    const QString sheet = QStringLiteral("S");
    const Case cases[] = {
        {"FILEPASS",
         XlsFile(oneSheet8({}, BiffRecord(0x002F, QByteArray(54, '\0')))),
         K::PasswordProtected,
         {}},
        {"BIFF3 chart alone",
         OldBiffWorksheet(3, {}).replace(2 + 2 + 2, 1, "\x20"),
         K::UnsupportedFormat,
         {.fault = F::OldChartSheet, .found = 3}},
        {"BIFF2 cell cut short",
         OldBiffWorksheet(2, Biff2Cell(0x0003, 0, 0, U16(0))),
         K::DamagedRecords,
         {.fault = F::SheetRecordTruncated,
          .sheet = QStringLiteral("t"),
          .offset = 8,
          .record = 0x0003,
          .found = 9}},
        {"record past the end of the stream",
         XlsFile(cut),
         K::DamagedRecords,
         {.fault = F::SheetRecordPastEnd, .sheet = sheet, .offset = 57, .record = 0x0203}},
        {"no BOF first",
         XlsFile(Number(0, 0, 1)),
         K::DamagedRecords,
         {.fault = F::BookStreamWithoutBof}},
        {"empty stream", XlsFile({}), K::DamagedRecords, {.fault = F::BookStreamEmpty}},
        {"SST index outside the table",
         XlsFile(oneSheet8(LabelSst(4, 1, 3))),
         K::DamagedRecords,
         {.fault = F::SharedStringPastTable,
          .sheet = sheet,
          .offset = 57,
          .record = 0x00FD,
          .found = 3,
          .limit = 0,
          .figures = {5, 2}}},
        {"NUMBER shorter than its type",
         XlsFile(oneSheet8(BiffRecord(0x0203, cellHead(0, 0) + U16(0)))),
         K::DamagedRecords,
         {.fault = F::SheetRecordTruncated,
          .sheet = sheet,
          .offset = 57,
          .record = 0x0203,
          .found = 8}},
        {"MULRK columns disagree with its values",
         XlsFile(oneSheet8(BiffRecord(0x00BD, U16(0) + U16(0) + U16(0) + U32(2) + U16(7)))),
         K::DamagedRecords,
         {.fault = F::MulRkColumnsMismatch,
          .sheet = sheet,
          .offset = 57,
          .record = 0x00BD,
          .found = 1,
          .figures = {1, 8}}},
        {"sheet offset past the stream",
         XlsFile(bof + BiffRecord(0x0085, U32(100000) + U16(0) + U8(1) + U8(0) + "S") +
                 BiffRecord(0x000A, {})),
         K::DamagedRecords,
         {.fault = F::SheetStartPastEnd, .sheet = sheet, .offset = 100000}},
        {"sheet offset not at a BOF",
         XlsFile(bof + BiffRecord(0x0085, U32(0x14) + U16(0) + U8(1) + U8(0) + "S") +
                 BiffRecord(0x000A, {})),
         K::DamagedRecords,
         {.fault = F::SheetWithoutBof, .sheet = sheet, .offset = 20}},
        {"SST string cut short",
         XlsFile(oneSheet8({}, BiffRecord(kSst, U32(1) + U32(1) + U16(50) + U8(0) + "abc"))),
         K::DamagedRecords,
         {.fault = F::SharedStringCut, .found = 1, .limit = 1}},
        {"SST count past the limit",
         XlsFile(oneSheet8({}, BiffRecord(kSst, U32(0xFFFFFFFF) + U32(0xFFFFFFFF)))),
         K::TooManyEntries,
         {.fault = F::TooManySharedStrings, .found = 0xFFFFFFFF, .limit = 4'000'000}},
        {"one sheet more than the bound",
         XlsFile(manySheets),
         K::TooManyEntries,
         {.fault = F::TooManySheets, .limit = 4096}},
        {"LABEL longer than its record",
         XlsFile(oneSheet8(BiffRecord(kLabel, cellHead(0, 0) + U16(40) + U8(0) + "short"))),
         K::DamagedRecords,
         {.fault = F::SheetTextCut, .sheet = sheet, .offset = 57, .record = kLabel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = OpenWorkbookBytes(c.file, QStringLiteral("t.xls"));
        ReadError error;
        if (!opened) {
            error = opened.error();
        } else {
            auto sheet = opened.value()->sheet(opened.value()->sheetNames().value(0));
            ASSERT_FALSE(sheet.ok());
            error = sheet.error();
        }
        EXPECT_EQ(error, MakeReadError(c.kind, QStringLiteral("t.xls"), c.facts));
    }
}

}  // namespace
}  // namespace velista
