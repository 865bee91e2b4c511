// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbook/xml/xml_parser.h"

namespace velista {
namespace {

std::string nsName(xml::Ns ns) {
    switch (ns) {
        case xml::Ns::None:
            return "none";
        case xml::Ns::Other:
            return "other";
        case xml::Ns::SpreadsheetMain:
            return "main";
        case xml::Ns::SpreadsheetMainStrict:
            return "strict";
        case xml::Ns::OdfTable:
            return "table";
        case xml::Ns::Xml:
            return "xml";
        default:
            return "ns" + std::to_string(int(ns));
    }
}

// Writes down every element as its namespace and local name, and the attribute k as the
// lookups by namespace find it.
class Recorder : public xml::Handler {
public:
    std::vector<std::string> events;

    void startElement(const xml::Name& name, const xml::Attributes& attributes) override {
        std::string event = "<" + nsName(name.ns) + ":" + std::string(name.local);
        for (const xml::Ns ns : {xml::Ns::None, xml::Ns::OdfTable, xml::Ns::Xml}) {
            const char* k = attributes.value(ns, ns == xml::Ns::Xml ? "lang" : "k");
            if (k) event += " " + nsName(ns) + "=" + k;
        }
        if (const char* any = attributes.valueAnyNs("k")) event += std::string(" any=") + any;
        events.push_back(event);
    }
    void endElement(const xml::Name& name) override {
        events.push_back(">" + nsName(name.ns) + ":" + std::string(name.local));
    }
};

TEST(XmlNamespaces, BindingsHoldForTheirElementAndAreRestoredAfter) {
    const std::string document =
        "<a:root xmlns:a=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns=\"urn:unknown\">"
        "<child/>"
        "<a:x xmlns:a=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" a:k=\"1\"/>"
        "<a:y k=\"2\"/>"
        "<inner xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><leaf/></inner>"
        "<plain xmlns=\"\"><deep/></plain>"
        "<after/>"
        "<b xml:lang=\"ru\"/>"
        "</a:root>";
    const std::vector<std::string> expected = {
        "<main:root",   "<other:child",         ">other:child",  "<table:x table=1 any=1",
        ">table:x",     "<main:y none=2 any=2", ">main:y",       "<strict:inner",
        "<strict:leaf", ">strict:leaf",         ">strict:inner", "<none:plain",
        "<none:deep",   ">none:deep",           ">none:plain",   "<other:after",
        ">other:after", "<other:b xml=ru",      ">other:b",      ">main:root",
    };
    // Whole, and a byte at a time so that every name may arrive split.
    for (const std::size_t piece : {document.size(), std::size_t(1)}) {
        SCOPED_TRACE(piece);
        Recorder recorder;
        xml::StreamParser parser(recorder, QStringLiteral("t.xlsx"), QStringLiteral("part"));
        for (std::size_t at = 0; at < document.size(); at += piece) {
            const std::size_t n = std::min(piece, document.size() - at);
            ASSERT_TRUE(parser.feed(document.data() + at, n, false));
        }
        ASSERT_TRUE(parser.feed(nullptr, 0, true));
        EXPECT_EQ(recorder.events, expected);
    }
}

// A prefix bound nowhere makes the part damaged, as XML Namespaces says, not a name of an
// unknown namespace.
TEST(XmlNamespaces, UnboundPrefixIsDamage) {
    for (const std::string document : {"<a><u:z/></a>", "<a u:k=\"3\"/>"}) {
        Recorder recorder;
        xml::StreamParser parser(recorder, QStringLiteral("t.xlsx"), QStringLiteral("part"));
        const Status status = parser.feed(document.data(), document.size(), true);
        ASSERT_FALSE(status) << document;
        EXPECT_EQ(status.error().number, 1021) << document;
        EXPECT_EQ(status.error().fault, ReadFault::XmlNamespace) << document;
        EXPECT_EQ(status.error().part, u"part");
    }
}

}  // namespace
}  // namespace velista
