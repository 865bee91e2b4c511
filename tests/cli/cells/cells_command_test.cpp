// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/support/cli_run.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/workbook/test_parts.h"

namespace velista {
namespace {

using test::CliRun;

CliRun cells(const QStringList& args) {
    return test::RunCli(QStringList{QStringLiteral("cells")} + args);
}

QString save(const QTemporaryDir& dir, const QByteArray& bytes) {
    return test::SaveFile(dir.path(), QStringLiteral("книга.xlsx"), bytes);
}

TEST(CellsCommand, PrintsEveryRowWithEscapes) {
    test::XlsxParts parts;
    parts.sharedStrings =
        "<si><t>a\\b</t></si>"
        "<si><t xml:space=\"preserve\">tab\there</t></si>"
        "<si><t>lf\ncr_x000D_</t></si>"
        "<si><t>bell_x0007_ esc_x001B_ del_x007F_ c1_x0085_ nul_x0000_</t></si>"
        "<si><t>lone_xD800_ pair😀</t></si>"
        "<si><t xml:space=\"preserve\"> Москва </t></si>";
    parts.sheet = test::WorksheetXml(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c><c r=\"E3\" s=\"0\"/></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"5\"><c r=\"C5\" t=\"s\"><v>4</v></c><c r=\"D5\" t=\"s\"><v>5</v></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t></t></is></c></row>");
    QTemporaryDir dir;
    const CliRun run = cells({save(dir, test::MinimalXlsx(parts)), QStringLiteral("лист1")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    EXPECT_EQ(run.out, QByteArray("a\\\\b\ttab\\there\n"
                                  "\n"
                                  "\tlf\\ncr\\r\n"
                                  "bell\\x07 esc\\x1B del\\x7F c1\\x85 nul\\x00\n"
                                  "\t\tlone\xEF\xBF\xBD pair\xF0\x9F\x98\x80\t Москва \n"));
}

TEST(CellsCommand, EmptySheetPrintsNothing) {
    QTemporaryDir dir;
    const CliRun run = cells({save(dir, test::MinimalXlsx(QByteArray())), QStringLiteral("Лист1")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray());
}

TEST(CellsCommand, FailurePrintsNumberAndDescription) {
    QTemporaryDir dir;
    const QString path = save(dir, test::MinimalXlsx(QByteArray()));
    const CliRun missingSheet = cells({path, QStringLiteral("banks")});
    EXPECT_EQ(missingSheet.exitCode, 1);
    EXPECT_EQ(missingSheet.out, QByteArray());
    EXPECT_EQ(QString::fromUtf8(missingSheet.err),
              QStringLiteral("error 1024: в книге «%1» нет листа «banks»\n").arg(path));

    const QString absent = dir.filePath(QStringLiteral("нет.xlsx"));
    const CliRun missingFile = cells({absent, QStringLiteral("banks")});
    EXPECT_EQ(missingFile.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(missingFile.err),
              QStringLiteral("error 1001: файл «%1» не найден\n").arg(absent));
}

TEST(CellsCommand, BadUsageExitsTwo) {
    const QStringList usages[] = {{},
                                  {QStringLiteral("only-file")},
                                  {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
    for (const QStringList& args : usages) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun run = cells(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_FALSE(run.err.isEmpty());
    }
}

}  // namespace
}  // namespace velista
