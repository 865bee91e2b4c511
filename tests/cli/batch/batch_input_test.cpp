// SPDX-License-Identifier: MIT
#include "cli/batch_input.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include "cli/region_names.h"
#include "tests/support/qt_printers.h"

namespace velista::cli {
namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

TEST(BatchInput, SeparatorIsToldFromTheFirstLine) {
    const struct {
        const char* text;
        char16_t separator;
    } cases[] = {
        {"30\t1\t+\n", u'\t'},
        {"30;1;+\n", u';'},
        {"30,1,+\n", u','},
        {"30;\"Москва, центр\";+\n", u';'},
        {"30\t1;2,3\n", u'\t'},          // TAB before ";" before ","
        {"30,\"a;b\"\n40;1;+\n", u','},  // quoted ";" does not count, nor later lines
        {"30\n40;1\n", u','},            // one field: "," as in CSV
        {"30,\"a\n;b\";1\n", u','},      // a quote open at the line's end closes nothing
        {"", u','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DetectSeparator(utf8(c.text)), QChar(c.separator));
    }
}

struct Row {
    int line;
    QStringList fields;
    bool badQuoting = false;
};

std::vector<Row> records(const QString& text) {
    BatchRecords reader(text, DetectSeparator(text));
    std::vector<Row> rows;
    BatchRecord record;
    while (reader.next(record)) rows.push_back({record.line, record.fields, record.badQuoting});
    return rows;
}

void expectRows(const QString& text, const std::vector<Row>& expected) {
    const std::vector<Row> rows = records(text);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].line, expected[k].line);
        EXPECT_EQ(rows[k].badQuoting, expected[k].badQuoting);
        if (!expected[k].badQuoting) {
            EXPECT_EQ(rows[k].fields, expected[k].fields);
        }
    }
}

TEST(BatchInput, RecordsAsCsvHasThem) {
    expectRows(utf8("age;region;ndfl\r\n"
                    "30;\"Москва\";+\r\n"
                    "32;\"say \"\"hi\"\"\";\n"
                    "\n"
                    ";;\n"  // blank fields alone: no client
                    "33;\"ab\"cd;-\r"
                    "34;1;;Заметка;\"a;b\"\n"  // fields past the third: not kept
                    ";;;заметка\n"             // a note alone still makes a line to answer
                    "35;1;+"),
               {{1, {"age", "region", "ndfl"}},
                {2, {"30", utf8("Москва"), "+"}},
                {3, {"32", "say \"hi\"", ""}},
                {6, {"33", "abcd", "-"}},
                {7, {"34", "1", ""}},
                {8, {"", "", ""}},
                {9, {"35", "1", "+"}}});
}

// A quote that does not close on its line refuses that line alone: the next line is the next
// client, whether the quote is closed on a later line or never.
TEST(BatchInput, QuoteLeftOpenEndsAtItsLine) {
    const struct {
        const char* name;
        const char* text;
        std::vector<Row> rows;
    } cases[] = {
        {"never closed",
         "35;\"Москва;да\n25;3;+\n40;1;\n41;2;-\n",
         {{1, {}, true}, {2, {"25", "3", "+"}}, {3, {"40", "1", ""}}, {4, {"41", "2", "-"}}}},
        {"closed three lines on",
         "30;1;\n31;2;\n32;\"Тула;\n33;1;\n34;1;\n35;1\";+\n36;1;\n",
         {{1, {"30", "1", ""}},
          {2, {"31", "2", ""}},
          {3, {}, true},
          {4, {"33", "1", ""}},
          {5, {"34", "1", ""}},
          {6, {"35", "1\"", "+"}},
          {7, {"36", "1", ""}}}},
        {"a line break inside quotes",
         "31;\"Санкт-\r\nПетербург\";да\r\n",
         {{1, {}, true}, {2, {utf8("Петербург\""), utf8("да")}}}},
        {"a lone quote", "\"\n30,1\n", {{1, {}, true}, {2, {"30", "1"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRows(utf8(c.text), c.rows);
    }
}

// What a record keeps is bounded whatever the line: three fields, each to its first
// kMaxBatchFieldChars characters, the cut ones marked.
TEST(BatchInput, RecordKeepsThreeBoundedFields) {
    const QString longField(kMaxBatchFieldChars + 1, u'я');
    const QString exact(kMaxBatchFieldChars, u'я');
    const struct {
        const char* name;
        QString text;
        QStringList fields;
        unsigned cut;
    } cases[] = {
        {"many fields", "35;1;+" + QString(";x").repeated(100000), {"35", "1", "+"}, 0},
        {"a long region", "35;" + longField + ";+", {"35", exact, "+"}, 0b010},
        {"a long quoted flag", "35;1;\"" + longField + "\"", {"35", "1", exact}, 0b100},
        {"a long note", "35;1;+;" + longField, {"35", "1", "+"}, 0},
        {"just fits", exact + ";1", {exact, "1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BatchRecords reader(c.text, u';');
        BatchRecord record;
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.fields, c.fields);
        EXPECT_EQ(record.cutFields, c.cut);
    }
}

TEST(BatchInput, TabSeparatedKeepsCommasAndSemicolons) {
    const std::vector<Row> rows = records(utf8("30\tМосква, центр; север\t+\n"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fields, (QStringList{"30", utf8("Москва, центр; север"), "+"}));
}

TEST(BatchInput, Fields) {
    // A header is a first line whose age field is not a number.
    for (const char* number : {"30", " 30 ", "-1", "+2", "30.5", "30,5", "0"})
        EXPECT_TRUE(IsNumberField(utf8(number))) << number;
    for (const char* word : {"", " ", "age", "Возраст", "30 лет", "3e1", "30.", ".5", "1 000"})
        EXPECT_FALSE(IsNumberField(utf8(word))) << word;

    // Blanks around and one sign before: taken, as check takes them.
    EXPECT_EQ(ParseAge(u"1"), 1);
    EXPECT_EQ(ParseAge(u" 150 "), 150);
    EXPECT_EQ(ParseAge(u"030"), 30);
    EXPECT_EQ(ParseAge(u"+5"), 5);
    EXPECT_EQ(ParseAge(u"\t+5 "), 5);
    EXPECT_EQ(AgeNumber(u"-5"), -5);
    EXPECT_EQ(AgeNumber(u"99999999999999999999"), INT_MAX);
    for (const char16_t* bad : {u"0", u"151", u"-5", u"30.0", u"30,5", u"", u"тридцать", u"+",
                                u"++5", u"+ 5", u"3 0", u"99999999999999999999", u"٣٠"})
        EXPECT_EQ(ParseAge(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();

    for (const char* yes : {"+", "1", "да", "ДА", "Да", "yes", "YES", "true", " True "})
        EXPECT_EQ(ParseNdflFlag(utf8(yes)), true) << yes;
    for (const char* no : {"", " ", "-", "0", "нет", "НЕТ", "no", "No", "false", "FALSE"})
        EXPECT_EQ(ParseNdflFlag(utf8(no)), false) << no;
    for (const char* bad : {"++", "y", "n", "2", "+ +", "д", "истина"})
        EXPECT_EQ(ParseNdflFlag(utf8(bad)), std::nullopt) << bad;
}

TEST(BatchInput, EncodingIsToldOnceForTheWholeInput) {
    const QString text = utf8("возраст;регион\n30;Орёл\n31;Москва\n");
    QStringEncoder cp1251("windows-1251");
    ASSERT_TRUE(cp1251.isValid());
    const QByteArray ansi = cp1251.encode(text);
    const QByteArray utf = text.toUtf8();
    QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    const QString cut = utf8("возраст;регион\n30;Орёл\n31;Москв") + kUnreadable;
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8", utf, text},
        {"UTF-8 after its mark", "\xEF\xBB\xBF" + utf, text},
        {"Windows-1251", ansi, text},
        {"Windows-1251 after a UTF-8 mark", "\xEF\xBB\xBF" + ansi, text},
        {"UTF-16LE after its mark", le.encode(text), text},
        {"UTF-16BE after its mark", be.encode(text), text},
        // A piece of a larger file, cut in the middle of its last letter.
        {"UTF-8 cut at the end", utf.first(utf.size() - 2), cut},
        // One byte that is not UTF-8 spoils its field only.
        {"UTF-8 with a stray byte",
         utf8("возраст;регион\n30;").toUtf8() + "\xC0" + utf8("рёл\n31;Москва\n").toUtf8(),
         utf8("возраст;регион\n30;") + kUnreadable + utf8("рёл\n31;Москва\n")},
        {"ASCII", "30;1;+\n", "30;1;+\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeBatchText(c.bytes), c.text);
    }
}

TEST(BatchInput, NulBytesAtTheStartAreNotText) {
    QByteArray late(kTextCheckBytes, 'a');
    late += '\0';
    const struct {
        const char* name;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"CSV", "30;1;+\n", true},
        {"a NUL", QByteArray("30;1\0;+\n", 9), false},
        {"a zip archive", QByteArray("PK\x03\x04\x14\0\0\0", 8), false},
        {"UTF-16LE with its mark",
         QByteArray("\xFF\xFE"
                    "3\0"
                    "0\0",
                    6),
         true},
        {"UTF-16LE without a mark",
         QByteArray("3\0"
                    "0\0",
                    4),
         false},
        {"a NUL past the start", late, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksLikeText(c.bytes), c.text);
    }
}

IndexTable<QString> regions(const std::vector<const char*>& names) {
    IndexTable<QString> table;
    table.resize(int(names.size()));
    for (std::size_t r = 0; r < names.size(); ++r)
        *table.writableElementAt(int(r) + 1) = utf8(names[r]);
    return table;
}

TEST(RegionNames, MatchNumbersAndNames) {
    using K = RegionLookup::Kind;
    const IndexTable<QString> table =
        regions({"Москва", " Тула ", "Орёл", "Московская область", "Тверь", "тверь", "77"});
    const RegionNames names(table);
    const struct {
        const char* field;
        K kind;
        int number;
        std::vector<int> candidates;
    } cases[] = {
        {"1", K::Found, 1, {}},
        {" 007 ", K::Found, 7, {}},
        {"0", K::NoSuchNumber, 0, {}},
        {"8", K::NoSuchNumber, 8, {}},
        {"99999999999999", K::NoSuchNumber, INT_MAX, {}},
        {"-1", K::Unknown, 0, {}},  // not digits alone: a name, and none has it
        {"москва", K::Found, 1, {}},
        {"  МОСКВА\t", K::Found, 1, {}},
        {"тула", K::Found, 2, {}},  // blanks around the workbook's name are ignored too
        {"ОРЁЛ", K::Found, 3, {}},
        {"Орел", K::Unknown, 0, {}},  // е is not ё
        {"Тверь", K::Ambiguous, 0, {5, 6}},
        {"моск", K::Unknown, 0, {1, 4}},  // the names that hold it
        {"Казань", K::Unknown, 0, {}},
        {"Орё\xCC\x88л", K::Unknown, 0, {}},   // е and a combining diaeresis…
        {"Оре\xCC\x88л", K::Found, 3, {}},     // …is ё
        {"тве\xCC\x81рь", K::Unknown, 0, {}},  // an accent is a letter of its own
        {"ТВЕРЬ", K::Ambiguous, 0, {5, 6}},
        {"орЕ\xCC\x88", K::Unknown, 0, {3}},  // a part, decomposed
        {"", K::Empty, 0, {}},
        {"  ", K::Empty, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const RegionLookup lookup = names.find(utf8(c.field));
        EXPECT_EQ(lookup.kind, c.kind);
        if (c.kind == K::Found || c.kind == K::NoSuchNumber) {
            EXPECT_EQ(lookup.number, c.number);
        }
        EXPECT_EQ(lookup.candidates, c.candidates);
    }
}

TEST(RegionNames, UnknownNameListsAFewCandidates) {
    std::vector<std::string> owned;
    for (int r = 1; r <= 30; ++r) owned.push_back("Район " + std::to_string(r));
    std::vector<const char*> list;
    for (const std::string& name : owned) list.push_back(name.c_str());
    const IndexTable<QString> table = regions(list);
    const RegionLookup lookup = RegionNames(table).find(utf8("район"));
    EXPECT_EQ(lookup.kind, RegionLookup::Kind::Unknown);
    EXPECT_EQ(lookup.candidates.size(), RegionNames::kMaxCandidates);
    EXPECT_EQ(lookup.candidates.front(), 1);
}

}  // namespace
}  // namespace velista::cli
