// SPDX-License-Identifier: MIT
#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <tuple>

#include "workbook/numfmt/decimal.h"
#include "workbook/numfmt/format_code.h"

namespace velista::numfmt {

namespace {

// General in a cell of ordinary width: at most this many characters, the decimal point
// counted, the minus sign not.
constexpr int kGeneralWidth = 11;
// Dates past 9999-12-31 or far before 1900 are no dates a spreadsheet shows; such serials
// render as General.
constexpr double kMaxDateSerial = 2958466.0;
constexpr double kMinDateSerial = -693593.0;

struct Separators {
    QString decimal;
    QString group;
};

Separators separatorsOf(const QLocale& locale) {
    return {locale.decimalPoint(), locale.groupSeparator()};
}

void appendDigits(QString& out, const Decimal& d, int from, int to) {
    for (int i = from; i < to; ++i) out += QChar(d.digitAt(i));
}

void appendExponent(QString& out, int exponent) {
    out += u'E';
    out += exponent < 0 ? u'-' : u'+';
    const int e = std::abs(exponent);
    if (e < 10) out += u'0';
    out += QString::number(e);
}

void appendGeneral(QString& out, double absValue, const QString& decimalPoint) {
    if (absValue < 1e11 && absValue == std::floor(absValue)) {
        out += QString::number(static_cast<qint64>(absValue));
        return;
    }
    Decimal d = Decimal::fromDouble(absValue);
    if (d.isZero()) {
        out += u'0';
        return;
    }
    int e = d.point - 1;
    // Below 1E-4 the fixed form is kept where all its digits fit the width: 0.00001, 0.000001.
    if (e < -4 && 1 - d.point + d.count < kGeneralWidth) {
        out += u'0';
        out += decimalPoint;
        out += QString(-d.point, u'0');
        appendDigits(out, d, 0, d.count);
        return;
    }
    if (e >= -4 && e < kGeneralWidth) {
        Decimal r = d;
        const int integerDigits = std::max(r.point, 1);
        r.roundToDecimals(std::max(kGeneralWidth - integerDigits - 1, 0));
        if (r.isZero()) {
            out += u'0';
            return;
        }
        if (r.point <= kGeneralWidth) {
            if (r.point <= 0) {
                out += u'0';
            } else {
                appendDigits(out, r, 0, r.point);
            }
            if (r.count > r.point) {
                out += decimalPoint;
                appendDigits(out, r, r.point, r.count);
            }
            return;
        }
    }
    // Scientific: d.ddddE+XX, as many mantissa digits as the width leaves.
    const int exponentDigits = std::abs(e) >= 100 ? 3 : 2;
    Decimal m = d;
    m.roundToSignificant(kGeneralWidth - 3 - exponentDigits);
    e = m.point - 1;
    out += QChar(m.digitAt(0));
    if (m.count > 1) {
        out += decimalPoint;
        appendDigits(out, m, 1, m.count);
    }
    appendExponent(out, e);
}

// Places integer digits right-aligned into the integer placeholders, with leading extra
// digits going to the first placeholder and thousands separators among the digits shown.
class IntegerFiller {
public:
    IntegerFiller(QString digits, int placeholders, bool grouping, const Separators& seps)
        : m_digits(std::move(digits)),
          m_placeholders(placeholders),
          m_grouping(grouping),
          m_seps(seps) {}

    void emitDigit(QString& out, QChar c, int position) {
        out += c;
        if (m_grouping && position > 0 && position % 3 == 0) out += m_seps.group;
    }

    // The placeholder at `index` (0 = leftmost).
    void fill(QString& out, char16_t placeholder, int index) {
        const int length = int(m_digits.size());
        if (index == 0 && length > m_placeholders) {
            for (int k = 0; k < length - m_placeholders; ++k)
                emitDigit(out, m_digits[k], length - 1 - k);
        }
        const int position = m_placeholders - 1 - index;
        if (position < length) {
            emitDigit(out, m_digits[length - 1 - position], position);
        } else if (placeholder == u'0') {
            emitDigit(out, u'0', position);
        } else if (placeholder == u'?') {
            out += u' ';
        }
    }

    // Digits of a number whose code has no integer placeholders, shown before the point.
    void fillAll(QString& out) {
        const int length = int(m_digits.size());
        for (int k = 0; k < length; ++k) emitDigit(out, m_digits[k], length - 1 - k);
    }

private:
    QString m_digits;
    int m_placeholders;
    bool m_grouping;
    const Separators& m_seps;
};

QString integerDigits(const Decimal& d) {
    QString s;
    if (d.isZero() || d.point <= 0) return s;
    s.reserve(d.point);
    for (int i = 0; i < d.point; ++i) s += QChar(d.digitAt(i));
    return s;
}

// Fills the fraction placeholders left to right; trailing zeros under # vanish and under ?
// become blanks.
QString fractionText(const Section& s, const Decimal& d, int firstIndex) {
    QString digits;
    std::vector<char16_t> placeholders;
    for (const Token& t : s.tokens) {
        if (t.kind == TokenKind::FracDigit) placeholders.push_back(t.placeholder);
    }
    const int n = int(placeholders.size());
    int keep = n;
    while (keep > 0 && placeholders[keep - 1] != u'0' && d.digitAt(firstIndex + keep - 1) == '0')
        --keep;
    for (int j = 0; j < n; ++j) {
        if (j < keep) {
            digits += QChar(d.digitAt(firstIndex + j));
        } else if (placeholders[j] == u'?') {
            digits += u' ';
        } else {
            digits += QChar(0);  // shows nothing
        }
    }
    return digits;
}

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void appendPadded(QString& out, const QString& digits, const std::vector<char16_t>& placeholders,
                  bool alignLeft) {
    const int n = int(placeholders.size());
    const int length = int(digits.size());
    if (alignLeft) {
        out += digits;
        for (int i = length; i < n; ++i) {
            if (placeholders[i] == u'?') out += u' ';
        }
        return;
    }
    for (int i = 0; i < n - length; ++i) {
        if (placeholders[i] == u'0') out += u'0';
        if (placeholders[i] == u'?') out += u' ';
    }
    out += digits;
}

// The tokens of a fixed or scientific section: `intText` and the fraction digits of `m` in
// their placeholders, and the exponent where the code shows one.
void renderDigits(QString& out, const Section& s, const Decimal& m, const QString& intText,
                  int exponent, double absValue, const Separators& seps) {
    const QString frac = fractionText(s, m, m.point);
    IntegerFiller filler(intText, s.intDigits, s.grouping, seps);
    std::vector<char16_t> expPlaceholders;
    if (s.scientific) {
        for (const Token& t : s.tokens) {
            if (t.kind == TokenKind::ExpDigit) expPlaceholders.push_back(t.placeholder);
        }
    }
    int intIndex = 0;
    int fracIndex = 0;
    bool exponentDone = false;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
            case TokenKind::Literal:
                out += t.text;
                break;
            case TokenKind::IntDigit:
                filler.fill(out, t.placeholder, intIndex++);
                break;
            case TokenKind::Point:
                // The point stays even with no digit after it: #.## shows 1 as "1.".
                if (s.intDigits == 0) filler.fillAll(out);
                out += seps.decimal;
                break;
            case TokenKind::FracDigit: {
                const QChar c = frac[fracIndex++];
                if (!c.isNull()) out += c;
                break;
            }
            case TokenKind::ExpMark:
                out += QChar(t.placeholder);
                if (exponent < 0) {
                    out += u'-';
                } else if (t.text == u"+") {
                    out += u'+';
                }
                break;
            case TokenKind::ExpDigit:
                if (!exponentDone) {
                    appendPadded(out, QString::number(std::abs(exponent)), expPlaceholders, false);
                    exponentDone = true;
                }
                break;
            case TokenKind::General:
                appendGeneral(out, absValue, seps.decimal);
                break;
            default:
                break;
        }
    }
}

void renderFixed(QString& out, const Section& s, double absValue, bool& nonZero,
                 const Separators& seps) {
    Decimal d = Decimal::fromDouble(absValue);
    d.scale(s.scale);
    d.roundToDecimals(s.fracDigits);
    nonZero = !d.isZero();
    renderDigits(out, s, d, integerDigits(d), 0, absValue, seps);
}

void renderScientific(QString& out, const Section& s, double absValue, bool& nonZero,
                      const Separators& seps) {
    Decimal d = Decimal::fromDouble(absValue);
    d.scale(s.scale);
    const int step = std::max(s.intDigits, 1);
    int exponent = 0;
    Decimal m = d;
    if (!d.isZero()) {
        exponent = floorDiv(d.point - 1, step) * step;
        m.point -= exponent;
        m.roundToDecimals(s.fracDigits);
        if (m.point > step) {
            exponent += step;
            m = d;
            m.point -= exponent;
            m.roundToDecimals(s.fracDigits);
        }
    }
    nonZero = !m.isZero();
    if (m.isZero()) exponent = 0;
    QString intText = integerDigits(m);
    if (intText.isEmpty() && s.intDigits > 0) intText = QStringLiteral("0");
    renderDigits(out, s, m, intText, exponent, absValue, seps);
}

// The fraction closest to x >= 0 whose denominator is at most maxDen: the last convergent of
// x's continued fraction within the bound, or the semiconvergent past it when that is closer.
// The expansion runs on x's fraction as an exact ratio of integers (to 2^-62, finer than any
// two such fractions lie apart), so nine-digit denominators come out as exactly as small ones.
void closestFraction(double x, long long maxDen, double& num, long long& den) {
    constexpr int kBits = 62;
    const double whole = std::floor(x);
    const auto n0 = static_cast<std::int64_t>(std::ldexp(x - whole, kBits));
    const std::int64_t d0 = std::int64_t(1) << kBits;
    // |x - p/q| compared exactly: |n0*q - p*d0| / (d0*q), in 128 bits.
    __extension__ typedef __int128 Wide;
    const auto distance = [&](std::int64_t p, std::int64_t q) {
        const Wide e = Wide(n0) * q - Wide(p) * d0;
        return e < 0 ? -e : e;
    };
    std::int64_t p0 = 1, q0 = 0, p1 = 0, q1 = 1;  // the convergents before and at a0 = 0
    std::int64_t n = d0, d = n0;
    while (d != 0) {
        const std::int64_t a = n / d;
        if (a > (maxDen - q0) / q1) {
            const std::int64_t k = (maxDen - q0) / q1;
            const std::int64_t ps = p0 + k * p1, qs = q0 + k * q1;
            if (k > 0 && distance(ps, qs) * q1 < distance(p1, q1) * qs) p1 = ps, q1 = qs;
            break;
        }
        const std::int64_t p2 = a * p1 + p0, q2 = a * q1 + q0;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const std::int64_t r = n % d;
        n = d;
        d = r;
    }
    num = whole * double(q1) + double(p1);
    den = q1;
}

// A number as a fraction section shows it: the whole part (0 when the code shows none), then
// the numerator and denominator of what is left.
struct FractionTerms {
    double whole = 0;
    double num = 0;
    long long den = 1;
};

FractionTerms fractionTerms(const Section& s, double absValue) {
    const double a = absValue * std::pow(10.0, s.scale);
    const bool hasInteger = s.intDigits > 0;
    FractionTerms f;
    f.whole = hasInteger ? std::floor(a) : 0.0;
    const double frac = a - f.whole;
    if (a >= 1e15) {
        // No fraction survives at this size; the numerator is the number itself.
        f.num = hasInteger ? 0 : std::round(a);
    } else if (s.fixedDenominator > 0) {
        f.den = s.fixedDenominator;
        f.num = std::round(frac * double(f.den));
    } else {
        closestFraction(frac, static_cast<long long>(std::pow(10, s.denDigits)) - 1, f.num, f.den);
    }
    if (hasInteger && f.num == double(f.den)) {
        f.whole += 1;
        f.num = 0;
    }
    return f;
}

// The numerator or the denominator in its placeholders, or as many blanks when the fraction
// is left blank (a whole number under # ?/?).
void appendTerm(QString& out, const QString& text, const std::vector<char16_t>& placeholders,
                bool blank, bool denominator) {
    if (blank) {
        out += QString(qsizetype(placeholders.size()), u' ');
    } else {
        appendPadded(out, text, placeholders, denominator);
    }
}

void renderFraction(QString& out, const Section& s, double absValue, bool& nonZero,
                    const Separators& seps) {
    const FractionTerms terms = fractionTerms(s, absValue);
    const double whole = terms.whole;
    const double num = terms.num;
    const long long den = terms.den;
    nonZero = whole != 0 || num != 0;
    const bool blankFraction = s.intDigits > 0 && num == 0;
    QString wholeText;
    if (whole >= 1) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", whole);
        wholeText = QString::fromLatin1(buf);
    } else if (blankFraction) {
        wholeText = QStringLiteral("0");
    }
    IntegerFiller filler(wholeText, s.intDigits, s.grouping, seps);
    std::vector<char16_t> numPlaceholders, denPlaceholders;
    for (const Token& t : s.tokens) {
        if (t.kind == TokenKind::NumDigit) numPlaceholders.push_back(t.placeholder);
        if (t.kind == TokenKind::DenDigit) denPlaceholders.push_back(t.placeholder);
    }
    char numBuf[400];
    std::snprintf(numBuf, sizeof numBuf, "%.0f", num);
    const QString numText = QString::fromLatin1(numBuf);
    const QString denText = QString::number(den);
    int intIndex = 0;
    bool numDone = false;
    bool denDone = false;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
            case TokenKind::Literal:
                out += t.text;
                break;
            case TokenKind::IntDigit:
                filler.fill(out, t.placeholder, intIndex++);
                break;
            case TokenKind::NumDigit:
                if (!numDone) appendTerm(out, numText, numPlaceholders, blankFraction, false);
                numDone = true;
                break;
            case TokenKind::Slash:
                out += blankFraction ? u' ' : u'/';
                break;
            case TokenKind::DenDigit:
                if (!denDone) appendTerm(out, denText, denPlaceholders, blankFraction, true);
                denDone = true;
                break;
            case TokenKind::DenFixed:
                if (!blankFraction) out += denText;
                break;
            case TokenKind::General:
                appendGeneral(out, absValue, seps.decimal);
                break;
            default:
                break;
        }
    }
}

// A calendar date as a spreadsheet counts it, with the 1900 system's fictitious
// 29 February 1900 (serial 60) and its day 0 (0 January 1900).
struct CivilDate {
    int year;
    int month;
    int day;
    int dayOfWeek;  // 1 = Monday … 7 = Sunday
};

CivilDate civilDate(std::int64_t serialDay, const RenderContext& ctx) {
    if (ctx.nullDate.isValid()) {
        const QDate d = ctx.nullDate.addDays(serialDay);
        return {d.year(), d.month(), d.day(), d.dayOfWeek()};
    }
    if (ctx.date1904) {
        const QDate d = QDate(1904, 1, 1).addDays(serialDay);
        return {d.year(), d.month(), d.day(), d.dayOfWeek()};
    }
    // The 1900 system counts 1900 as a leap year, so its weekdays before March 1900 run one
    // day behind the calendar's; serial 1 is a Sunday.
    const int dayOfWeek = int(((serialDay % 7) + 7 + 6) % 7);  // 0 = Sunday
    const int isoDay = dayOfWeek == 0 ? 7 : dayOfWeek;
    if (serialDay == 60) return {1900, 2, 29, isoDay};
    if (serialDay == 0) return {1900, 1, 0, isoDay};
    const QDate d = serialDay > 0 && serialDay < 60 ? QDate(1899, 12, 31).addDays(serialDay)
                                                    : QDate(1899, 12, 30).addDays(serialDay);
    return {d.year(), d.month(), d.day(), isoDay};
}

QString twoDigits(std::int64_t v) {
    QString s = QString::number(v);
    if (v < 10 && v >= 0) s.prepend(u'0');
    return s;
}

// The separator that a bare / in a date code stands for: the one of the locale's short date.
QString dateSeparatorOf(const QLocale& locale) {
    if (locale.language() == QLocale::C) return QStringLiteral("/");
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    for (QChar c : pattern) {
        if (!c.isLetter() && c != u'\'') return QString(c);
    }
    return QStringLiteral("/");
}

QString shortMonthName(const QLocale& names, int month, bool genitive) {
    // Russian abbreviations run to three letters in spreadsheets (янв, фев, май), where the
    // locale's own short forms differ in length and case (февр., мая).
    if (names.language() == QLocale::Russian)
        return names.standaloneMonthName(month, QLocale::LongFormat).left(3);
    QString name = genitive ? names.monthName(month, QLocale::ShortFormat)
                            : names.standaloneMonthName(month, QLocale::ShortFormat);
    if (name.endsWith(u'.')) name.chop(1);
    return name;
}

// What the fields of one date section show of a serial value.
struct DateFields {
    CivilDate date;
    std::int64_t hour;
    std::int64_t minute;
    std::int64_t second;
    std::int64_t fraction;  // of the second, in units of the last digit shown
    bool pm;
};

DateFields dateFields(const Section& s, double value, const RenderContext& ctx) {
    std::int64_t unitsPerSecond = 1;
    for (int i = 0; i < s.secondDigits; ++i) unitsPerSecond *= 10;
    // Rounded at the smallest unit shown (the whole second, or the fraction of it the code
    // shows), then split, so 23:59:59.9 under hh:mm shows the next day's 00:00. After rounding
    // to 15 significant digits, so a time typed as 13:00 does not show 12:59:59.
    const auto total = static_cast<std::int64_t>(
        std::llround(RoundToSignificant15(value * 86400.0 * double(unitsPerSecond))));
    std::int64_t wholeSeconds = total / unitsPerSecond;
    std::int64_t fraction = total % unitsPerSecond;
    if (fraction < 0) {
        fraction += unitsPerSecond;
        --wholeSeconds;
    }
    std::int64_t days = wholeSeconds / 86400;
    std::int64_t secondsOfDay = wholeSeconds % 86400;
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    DateFields f{civilDate(days, ctx),
                 secondsOfDay / 3600,
                 secondsOfDay / 60 % 60,
                 secondsOfDay % 60,
                 fraction,
                 secondsOfDay >= 12 * 3600};
    // Elapsed fields take the whole duration above them; the fields below stay as they are.
    const std::int64_t totalSeconds = wholeSeconds;
    for (const Token& t : s.tokens) {
        if (t.kind == TokenKind::ElapsedHour) {
            f.hour = totalSeconds / 3600;
        } else if (t.kind == TokenKind::ElapsedMinute) {
            f.minute = totalSeconds / 60;
            bool hourShown = false;
            for (const Token& h : s.tokens) {
                hourShown = hourShown || h.kind == TokenKind::ElapsedHour;
            }
            if (hourShown) f.minute %= 60;
        } else if (t.kind == TokenKind::ElapsedSecond) {
            f.second = totalSeconds;
        }
    }
    return f;
}

// h, m, s and the elapsed fields: two digits for hh, mm, ss, as many as needed for one letter.
QString timeField(const Token& t, std::int64_t value) {
    return t.count >= 2 ? twoDigits(value) : QString::number(value);
}

// m, mm, mmm (short name), mmmm (full name), mmmmm (the first letter).
QString monthField(const Token& t, int month, const QLocale& names, bool genitive) {
    switch (t.count) {
        case 1:
            return QString::number(month);
        case 2:
            return twoDigits(month);
        case 3:
            return shortMonthName(names, month, genitive);
        case 5:
            return names.standaloneMonthName(month, QLocale::LongFormat).left(1).toUpper();
        default:
            return genitive ? names.monthName(month, QLocale::LongFormat)
                            : names.standaloneMonthName(month, QLocale::LongFormat);
    }
}

// d, dd, ddd (the weekday's short name), dddd (its full name).
QString dayField(const Token& t, const CivilDate& date, const QLocale& names) {
    if (t.count == 1) return QString::number(date.day);
    if (t.count == 2) return twoDigits(date.day);
    return names.dayName(date.dayOfWeek, t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
}

// The era of the Japanese calendar a date falls in, from Meiji on: its letter, kanji and
// name, and the date it began.
struct Era {
    int year, month, day;
    const char16_t* letter;
    const char16_t* kanji;
    const char16_t* name;
};
constexpr Era kEras[] = {{2019, 5, 1, u"R", u"\u4EE4", u"\u4EE4\u548C"},
                         {1989, 1, 8, u"H", u"\u5E73", u"\u5E73\u6210"},
                         {1926, 12, 25, u"S", u"\u662D", u"\u662D\u548C"},
                         {1912, 7, 30, u"T", u"\u5927", u"\u5927\u6B63"},
                         {1868, 9, 8, u"M", u"\u660E", u"\u660E\u6CBB"}};

// The era of `date`; the last one for a date before Meiji, counted on backwards.
const Era& eraOf(const CivilDate& date) {
    for (const Era& era : kEras) {
        if (std::tuple(date.year, date.month, date.day) >= std::tuple(era.year, era.month, era.day))
            return era;
    }
    return kEras[std::size(kEras) - 1];
}

void renderDate(QString& out, const Section& s, double value, const RenderContext& ctx) {
    const QLocale& names = s.namesLocale ? *s.namesLocale : ctx.locale;
    const DateFields f = dateFields(s, value, ctx);
    const QString dateSeparator = dateSeparatorOf(ctx.locale);
    for (const Token& t : s.tokens) {
        switch (t.kind) {
            case TokenKind::Literal:
                out += t.placeholder == u'/' ? dateSeparator : t.text;
                break;
            case TokenKind::Year:
                out += t.count <= 2 ? twoDigits(((f.date.year % 100) + 100) % 100)
                                    : QString::number(f.date.year);
                break;
            case TokenKind::Month:
                out += monthField(t, f.date.month, names, s.genitiveMonths);
                break;
            case TokenKind::Day:
                out += dayField(t, f.date, names);
                break;
            case TokenKind::Hour: {
                std::int64_t h = f.hour;
                if (s.hasAmPm) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                out += timeField(t, h);
                break;
            }
            case TokenKind::Minute:
            case TokenKind::ElapsedMinute:
                out += timeField(t, f.minute);
                break;
            case TokenKind::Second:
            case TokenKind::ElapsedSecond:
                out += timeField(t, f.second);
                break;
            case TokenKind::ElapsedHour:
                out += timeField(t, f.hour);
                break;
            case TokenKind::SecondFraction:
                out += ctx.locale.decimalPoint();
                out +=
                    QString::number(f.fraction).rightJustified(s.secondDigits, u'0').left(t.count);
                break;
            case TokenKind::AmPm:
                out += f.pm ? u"PM" : u"AM";
                break;
            case TokenKind::AP:
                out += t.text[f.pm ? 1 : 0];
                break;
            case TokenKind::Era: {
                const Era& era = eraOf(f.date);
                out += QString::fromUtf16(t.count == 1   ? era.letter
                                          : t.count == 2 ? era.kanji
                                                         : era.name);
                break;
            }
            case TokenKind::EraYear: {
                const int year = f.date.year - eraOf(f.date).year + 1;
                out += t.count >= 2 ? twoDigits(year) : QString::number(year);
                break;
            }
            default:
                break;
        }
    }
}

// How a language writes numbers in characters under [DBNum1] (plain) and [DBNum2] (formal),
// as LibreOffice writes them: digits, the units 10, 100, 1000, the units of groups of four
// digits, whether a single one is written before 10 and 100, whether a run of zeros inside
// the number is written as one zero, and the decimal point.
struct NumeralStyle {
    const char16_t* digits;
    const char16_t* units;
    const char16_t* groups;
    bool oneBeforeTens;
    bool zeroGaps;
    const char16_t* point;
};

const NumeralStyle* numeralStyle(NumeralKind kind) {
    static constexpr NumeralStyle kJapanese{
        u"〇一二三四五六七八九", u"十百千", u"万億兆京", false, false, u"・"};
    static constexpr NumeralStyle kJapaneseFormal{
        u"零壱弐参四伍六七八九", u"拾百阡", u"萬億兆京", false, false, u"・"};
    static constexpr NumeralStyle kChinese{
        u"〇一二三四五六七八九", u"十百千", u"万亿兆京", true, true, u"．"};
    static constexpr NumeralStyle kChineseFormal{
        u"零壹贰叁肆伍陆柒捌玖", u"拾佰仟", u"万亿兆京", true, true, u"点"};
    static constexpr NumeralStyle kKorean{
        u"零一二三四五六七八九", u"十百千", u"万億兆京", true, false, u"．"};
    switch (kind) {
        case NumeralKind::Japanese:
            return &kJapanese;
        case NumeralKind::JapaneseFormal:
            return &kJapaneseFormal;
        case NumeralKind::Chinese:
            return &kChinese;
        case NumeralKind::ChineseFormal:
            return &kChineseFormal;
        case NumeralKind::Korean:
            return &kKorean;
        case NumeralKind::None:
            break;
    }
    return nullptr;
}

// A whole number's ASCII digits in characters: groups of four digits under their unit, each
// digit with its unit, zeros not written (or, where the style says, a run of them inside the
// number as one zero); a single one before 1000 and a group's unit is always written.
QString numeralWhole(QStringView digits, const NumeralStyle& style) {
    while (digits.size() > 1 && digits.front() == u'0') digits = digits.mid(1);
    if (digits == u"0") return QString(QChar(style.digits[0]));
    QString out;
    const qsizetype n = digits.size();
    bool zeros = false;  // zeros since the last digit written
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits[i].unicode() - u'0';
        const qsizetype place = n - 1 - i;  // power of ten
        const int inGroup = int(place % 4);
        const qsizetype group = place / 4;
        if (d == 0) {
            zeros = true;
        } else {
            if (zeros && style.zeroGaps) out += QChar(style.digits[0]);
            zeros = false;
            if (inGroup == 0 || d != 1 || inGroup == 3 || style.oneBeforeTens)
                out += QChar(style.digits[d]);
            if (inGroup > 0) out += QChar(style.units[inGroup - 1]);
        }
        if (inGroup == 0 && group > 0 && group <= 4) {
            const qsizetype from = std::max<qsizetype>(0, i - 3);
            if (digits.mid(from, i - from + 1) != QStringView(u"0000").left(i - from + 1))
                out += QChar(style.groups[group - 1]);
        }
    }
    return out;
}

// A rendered number in characters: its whole part positionally, its decimals digit by digit
// after the style's point; group separators are dropped, other characters kept, but for the
// minus of a Japanese section of placeholders, which LibreOffice writes as U+2212 there
// (General keeps "-").
QString inNumerals(const QString& text, const Section& s, const RenderContext& ctx) {
    const NumeralStyle& style = *numeralStyle(s.numerals);
    const bool japanese =
        s.numerals == NumeralKind::Japanese || s.numerals == NumeralKind::JapaneseFormal;
    const bool general = std::any_of(s.tokens.begin(), s.tokens.end(),
                                     [](const Token& t) { return t.kind == TokenKind::General; });
    const QString point = ctx.locale.decimalPoint();
    const QString group = ctx.locale.groupSeparator();
    QString out;
    bool decimals = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9' && !decimals) {
            QString whole;
            for (; i < text.size(); ++i) {
                if (text[i] >= u'0' && text[i] <= u'9') {
                    whole += text[i];
                } else if (!group.isEmpty() && QStringView(text).mid(i).startsWith(group)) {
                    i += group.size() - 1;
                } else {
                    break;
                }
            }
            out += numeralWhole(whole, style);
        } else if (c >= u'0' && c <= u'9') {
            out += QChar(style.digits[c.unicode() - u'0']);
            ++i;
        } else if (QStringView(text).mid(i).startsWith(point)) {
            out += QString::fromUtf16(style.point);
            decimals = true;
            i += point.size();
        } else if (c == u'-' && japanese && !general) {
            out += QChar(0x2212);
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The text's ASCII digits, and the locale's decimal separator, in the section's own digits.
QString inSectionDigits(QString text, const Section& s, const RenderContext& ctx) {
    if (s.numerals != NumeralKind::None) return inNumerals(text, s, ctx);
    if (!s.digitZero) return text;
    const QString point = ctx.locale.decimalPoint();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            out += QChar(char16_t(s.digitZero + (c.unicode() - u'0')));
        } else if (!s.digitPoint.isEmpty() && QStringView(text).mid(i).startsWith(point)) {
            out += s.digitPoint;
            i += point.size() - 1;
        } else {
            out += c;
        }
    }
    return out;
}

struct Choice {
    const Section* section = nullptr;
    bool minus = false;
};

bool conditional(const NumberFormat::Impl& f) {
    for (const Section& s : f.numberSections) {
        if (s.condition.op != ConditionOp::None) return true;
    }
    return false;
}

// Whether a negative value that a condition takes keeps its minus sign, as spreadsheets
// decide it: a section whose condition reaches down among negative numbers (< -25, = -5) is
// taken to be one written for them and shows them without their sign.
bool trueKeepsMinus(const Condition& c) {
    switch (c.op) {
        case ConditionOp::Less:
            return c.limit > 0;
        case ConditionOp::LessEqual:
        case ConditionOp::Equal:
            return c.limit >= 0;
        default:
            return true;
    }
}

// The same for the section after a first condition that failed, in a code of two sections.
bool falseKeepsMinus(const Condition& c) {
    switch (c.op) {
        case ConditionOp::Greater:
        case ConditionOp::GreaterEqual:
            return c.limit > 0;
        case ConditionOp::NotEqual:
        case ConditionOp::Equal:
            return c.limit >= 0;
        default:
            return false;
    }
}

Choice choose(const NumberFormat::Impl& f, double v) {
    const auto& s = f.numberSections;
    const size_t n = s.size();
    if (n == 0) return {};
    const bool negative = v < 0;
    if (!conditional(f)) {
        if (n == 1) return {&s[0], negative};
        if (negative) return {&s[1], false};
        if (v == 0 && n == 3) return {&s[2], false};
        return {&s[0], false};
    }
    // Sections without a condition of their own: the first takes positive numbers (and zero
    // when there are two), the middle one of three negative numbers, the last what is left.
    for (size_t i = 0; i < n; ++i) {
        const Condition& c = s[i].condition;
        if (c.op != ConditionOp::None) {
            if (c.matches(v)) return {&s[i], negative && trueKeepsMinus(c)};
            continue;
        }
        if (i == n - 1) {
            const Condition& first = s[0].condition;
            const bool keeps =
                n == 2 && first.op != ConditionOp::None ? falseKeepsMinus(first) : n != 2;
            return {&s[i], negative && keeps};
        }
        if (i == 0 ? (n == 2 ? v >= 0 : v > 0) : negative) return {&s[i], false};
    }
    // A value that no condition takes shows as General.
    return {};
}

}  // namespace

QString RenderGeneral(double value, const QLocale& locale) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    // The common case, a whole number, without building the sign apart.
    if (value >= 0 && value < 1e11 && value == std::floor(value))
        return QString::number(static_cast<qint64>(value));
    QString out;
    if (value < 0) out += u'-';
    appendGeneral(out, std::fabs(value), locale.decimalPoint());
    return out;
}

QString RenderNumber(const NumberFormat::Impl& format, double value, const RenderContext& context) {
    if (format.general || !std::isfinite(value)) return RenderGeneral(value, context.locale);
    const Choice choice = choose(format, value);
    if (!choice.section) return RenderGeneral(value, context.locale);
    const Section& s = *choice.section;
    QString out;
    out.reserve(24);
    if (s.kind == SectionKind::Date) {
        if (value < kMinDateSerial || value >= kMaxDateSerial)
            return RenderGeneral(value, context.locale);
        const Section* shown = &s;
        if (s.system != SystemFormat::None) {
            if (!format.systemFormat || format.systemLocaleName != context.locale.bcp47Name()) {
                auto parsed = ParseFormatCode(SystemFormatCode(s.system, context.locale));
                if (parsed && !parsed->numberSections.empty() &&
                    parsed->numberSections.front().kind == SectionKind::Date) {
                    format.systemFormat = std::make_shared<const NumberFormat::Impl>(*parsed);
                    format.systemLocaleName = context.locale.bcp47Name();
                }
            }
            if (format.systemFormat) shown = &format.systemFormat->numberSections.front();
        }
        // A negative duration shows its minus before the whole duration; a negative date or
        // clock time shows the day before the epoch and the time of that day, as LibreOffice
        // shows it (the spreadsheet fills such a cell with #).
        if (shown->hasElapsed && value < 0) {
            if (choice.minus) out += u'-';
            renderDate(out, *shown, -value, context);
        } else {
            renderDate(out, *shown, value, context);
        }
        return inSectionDigits(std::move(out), s, context);
    }
    const Separators seps = separatorsOf(context.locale);
    const double absValue = std::fabs(value);
    bool nonZero = false;
    if (s.scientific) {
        renderScientific(out, s, absValue, nonZero, seps);
    } else if (s.fraction) {
        renderFraction(out, s, absValue, nonZero, seps);
    } else {
        renderFixed(out, s, absValue, nonZero, seps);
    }
    // A section without digits shows no sign either.
    bool showsDigits = false;
    for (const Token& t : s.tokens) {
        if (t.kind == TokenKind::General) nonZero = absValue != 0;
        showsDigits = showsDigits || t.kind == TokenKind::General ||
                      t.kind == TokenKind::IntDigit || t.kind == TokenKind::FracDigit ||
                      t.kind == TokenKind::NumDigit;
    }
    nonZero = nonZero && showsDigits;
    if (choice.minus && nonZero) out.prepend(u'-');
    return inSectionDigits(std::move(out), s, context);
}

QString RenderText(const NumberFormat::Impl& format, const QString& text, const RenderContext&) {
    if (!format.textSection) return text;
    QString out;
    for (const Token& t : format.textSection->tokens) {
        if (t.kind == TokenKind::Literal) {
            out += t.text;
        } else if (t.kind == TokenKind::Text || t.kind == TokenKind::General) {
            out += text;
        }
    }
    return out;
}

}  // namespace velista::numfmt
