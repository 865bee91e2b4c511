// SPDX-License-Identifier: MIT
#include "catalogue/catalogue_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/qt_printers.h"

namespace velista {
namespace {

QString textOf(qsizetype size, char16_t first) {
    QString text(size, QChar(first));
    if (size > 1) text[size - 1] = u'#';
    return text;
}

// Texts of sizes around the block's limits, written in turn, each read back intact after
// those after it: a text that does not fit the rest of a block starts another, a long one
// takes a block of its own, and nothing written later overwrites an earlier one.
TEST(CatalogueText, WriterKeepsEveryTextWhole) {
    constexpr qsizetype kBlock = CatalogueTextWriter::kBlockChars;
    const std::vector<qsizetype> sizes = {
        0,          1,          kBlock / 2, kBlock / 2 - 1, 2,     kBlock / 2 + 1,
        kBlock / 3, kBlock / 3, kBlock / 3, kBlock - 1,     32767, 5,
        0};
    CatalogueTextWriter writer;
    std::vector<CatalogueText> written;
    std::vector<QString> expected;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        expected.push_back(textOf(sizes[i], char16_t(u'a' + i)));
        written.push_back(writer.add(expected.back()));
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(written[i], expected[i]);
        EXPECT_EQ(written[i].size(), sizes[i]);
    }
}

// A text keeps its block alive after the writer and every other text of it are gone.
TEST(CatalogueText, CopyOutlivesItsWriterAndNeighbours) {
    CatalogueText kept;
    {
        CatalogueTextWriter writer;
        CatalogueText before = writer.add(u"до");
        kept = writer.add(u"Банк «Север»");
        CatalogueText after = writer.add(u"после");
    }
    EXPECT_EQ(kept, QStringLiteral("Банк «Север»"));
    EXPECT_EQ(kept.toString(), QStringLiteral("Банк «Север»"));

    const CatalogueText own(QStringLiteral("18"));
    CatalogueText copy = own;
    EXPECT_EQ(copy, own);
    EXPECT_TRUE(CatalogueText().isEmpty());
    EXPECT_EQ(CatalogueText(), QString());
    EXPECT_EQ(CatalogueText(QString()), CatalogueText());
}

// The writer's block outlives texts of it that are gone while it still writes there, and goes
// with the last of them once the writer has left it (AddressSanitizer and LeakSanitizer see a
// block freed early or never).
TEST(CatalogueText, BlockGoesWithItsLastHolder) {
    constexpr qsizetype kBlock = CatalogueTextWriter::kBlockChars;
    for (const bool keepFirst : {false, true}) {
        SCOPED_TRACE(keepFirst);
        std::vector<CatalogueText> kept;
        {
            CatalogueTextWriter writer;
            {
                CatalogueText gone = writer.add(u"первый");
                CatalogueText copy = gone;
                if (keepFirst) kept.push_back(copy);
            }
            kept.push_back(writer.add(u"второй"));
            // Fills the block and starts the next one, leaving the first behind.
            kept.push_back(writer.add(textOf(kBlock / 2, u'x')));
            kept.push_back(writer.add(textOf(kBlock / 2, u'y')));
            kept.erase(kept.begin() + (keepFirst ? 1 : 0));
        }
        EXPECT_EQ(kept.back(), textOf(kBlock / 2, u'y'));
        if (keepFirst) {
            EXPECT_EQ(kept.front(), QStringLiteral("первый"));
        }
        CatalogueText moved = std::move(kept.back());
        kept.clear();
        EXPECT_EQ(moved, textOf(kBlock / 2, u'y'));
    }
}

}  // namespace
}  // namespace velista
