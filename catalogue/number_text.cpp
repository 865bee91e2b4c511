// SPDX-License-Identifier: MIT
#include "catalogue/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace velista::detail {

bool ReadDecimal(QStringView text, qsizetype begin, qsizetype i, qsizetype end, bool negative,
                 const QLocale& locale, double& value) {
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
        if (seenPoint) return false;
        if (c == u'.') {
            i += 1;
        } else {
            // Looked up here only, at most once a number: the lookup costs more than reading
            // a plain integer does.
            const QString localePoint = locale.decimalPoint();
            if (localePoint.isEmpty() || !text.sliced(i).startsWith(localePoint)) return false;
            i += localePoint.size();
        }
        seenPoint = true;
        ascii.push_back('.');
    }
    if (!digitBeforePoint && !digitAfterPoint) return false;
    if (ascii.front() == '.') ascii.insert(ascii.begin(), '0');

    double read = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), read);
    if (ec == std::errc::result_out_of_range) {
        // Hundreds of digits: past the largest double, or below the smallest.
        read = nonZeroBeforePoint ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || ptr != ascii.data() + ascii.size()) {
        return false;
    }
    value = negative ? -read : read;
    return true;
}

}  // namespace velista::detail
