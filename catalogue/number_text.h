// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QStringView>
#include <cmath>
#include <optional>

namespace velista {

namespace detail {
// Everything but a plain integer, read in [i, end) of the trimmed text that starts at `begin`.
bool ReadDecimal(QStringView text, qsizetype begin, qsizetype i, qsizetype end, bool negative,
                 const QLocale& locale, double& value);
constexpr bool IsNumberBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}
}  // namespace detail

// Reads a number as the check reads age limits and region numbers: blanks (space, tab,
// no-break space) around it, an optional sign, digits with at most one decimal separator
// (the locale's or ".") and a digit on at least one side of it. Nothing else is a number:
// no exponent, no grouping, no hexadecimal. nullopt when the text is not a number.
// True with the number in `value`, false when the text is not a number. Inline, so that the
// plain integers of age limits and region lists are read without a call; loops over many
// elements use this form, as an optional passed back through memory stalls on reading it.
inline bool ReadNumber(QStringView text, const QLocale& locale, double& value) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && detail::IsNumberBlank(text[begin].unicode())) ++begin;
    while (end > begin && detail::IsNumberBlank(text[end - 1].unicode())) --end;
    if (begin == end) return false;

    qsizetype i = begin;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    // Ages and region numbers: up to 15 digits, nothing else, which a double holds exactly.
    if (i < end && end - i <= 15) {
        long long whole = 0;
        qsizetype k = i;
        while (k < end && text[k] >= u'0' && text[k] <= u'9')
            whole = whole * 10 + (text[k++].unicode() - u'0');
        if (k == end) {
            value = negative ? -double(whole) : double(whole);
            return true;
        }
    }
    return detail::ReadDecimal(text, begin, i, end, negative, locale, value);
}

inline std::optional<double> ReadNumber(QStringView text, const QLocale& locale = QLocale()) {
    double value = 0;
    if (!ReadNumber(text, locale, value)) return std::nullopt;
    return value;
}

// `value` rounded to the nearest integer, halves to the even neighbour, as the check rounds
// region numbers (the default rounding mode). Whole numbers, nearly every region number, skip
// the library call.
inline double RoundToNearest(double value) {
    if (value > -1e15 && value < 1e15 && double(static_cast<long long>(value)) == value)
        return value;
    return std::nearbyint(value);
}

// Calls take(element, isNumber, value) for each comma-separated element of `list` in order,
// `value` holding the element's number when isNumber (read as ReadNumber reads it). Stops when
// take returns false; true when every element was taken. The list is read once: elements of
// blanks and plain digits, the common ones, need no second pass.
template <typename Take>
bool ForEachListNumber(QStringView list, const QLocale& locale, Take&& take) {
    const QChar* const p = list.data();
    const qsizetype n = list.size();
    qsizetype start = 0;
    while (true) {
        qsizetype i = start;
        while (i < n && detail::IsNumberBlank(p[i].unicode())) ++i;
        const qsizetype digits = i;
        long long whole = 0;
        while (i < n && i - digits < 16 && p[i] >= u'0' && p[i] <= u'9')
            whole = whole * 10 + (p[i++].unicode() - u'0');
        const qsizetype digitsEnd = i;
        while (i < n && detail::IsNumberBlank(p[i].unicode())) ++i;
        qsizetype stop = i;
        bool isNumber = true;
        double value = double(whole);
        if (digitsEnd == digits || digitsEnd - digits > 15 || (i < n && p[i] != u',')) {
            // Up to here only blanks and digits: the comma, if any, lies further on.
            stop = list.indexOf(u',', i);
            if (stop < 0) stop = n;
            isNumber = ReadNumber(list.sliced(start, stop - start), locale, value);
        }
        if (!take(list.sliced(start, stop - start), isNumber, value)) return false;
        if (stop == n) return true;
        start = stop + 1;
    }
}

}  // namespace velista
