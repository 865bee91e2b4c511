#pragma once

#include <QLocale>
#include <QStringView>
#include <optional>

namespace velista {

// Reads a number as the check reads age limits and region numbers: blanks (space, tab,
// no-break space) around it, an optional sign, digits with at most one decimal separator
// (the locale's or ".") and a digit on at least one side of it. Nothing else is a number:
// no exponent, no grouping, no hexadecimal. nullopt when the text is not a number.
std::optional<double> ReadNumber(QStringView text, const QLocale& locale = QLocale());

}  // namespace velista
