// SPDX-License-Identifier: MIT
// The number-format renderer, format code × value. Input: one byte of switches (locale, date
// system or .ods null date, built-in id or code, text too), eight bytes of the value (an IEEE
// double, so NaN, infinities and subnormals come too), then the format code in UTF-8, or a
// built-in format id.
#include <QLocale>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "workbook/numfmt/number_format.h"

using namespace velista;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The locales our users have, and two whose date order and currency forms differ.
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia),
                                      QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany)};
    if (size < 9) return 0;

    const std::uint8_t switches = data[0];
    double value;
    std::memcpy(&value, data + 1, sizeof value);
    data += 9;
    size -= 9;

    const QLocale& locale = locales[(switches & 1) | ((switches >> 4) & 2)];
    numfmt::RenderContext context{locale, (switches & 2) != 0};
    // An .ods null date: serials in the plain calendar.
    if (switches & 64)
        context.nullDate = (switches & 128) ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    QString code;
    if (switches & 4) {
        const int id = size >= 1 ? data[0] : 0;
        code = numfmt::BuiltinFormatCode(id, context.locale);
    } else {
        code = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    }

    const numfmt::NumberFormat format = numfmt::NumberFormat::parse(code);
    (void)format.isGeneral();
    (void)format.isDateTime();
    const QString shown = format.format(value, context);
    fuzz::require(shown.size() < (1 << 20));
    if (switches & 8) {
        const QString text = format.formatText(code.left(64), context);
        fuzz::require(text.size() < (1 << 20));
    }
    (void)numfmt::FormatBoolean((switches & 16) != 0, context.locale);
    (void)numfmt::FormatError(size >= 1 ? data[0] : 0);
    return 0;
}
