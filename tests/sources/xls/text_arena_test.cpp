#include "sources/workbook/xls/text_arena.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/qt_printers.h"

namespace velista {
namespace {

using xls::TextArena;

QString filled(TextArena& arena, const QString& text) {
    const TextArena::Text at = arena.add(text.size());
    std::copy_n(text.utf16(), text.size(), arena.chars(at));
    return arena.string(at);
}

// Strings of one block outlive the arena and behave as strings of their own: a change to one
// detaches it and leaves its neighbours as they were. The sanitizer build checks that every
// block is freed exactly once.
TEST(TextArena, StringsOutliveTheArenaAndDetachOnChange) {
    std::vector<QString> kept;
    std::vector<QString> expected;
    {
        TextArena arena;
        for (int i = 0; i < 3000; ++i) {
            expected.push_back(QStringLiteral("банк %1").arg(i));
            kept.push_back(filled(arena, expected.back()));
        }
        expected.push_back(QString(20000, u'ж'));  // a block of its own
        kept.push_back(filled(arena, expected.back()));
        expected.push_back(QString());
        kept.push_back(filled(arena, expected.back()));
        // More strings than one batch of references holds, all of one text.
        const TextArena::Text plus = arena.add(1);
        *arena.chars(plus) = u'+';
        for (int i = 0; i < 70000; ++i) kept.push_back(arena.string(plus));
        for (int i = 0; i < 70000; ++i) expected.push_back(QStringLiteral("+"));
    }
    for (std::size_t i = 0; i < kept.size(); i += 97) {
        ASSERT_EQ(kept[i], expected[i]);
        EXPECT_EQ(kept[i].utf16()[kept[i].size()], u'\0');
    }
    kept[1].append(QStringLiteral(" и ещё"));
    kept[2][0] = u'Б';
    EXPECT_EQ(kept[0], QStringLiteral("банк 0"));
    EXPECT_EQ(kept[1], QStringLiteral("банк 1 и ещё"));
    EXPECT_EQ(kept[2], QStringLiteral("Банк 2"));
    EXPECT_EQ(kept[3], QStringLiteral("банк 3"));
    // The last string of a block may change in place: no other string uses its data then.
    QString last = kept[3];
    kept.clear();
    last.append(QString(100, u'x'));
    EXPECT_EQ(last, QStringLiteral("банк 3") + QString(100, u'x'));
}

}  // namespace
}  // namespace velista
