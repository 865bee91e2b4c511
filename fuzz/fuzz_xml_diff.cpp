// SPDX-License-Identifier: MIT
// The XML tokenizer against expat on the same bytes: the same elements, attributes and texts
// and the same verdict, except where the tokenizer differs on purpose (tests/support/
// xml_oracle.h says where and why). The first byte chooses the size of the pieces the
// tokenizer is fed; it must read the same in pieces as whole, and so it must under limits
// small enough for the input to reach them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "tests/support/xml_oracle.h"

using namespace velista;

namespace {

void requireSame(const test::XmlOutcome& a, const test::XmlOutcome& b) {
    fuzz::require(a.accepted == b.accepted && a.error == b.error);
    if (a.accepted) fuzz::require(a.events == b.events);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    const std::string_view document(reinterpret_cast<const char*>(data) + 1, size - 1);

    const test::XmlOutcome whole = test::ReadWithTokenizer(document, 0);
    const test::XmlOutcome pieces = test::ReadWithTokenizer(document, piece);
    requireSame(whole, pieces);
    const test::XmlOutcome expat = test::ReadWithExpat(document, piece);
    const std::string difference = test::CompareXmlOutcomes(document, whole, expat);
    if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        std::abort();
    }

    xml::TokenLimits tight;
    tight.tokenBytes = 48;
    tight.depth = 6;
    tight.attributes = 3;
    tight.keptBytes = 96;
    requireSame(test::ReadWithTokenizer(document, 0, tight),
                test::ReadWithTokenizer(document, piece, tight));
    return 0;
}
