// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace velista::xml {

// What a namespace URI means to the reader: the tokenizer asks once, where a prefix is bound,
// and hands the answer on with every name in that namespace.
using NsTag = std::uint8_t;
using NsInterner = NsTag (*)(std::string_view uri);

struct TokenName {
    std::string_view qualified;  // as written: "prefix:local" or "local"
    std::string_view prefix;     // empty when there is none
    std::string_view local;
    std::string_view uri;  // empty: in no namespace
    NsTag ns = 0;          // the interner's answer for `uri`
};

}  // namespace velista::xml
