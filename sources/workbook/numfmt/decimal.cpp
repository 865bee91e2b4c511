#include "sources/workbook/numfmt/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velista::numfmt {

Decimal Decimal::fromDouble(double absValue) {
    Decimal d;
    if (!(absValue > 0) || !std::isfinite(absValue)) return d;
    char buf[32];
    // d.dddddddddddddde±X: 15 significant digits, correctly rounded by the C library.
    std::snprintf(buf, sizeof buf, "%.14e", absValue);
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
