// SPDX-License-Identifier: MIT
#include "catalogue/number_text.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

namespace velista {
namespace {

struct NumberCase {
    const char* name;
    QString text;
    std::optional<double> expected;
};

TEST(ReadNumber, AcceptsOnlyPlainDecimals) {
    const QLocale c = QLocale::c();
    const NumberCase cases[] = {
        {"integer", "7", 7},
        {"plus sign", "+7", 7},
        {"minus sign", "-3", -3},
        {"leading zero", "07", 7},
        {"fifteen digits", "-999999999999999", -999999999999999.0},
        {"twenty digits", "12345678901234567891", 12345678901234567891.0},
        {"blanks around", " \t7\u00a0 ", 7},
        {"decimal point", "7.0", 7},
        {"point first", ".5", 0.5},
        {"point last", "5.", 5},
        {"empty", "", std::nullopt},
        {"blank only", " ", std::nullopt},
        {"sign only", "-", std::nullopt},
        {"point only", ".", std::nullopt},
        {"letter after", "7a", std::nullopt},
        {"inner blank", "1 2", std::nullopt},
        {"hex", "0x7", std::nullopt},
        {"exponent", "2e0", std::nullopt},
        {"two points", "1.2.3", std::nullopt},
        {"two signs", "+-1", std::nullopt},
        {"comma in C locale", "1,5", std::nullopt},
    };
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.name);
        EXPECT_EQ(ReadNumber(c_.text, c), c_.expected);
    }
}

TEST(ReadNumber, TakesTheLocalesDecimalSeparatorAndThePoint) {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(ReadNumber(u"18,5", ru), 18.5);
    EXPECT_EQ(ReadNumber(u"18.5", ru), 18.5);
    EXPECT_EQ(ReadNumber(u"18,5", QLocale::c()), std::nullopt);
}

TEST(ReadNumber, HugeAndTinyDigitStringsStayNumbers) {
    const QString huge = QString(400, u'9');
    const QString tiny = QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1");
    EXPECT_EQ(ReadNumber(huge, QLocale::c()), INFINITY);
    EXPECT_EQ(ReadNumber(tiny, QLocale::c()), 0.0);
}

// The one-pass list reader must read every element as ReadNumber reads it alone.
TEST(ForEachListNumber, ReadsEachElementAsReadNumberDoes) {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QString lists[] = {
        "1, 2,3",
        " 7 ,\t8\u00a0",
        "1,,2",
        ",",
        "5,",
        ",5",
        "1 2, 3",
        "+4, -5, 6.5, 7,5",
        "123456789012345, 1234567890123456",
        "12345678901234567891,2",
        "a, 9b, 3",
        "   ",
    };
    for (const QString& list : lists) {
        SCOPED_TRACE(list.toStdString());
        QStringList seen;
        QStringList expected;
        const bool all =
            ForEachListNumber(list, ru, [&](QStringView element, bool isNumber, double value) {
                seen << element.toString() +
                            (isNumber ? "=" + QString::number(value, 'g', 17) : "");
                return true;
            });
        EXPECT_TRUE(all);
        for (const QString& element : list.split(u',')) {
            const auto value = ReadNumber(element, ru);
            expected << element + (value ? "=" + QString::number(*value, 'g', 17) : "");
        }
        EXPECT_EQ(seen, expected);
    }

    int taken = 0;
    EXPECT_FALSE(ForEachListNumber(u"1, x, 3", ru, [&](QStringView, bool isNumber, double) {
        ++taken;
        return isNumber;
    }));
    EXPECT_EQ(taken, 2);
}

}  // namespace
}  // namespace velista
