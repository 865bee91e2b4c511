// SPDX-License-Identifier: MIT
#include "workbook/numfmt/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velista::numfmt {

Decimal Decimal::fromDouble(double absValue) {
    Decimal d;
    if (!(absValue > 0) || !std::isfinite(absValue)) return d;
    char buf[40];
    // d.dddddddddddddde±X: 15 significant digits, correctly rounded.
    const auto result =
        std::to_chars(buf, buf + sizeof buf - 1, absValue, std::chars_format::scientific, 14);
    *result.ptr = 0;
    int n = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits[n++] = *p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (n > 0 && d.digits[n - 1] == '0') --n;
    d.count = n;
    d.point = exponent + 1;
    return d;
}

double RoundToSignificant15(double value) {
    if (!std::isfinite(value) || value == 0) return value;
    char buf[40];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double rounded = value;
    std::from_chars(buf, end.ptr, rounded);
    return rounded;
}

void Decimal::roundToDecimals(int decimals) {
    const int cut = point + decimals;
    if (cut >= count) return;
    if (cut < 0) {
        count = 0;
        return;
    }
    const bool up = digits[cut] >= '5';
    count = cut;
    if (up) {
        int i = count - 1;
        while (i >= 0 && digits[i] == '9') --i;
        if (i < 0) {
            digits[0] = '1';
            count = 1;
            ++point;
        } else {
            ++digits[i];
            count = i + 1;
        }
    }
    while (count > 0 && digits[count - 1] == '0') --count;
}

}  // namespace velista::numfmt
