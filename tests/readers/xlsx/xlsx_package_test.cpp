// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "opening/open_workbook.h"
#include "readers/xlsx/package.h"
#include "tests/support/raw_zip.h"
#include "tests/workbook/test_parts.h"

namespace velista {
namespace {

std::unique_ptr<Workbook> openFixture(const char* name) {
    const QString path = QStringLiteral(VELISTA_FIXTURES "/xlsx/") + QString::fromLatin1(name);
    auto opened = OpenWorkbook(path);
    EXPECT_TRUE(opened) << name << ": " << opened.error().description().toStdString();
    return opened ? std::move(opened).value() : nullptr;
}

struct Expected {
    int row;
    int column;
    QString text;
};

TEST(XlsxPackage, PartsAreFoundThroughRelationshipsWhereverTheyLie) {
    // Each holds sheet "Банки" with shared strings and a number under 0.0, so a part not
    // found shows as a missing text or as 18 for 18.0.
    const char* const packages[] = {
        "root_level_parts.xlsx",      "main_part_elsewhere.xlsx", "part_names_in_other_case.xlsx",
        "percent_encoded_names.xlsx", "backslash_names.xlsx",
    };
    const Expected cells[] = {
        {1, 1, QStringLiteral("банк")},
        {1, 2, QStringLiteral("возраст")},
        {2, 1, QStringLiteral("Пример")},
        {2, 2, QStringLiteral("18.0")},
    };
    for (const char* name : packages) {
        SCOPED_TRACE(name);
        auto workbook = openFixture(name);
        ASSERT_TRUE(workbook);
        // main_part_elsewhere's stale xl/workbook.xml names "старый": never read.
        EXPECT_EQ(workbook->sheetNames(), QStringList{QStringLiteral("Банки")});
        auto sheet = workbook->sheet(QStringLiteral("Банки"));
        ASSERT_TRUE(sheet) << sheet.error().description().toStdString();
        for (const Expected& e : cells) EXPECT_EQ(sheet.value()->text(e.row, e.column), e.text);
    }
}

TEST(XlsxPackage, CellsSomeWritersStoreAreRead) {
    struct Case {
        const char* fixture;
        std::vector<Expected> cells;
    };
    const Case cases[] = {
        {"empty_shared_string_value.xlsx",
         {{1, 1, QStringLiteral("до")},
          {1, 2, QString()},
          {1, 3, QString()},
          {1, 4, QStringLiteral("после")}}},
        {"inline_string_with_value.xlsx",
         {{1, 1, QStringLiteral("текст")},
          {1, 2, QStringLiteral("набор")},
          {1, 3, QStringLiteral("9")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto workbook = openFixture(c.fixture);
        ASSERT_TRUE(workbook);
        auto sheet = workbook->sheet(QStringLiteral("Банки"));
        ASSERT_TRUE(sheet) << sheet.error().description().toStdString();
        for (const Expected& e : c.cells) {
            SCOPED_TRACE(e.column);
            EXPECT_EQ(sheet.value()->text(e.row, e.column), e.text);
        }
    }
}

QByteArray packageRels(const QByteArray& type, const QByteArray& target,
                       const QByteArray& extra = {}) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "relationships\"><Relationship Id=\"rId1\" Type=\"" +
           type + "\" Target=\"" + target + "\"" + extra + "/></Relationships>";
}

const QByteArray kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const QByteArray kContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";

TEST(XlsxPackage, WhatTheMainPartHoldsTellsTheFormat) {
    const QByteArray workbook = QByteArray("<workbook xmlns=\"") + test::kMainNs + "\"/>";
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> entries;
        int number;
        ReadFacts facts;  // what the error names besides its kind
    };
    const Case cases[] = {
        {"a sheet as the main part",
         {{QStringLiteral("_rels/.rels"), test::PackageRels()},
          {QStringLiteral("xl/workbook.xml"), test::WorksheetXml({})}},
         1010,
         {}},
        {"a workbook element of another namespace",
         {{QStringLiteral("_rels/.rels"), test::PackageRels()},
          {QStringLiteral("xl/workbook.xml"), "<workbook xmlns=\"urn:other\"/>"}},
         1010,
         {}},
        {"no officeDocument relationship",
         {{QStringLiteral("_rels/.rels"),
           packageRels("http://schemas.openxmlformats.org/package/2006/relationships/"
                       "metadata/core-properties",
                       "xl/workbook.xml")},
          {QStringLiteral("xl/workbook.xml"), workbook}},
         1010,
         {}},
        {"an external officeDocument",
         {{QStringLiteral("_rels/.rels"),
           packageRels(kOfficeDocument, "file:///tmp/book.xml", " TargetMode=\"External\"")},
          {QStringLiteral("xl/workbook.xml"), workbook}},
         1010,
         {}},
        {"an officeDocument that climbs out of the package",
         {{QStringLiteral("_rels/.rels"), packageRels(kOfficeDocument, "../xl/workbook.xml")},
          {QStringLiteral("xl/workbook.xml"), workbook}},
         1010,
         {}},
        {"a package that lost its relationships",
         {{QStringLiteral("[Content_Types].xml"), kContentTypes},
          {QStringLiteral("xl/workbook.xml"), workbook}},
         1023,
         {.part = "_rels/.rels"}},
        {"an officeDocument that is not there",
         {{QStringLiteral("_rels/.rels"), test::PackageRels("/book/gone.xml")}},
         1023,
         {.part = "book/gone.xml"}},
        {"a main part that is no XML",
         {{QStringLiteral("_rels/.rels"), test::PackageRels()},
          {QStringLiteral("xl/workbook.xml"), "\x83\x01\x00"}},
         1021,
         {.fault = ReadFault::XmlSyntax, .part = "xl/workbook.xml", .line = 1, .column = 1}},
        {"a binary workbook",
         {{QStringLiteral("_rels/.rels"), test::PackageRels("xl/workbook.bin")},
          {QStringLiteral("xl/workbook.bin"), QByteArray("\x83\x01\x00\x80\x01", 5)}},
         1013,
         {.fault = ReadFault::BinaryWorkbook}},
        {"damaged package relationships",
         {{QStringLiteral("_rels/.rels"), "<Relationships"},
          {QStringLiteral("xl/workbook.xml"), workbook}},
         1021,
         {.fault = ReadFault::XmlTruncated, .part = "_rels/.rels", .line = 1, .column = 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = OpenWorkbookBytes(test::ZipArchive(c.entries), QStringLiteral("t.xlsx"));
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().number, c.number) << opened.error().description().toStdString();
        EXPECT_EQ(ReadFacts(opened.error()), c.facts) << opened.error().description().toStdString();
    }

    const QString word = QStringLiteral(VELISTA_FIXTURES "/xlsx/word_document.xlsx");
    auto document = OpenWorkbook(word);
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().number, 1010);
}

TEST(XlsxPackage, TargetsResolveAgainstTheirSourcePart) {
    struct Case {
        const char* source;
        const char* target;
        std::optional<std::string> part;
    };
    const Case cases[] = {
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"", "/xl/workbook.xml", "xl/workbook.xml"},
        {"", "./workbook.xml", "workbook.xml"},
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "../sheets//a.xml", "sheets/a.xml"},
        {"xl/workbook.xml", "worksheets\\sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "sheet1.xml#fragment", "xl/sheet1.xml"},
        {"workbook.xml", "sheet1.xml", "sheet1.xml"},
        {"workbook.xml", "../sheet1.xml", std::nullopt},
        {"xl/workbook.xml", "../../sheet1.xml", std::nullopt},
        {"xl/workbook.xml", "", std::nullopt},
        {"xl/workbook.xml", "..", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " → " << c.target);
        EXPECT_EQ(xlsx::ResolveTarget(c.source, c.target), c.part);
    }
    EXPECT_EQ(xlsx::RelationshipsPartOf(""), "_rels/.rels");
    EXPECT_EQ(xlsx::RelationshipsPartOf("workbook.xml"), "_rels/workbook.xml.rels");
    EXPECT_EQ(xlsx::RelationshipsPartOf("Book/Main.xml"), "Book/_rels/Main.xml.rels");
}

}  // namespace
}  // namespace velista
