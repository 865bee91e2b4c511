// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDate>
#include <cmath>

#include "tests/support/qt_printers.h"
#include "workbook/numfmt/number_format.h"
#include "workbook/numfmt/number_text_cache.h"

namespace {

using velista::numfmt::BuiltinFormatCode;
using velista::numfmt::FormatBoolean;
using velista::numfmt::FormatError;
using velista::numfmt::NumberFormat;
using velista::numfmt::RenderContext;

const RenderContext kC{QLocale::c(), false};
const RenderContext kRussian{QLocale(QLocale::Russian, QLocale::Russia), false};

QString show(const char* code, double value, const RenderContext& context = kC) {
    return NumberFormat::parse(QString::fromUtf8(code)).format(value, context);
}

TEST(NumberFormatGeneral, FitsElevenCharacters) {
    struct Case {
        const char* name;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"integer", 42, "42"},
        {"zero", 0, "0"},
        {"negative integer", -7, "-7"},
        {"eleven digits", 12345678901.0, "12345678901"},
        {"twelve digits go scientific", 123456789012.0, "1.23457E+11"},
        {"third", 1.0 / 3, "0.333333333"},
        {"minus not counted", -1.0 / 3, "-0.333333333"},
        {"binary noise hidden", 0.1 + 0.2, "0.3"},
        {"tiny", 1e-10, "1E-10"},
        {"small fixed", 0.0001, "0.0001"},
        {"smaller stays fixed where it fits", 0.00001, "0.00001"},
        {"millionth fixed", 0.000001, "0.000001"},
        {"negative small fixed", -0.00001, "-0.00001"},
        {"smaller fixed to the width", 0.00000012, "0.00000012"},
        {"smaller goes scientific past the width", 1.23456789e-7, "1.23457E-07"},
        {"eleven characters past it", 0.0000012345, "1.2345E-06"},
        {"small with digits", 0.000123456789, "0.000123457"},
        {"decimals cut to width", 1234567.891234, "1234567.891"},
        {"rounds up into integer", 0.99999999999, "1"},
        {"rounding overflows width", 99999999999.6, "1E+11"},
        {"large", 1e15, "1E+15"},
        {"three-digit exponent", 1.5e100, "1.5E+100"},
        {"three-digit exponent cut", 1.23456789e-100, "1.2346E-100"},
        {"negative scientific", -123456789012.0, "-1.23457E+11"},
        {"fifteen digits first", 2.675, "2.675"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberFormat::general().format(c.value, kC), QString::fromUtf8(c.expected));
        EXPECT_EQ(show("General", c.value), QString::fromUtf8(c.expected));
    }
}

// What LibreOffice shows for the Japanese calendar's eras under [$-411], numerals in characters
// ([DBNum1], [DBNum2] under a Japanese, Chinese or Korean tag), full-width and native digits
// ([DBNum3] under an East Asian tag, a tag's high byte). Korean formal numerals are not written
// (ASCII digits stay), and letters g and e without the Japanese tag are shown as written.
TEST(NumberFormatLocales, ErasAndDigitsOfTheTag) {
    struct Case {
        const char* code;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"[$-411]g", 45366, "R"},
        {"[$-411]gg", 45366, "令"},
        {"[$-411]ggg", 45366, "令和"},
        {"[$-411]e", 45366, "6"},
        {"[$-411]ee", 45366, "06"},
        {"[$-411]ggge\"年\"m\"月\"d\"日\"", 45366, "令和6年3月15日"},
        {"[$-411]gggee\"年\"", 32600, "平成01年"},
        {"[$-411]ggg e", 43585, "平成 31"},  // 2019-04-30, the last day of Heisei
        {"[$-411]ggg e", 43586, "令和 1"},
        {"[$-411]ggg e", 4000, "明治 43"},  // 1910-12-13
        {"[DBNum1][$-411]General", 0, "〇"},
        {"[DBNum1][$-411]General", 105, "百五"},
        {"[DBNum1][$-411]General", 1010, "一千十"},
        {"[DBNum1][$-411]General", 100000, "十万"},
        {"[DBNum1][$-411]General", 123456789, "一億二千三百四十五万六千七百八十九"},
        {"[DBNum1][$-411]General", -12, "-十二"},
        {"[DBNum1][$-411]General", 3.25, "三・二五"},
        {"[DBNum1][$-411]#,##0", -12345, "−一万二千三百四十五"},
        {"[DBNum2][$-411]General", 12345, "壱萬弐阡参百四拾伍"},
        {"[DBNum2][$-411]General", 3.25, "参・弐伍"},
        {"[DBNum1][$-804]General", 10010, "一万〇一十"},
        {"[DBNum1][$-804]General", 100000000, "一亿"},
        {"[DBNum1][$-804]General", 3.25, "三．二五"},
        {"[DBNum2][$-804]General", 105, "壹佰零伍"},
        {"[DBNum2][$-804]General", 3.25, "叁点贰伍"},
        {"[DBNum1][$-412]General", 105, "一百五"},
        {"[DBNum2][$-412]General", 105, "105"},
        {"[DBNum1]General", 1234, "1234"},
        {"[DBNum3][$-411]General", 1234, "１２３４"},
        {"[DBNum3][$-804]0.0", 2.5, "２．５"},
        {"[DBNum3]0", 12, "12"},
        {"[$-1D000411]General", 1234, "１２３４"},
        {"[$-1030411]ggge\"年\"", 45366, "令和6年"},
        {"[$-3000401]0", 123, "١٢٣"},
        {"[$-3000401]0.00", 12.5, "١٢٫٥٠"},
        {"[$-D000439]0", 123, "१२३"},
        {"[$-2000000]0", 123, "123"},
        {"[$-401]0", 123, "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(show(c.code, c.value), QString::fromUtf8(c.expected));
    }
}

TEST(NumberFormatGeneral, DecimalSeparatorFollowsLocale) {
    EXPECT_EQ(NumberFormat::general().format(-1.5, kRussian), QStringLiteral("-1,5"));
    EXPECT_EQ(NumberFormat::general().format(1234567, kRussian), QStringLiteral("1234567"));
    EXPECT_EQ(NumberFormat::general().format(1.5e20, kRussian), QStringLiteral("1,5E+20"));
}

TEST(NumberFormatGeneral, UnparsableCodeRendersAsGeneral) {
    for (const char* code : {"0.00\"unclosed", "[Red", "0;0;0;@;0", ""}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(show(code, 1.0 / 3), QStringLiteral("0.333333333"));
    }
    EXPECT_TRUE(NumberFormat::parse(u"[Red").isGeneral());
    EXPECT_EQ(show(std::string(2000, '0').c_str(), 5), QStringLiteral("5"));
}

TEST(NumberFormatGeneral, NonFiniteValuesDoNotCrash) {
    EXPECT_EQ(show("0.00", std::nan("")), QStringLiteral("#NUM!"));
    EXPECT_EQ(show("yyyy-mm-dd", 1e300), QStringLiteral("1E+300"));
}

TEST(NumberFormatGeneral, ExtremeValuesStayBounded) {
    struct Case {
        const char* code;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"0", 1e308, nullptr},
        {"#,##0.00", -1e300, nullptr},
        {"0.00E+00", 1e-308, "1.00E-308"},
        {"0.00E+00", 1.7976931348623157e308, "1.80E+308"},
        {"?/?", 1.7976931348623157e308, nullptr},
        {"# ????????\?/?????????", 0.1234567891, nullptr},
        {"[h]:mm", 2e6, "48000000:00"},
        {"0", -0.0, "0"},
        {"0%", 0.0, "0%"},
        {"0,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,", 5, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString text = show(c.code, c.value);
        if (c.expected) {
            EXPECT_EQ(text, QString::fromUtf8(c.expected));
        } else {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_LT(text.size(), 500);
        }
    }
}

TEST(NumberFormatLocale, RussianSeparatorsAndNames) {
    struct Case {
        const char* code;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"#,##0.00", -1234567.891, "-1\u00A0234\u00A0567,89"},
        {"0.0%", 0.125, "12,5%"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"d mmmm yyyy", 45306, "15 января 2024"},
        {"mmmm yyyy", 45306, "январь 2024"},
        {"d mmm", 45306, "15 янв"},
        {"mmm", 45337, "фев"},
        {"dddd", 45306, "понедельник"},
        {"dd/mm/yyyy", 45306, "15.01.2024"},
        {"h:mm:ss.00", 0.5, "12:00:00,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(show(c.code, c.value, kRussian), QString::fromUtf8(c.expected));
    }
}

TEST(NumberFormatLocale, LocaleTagNamesMonthsButNotSeparators) {
    EXPECT_EQ(show("[$-419]d mmmm yyyy", 45306), QStringLiteral("15 января 2024"));
    EXPECT_EQ(show("[$-FC19]dd mmmm yyyy", 45306), QStringLiteral("15 января 2024"));
    EXPECT_EQ(show("[$-419]#,##0.00", 1234.5), QStringLiteral("1,234.50"));
    // The system's long date and time: the user's locale decides, not the written code.
    // Qt 6.4's Russian data (Debian 12) put a space before "г.", Qt 6.8's (Debian 13) a narrow
    // no-break space: users see the date as their Qt writes it.
    const QString longDate = show("[$-x-sysdate]dddd, mmmm dd, yyyy", 45306.5432, kRussian);
    EXPECT_EQ(longDate, kRussian.locale.toString(QDate(2024, 1, 15), QLocale::LongFormat));
    EXPECT_TRUE(longDate == QStringLiteral("понедельник, 15 января 2024 г.") ||
                longDate == QStringLiteral("понедельник, 15 января 2024\u202Fг."))
        << longDate.toStdString();
    EXPECT_EQ(show("[$-F800]dddd, mmmm dd, yyyy", 45306.5432),
              QStringLiteral("Monday, January 15, 2024"));
    EXPECT_EQ(show("[$-F400]h:mm:ss AM/PM", 45306.5432, kRussian), QStringLiteral("13:02:12"));
    EXPECT_EQ(show("[$₽-419]#,##0", 1234.5, kRussian), QStringLiteral("₽1\u00A0235"));
}

TEST(NumberFormatDates, SerialsOfBothDateSystems) {
    struct Case {
        const char* name;
        double value;
        bool date1904;
        const char* expected;
    };
    const Case cases[] = {
        {"first day", 1, false, "1900-01-01"},
        {"fictitious leap day", 60, false, "1900-02-29"},
        {"day after it", 61, false, "1900-03-01"},
        {"day zero", 0, false, "1900-01-00"},
        {"modern", 45306, false, "2024-01-15"},
        {"1904 origin", 0, true, "1904-01-01"},
        {"1904 modern", 43844, true, "2024-01-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberFormat::parse(u"yyyy-mm-dd").format(c.value, {QLocale::c(), c.date1904}),
                  QString::fromUtf8(c.expected));
    }
    // Before March 1900 the 1900 system's weekdays follow its own count: serial 1 is a Sunday.
    EXPECT_EQ(show("dddd", 1), QStringLiteral("Sunday"));
    EXPECT_EQ(show("dddd", 45306), QStringLiteral("Monday"));
}

TEST(NumberFormatDates, TimesTypedInDoNotLoseASecond) {
    // 13:00 typed into a date cell is stored a hair below the exact value.
    EXPECT_EQ(show("hh:mm:ss", 45306 + 13.0 / 24), QStringLiteral("13:00:00"));
    EXPECT_EQ(show("[h]:mm", 1.75), QStringLiteral("42:00"));
    EXPECT_TRUE(NumberFormat::parse(u"[h]:mm:ss").isDateTime());
    EXPECT_FALSE(NumberFormat::parse(u"0.00").isDateTime());
}

TEST(NumberFormatText, TextSection) {
    EXPECT_EQ(NumberFormat::parse(u"0;-0;0;\"<\"@\">\"").formatText(QStringLiteral("abc"), kC),
              QStringLiteral("<abc>"));
    EXPECT_EQ(NumberFormat::parse(u"0.00").formatText(QStringLiteral(" x "), kC),
              QStringLiteral(" x "));
    const NumberFormat text = NumberFormat::parse(u"@");
    EXPECT_TRUE(text.isText());
    EXPECT_EQ(text.format(1.0 / 3, kC), QStringLiteral("0.333333333"));
}

TEST(NumberFormatValues, BooleansAndErrors) {
    EXPECT_EQ(FormatBoolean(true, QLocale::c()), QStringLiteral("TRUE"));
    EXPECT_EQ(FormatBoolean(false, QLocale::c()), QStringLiteral("FALSE"));
    EXPECT_EQ(FormatBoolean(true, kRussian.locale), QStringLiteral("ИСТИНА"));
    EXPECT_EQ(FormatBoolean(false, kRussian.locale), QStringLiteral("ЛОЖЬ"));
    const std::pair<int, const char*> errors[] = {
        {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
        {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},
    };
    for (const auto& [code, text] : errors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FormatError(code), QString::fromUtf8(text));
    }
}

TEST(NumberFormatBuiltins, CodesAndLocaleDates) {
    EXPECT_EQ(BuiltinFormatCode(0, QLocale::c()), QStringLiteral("General"));
    EXPECT_EQ(BuiltinFormatCode(4, QLocale::c()), QStringLiteral("#,##0.00"));
    EXPECT_EQ(BuiltinFormatCode(13, QLocale::c()), QStringLiteral("# ?\?/??"));
    EXPECT_EQ(BuiltinFormatCode(49, QLocale::c()), QStringLiteral("@"));
    EXPECT_EQ(BuiltinFormatCode(14, QLocale::c()), QStringLiteral("m/d/yyyy"));
    EXPECT_EQ(BuiltinFormatCode(14, kRussian.locale), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(BuiltinFormatCode(22, kRussian.locale), QStringLiteral("dd.mm.yyyy h:mm"));
    for (int id : {23, 30, 36, 50, 164, -1}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(BuiltinFormatCode(id, QLocale::c()).isEmpty());
    }
    const NumberFormat rub = NumberFormat::parse(BuiltinFormatCode(7, kRussian.locale));
    EXPECT_EQ(rub.format(-1234.5, kRussian), QStringLiteral("-1\u00A0234,50 ₽"));
}

TEST(NumberTextCache, GivesWhatTheFormatRendersAndSharesEqualTexts) {
    const NumberFormat general = NumberFormat::general();
    const NumberFormat twoPlaces = NumberFormat::parse(u"0.00");
    const NumberFormat signs = NumberFormat::parse(u"0;\"minus\";\"zero\"");
    const NumberFormat* formats[] = {&general, &twoPlaces, &signs};
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 1e15, NAN, INFINITY};
    // Enough values that slots are reused by other pairs and then asked again.
    for (int i = 0; i < 3000; ++i) values.push_back(i * 0.25 - 100);
    velista::numfmt::NumberTextCache cache;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t key = 0; key < 3; ++key) {
            const NumberFormat& format = *formats[key];
            for (const double value : values) {
                ASSERT_EQ(cache.text(key, format, value, kRussian), format.format(value, kRussian))
                    << value;
            }
        }
    }
    const QString first = cache.text(0, general, 42, kRussian);
    EXPECT_TRUE(cache.text(0, general, 42, kRussian).isSharedWith(first));
    EXPECT_EQ(cache.text(2, signs, -0.0, kC), signs.format(-0.0, kC));
}

// Formats are told apart by their keys: one object given another format under another key,
// at the same address, renders afresh.
TEST(NumberTextCache, KeysNotAddressesTellFormatsApart) {
    velista::numfmt::NumberTextCache cache;
    NumberFormat format = NumberFormat::general();
    EXPECT_EQ(cache.text(7, format, 1.5, kRussian), QStringLiteral("1,5"));
    format = NumberFormat::parse(u"0.00");
    EXPECT_EQ(cache.text(8, format, 1.5, kRussian), QStringLiteral("1,50"));
    EXPECT_EQ(cache.text(7, NumberFormat::general(), 1.5, kRussian), QStringLiteral("1,5"));
    // A slot never filled is not taken for key 0 and 0.0.
    velista::numfmt::NumberTextCache fresh;
    EXPECT_EQ(fresh.text(0, NumberFormat::parse(u"0.00"), 0.0, kC), QStringLiteral("0.00"));
}

}  // namespace
