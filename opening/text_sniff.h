// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velista {

// What a file that is no workbook but text is (HTML, CSV, plain text), as a Russian phrase for
// the TextNotWorkbook description; nullopt when the bytes are not text.
std::optional<QString> DescribeTextFile(const QByteArray& bytes);

}  // namespace velista
