// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "tests/support/cli_run.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

// `load --json` writes its line itself; it must be the line QJsonDocument writes for the
// same object, escapes and key order included.
QByteArray loadJson(const QString& path) {
    const test::CliRun run = test::RunCli({QStringLiteral("load"), path, QStringLiteral("--json")});
    EXPECT_NE(run.exitCode, -1) << "the run did not end";
    return run.out;
}

QByteArray asQtWritesIt(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.toJson(QJsonDocument::Compact) + '\n';
}

// Runs of `plain` of every length up to 17, each followed by `other`.
QString blocksWithOneOther(QChar plain, const QString& other) {
    QString text;
    for (int run = 0; run <= 17; ++run) text += QString(run, plain) + other;
    return text + QString(9, plain);
}

TEST(LoadJson, SameBytesAsQJsonDocument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::WorkbookBuilder builder;
    // _xHHHH_ is how .xlsx stores characters XML cannot hold: controls, lone surrogates.
    builder.sheet(QStringLiteral("regions"))
        .set(1, 2, QString::fromUtf8("Москва \"центр\" \\ 😀"))
        .set(2, 2, QStringLiteral("a_x0001_b_x001F_c_x007F_d\te\nf"))
        .set(3, 2, QStringLiteral("high_xD83D_ low_xDE00_ end_xD800_"))
        // Long texts are written in pieces: a pair across a piece's end, escapes across the
        // output buffer's.
        .set(4, 2, QString(4095, u'a') + QString::fromUtf8("😀") + QString(5000, u'b'))
        .set(5, 2, QString::fromUtf8("Ж\"\\_x0001_").repeated(6000))
        // Eight units at a time while all are ASCII or all two-byte UTF-8: a unit that
        // needs more, at each place of a block, and the ends of both ranges.
        .set(6, 2, blocksWithOneOther(u'a', QStringLiteral("\"")))
        .set(7, 2, blocksWithOneOther(u'Ж', QStringLiteral("\\")))
        .set(8, 2, blocksWithOneOther(u'Ж', QString::fromUtf8("ࠀ")))
        .set(9, 2, blocksWithOneOther(u'b', QString::fromUtf8("\u0080")))
        .set(10, 2, blocksWithOneOther(QChar(0x7FF), QStringLiteral("_x001F_")))
        .set(11, 2, blocksWithOneOther(QChar(0x7E), QString::fromUtf8("😀")));
    auto& banks = builder.sheet(QStringLiteral("banks"));
    banks.set(2, 2, QString::fromUtf8("Банк «Ё» 😀")).set(2, 3, QStringLiteral("18"));
    banks.set(2, 4, QStringLiteral("x_x0008__x000C__x000D_")).set(2, 5, QStringLiteral("1, 9,"));
    banks.set(2, 6, QStringLiteral("+"));
    banks.set(3, 2, QStringLiteral("B")).set(3, 5, QStringLiteral("2"));
    const QString loaded = dir.filePath(QStringLiteral("loaded.xlsx"));
    ASSERT_TRUE(builder.save(loaded));
    const QByteArray line = loadJson(loaded);
    EXPECT_EQ(line.toStdString(), asQtWritesIt(line).toStdString());
    EXPECT_TRUE(line.contains("\\u0001")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"problems\":[{")) << line.toStdString();
    // The texts themselves, not only bytes QJsonDocument writes alike.
    const QJsonArray regions = QJsonDocument::fromJson(line)[QStringLiteral("regions")].toArray();
    const QString blocks[] = {
        blocksWithOneOther(u'a', QStringLiteral("\"")),
        blocksWithOneOther(u'Ж', QStringLiteral("\\")),
        blocksWithOneOther(u'Ж', QString::fromUtf8("ࠀ")),
        blocksWithOneOther(u'b', QString::fromUtf8("\u0080")),
        blocksWithOneOther(QChar(0x7FF), QString(QChar(0x1F))),
        blocksWithOneOther(QChar(0x7E), QString::fromUtf8("😀")),
    };
    ASSERT_EQ(regions.size(), 11);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(regions[5 + k].toString(), blocks[k]) << k;

    test::WorkbookBuilder noBanks;
    noBanks.sheet(QStringLiteral("regions")).set(1, 2, QStringLiteral("A\"B"));
    const QString failed = dir.filePath(QStringLiteral("failed.xlsx"));
    ASSERT_TRUE(noBanks.save(failed));
    const QByteArray failure = loadJson(failed);
    EXPECT_EQ(failure.toStdString(), asQtWritesIt(failure).toStdString());
    EXPECT_TRUE(failure.contains("\"ok\":false")) << failure.toStdString();
}

}  // namespace
}  // namespace velista
