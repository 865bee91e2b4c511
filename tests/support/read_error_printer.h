// SPDX-License-Identifier: MIT
#pragma once

// A GoogleTest printer for read errors, so a failed comparison shows the facts that differ.
// Found by argument-dependent lookup, hence in the errors' namespace.

#include <ostream>

#include "base/read_error.h"

namespace velista {

inline void PrintTo(const ReadError& error, std::ostream* os) {
    *os << "{number " << error.number << ", fault " << int(error.fault) << ", file \""
        << error.file.toStdString() << "\", sheet \"" << error.sheet.toStdString() << "\", part \""
        << error.part.toStdString() << "\", offset " << error.offset << ", line " << error.line
        << ", column " << error.column << ", record " << error.record << ", found " << error.found
        << ", limit " << error.limit << ", figures [";
    for (qsizetype i = 0; i < error.figures.size(); ++i) *os << (i ? ", " : "") << error.figures[i];
    *os << "], detail \"" << error.detail.toStdString() << "\"}";
}

}  // namespace velista
