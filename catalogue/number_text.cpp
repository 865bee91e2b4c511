#include "catalogue/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace velista {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == QChar(0x00A0);
}

// Everything but a plain integer: digits with one decimal separator, read in [i, end) of the
// trimmed text that starts at `begin`. Kept apart so that the integer path needs no frame for
// the digit buffer.
[[gnu::noinline]] std::optional<double> readDecimal(QStringView text, qsizetype begin, qsizetype i,
                                                    qsizetype end, bool negative,
                                                    const QLocale& locale) {
    std::string ascii;
    ascii.reserve(std::size_t(end - begin) + 1);
    bool seenPoint = false;
    bool digitBeforePoint = false;
    bool nonZeroBeforePoint = false;
    bool digitAfterPoint = false;
    while (i < end) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(char(c.unicode()));
            (seenPoint ? digitAfterPoint : digitBeforePoint) = true;
            if (!seenPoint && c != u'0') nonZeroBeforePoint = true;
            ++i;
            continue;
        }
        if (seenPoint) return std::nullopt;
        if (c == u'.') {
            i += 1;
        } else {
            // Looked up here only, at most once a number: the lookup costs more than reading
            // a plain integer does.
            const QString localePoint = locale.decimalPoint();
            if (localePoint.isEmpty() || !text.sliced(i).startsWith(localePoint))
                return std::nullopt;
            i += localePoint.size();
        }
        seenPoint = true;
        ascii.push_back('.');
    }
    if (!digitBeforePoint && !digitAfterPoint) return std::nullopt;
    if (ascii.front() == '.') ascii.insert(ascii.begin(), '0');

    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Hundreds of digits: past the largest double, or below the smallest.
        value = nonZeroBeforePoint ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || ptr != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<double> ReadNumber(QStringView text, const QLocale& locale) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    if (begin == end) return std::nullopt;

    qsizetype i = begin;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    // Ages and region numbers: up to 15 digits, nothing else, which a double holds exactly.
    if (i < end && end - i <= 15) {
        std::int64_t whole = 0;
        qsizetype k = i;
        while (k < end && text[k] >= u'0' && text[k] <= u'9')
            whole = whole * 10 + (text[k++].unicode() - u'0');
        if (k == end) return negative ? -double(whole) : double(whole);
    }
    return readDecimal(text, begin, i, end, negative, locale);
}

}  // namespace velista
