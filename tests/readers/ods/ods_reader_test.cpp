// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>

#include "opening/open_workbook.h"
#include "readers/ods/data_styles.h"
#include "tests/workbook/test_parts.h"
#include "workbook/xml/xml_parser.h"

namespace velista {
namespace {

struct Expected {
    int row;
    int column;
    QString text;
};

Result<const SheetCells*> readTable(const QByteArray& ods, const QString& name,
                                    std::unique_ptr<Workbook>& keep, CellWindow window = {}) {
    auto opened = OpenWorkbookBytes(ods, QStringLiteral("t.ods"), window);
    if (!opened) return opened.error();
    keep = std::move(opened).value();
    return keep->sheet(name);
}

QByteArray table(const QByteArray& rows, const QByteArray& name = "T") {
    return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

// Column B of the shown_values fixtures, as both writers stored the texts.
const Expected kStoredTexts[] = {
    {1, 1, QStringLiteral("integer")},
    {1, 2, QStringLiteral("42")},
    {3, 2, QStringLiteral("0")},
    {4, 2, QStringLiteral("2.5")},
    {5, 2, QStringLiteral("3.14")},
    {6, 2, QStringLiteral("1,234,568")},
    {7, 2, QStringLiteral("26%")},
    {8, 2, QStringLiteral("12.50%")},
    {9, 2, QStringLiteral("15.03.2024")},
    {10, 2, QStringLiteral("2001-12-31")},
    {11, 2, QStringLiteral("TRUE")},
    {12, 2, QStringLiteral("FALSE")},
    {13, 2, QStringLiteral("84")},
    {14, 2, QStringLiteral("abc")},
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
    {24, 2, QStringLiteral("#DIV/0!")},
};

TEST(OdsReader, FixturesOfBothWritersReadAsShown) {
    for (const char* file : {"shown_values_libreoffice.ods", "shown_values_gnumeric.ods"}) {
        SCOPED_TRACE(file);
        auto opened =
            OpenWorkbook(QStringLiteral(VELISTA_FIXTURES "/ods/") + QString::fromLatin1(file));
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        EXPECT_EQ(opened.value()->sheetNames(),
                  (QStringList{QStringLiteral("values"), QStringLiteral("Banks")}));
        auto cells = opened.value()->sheet(QStringLiteral("Values"));
        ASSERT_TRUE(cells) << cells.error().description().toStdString();
        EXPECT_EQ(cells.value()->lastRow(), 24);
        for (const Expected& e : kStoredTexts) {
            SCOPED_TRACE(e.row);
            EXPECT_EQ(cells.value()->text(e.row, e.column), e.text);
        }
        // Rendered from the value: Gnumeric stores U+2212 as the minus of its text.
        EXPECT_EQ(cells.value()->text(2, 2), QStringLiteral("-7"));
        auto banks = opened.value()->sheet(QStringLiteral("banks"));
        ASSERT_TRUE(banks);
        EXPECT_EQ(banks.value()->text(2, 2), QStringLiteral("второй лист"));
    }
}

// make_rendered_fixtures.py: LibreOffice under the Russian locale and Gnumeric stored texts in
// their own forms (17,5; U+2212); every value reads as shown under the reader's locale, the
// text beside it in column C. Gnumeric writes no language into its date styles, so its month
// and weekday names are the reader's.
TEST(OdsReader, ValuesRenderUnderTheReadersLocaleWhateverTheWriterStored) {
    const std::map<QString, QString> gnumericNames = {
        {QStringLiteral("month in Russian"), QStringLiteral("8 March 2024")},
        {QStringLiteral("weekday in German"), QStringLiteral("Friday")}};
    for (const char* file :
         {"rendered_values_libreoffice_ru.ods", "rendered_values_gnumeric.ods"}) {
        SCOPED_TRACE(file);
        const bool gnumeric = QByteArray(file).contains("gnumeric");
        auto opened =
            OpenWorkbook(QStringLiteral(VELISTA_FIXTURES "/ods/") + QString::fromLatin1(file));
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        auto cells = opened.value()->sheet(QStringLiteral("values"));
        ASSERT_TRUE(cells) << cells.error().description().toStdString();
        ASSERT_GT(cells.value()->lastRow(), 10);
        for (int row = 1; row <= cells.value()->lastRow(); ++row) {
            const QString label = cells.value()->text(row, 1);
            const auto own = gnumericNames.find(label);
            EXPECT_EQ(cells.value()->text(row, 2), gnumeric && own != gnumericNames.end()
                                                       ? own->second
                                                       : cells.value()->text(row, 3))
                << label.toStdString();
        }
    }
}

TEST(OdsReader, PasswordProtectedWorkbookIsNamedSo) {
    const QString path = QStringLiteral(VELISTA_FIXTURES "/ods/password_protected_libreoffice.ods");
    auto opened = OpenWorkbook(path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().number, 1012);
    EXPECT_EQ(opened.error().kind, ReadErrorCode::PasswordProtected);
    EXPECT_EQ(opened.error().file, path);
    EXPECT_EQ(ReadFacts(opened.error()), ReadFacts{});
}

TEST(OdsReader, RepeatsAreCountedNotMaterialised) {
    const QByteArray rows =
        "<table:table-column table:number-columns-repeated=\"16384\"/>"
        "<table:table-row table:number-rows-repeated=\"1000000\">"
        "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell office:value-type=\"string\"><text:p>после</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" "
        "office:value=\"5\"><text:p>5</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"4294967296\"><table:table-cell/>"
        "</table:table-row>";
    const QByteArray ods = test::MinimalOds(test::OdsContentXml(table(rows)));
    std::unique_ptr<Workbook> keep;
    auto cells = readTable(ods, QStringLiteral("t"), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    const SheetCells& s = *cells.value();
    EXPECT_EQ(s.cellCount(), 7);
    EXPECT_EQ(s.text(1000001, 3), QStringLiteral("после"));
    EXPECT_EQ(s.text(1000002, 1), QStringLiteral("5"));
    EXPECT_EQ(s.text(1000003, 3), QStringLiteral("5"));
    EXPECT_EQ(s.lastRow(), 1000003);

    auto windowed = readTable(ods, QStringLiteral("T"), keep, CellWindow{2, 6, 1000002});
    ASSERT_TRUE(windowed);
    EXPECT_EQ(windowed.value()->cellCount(), 3);
    EXPECT_EQ(windowed.value()->text(1000002, 2), QStringLiteral("5"));
    EXPECT_EQ(windowed.value()->text(1000002, 1), QString());
    EXPECT_EQ(windowed.value()->text(1000003, 2), QString());
}

// Tables large enough to be given room up front, the first taking all the room the part's
// size allows, the last none, a repeat carrying one past the threshold between two rows: every
// cell is read as written, in every table.
TEST(OdsReader, LargeTablesReadWholeWhateverRoomTheyGet) {
    const auto cell = [](const QByteArray& text) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + text +
               "</text:p></table:table-cell>";
    };
    QByteArray first, second;
    for (int r = 1; r <= 20'000; ++r) {
        const QByteArray n = QByteArray::number(r);
        first += "<table:table-row>" + cell("a" + n) + "</table:table-row>";
        second += "<table:table-row>" + cell("b" + n) + cell("c" + n) + "</table:table-row>";
        if (r == 16'000)
            first += "<table:table-row table:number-rows-repeated=\"1000\">" + cell("r") +
                     "</table:table-row>";
    }
    const QByteArray body = table(first, "first") +
                            table("<table:table-row>" + cell("x") + "</table:table-row>", "small") +
                            table(second, "second");
    std::unique_ptr<Workbook> keep;
    const QByteArray ods = test::MinimalOds(test::OdsContentXml(body));
    auto a = readTable(ods, QStringLiteral("first"), keep);
    ASSERT_TRUE(a) << a.error().description().toStdString();
    EXPECT_EQ(a.value()->cellCount(), 21'000);
    EXPECT_EQ(a.value()->text(1, 1), QStringLiteral("a1"));
    EXPECT_EQ(a.value()->text(16'000, 1), QStringLiteral("a16000"));
    EXPECT_EQ(a.value()->text(17'000, 1), QStringLiteral("r"));
    EXPECT_EQ(a.value()->text(17'001, 1), QStringLiteral("a16001"));
    EXPECT_EQ(a.value()->text(21'000, 1), QStringLiteral("a20000"));
    auto small = keep->sheet(QStringLiteral("small"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small.value()->cellCount(), 1);
    auto b = keep->sheet(QStringLiteral("second"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b.value()->cellCount(), 40'000);
    for (const int r : {1, 16'384, 16'385, 20'000}) {
        EXPECT_EQ(b.value()->text(r, 1), "b" + QString::number(r));
        EXPECT_EQ(b.value()->text(r, 2), "c" + QString::number(r));
    }
}

TEST(OdsReader, RepeatedContentPastTheCellLimitFails) {
    const QByteArray rows =
        "<table:table-row table:number-rows-repeated=\"1000000\">"
        "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"string\">"
        "<text:p>x</text:p></table:table-cell></table:table-row>";
    std::unique_ptr<Workbook> keep;
    auto cells =
        readTable(test::MinimalOds(test::OdsContentXml(table(rows))), QStringLiteral("T"), keep);
    ASSERT_FALSE(cells);
    EXPECT_EQ(cells.error().number, 1033);
    EXPECT_EQ(cells.error().file, u"t.ods");
    EXPECT_EQ(ReadFacts(cells.error()), ReadFacts{.sheet = "T"});
}

TEST(OdsReader, StoredTextCoveredCellsAndValues) {
    const QByteArray rows =
        "<table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"3\"/>b"
        "<text:tab/>c<text:line-break/>d<text:span>e</text:span><text:a>f</text:a></text:p>"
        "<text:p/><text:p>g<text:s/></text:p>"
        "<office:annotation><text:p>a note</text:p></office:annotation></table:table-cell>"
        "<table:table-cell table:number-columns-spanned=\"2\"><text:p>big</text:p>"
        "</table:table-cell><table:covered-table-cell><text:p>hidden</text:p>"
        "</table:covered-table-cell><table:table-cell><text:p>next</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row>"
        "<table:table-cell office:value-type=\"float\" office:value=\"42\"/>"
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
        "<table:table-cell office:value-type=\"string\" office:string-value=\"attr\"/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"7\"><text:p>seven</text:p>"
        "</table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"1\">"
        "<text:p/></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"oops\">"
        "<text:p>shown</text:p></table:table-cell>"
        "</table:table-row>";
    const QByteArray body = table(
                                "<table:table-row><table:table-cell><text:p>other</text:p>"
                                "</table:table-cell></table:table-row>",
                                "First") +
                            table(rows, "Second");
    std::unique_ptr<Workbook> keep;
    auto cells =
        readTable(test::MinimalOds(test::OdsContentXml(body)), QStringLiteral("second"), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    const Expected expected[] = {
        {1, 1, QStringLiteral("a   b\tc\ndef\n\ng ")},
        {1, 2, QStringLiteral("big")},
        {1, 3, QString()},
        {1, 4, QStringLiteral("next")},
        {2, 1, QStringLiteral("42")},
        {2, 2, QStringLiteral("TRUE")},
        {2, 3, QStringLiteral("attr")},
        {2, 4, QStringLiteral("7")},  // the value, not the text stored beside it
        {2, 5, QStringLiteral("1")},
        {2, 6, QStringLiteral("shown")},  // a value that does not read: the stored text stands
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << e.row << "," << e.column);
        EXPECT_EQ(cells.value()->text(e.row, e.column), e.text);
    }
}

TEST(OdsReader, ValuesWithoutTextGoThroughTheirNumberStyle) {
    const QByteArray styles =
        "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" "
        "number:min-integer-digits=\"1\"/></number:number-style>"
        "<number:percentage-style style:name=\"N10\"><number:number number:decimal-places=\"2\" "
        "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>"
        "<number:date-style style:name=\"N37\"><number:day number:style=\"long\"/>"
        "<number:text>.</number:text><number:month "
        "number:style=\"long\"/><number:text>.</number:text>"
        "<number:year number:style=\"long\"/></number:date-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" "
        "style:data-style-name=\"N10\"/>"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" "
        "style:data-style-name=\"N37\"/>";
    const QByteArray rows =
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-column table:default-cell-style-name=\"ce1\"/>"
        "<table:table-row>"
        "<table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" "
        "office:value=\"3.14159\"/>"
        "<table:table-cell table:style-name=\"ce2\" office:value-type=\"percentage\" "
        "office:value=\"0.125\"/>"
        "<table:table-cell table:style-name=\"ce3\" office:value-type=\"date\" "
        "office:date-value=\"2024-03-15\"/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"2\"/>"
        "</table:table-row>";
    std::unique_ptr<Workbook> keep;
    auto cells = readTable(test::MinimalOds(test::OdsContentXml(table(rows), styles)),
                           QStringLiteral("T"), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(cells.value()->text(1, 1), QStringLiteral("3.14"));
    EXPECT_EQ(cells.value()->text(1, 2), QStringLiteral("12.50%"));
    EXPECT_EQ(cells.value()->text(1, 3), QStringLiteral("15.03.2024"));
    EXPECT_EQ(cells.value()->text(1, 4), QStringLiteral("2.00"));
}

// What LibreOffice shows of cells other writers store barely: a fraction over a fixed
// denominator past 30, a formula whose result is an error (value 0, the error's text in the
// paragraph, marked or not), texts under a text style with literals around the text, whether
// the paragraph holds the bare text or, beside office:string-value, the text as shown.
QByteArray shownByLibreOfficeContent() {
    const QByteArray styles =
        "<number:number-style style:name=\"N1\"><number:fraction number:min-integer-digits=\"1\" "
        "number:min-numerator-digits=\"1\" number:denominator-value=\"100\"/>"
        "</number:number-style>"
        "<number:text-style style:name=\"N2\"><number:text>№ </number:text><number:text-content/>"
        "<number:text> (ред.)</number:text></number:text-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" "
        "style:data-style-name=\"N2\"/>";
    const QByteArray rows =
        "<table:table-row>"
        "<table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" "
        "office:value=\"-1.2\"/>"
        "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"float\" "
        "office:value=\"0\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p>"
        "</table:table-cell>"
        "<table:table-cell table:formula=\"of:=nosuch()\" office:value-type=\"float\" "
        "office:value=\"0\"><text:p>#NAME?</text:p></table:table-cell>"
        "<table:table-cell table:formula=\"of:=0\" office:value-type=\"float\" "
        "office:value=\"0\"><text:p>0</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce2\" office:value-type=\"string\">"
        "<text:p>12</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce2\" office:value-type=\"string\" "
        "office:string-value=\"7\"><text:p>№ 7 (ред.)</text:p></table:table-cell>"
        "</table:table-row>";
    return test::OdsContentXml(
        "<table:table table:name=\"T\" xmlns:calcext=\"urn:org:documentfoundation:names:"
        "experimental:calc:xmlns:calcext:1.0\">" +
            rows + "</table:table>",
        styles);
}

// Styles that write numbers in other numerals (number:transliteration-format) and dates in
// the Japanese calendar (number:calendar="gengou"), as LibreOffice stores them, over values
// without stored texts.
TEST(OdsReader, NumeralsAndErasOfDataStyles) {
    const QByteArray styles =
        "<number:number-style style:name=\"N1\" number:language=\"ja\" number:country=\"JP\" "
        "number:transliteration-format=\"一\" number:transliteration-language=\"ja\" "
        "number:transliteration-country=\"JP\" number:transliteration-style=\"long\">"
        "<number:number/></number:number-style>"
        "<number:number-style style:name=\"N2\" number:language=\"zh\" "
        "number:transliteration-format=\"一\" number:transliteration-language=\"zh\">"
        "<number:number/></number:number-style>"
        "<number:number-style style:name=\"N3\" number:language=\"fa\" "
        "number:transliteration-format=\"١\" number:transliteration-language=\"ar\">"
        "<number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\"/>"
        "</number:number-style>"
        "<number:date-style style:name=\"N4\" number:language=\"ja\" number:country=\"JP\">"
        "<number:era number:calendar=\"gengou\" number:style=\"long\"/>"
        "<number:year number:calendar=\"gengou\"/><number:text>年</number:text>"
        "<number:month number:calendar=\"gengou\"/><number:text>月</number:text>"
        "<number:day number:calendar=\"gengou\"/><number:text>日</number:text>"
        "</number:date-style>";
    QByteArray cellStyles;
    for (int i = 1; i <= 4; ++i)
        cellStyles += "<style:style style:name=\"ce" + QByteArray::number(i) +
                      "\" style:family=\"table-cell\" style:data-style-name=\"N" +
                      QByteArray::number(i) + "\"/>";
    const QByteArray rows =
        "<table:table-row>"
        "<table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" "
        "office:value=\"12345\"/>"
        "<table:table-cell table:style-name=\"ce2\" office:value-type=\"float\" "
        "office:value=\"10010\"/>"
        "<table:table-cell table:style-name=\"ce3\" office:value-type=\"float\" "
        "office:value=\"12.5\"/>"
        "<table:table-cell table:style-name=\"ce4\" office:value-type=\"date\" "
        "office:date-value=\"2024-03-15\"/>"
        "</table:table-row>";
    std::unique_ptr<Workbook> keep;
    auto cells = readTable(test::MinimalOds(test::OdsContentXml(table(rows), styles + cellStyles)),
                           QStringLiteral("T"), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(cells.value()->rowTexts(1),
              (std::vector<QString>{QString::fromUtf8("一万二千三百四十五"),
                                    QString::fromUtf8("一万〇一十"), QString::fromUtf8("١٢٫٥٠"),
                                    QString::fromUtf8("令和6年3月15日")}));
}

TEST(OdsReader, CellsOtherWritersStoreBarelyShowAsLibreOfficeShowsThem) {
    std::unique_ptr<Workbook> keep;
    auto cells =
        readTable(test::MinimalOds(shownByLibreOfficeContent()), QStringLiteral("T"), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(
        cells.value()->rowTexts(1),
        (std::vector<QString>{QStringLiteral("-1 20/100"), QStringLiteral("#DIV/0!"),
                              QStringLiteral("#NAME?"), QStringLiteral("0"),
                              QString::fromUtf8("№ 12 (ред.)"), QString::fromUtf8("№ 7 (ред.)")}));
}

// Where the cell's style comes from, and where the stored text has to stand in for it.
TEST(OdsReader, CellStylesInheritAndUntranslatableStylesKeepTheStoredText) {
    const QByteArray styles =
        "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" "
        "number:min-integer-digits=\"1\"/></number:number-style>"
        "<number:date-style style:name=\"Q\"><number:quarter/></number:date-style>"
        "<number:date-style style:name=\"DE\" number:language=\"de\" number:country=\"DE\">"
        "<number:day-of-week number:style=\"long\"/></number:date-style>"
        "<number:number-style style:name=\"EMB\"><number:number number:decimal-places=\"0\" "
        "number:min-integer-digits=\"6\"><number:embedded-text number:position=\"3\">-"
        "</number:embedded-text></number:number></number:number-style>"
        "<style:style style:name=\"base\" style:family=\"table-cell\" "
        "style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"child\" style:family=\"table-cell\" "
        "style:parent-style-name=\"base\"/>"
        "<style:style style:name=\"loop\" style:family=\"table-cell\" "
        "style:parent-style-name=\"loop\"/>"
        "<style:style style:name=\"q\" style:family=\"table-cell\" style:data-style-name=\"Q\"/>"
        "<style:style style:name=\"de\" style:family=\"table-cell\" "
        "style:data-style-name=\"DE\"/>"
        "<style:style style:name=\"emb\" style:family=\"table-cell\" "
        "style:data-style-name=\"EMB\"/>"
        "<style:style style:name=\"missing\" style:family=\"table-cell\" "
        "style:data-style-name=\"General\"/>";
    const QByteArray rows =
        "<table:table-row>"
        "<table:table-cell table:style-name=\"child\" office:value-type=\"float\" "
        "office:value=\"2\"><text:p>2,00</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"loop\" office:value-type=\"float\" "
        "office:value=\"2.5\"/>"
        "<table:table-cell table:style-name=\"q\" office:value-type=\"date\" "
        "office:date-value=\"2024-03-08\"><text:p>1st quarter</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"de\" office:value-type=\"date\" "
        "office:date-value=\"2024-03-08\"><text:p>Fr</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"emb\" office:value-type=\"float\" "
        "office:value=\"123456\"><text:p>123-456</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"missing\" office:value-type=\"float\" "
        "office:value=\"-3\"><text:p>\xe2\x88\x92"
        "3</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:default-cell-style-name=\"base\">"
        "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
        "<table:table-cell table:style-name=\"missing\" table:formula=\"of:=1&lt;2\" "
        "office:value-type=\"float\" office:value=\"1\"><text:p>ИСТИНА</text:p>"
        "</table:table-cell>"
        "<table:table-cell table:style-name=\"missing\" table:formula=\"of:=1&lt;2\" "
        "office:value-type=\"float\" office:value=\"0\"><text:p>false</text:p>"
        "</table:table-cell>"
        "<table:table-cell table:style-name=\"missing\" table:formula=\"of:=1+0\" "
        "office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"float\"><text:p>no value</text:p>"
        "</table:table-cell>"
        "</table:table-row>";
    std::unique_ptr<Workbook> keep;
    auto cells = readTable(test::MinimalOds(test::OdsContentXml(table(rows), styles)),
                           QStringLiteral("T"), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    const Expected expected[] = {
        {1, 1, QStringLiteral("2.00")},         // the data style of the parent style
        {1, 2, QStringLiteral("2.5")},          // a style that names itself its parent
        {1, 3, QStringLiteral("1st quarter")},  // no format code shows a quarter
        {1, 4, QStringLiteral("Freitag")},      // the names of the style's language
        {1, 5, QStringLiteral("123-456")},      // a literal among the digits
        {1, 6, QStringLiteral("-3")},           // a data style the file does not define
        {2, 1, QStringLiteral("1.00")},         // the row's default cell style
        {2, 2, QStringLiteral("TRUE")},         // a formula's truth value under the locale
        {2, 3, QStringLiteral("FALSE")},       {2, 4, QStringLiteral("1")},
        {2, 5, QStringLiteral("no value")},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << e.row << "," << e.column);
        EXPECT_EQ(cells.value()->text(e.row, e.column), e.text);
    }
}

// Gnumeric writes the null date 1904-1-1, and an empty date-value beside its stored text for a
// date past 9999; LibreOffice writes such a date with a five-digit year.
TEST(OdsReader, DatesBeyondTheFourDigitIsoFormRead) {
    const QByteArray styles =
        "<number:date-style style:name=\"N37\"><number:day number:style=\"long\"/>"
        "<number:text>.</number:text><number:month "
        "number:style=\"long\"/><number:text>.</number:text>"
        "<number:year number:style=\"long\"/></number:date-style>"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" "
        "style:data-style-name=\"N37\"/>";
    const QByteArray body =
        "<table:calculation-settings><table:null-date table:date-value=\"1904-1-1\" "
        "table:value-type=\"date\"/></table:calculation-settings>" +
        table(
            "<table:table-row>"
            "<table:table-cell table:style-name=\"ce3\" office:value-type=\"float\" "
            "office:value=\"1\"/>"
            "<table:table-cell table:style-name=\"ce3\" office:value-type=\"date\" "
            "office:date-value=\"10004-01-01\"/>"
            "<table:table-cell table:style-name=\"ce3\" office:value-type=\"date\" "
            "office:date-value=\"2024-3-5T10:00:00\"/>"
            "<table:table-cell office:value-type=\"date\" office:date-value=\"\">"
            "<text:p>###</text:p></table:table-cell>"
            "</table:table-row>");
    std::unique_ptr<Workbook> keep;
    auto cells =
        readTable(test::MinimalOds(test::OdsContentXml(body, styles)), QStringLiteral("T"), keep);
    ASSERT_TRUE(cells) << cells.error().description().toStdString();
    EXPECT_EQ(cells.value()->text(1, 1), QStringLiteral("02.01.1904"));
    EXPECT_EQ(cells.value()->text(1, 2), QStringLiteral("01.01.10004"));
    EXPECT_EQ(cells.value()->text(1, 3), QStringLiteral("05.03.2024"));
    EXPECT_EQ(cells.value()->text(1, 4), QStringLiteral("###"));
}

// Feeds a styles section to DataStyles as the reader does.
struct StylesFeed : xml::Handler {
    ods::DataStyles styles;
    void startElement(const xml::Name& n, const xml::Attributes& a) override {
        styles.startElement(n, a);
    }
    void endElement(const xml::Name& n) override { styles.endElement(n); }
    void characters(std::string_view t) override { styles.characters(t); }
};

TEST(OdsDataStyles, TranslateToFormatCodes) {
    struct Case {
        const char* name;
        QByteArray style;  // one data style named S
        QString code;
    };
    const Case cases[] = {
        {"general",
         "<number:number-style style:name=\"S\"><number:number "
         "number:min-integer-digits=\"1\"/></number:number-style>",
         QStringLiteral("General")},
        {"thousands",
         "<number:number-style style:name=\"S\"><number:number number:decimal-places=\"0\" "
         "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>",
         QStringLiteral("#,##0")},
        {"optional decimals",
         "<number:number-style style:name=\"S\"><number:number "
         "number:decimal-places=\"3\" number:min-decimal-places=\"1\" "
         "number:min-integer-digits=\"1\"/></number:number-style>",
         QStringLiteral("0.0##")},
        {"percentage",
         "<number:percentage-style style:name=\"S\"><number:number "
         "number:decimal-places=\"0\" number:min-integer-digits=\"1\"/>"
         "<number:text>%</number:text></number:percentage-style>",
         QStringLiteral("0%")},
        {"currency",
         "<number:currency-style style:name=\"S\"><number:number "
         "number:decimal-places=\"2\" number:min-integer-digits=\"1\"/>"
         "<number:text> </number:text><number:currency-symbol>руб.</number:currency-symbol>"
         "</number:currency-style>",
         QStringLiteral("0.00\" \"\"руб.\"")},
        {"scientific",
         "<number:number-style style:name=\"S\"><number:scientific-number "
         "number:decimal-places=\"2\" number:min-integer-digits=\"1\" "
         "number:min-exponent-digits=\"3\"/></number:number-style>",
         QStringLiteral("0.00E+000")},
        // LibreOffice writes min-integer-digits="0" for # ?/?? and leaves it out for ?/??.
        {"fraction with an integer part",
         "<number:number-style style:name=\"S\"><number:fraction "
         "number:min-integer-digits=\"0\" number:min-numerator-digits=\"1\" "
         "number:min-denominator-digits=\"2\"/></number:number-style>",
         QStringLiteral("# ?/??")},
        {"fraction without one",
         "<number:number-style style:name=\"S\"><number:fraction "
         "number:min-numerator-digits=\"1\" number:denominator-value=\"8\"/>"
         "</number:number-style>",
         QStringLiteral("?/8")},
        {"display factor",
         "<number:number-style style:name=\"S\"><number:number number:decimal-places=\"1\" "
         "number:min-integer-digits=\"1\" number:display-factor=\"1000000\"/>"
         "<number:text>млн</number:text></number:number-style>",
         QStringLiteral("0.0,,\"млн\"")},
        {"engineering",
         "<number:number-style style:name=\"S\"><number:scientific-number "
         "number:decimal-places=\"1\" number:min-integer-digits=\"1\" "
         "number:min-exponent-digits=\"1\" number:exponent-interval=\"3\"/>"
         "</number:number-style>",
         QStringLiteral("##0.0E+0")},
        {"blank-replaced decimals",
         "<number:number-style style:name=\"S\"><number:number number:decimal-places=\"2\" "
         "number:min-decimal-places=\"0\" number:min-integer-digits=\"0\" "
         "number:decimal-replacement=\" \"/></number:number-style>",
         QStringLiteral("#.??")},
        {"language of the names",
         "<number:date-style style:name=\"S\" number:language=\"ru\" number:country=\"RU\">"
         "<number:day/><number:text> </number:text><number:month number:style=\"long\" "
         "number:textual=\"true\"/></number:date-style>",
         QStringLiteral("d\" \"mmmm")},
        {"elapsed minutes",
         "<number:time-style style:name=\"S\" number:truncate-on-overflow=\"false\">"
         "<number:minutes number:style=\"long\"/><number:text>:</number:text>"
         "<number:seconds number:style=\"long\"/></number:time-style>",
         QStringLiteral("[mm]\":\"ss")},
        {"four sections, zero hidden",
         "<number:number-style style:name=\"SP0\"><number:number number:decimal-places=\"0\" "
         "number:min-integer-digits=\"1\"/></number:number-style>"
         "<number:number-style style:name=\"SP1\"><number:text>-</number:text><number:number "
         "number:decimal-places=\"0\" number:min-integer-digits=\"1\"/></number:number-style>"
         "<number:number-style style:name=\"SP2\"><number:text/></number:number-style>"
         "<number:text-style style:name=\"S\"><number:text-content/>"
         "<style:map style:condition=\"value()&gt;0\" style:apply-style-name=\"SP0\"/>"
         "<style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"SP1\"/>"
         "<style:map style:condition=\"value()=0\" style:apply-style-name=\"SP2\"/>"
         "</number:text-style>",
         QStringLiteral("0;\"-\"0;;@")},
        {"date and time",
         "<number:date-style style:name=\"S\"><number:year number:style=\"long\"/>"
         "<number:text>-</number:text><number:month number:textual=\"true\"/>"
         "<number:text> </number:text><number:hours/><number:text>:</number:text>"
         "<number:minutes number:style=\"long\"/><number:text> </number:text>"
         "<number:am-pm/></number:date-style>",
         QStringLiteral("yyyy\"-\"mmm\" \"h\":\"mm\" \"AM/PM")},
        {"elapsed hours",
         "<number:time-style style:name=\"S\" number:truncate-on-overflow=\"false\">"
         "<number:hours/><number:text>:</number:text><number:minutes "
         "number:style=\"long\"/><number:text>:</number:text><number:seconds "
         "number:style=\"long\" number:decimal-places=\"2\"/></number:time-style>",
         QStringLiteral("[h]\":\"mm\":\"ss.00")},
        {"quote in a literal",
         "<number:number-style style:name=\"S\"><number:number "
         "number:decimal-places=\"0\" number:min-integer-digits=\"1\"/>"
         "<number:text>\"x</number:text></number:number-style>",
         QStringLiteral("0\\\"\"x\"")},
        {"negative in red",
         "<number:number-style style:name=\"SP\"><number:number "
         "number:decimal-places=\"1\" number:min-integer-digits=\"1\"/>"
         "</number:number-style><number:number-style style:name=\"S\">"
         "<style:text-properties fo:color=\"#ff0000\"/><number:text>-</number:text>"
         "<number:number number:decimal-places=\"1\" number:min-integer-digits=\"1\"/>"
         "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"SP\"/>"
         "</number:number-style>",
         QStringLiteral("0.0;\"-\"0.0")},
        {"quarter does not translate",
         "<number:date-style style:name=\"S\"><number:quarter/>"
         "</number:date-style>",
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StylesFeed feed;
        xml::StreamParser parser(feed, QStringLiteral("t.ods"), QStringLiteral("styles.xml"));
        const QByteArray xml = test::OdsContentXml({}, c.style);
        ASSERT_TRUE(parser.feed(xml.constData(), std::size_t(xml.size()), true));
        EXPECT_EQ(feed.styles.formatCode("S"), c.code);
    }
}

TEST(OdsReader, HostileAndDamagedPartsGiveNumberedErrors) {
    const QByteArray doctype =
        "<?xml version=\"1.0\"?><!DOCTYPE office:document-content [<!ENTITY a \"aaaa\">]>" +
        test::OdsContentXml(table({})).mid(21);
    struct Case {
        const char* name;
        QByteArray ods;
        int number;
        ReadFacts facts;
    };
    const QString content = QStringLiteral("content.xml");
    const Case cases[] = {
        {"entity declaration",
         test::MinimalOds(doctype),
         1025,
         {.fault = ReadFault::XmlDoctype, .part = content}},
        {"manifest declares encryption",
         test::MinimalOds(test::OdsContentXml(table({})),
                          "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\"/>"),
         1012,
         {}},
        {"content truncated",
         test::MinimalOds(test::OdsContentXml(table({})).left(300)),
         1021,
         {.fault = ReadFault::XmlTruncated, .part = content, .line = 1, .column = 301}},
        {"no mimetype and a text document",
         test::ZipArchive({{QStringLiteral("content.xml"), test::OdsContentXml({})},
                           {QStringLiteral("META-INF/manifest.xml"),
                            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:"
                            "xmlns:manifest:1.0\"><manifest:file-entry manifest:full-path=\"/\" "
                            "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                            "</manifest:manifest>"}}),
         1010,
         {}},
        {"date that is none",
         test::MinimalOds(test::OdsContentXml(
             table("<table:table-row><table:table-cell office:value-type=\"date\" "
                   "office:date-value=\"2024-13-45\"/></table:table-row>"))),
         1021,
         {.fault = ReadFault::BadDateValue,
          .sheet = "T",
          .part = content,
          .line = 1,
          .detail = "2024-13-45"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Workbook> keep;
        auto cells = readTable(c.ods, QStringLiteral("T"), keep);
        ASSERT_FALSE(cells);
        EXPECT_EQ(cells.error().number, c.number) << cells.error().description().toStdString();
        EXPECT_EQ(ReadFacts(cells.error()), c.facts) << cells.error().description().toStdString();
    }
}

}  // namespace
}  // namespace velista
