// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "opening/open_workbook.h"
#include "tests/support/raw_zip.h"
#include "tests/workbook/test_parts.h"

namespace velista {
namespace {

std::unique_ptr<Workbook> openFixture(const char* name, CellWindow window = {}) {
    const QString path = QStringLiteral(VELISTA_FIXTURES "/xlsx/") + QString::fromLatin1(name);
    auto opened = OpenWorkbook(path, window);
    EXPECT_TRUE(opened) << name << ": " << opened.error().description().toStdString();
    return opened ? std::move(opened).value() : nullptr;
}

const SheetCells* sheetOf(Workbook& workbook, const QString& name) {
    auto sheet = workbook.sheet(name);
    EXPECT_TRUE(sheet) << sheet.error().description().toStdString();
    return sheet ? sheet.value() : nullptr;
}

// The one sheet of a hand-written workbook.
Result<const SheetCells*> readSheet(const QByteArray& xlsx, std::unique_ptr<Workbook>& keep,
                                    CellWindow window = {}) {
    auto opened = OpenWorkbookBytes(xlsx, QStringLiteral("t.xlsx"), window);
    if (!opened) return opened.error();
    keep = std::move(opened).value();
    return keep->sheet(keep->sheetNames().value(0));
}

struct Expected {
    int row;
    int column;
    QString text;
};

// Column B of the shown_values fixtures where the text does not depend on number formats.
const Expected kPlainTexts[] = {
    {1, 1, QStringLiteral("integer")},
    {1, 2, QStringLiteral("42")},
    {2, 2, QStringLiteral("-7")},
    {3, 2, QStringLiteral("0")},
    {11, 2, QStringLiteral("TRUE")},
    {12, 2, QStringLiteral("FALSE")},
    {15, 2, QStringLiteral(" Москва ")},
    {16, 2, QStringLiteral("   ")},
    {17, 2, QStringLiteral("+")},
    {18, 2, QStringLiteral(" +")},
    {19, 2, QStringLiteral("+ ")},
    {20, 2, QStringLiteral("++")},
    {21, 2, QString()},
    {22, 2, QStringLiteral("объединённая")},
    {22, 3, QString()},
    {23, 2, QStringLiteral("строка 1\nстрока 2")},
};

// Formulas' cached results; openpyxl stores none, so its cells read empty.
const Expected kFormulaResults[] = {
    {13, 2, QStringLiteral("84")},
    {14, 2, QStringLiteral("abc")},
    {24, 2, QStringLiteral("#DIV/0!")},
};

// Texts as LibreOffice shows them under the C locale.
const Expected kFormattedTexts[] = {
    {4, 2, QStringLiteral("2.5")},         {5, 2, QStringLiteral("3.14")},
    {6, 2, QStringLiteral("1,234,568")},   {7, 2, QStringLiteral("26%")},
    {8, 2, QStringLiteral("12.50%")},      {9, 2, QStringLiteral("15.03.2024")},
    {10, 2, QStringLiteral("2001-12-31")},
};

const char* const kWriters[] = {"shown_values_openpyxl.xlsx", "shown_values_xlsxwriter.xlsx",
                                "shown_values_libreoffice.xlsx", "strict_namespaces.xlsx",
                                "date1904_xlsxwriter.xlsx"};

TEST(XlsxReader, FixturesOfEveryWriterReadAsShown) {
    for (const char* name : kWriters) {
        SCOPED_TRACE(name);
        auto workbook = openFixture(name);
        ASSERT_TRUE(workbook);
        EXPECT_EQ(workbook->sheetNames(),
                  (QStringList{QStringLiteral("values"), QStringLiteral("Banks")}));
        const SheetCells* cells = sheetOf(*workbook, QStringLiteral("VALUES"));
        ASSERT_TRUE(cells);
        EXPECT_EQ(cells->lastRow(), 24);
        for (const Expected& e : kPlainTexts) {
            SCOPED_TRACE(e.row);
            EXPECT_EQ(cells->text(e.row, e.column), e.text);
        }
        const bool cached = std::string_view(name) != "shown_values_openpyxl.xlsx";
        for (const Expected& e : kFormulaResults) {
            SCOPED_TRACE(e.row);
            EXPECT_EQ(cells->text(e.row, e.column), cached ? e.text : QString());
        }
        const SheetCells* banks = sheetOf(*workbook, QStringLiteral("banks"));
        ASSERT_TRUE(banks);
        EXPECT_EQ(banks->text(2, 2), QStringLiteral("второй лист"));
    }
}

TEST(XlsxReader, FixturesShowNumbersThroughTheirFormats) {
    for (const char* name : kWriters) {
        SCOPED_TRACE(name);
        auto workbook = openFixture(name);
        ASSERT_TRUE(workbook);
        const SheetCells* cells = sheetOf(*workbook, QStringLiteral("values"));
        ASSERT_TRUE(cells);
        for (const Expected& e : kFormattedTexts) {
            SCOPED_TRACE(e.row);
            EXPECT_EQ(cells->text(e.row, e.column), e.text);
        }
    }
}

TEST(XlsxReader, WindowKeepsOnlyTheColumnsAskedFor) {
    auto workbook = openFixture("shown_values_xlsxwriter.xlsx", CellWindow{2, 6, 20});
    ASSERT_TRUE(workbook);
    const SheetCells* cells = sheetOf(*workbook, QStringLiteral("values"));
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->text(1, 1), QString());
    EXPECT_EQ(cells->text(1, 2), QStringLiteral("42"));
    EXPECT_EQ(cells->text(20, 2), QStringLiteral("++"));
    EXPECT_EQ(cells->lastRow(), 20);
}

TEST(XlsxReader, RowsAndCellsWithoutReferencesOrOutOfOrder) {
    std::unique_ptr<Workbook> keep;
    auto cells = readSheet(
        test::MinimalXlsx("<row><c t=\"inlineStr\"><is><t>a1</t></is></c>"
                          "<c t=\"inlineStr\"><is><t>b1</t></is></c></row>"
                          "<row r=\"5\"><c r=\"C5\"><v>3</v></c><c><v>4</v></c></row>"
                          "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>b3</t></is></c>"
                          "<c r=\"A3\"><v>1</v></c></row>"
                          "<row><c><v>7</v></c></row>"),
        keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    const SheetCells& s = *cells.value();
    const Expected expected[] = {
        {1, 1, QStringLiteral("a1")}, {1, 2, QStringLiteral("b1")}, {5, 3, QStringLiteral("3")},
        {5, 4, QStringLiteral("4")},  {3, 2, QStringLiteral("b3")}, {3, 1, QStringLiteral("1")},
        {4, 1, QStringLiteral("7")},
    };
    for (const Expected& e : expected) EXPECT_EQ(s.text(e.row, e.column), e.text) << e.row;
    EXPECT_EQ(s.lastRow(), 5);
    EXPECT_EQ(s.lastColumn(5), 4);
}

TEST(XlsxReader, CellTypesAndStrings) {
    test::XlsxParts parts;
    parts.sharedStrings =
        "<si><t>plain</t></si>"
        "<si><r><t xml:space=\"preserve\">rich </t></r><r><rPr><b/></rPr><t>runs</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>ふりがな</t></rPh></si>"
        "<si><t>line_x000D__x000A_two_x005F_x0041_</t></si>"
        "<si><t xml:space=\"preserve\">  </t></si>"
        "<si><t>&lt;&amp;&gt;&quot;&apos;&#x41;&#1041;</t></si>";
    parts.sheet = test::WorksheetXml(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
        "<c r=\"E1\" t=\"s\"><v>4</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>0</v></c>"
        "<c r=\"C2\" t=\"e\"><v>#N/A</v></c><c r=\"D2\" t=\"str\"><f>A1</f><v>from formula</v></c>"
        "<c r=\"E2\"><f>1+1</f></c><c r=\"F2\" t=\"str\"><f>A1</f></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r>"
        "<rPh><t>x</t></rPh></is></c><c r=\"B3\" t=\"d\"><v>2024-03-15T00:00:00</v></c>"
        "<c r=\"C3\" s=\"0\"/><c r=\"D3\"><v>-12</v></c></row>");
    std::unique_ptr<Workbook> keep;
    auto cells = readSheet(test::MinimalXlsx(parts), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    const SheetCells& s = *cells.value();
    const Expected expected[] = {
        {1, 1, QStringLiteral("plain")},
        {1, 2, QStringLiteral("rich runs")},
        {1, 3, QStringLiteral("line\r\ntwo_x0041_")},
        {1, 4, QStringLiteral("  ")},
        {1, 5, QStringLiteral("<&>\"'AБ")},
        {2, 1, QStringLiteral("TRUE")},
        {2, 2, QStringLiteral("FALSE")},
        {2, 3, QStringLiteral("#N/A")},
        {2, 4, QStringLiteral("from formula")},
        {2, 5, QString()},
        {2, 6, QString()},
        {3, 1, QStringLiteral("inline")},
        {3, 2, QStringLiteral("45366")},  // a date under General shows its serial number
        {3, 3, QString()},
        {3, 4, QStringLiteral("-12")},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << e.row << "," << e.column);
        EXPECT_EQ(s.text(e.row, e.column), e.text);
    }
}

TEST(XlsxReader, Date1904AndAbsoluteTargets) {
    test::XlsxParts parts;
    parts.workbookPr = "date1904=\"1\"";
    parts.sheetTarget = QStringLiteral("/xl/worksheets/sheet1.xml");
    parts.sheet =
        test::WorksheetXml("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-03-15</v></c></row>");
    std::unique_ptr<Workbook> keep;
    auto cells = readSheet(test::MinimalXlsx(parts), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(cells.value()->text(1, 1), QStringLiteral("43904"));
}

TEST(XlsxReader, StylesGiveEachCellItsFormat) {
    test::XlsxParts parts;
    parts.styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"10\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"10\"/></cellXfs>";
    parts.sheet = test::WorksheetXml(
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1.23456</v></c><c r=\"B1\" s=\"2\"><v>1.23456</v>"
        "</c><c r=\"C1\" s=\"0\"><v>0.5</v></c><c r=\"D1\" s=\"99\"><v>2</v></c></row>");
    std::unique_ptr<Workbook> keep;
    auto cells = readSheet(test::MinimalXlsx(parts), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(cells.value()->text(1, 1), QStringLiteral("1.235"));
    EXPECT_EQ(cells.value()->text(1, 2), QStringLiteral("123.46%"));
    EXPECT_EQ(cells.value()->text(1, 3), QStringLiteral("0.5"));
    EXPECT_EQ(cells.value()->text(1, 4), QStringLiteral("2"));
}

// An empty text under a text section that pads shows the padding, as the spreadsheet shows
// it, whichever way the cell holds its text.
TEST(XlsxReader, EmptyTextShowsItsPadding) {
    test::XlsxParts parts;
    parts.styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"_(@_)\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>";
    parts.sharedStrings = "<si><t/></si>";
    parts.sheet = test::WorksheetXml(
        "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"
        "<c r=\"B1\" s=\"1\" t=\"inlineStr\"><is><t/></is></c>"
        "<c r=\"C1\" s=\"1\" t=\"str\"><f>\"\"</f><v></v></c>"
        "<c r=\"D1\" s=\"1\" t=\"str\"><f>\"\"</f><v/></c>"
        "<c r=\"E1\" s=\"1\" t=\"inlineStr\"><is><t>x</t></is></c></row>");
    std::unique_ptr<Workbook> keep;
    auto cells = readSheet(test::MinimalXlsx(parts), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(
        cells.value()->rowTexts(1),
        (std::vector<QString>{QStringLiteral("  "), QStringLiteral("  "), QStringLiteral("  "),
                              QStringLiteral("  "), QStringLiteral(" x ")}));
}

TEST(XlsxReader, CellsOutsideTheWindowAreNotDecodedButStructureIsChecked) {
    // G1 points at a shared string that does not exist: outside the window it is never looked up.
    const QByteArray outside = test::MinimalXlsx(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>b</t></is></c><c r=\"G1\" t=\"s\"><v>99</v></c></row>");
    std::unique_ptr<Workbook> keep;
    auto cells = readSheet(outside, keep, CellWindow{2, 6, 32767});
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(cells.value()->text(1, 1), QString());
    EXPECT_EQ(cells.value()->text(1, 2), QStringLiteral("b"));

    const QByteArray broken = test::MinimalXlsx("<row r=\"1\"><c r=\"H1\"><v>1</v></c><row>");
    auto damaged = readSheet(broken, keep, CellWindow{2, 6, 32767});
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().number, 1021);
}

// A row numbered 0, as LibreOffice reads it: a cell naming its own row goes there, one that
// does not is dropped, and the next row without a number is row 1.
TEST(XlsxReader, RowNumberedZero) {
    const QByteArray xlsx = test::MinimalXlsx(
        "<row r=\"0\"><c t=\"inlineStr\"><is><t>dropped</t></is></c>"
        "<c r=\"C3\" t=\"inlineStr\"><is><t>placed</t></is></c></row>"
        "<row><c><v>1</v></c></row><row><c><v>2</v></c></row>");
    std::unique_ptr<Workbook> keep;
    auto cells = readSheet(xlsx, keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(cells.value()->rowTexts(1), std::vector<QString>{QStringLiteral("1")});
    EXPECT_EQ(cells.value()->rowTexts(2), std::vector<QString>{QStringLiteral("2")});
    EXPECT_EQ(cells.value()->text(3, 3), QStringLiteral("placed"));
    EXPECT_EQ(cells.value()->lastRow(), 3);
}

QByteArray nested(int depth) {
    QByteArray xml;
    for (int i = 0; i < depth; ++i) xml += "<x>";
    for (int i = 0; i < depth; ++i) xml += "</x>";
    return xml;
}

TEST(XlsxReader, HostileAndDamagedPartsGiveNumberedErrors) {
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row><c t=\"inlineStr\"><is><t>&c;</t></is></c></row></sheetData></worksheet>";
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row><c t=\"inlineStr\"><is><t>&x;</t></is></c></row></sheetData></worksheet>";
    const QByteArray longText =
        "<row><c t=\"inlineStr\"><is><t>" + QByteArray((1 << 20) + 1, 'x') + "</t></is></c></row>";
    const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString sheet = QString::fromUtf8("Лист1");
    struct Case {
        const char* name;
        QByteArray sheet;
        int number;
        ReadFacts facts;
    };
    const Case cases[] = {
        {"entity bomb", laughs, 1025, {.fault = ReadFault::XmlDoctype, .part = part}},
        {"external entity", external, 1025, {.fault = ReadFault::XmlDoctype, .part = part}},
        {"undeclared entity",
         test::WorksheetXml("<row><c><v>&nbsp;</v></c></row>"),
         1021,
         {.fault = ReadFault::XmlUndefinedEntity, .part = part, .line = 1, .column = 138}},
        {"nesting bomb",
         test::WorksheetXml(nested(300)),
         1035,
         {.fault = ReadFault::XmlTooDeep, .part = part, .line = 1, .limit = 256}},
        {"text past the length limit",
         test::WorksheetXml(longText),
         1034,
         {.fault = ReadFault::XmlStringTooLong, .part = part, .limit = 1 << 20}},
        {"shared string that is not there",
         test::WorksheetXml("<row><c t=\"s\"><v>0</v></c></row>"),
         1021,
         {.fault = ReadFault::SharedStringMissing,
          .sheet = sheet,
          .part = part,
          .line = 1,
          .detail = "0"}},
        {"reference without column",
         test::WorksheetXml("<row><c r=\"12\"><v>1</v></c></row>"),
         1021,
         {.fault = ReadFault::BadCellReference,
          .sheet = sheet,
          .part = part,
          .line = 1,
          .detail = "12"}},
        {"column past the grid",
         test::WorksheetXml("<row><c r=\"XFE1\"><v>1</v></c></row>"),
         1021,
         {.fault = ReadFault::BadCellReference,
          .sheet = sheet,
          .part = part,
          .line = 1,
          .detail = "XFE1"}},
        {"row negative",
         test::WorksheetXml("<row r=\"-1\"><c><v>1</v></c></row>"),
         1021,
         {.fault = ReadFault::BadRowNumber,
          .sheet = sheet,
          .part = part,
          .line = 1,
          .detail = "-1"}},
        {"number that is none",
         test::WorksheetXml("<row><c><v>12abc</v></c></row>"),
         1021,
         {.fault = ReadFault::NumberNotNumber, .sheet = sheet, .part = part, .line = 1}},
        {"unclosed element",
         test::WorksheetXml("<row><c><v>1</v></row>"),
         1021,
         {.fault = ReadFault::XmlTagMismatch, .part = part, .line = 1, .column = 145}},
        {"truncated part",
         test::WorksheetXml("<row><c><v>1</v></c></row>").left(120),
         1021,
         {.fault = ReadFault::XmlTruncated, .part = part, .line = 1, .column = 121}},
        {"no element at all",
         QByteArray(),
         1021,
         {.fault = ReadFault::XmlNoElements, .part = part, .line = 1, .column = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Workbook> keep;
        test::XlsxParts parts;
        parts.sheet = c.sheet;
        auto cells = readSheet(test::MinimalXlsx(parts), keep);
        ASSERT_FALSE(cells);
        EXPECT_EQ(cells.error().number, c.number) << cells.error().description().toStdString();
        EXPECT_EQ(cells.error().file, u"t.xlsx");
        EXPECT_EQ(ReadFacts(cells.error()), c.facts) << cells.error().description().toStdString();
    }
}

// A workbook of sheets "regions" and "banks" whose shared strings and banks sheet are large
// enough to be read on threads of their own; `damage` rewrites the parts before they are
// zipped (deflated; a CRC-32 of 0 in `badCrc` names the entry whose checksum lies).
struct SideBySideBook {
    QByteArray regions;  // rows of sheet1
    QByteArray banks;    // rows of sheet2
    QByteArray strings;  // content of sst
    std::string badCrc;
};

QByteArray sideBySideXlsx(const SideBySideBook& book) {
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
    const QByteArray workbook =
        QByteArray("<workbook xmlns=\"") + test::kMainNs +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"regions\" sheetId=\"1\" r:id=\"rId1\"/>"
        "<sheet name=\"banks\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
    const QByteArray styles = QByteArray("<styleSheet xmlns=\"") + test::kMainNs +
                              "\"><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/>"
                              "</cellXfs></styleSheet>";
    std::vector<test::RawEntry> entries;
    for (const auto& [name, data] : std::vector<std::pair<std::string, QByteArray>>{
             {"_rels/.rels", test::PackageRels()},
             {"xl/workbook.xml", workbook},
             {"xl/_rels/workbook.xml.rels", rels},
             {"xl/styles.xml", styles},
             {"xl/sharedStrings.xml",
              QByteArray("<sst xmlns=\"") + test::kMainNs + "\">" + book.strings + "</sst>"},
             {"xl/worksheets/sheet1.xml", test::WorksheetXml(book.regions)},
             {"xl/worksheets/sheet2.xml", test::WorksheetXml(book.banks)},
         }) {
        entries.push_back(test::DeflatedRawEntry(name, data));
        if (name == book.badCrc) entries.back().crc ^= 1;
    }
    return test::RawZip(entries);
}

// A sheet, or its error, as text: what two ways of reading must agree on.
QString shown(Workbook& workbook, const QString& name) {
    const auto sheet = workbook.sheet(name);
    if (!sheet)
        return QStringLiteral("%1: %2").arg(sheet.error().number).arg(sheet.error().description());
    QString out;
    for (int row = 1; row <= sheet.value()->lastRow(); ++row) {
        for (const QString& text : sheet.value()->rowTexts(row)) out += text + u'|';
        out += u'\n';
    }
    return out;
}

TEST(XlsxReader, LargePartsReadSideBySideAsInOrder) {
    // Over 1 MiB each: the shared strings, and the banks sheet that refers to them.
    constexpr int kStrings = 40000;
    QByteArray strings;
    for (int i = 0; i < kStrings; ++i)
        strings += "<si><t>Банк №" + QByteArray::number(i) + "</t></si>";
    QByteArray banks;
    for (int row = 1; row <= kStrings / 2; ++row) {
        const QByteArray r = QByteArray::number(row);
        banks += "<row r=\"" + r + "\"><c r=\"B" + r + "\" t=\"s\"><v>" +
                 QByteArray::number(row * 2 - 1) + "</v></c><c r=\"C" + r + "\" s=\"1\"><v>0." + r +
                 "</v></c></row>";
    }
    // The same strings made longer: the table is then the largest part, read here, and the
    // banks sheet goes to a thread.
    QByteArray longStrings;
    for (int i = 0; i < kStrings; ++i)
        longStrings += "<si><t>Банк №" + QByteArray::number(i) + ", филиал «Центральный»</t></si>";
    const QByteArray regions = "<row><c r=\"B1\" t=\"s\"><v>0</v></c></row>";
    const QByteArray lateDamage = "<row r=\"90000\"><c><v>x</v></c></row>";
    struct Case {
        const char* name;
        SideBySideBook book;
        int bankError;  // 0: both sheets read
    };
    const Case cases[] = {
        {"both sheets read", {regions, banks, strings, {}}, 0},
        {"both sheets read, the table largest", {regions, banks, longStrings, {}}, 0},
        {"banks damaged, the table largest", {regions, banks + lateDamage, longStrings, {}}, 1021},
        {"a missing string, the table largest",
         {regions,
          banks + "<row><c r=\"B7000\" t=\"s\"><v>99999</v></c></row>" + lateDamage,
          longStrings,
          {}},
         1021},
        {"empty shared string, kept as in order",
         {regions,
          "<row><c r=\"B1\" t=\"s\"><v>0</v></c></row>" + banks,
          "<si><t></t></si>" + strings,
          {}},
         0},
        {"cell written twice",
         {regions, banks + "<row r=\"3\"><c r=\"B3\"><v>7</v></c></row>", strings, {}},
         0},
        {"a missing string before later damage",
         {regions,
          "<row><c r=\"B1\" t=\"s\"><v>99999</v></c></row>" + banks + lateDamage,
          strings,
          {}},
         1021},
        {"banks damaged", {regions, banks + lateDamage, strings, {}}, 1021},
        {"regions damaged", {lateDamage, banks, strings, {}}, 0},
        {"shared strings damaged", {regions, banks, strings + "<si>", {}}, 1021},
        {"shared strings and banks damaged",
         {regions, banks + lateDamage, strings + "</sst>", {}},
         1021},
        {"checksum of the banks sheet",
         {regions, banks, strings, "xl/worksheets/sheet2.xml"},
         1020},
        {"checksum of the shared strings",
         {regions, banks + lateDamage, strings, "xl/sharedStrings.xml"},
         1020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xlsx = sideBySideXlsx(c.book);
        // The window that names both sheets reads them side by side; without names they are
        // read one by one, as asked.
        auto aside = OpenWorkbookBytes(
            xlsx, QStringLiteral("t.xlsx"),
            CellWindow(1, 6, 100000, {QStringLiteral("regions"), QStringLiteral("banks")}));
        auto inOrder = OpenWorkbookBytes(xlsx, QStringLiteral("t.xlsx"), CellWindow(1, 6, 100000));
        ASSERT_TRUE(aside && inOrder);
        for (const QString& name : {QStringLiteral("regions"), QStringLiteral("banks")})
            EXPECT_EQ(shown(*aside.value(), name), shown(*inOrder.value(), name))
                << name.toStdString();
        const auto read = aside.value()->sheet(QStringLiteral("banks"));
        EXPECT_EQ(read ? 0 : read.error().number, c.bankError);
    }
}

TEST(XlsxReader, WorkbookPartIsGuardedToo) {
    const QByteArray workbook = test::ZipArchive({
        {QStringLiteral("_rels/.rels"), test::PackageRels()},
        {QStringLiteral("xl/workbook.xml"),
         "<!DOCTYPE workbook SYSTEM \"http://example.invalid/x.dtd\"><workbook/>"},
    });
    auto opened = OpenWorkbookBytes(workbook, QStringLiteral("t.xlsx"));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().number, 1025);
}

}  // namespace
}  // namespace velista
