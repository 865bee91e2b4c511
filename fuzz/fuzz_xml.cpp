// SPDX-License-Identifier: MIT
// The streaming XML layer every .xlsx and .ods part goes through, fed in pieces whose size the
// first byte chooses, so a text or a tag may be split anywhere. The handler asks for
// attributes and collects texts as the readers do. (fuzz_xml_diff holds the tokenizer below it
// to expat, and to itself whole and in pieces under limits small enough to be reached.)
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "workbook/xml/xml_parser.h"

using namespace velista;

namespace {

class Collector : public xml::Handler {
public:
    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        if (const char* r = attributes.valueAnyNs("r")) m_sum += std::strlen(r);
        if (attributes.value(name.ns, "t")) ++m_sum;
        m_text.clear();
    }
    void endElement(const xml::Name& name) override { m_sum += name.local.size(); }
    void characters(std::string_view piece) override {
        if (!m_text.append(piece))
            fail(xml::StringTooLongError(QStringLiteral("fuzz.xlsx"), QStringLiteral("part")));
    }

private:
    xml::BoundedText m_text;
    std::size_t m_sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    ++data;
    --size;
    Collector collector;
    xml::StreamParser parser(collector, QStringLiteral("fuzz.xlsx"), QStringLiteral("part"));
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(piece, size - done);
        Status status =
            parser.feed(reinterpret_cast<const char*>(data) + done, n, done + n == size);
        done += n;
        if (!status) {
            fuzz::checkError(status.error());
            break;
        }
    } while (done < size);
    return 0;
}
