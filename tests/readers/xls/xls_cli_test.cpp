// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/support/cli_run.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/biff_builder.h"
#include "tests/support/cfb_builder.h"

namespace velista {
namespace {

using test::CliRun;

CliRun cells(const QString& file, const QString& sheet) {
    return test::RunCli({QStringLiteral("cells"), file, sheet});
}

QString save(const QTemporaryDir& dir, const QByteArray& bytes) {
    return test::SaveFile(dir.path(), QStringLiteral("книга.xls"), bytes);
}

TEST(XlsCells, PrintsASheetOfARealWorkbook) {
    const CliRun run = cells(QStringLiteral(VELISTA_FIXTURES "/xls/xlwt_biff8_cells.xls"),
                             QStringLiteral("лист1"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    EXPECT_EQ(run.out,
              "integer\t42\n"
              "decimal\t3.5\n"
              "0.0\t1234.5\n"
              "0.00\t2.35\n"
              "#,##0\t1,234,567\n"
              "0.0%\t12.5%\n"
              "cyrillic\t  Банк «Северный»  \n"
              "plus\t+\n"
              "plus after blank\t +\n"
              "two pluses\t++\n"
              "true\tTRUE\n"
              "false\tFALSE\n"
              "age 0.0\t18.0\n"
              "large integer\t123456789\n"
              "negative\t-2.5\n"
              "text format\t07\n"
              "blank formatted\t\t\t\tafter blanks\n");
}

TEST(XlsCells, EscapesControlCharactersOfBiffTexts) {
    using namespace velista::test;
    const QByteArray label =
        BiffRecord(0x0204, U16(1) + U16(0) + U16(0) + XlString(QStringLiteral("a\tb\nc\x01")));
    QTemporaryDir dir;
    const CliRun run =
        cells(save(dir, XlsFile(BiffStream(8, {}, {{"S", label}}))), QStringLiteral("S"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "\na\\tb\\nc\\x01\n");
}

TEST(XlsCells, DamagedFileGivesNumberAndDescription) {
    test::CfbBuilder builder;
    builder.addStream(QStringLiteral("Workbook"), QByteArray(5000, '\0'));
    QByteArray file = builder.build();
    const std::uint32_t start = builder.streamStart(QStringLiteral("Workbook"));
    test::CfbBuilder::setU32(file, builder.fatEntryOffset(start + 1), start);
    QTemporaryDir dir;
    const QString path = save(dir, file);
    const CliRun run = cells(path, QStringLiteral("banks"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QByteArray());
    EXPECT_EQ(QString::fromUtf8(run.err),
              QStringLiteral("error 1020: файл «%1» повреждён: составной файл: поток «Workbook»: "
                             "цикл в цепочке секторов\n")
                  .arg(path));
}

}  // namespace
}  // namespace velista
