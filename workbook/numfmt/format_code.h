// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

#include "workbook/numfmt/number_format.h"

// The parsed form of a number format code, shared by the parser and the renderer.
namespace velista::numfmt {

enum class TokenKind : unsigned char {
    Literal,    // text shown as is
    IntDigit,   // 0 # ? before the decimal point (or the whole part of a fraction)
    Point,      // the decimal point of a number
    FracDigit,  // 0 # ? after the decimal point
    ExpMark,    // E+ E- e+ e-
    ExpDigit,   // 0 # ? of the exponent
    NumDigit,   // numerator of a fraction
    Slash,      // the fraction bar
    DenDigit,   // denominator placeholders
    DenFixed,   // a written denominator such as /8
    Text,       // @
    General,    // General inside a section
    Year,       // count 2 or 4
    Month,      // count 1..5
    Day,        // count 1..4 (3 and 4 are day names)
    Hour,
    Minute,
    Second,
    SecondFraction,  // .0 .00 .000 after seconds; count is the number of digits
    ElapsedHour,     // [h] [hh]
    ElapsedMinute,   // [m] [mm]
    ElapsedSecond,   // [s] [ss]
    AmPm,            // AM/PM, shown as AM or PM
    AP,              // A/P, text holds the letters as written (A/P or a/p)
    Era,             // g gg ggg under a Japanese locale tag: the era's letter, kanji, name
    EraYear,         // e ee under a Japanese locale tag: the year of the era
};

struct Token {
    explicit Token(TokenKind k) : kind(k) {}
    TokenKind kind;
    char16_t placeholder = 0;  // '0' '#' '?' for digit tokens
    int count = 0;             // run length of a date letter, digits of a fraction of seconds
    QString text;              // Literal text; ExpMark sign ("+" or "-"); AP letters
};

// [$-F800] and [$-F400]: the system's long date and long time, whatever the code says.
enum class SystemFormat : unsigned char { None, LongDate, LongTime };

enum class SectionKind : unsigned char { Number, Date, Text };

enum class ConditionOp : unsigned char {
    None,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual
};

struct Condition {
    ConditionOp op = ConditionOp::None;
    double limit = 0;
    bool matches(double value) const;
};

enum class NumeralKind : unsigned char {
    None,
    Japanese,
    JapaneseFormal,
    Chinese,
    ChineseFormal,
    Korean
};

struct Section {
    SectionKind kind = SectionKind::Number;
    std::vector<Token> tokens;
    Condition condition;
    int intDigits = 0;
    int fracDigits = 0;
    int expDigits = 0;
    int numDigits = 0;
    int denDigits = 0;
    int fixedDenominator = 0;
    int scale = 0;  // power of ten: +2 for each %, -3 for each trailing comma
    bool grouping = false;
    bool scientific = false;
    bool fraction = false;
    bool hasAmPm = false;
    bool hasElapsed = false;
    bool genitiveMonths = false;         // a day number beside the month name
    int secondDigits = 0;                // digits of the fraction of seconds shown
    std::optional<QLocale> namesLocale;  // from a [$-LCID] tag
    // The digit zero and the decimal separator the section's digits are shown in: the
    // locale's native digits ([$-3000401]), full-width ones ([DBNum3] under an East Asian
    // locale); 0 for ASCII.
    char16_t digitZero = 0;
    QString digitPoint;
    // [DBNum1] or [DBNum2] under a Japanese, Chinese or Korean tag: numbers in characters.
    NumeralKind numerals = NumeralKind::None;
    SystemFormat system = SystemFormat::None;
};

struct NumberFormat::Impl {
    bool general = false;
    std::vector<Section> numberSections;  // up to three
    std::optional<Section> textSection;

    // The system format of the last locale rendered, parsed once; the readers render on one
    // thread.
    mutable QString systemLocaleName;
    mutable std::shared_ptr<const Impl> systemFormat;
};

// Parsing, in format_parser.cpp: nullopt when the code cannot be parsed.
std::optional<NumberFormat::Impl> ParseFormatCode(QStringView code);

// Rendering, in format_renderer.cpp.
QString RenderNumber(const NumberFormat::Impl& format, double value, const RenderContext& context);
QString RenderText(const NumberFormat::Impl& format, const QString& text,
                   const RenderContext& context);
QString RenderGeneral(double value, const QLocale& locale);

// The code of a system date or time format in the locale, in builtin_formats.cpp.
QString SystemFormatCode(SystemFormat format, const QLocale& locale);

}  // namespace velista::numfmt
