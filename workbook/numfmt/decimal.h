// SPDX-License-Identifier: MIT
#pragma once

namespace velista::numfmt {

// A non-negative number as at most 15 significant decimal digits, the precision spreadsheets
// show: value = 0.d1d2…dn × 10^point. Rounding works on these digits, so 2.675 rounds to 2.68
// as a spreadsheet shows it, not to the 2.67 its binary value would give.
struct Decimal {
    char digits[20];  // '0'..'9', no leading or trailing zeros
    int count = 0;    // 0 for zero
    int point = 0;

    static Decimal fromDouble(double absValue);

    bool isZero() const { return count == 0; }
    // The digit at `index` counted from the first significant one, zero beyond them.
    char digitAt(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    // Rounds half away from zero to `decimals` digits after the point (may be negative).
    void roundToDecimals(int decimals);
    // Rounds half away from zero to `significant` digits.
    void roundToSignificant(int significant) { roundToDecimals(significant - point); }
    void scale(int powerOfTen) {
        if (count) point += powerOfTen;
    }
};

// The double nearest to `value` rounded to 15 significant digits.
double RoundToSignificant15(double value);

}  // namespace velista::numfmt
