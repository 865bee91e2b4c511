// SPDX-License-Identifier: MIT
#include "cli/client_fields.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>

namespace velista::cli {

std::optional<int> AgeNumber(QStringView field) {
    const QStringView text = field.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    if (i == text.size()) return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
        value = std::min<qint64>(value * 10 + (text[i].unicode() - u'0'), qint64(INT_MAX));
    }
    return int(negative ? -value : value);
}

std::optional<int> ParseAge(QStringView field) {
    const std::optional<int> age = AgeNumber(field);
    if (!age || *age < kMinAge || *age > kMaxAge) return std::nullopt;
    return age;
}

}  // namespace velista::cli
