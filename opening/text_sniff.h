// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <optional>

#include "base/read_error.h"

namespace velista {

// What a file that is no workbook but text is (HTML, CSV, plain text), as the fault of its
// TextNotWorkbook error; nullopt when the bytes are not text.
std::optional<ReadFault> SniffTextFile(const QByteArray& bytes);

}  // namespace velista
