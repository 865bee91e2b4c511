// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <string>
#include <vector>

#include "tests/support/fuzz_parts.h"
#include "tests/support/xml_oracle.h"

namespace velista {
namespace {

using xml::TokenError;

const std::size_t kPieces[] = {1, 2, 3, 7, 64};

// The tokenizer reads the document alike whole and in pieces of every size, and as expat
// does, except where it means to differ.
void expectLikeExpat(std::string_view document, const std::string& where) {
    SCOPED_TRACE(where);
    const test::XmlOutcome whole = test::ReadWithTokenizer(document, 0);
    for (const std::size_t piece : kPieces) {
        if ((piece >= document.size() && piece != 1) || (document.size() > 16384 && piece < 64))
            continue;
        const test::XmlOutcome pieces = test::ReadWithTokenizer(document, piece);
        ASSERT_EQ(pieces.accepted, whole.accepted) << "in pieces of " << piece;
        ASSERT_EQ(int(pieces.error), int(whole.error)) << "in pieces of " << piece;
        if (whole.accepted) {
            ASSERT_EQ(pieces.events, whole.events) << "in pieces of " << piece;
        }
    }
    EXPECT_EQ(test::CompareXmlOutcomes(document, whole, test::ReadWithExpat(document, 0)), "");
}

struct Case {
    const char* name;
    std::string document;
    TokenError error;  // None: accepted
};

// Each case by itself and as expat reads it; refused ones with the reason the tokenizer gives.
const std::vector<Case>& EdgeCases() {
    static const std::vector<Case> cases = {
        {"empty element", "<a/>", TokenError::None},
        {"declaration, byte order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", TokenError::None},
        {"declaration in single quotes, standalone", "<?xml version='1.0' standalone='yes' ?><a/>",
         TokenError::None},
        {"declaration not first", " <?xml version=\"1.0\"?><a/>", TokenError::Syntax},
        {"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", TokenError::Syntax},
        {"declaration out of order",
         "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?><a/>", TokenError::Syntax},
        // VersionNum, EncName and standalone as XML 1.0 has them.
        {"declaration, version 1.10", "<?xml version=\"1.10\"?><a/>", TokenError::None},
        {"declaration, version 2.0", "<?xml version=\"2.0\"?><a/>", TokenError::Syntax},
        {"declaration, version 1.", "<?xml version='1.'?><a/>", TokenError::Syntax},
        {"declaration, version 1.0a", "<?xml version=\"1.0a\"?><a/>", TokenError::Syntax},
        {"declaration, version 0.9", "<?xml version=\"0.9\"?><a/>", TokenError::Syntax},
        {"declaration, encoding from a digit", "<?xml version=\"1.0\" encoding=\"8bit\"?><a/>",
         TokenError::Syntax},
        {"declaration, encoding past ASCII",
         "<?xml version=\"1.0\" encoding=\"utf\xC2\xB7\x38\"?><a/>", TokenError::Syntax},
        {"declaration, standalone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>",
         TokenError::Syntax},
        {"declared ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a>x</a>",
         TokenError::None},
        {"declared ASCII, byte past it",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a>\xD0\x9F</a>", TokenError::Character},
        {"text, references, CDATA",
         "<a>x &lt;&gt;&amp;&quot;&apos; &#65;&#x416;&#x1F600;<![CDATA[<b>&amp;]]]]>y</a>",
         TokenError::None},
        {"line ends in text", "<a>1\r\n2\r3\n\r\n4\r</a>", TokenError::None},
        {"line ends in CDATA", "<a><![CDATA[1\r\n2\r3]]></a>", TokenError::None},
        {"character reference to CR", "<a>&#13;&#10;</a>", TokenError::None},
        {"attribute normalisation", "<a v=\"1\t2\n3\r\n4\r5&#9;&#10;&#13;6\" w='\"' x=\"'\"/>",
         TokenError::None},
        {"white space around =", "<a v = '1'\n/>", TokenError::None},
        {"comments and processing instructions",
         "<!--c--><?p  x?><a><!-- - --><?q?></a><!---->\n<?r y ?>", TokenError::None},
        {"no element", "<!--c-->", TokenError::NoElements},
        {"nothing", "", TokenError::NoElements},
        {"two roots", "<a/><b/>", TokenError::Syntax},
        {"text after the root", "<a/>x", TokenError::Syntax},
        {"text before the root", "x<a/>", TokenError::Syntax},
        {"reference outside the root", "<a/>&amp;", TokenError::Syntax},
        {"CDATA outside the root", "<![CDATA[x]]><a/>", TokenError::Syntax},
        {"unclosed", "<a><b></b>", TokenError::Truncated},
        {"cut in a tag", "<a><b x=\"1", TokenError::Truncated},
        {"cut in a reference", "<a>&am", TokenError::Truncated},
        {"cut in a sequence", "<a>\xD0", TokenError::Character},
        {"end tag of another", "<a><b></a></b>", TokenError::TagMismatch},
        {"end tag with space", "<a></a >", TokenError::None},
        {"stray end tag", "<a/></a>", TokenError::Syntax},
        {"space after <", "< a/>", TokenError::Syntax},
        {"attributes without space", "<a x=\"1\"y=\"2\"/>", TokenError::Syntax},
        {"attribute without value", "<a x/>", TokenError::Syntax},
        {"unquoted value", "<a x=1/>", TokenError::Syntax},
        {"< in a value", "<a x=\"<\"/>", TokenError::Syntax},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", TokenError::DuplicateAttribute},
        {"many attributes, one twice",
         "<a a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\" a9=\"\" a10=\"\" "
         "a11=\"\" "
         "a12=\"\" a13=\"\" a14=\"\" a7=\"\"/>",
         TokenError::DuplicateAttribute},
        {"]]> in text", "<a>x]]>y</a>", TokenError::Syntax},
        {"]] > in text", "<a>]]x>]&#93;>]></a>", TokenError::None},
        {"-- in a comment", "<a><!-- a -- b --></a>", TokenError::Syntax},
        {"comment ending --->", "<a><!-- a ---></a>", TokenError::Syntax},
        {"processing instruction named xml", "<a><?xml version=\"1.0\"?></a>", TokenError::Syntax},
        {"processing instruction named XmL", "<a><?XmL x?></a>", TokenError::Syntax},
        {"processing instruction named xml-stylesheet", "<?xml-stylesheet href=\"a\"?><a/>",
         TokenError::None},
        {"processing instruction without space", "<a><?pdata?></a>", TokenError::None},
        {"processing instruction, no space, then more", "<a><?p?o?></a>", TokenError::Syntax},
        // U+FEFF is a name character since the fifth edition of XML 1.0, so this is no
        // declaration but an instruction; expat, by the tables before, refuses it.
        {"processing instruction named xml and U+FEFF",
         "<?xml\xEF\xBB\xBF version=\"1.0\" standanone=\"yes\"?><a/>", TokenError::None},
        {"undefined entity", "<a>&nbsp;</a>", TokenError::UndefinedEntity},
        {"undefined entity in a value", "<a x=\"&e;\"/>", TokenError::UndefinedEntity},
        {"bare &", "<a>a & b</a>", TokenError::Syntax},
        {"reference to NUL", "<a>&#0;</a>", TokenError::Character},
        {"reference to a surrogate", "<a>&#xD800;</a>", TokenError::Character},
        {"reference to FFFE", "<a>&#xFFFE;</a>", TokenError::Character},
        {"reference past Unicode", "<a>&#x110000;</a>", TokenError::Character},
        {"reference with many digits", "<a>&#00000000000000000065;&#x00000000000041;</a>",
         TokenError::None},
        {"reference with X", "<a>&#X41;</a>", TokenError::Syntax},
        {"empty reference", "<a>&#;</a>", TokenError::Syntax},
        {"control character", "<a>\x01</a>", TokenError::Character},
        {"NUL", std::string("<a>\0</a>", 8), TokenError::Character},
        {"overlong sequence", "<a>\xC0\xAF</a>", TokenError::Character},
        {"encoded surrogate", "<a>\xED\xA0\x80</a>", TokenError::Character},
        {"U+FFFF", "<a>\xEF\xBF\xBF</a>", TokenError::Character},
        {"past U+10FFFF", "<a>\xF4\x90\x80\x80</a>", TokenError::Character},
        {"continuation byte alone", "<a x=\"\x80\"/>", TokenError::Character},
        {"four-byte character", "<a x=\"\xF0\x9F\x98\x80\">\xF0\x9F\x98\x80</a>", TokenError::None},
        {"C1 controls and U+2028", "<a>\xC2\x85\xE2\x80\xA8</a>", TokenError::None},
        {"Cyrillic name", "<\xD0\xBB\xD0\xB8\xD1\x81\xD1\x82 \xD0\xB8\xD0\xBC\xD1\x8F=\"1\"/>",
         TokenError::None},
        {"document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", TokenError::Doctype},
        {"document type after the root", "<a/><!DOCTYPE a>", TokenError::Syntax},
        {"document type inside", "<a><!DOCTYPE a></a>", TokenError::Syntax},
        {"other declaration", "<a><!ELEMENT a ANY></a>", TokenError::Syntax},
        // XML Namespaces.
        {"namespaces",
         "<r xmlns=\"urn:d\" xmlns:a=\"urn:a\"><a:x a:k=\"1\" k=\"2\"/><y xmlns=\"\"/>"
         "<z xml:lang=\"ru\"/></r>",
         TokenError::None},
        {"rebinding a prefix inside",
         "<a:r xmlns:a=\"urn:1\"><a:x xmlns:a=\"urn:2\"><a:y/></a:x><a:z/></a:r>",
         TokenError::None},
        {"xml prefix declared as it is",
         "<a xmlns:xml=\"http://www.w3.org/XML/1998/namespace\" xml:space=\"preserve\"/>",
         TokenError::None},
        {"unbound element prefix", "<u:a/>", TokenError::Namespace},
        {"local part starting with a digit", "<a xmlns:p=\"urn:x\" p:1k=\"\"/>",
         TokenError::Namespace},
        {"local part starting with -", "<p:-a xmlns:p=\"urn:x\"/>", TokenError::Namespace},
        {"two colons", "<p:a:b xmlns:p=\"urn:x\"/>", TokenError::Namespace},
        {"colon first", "<:a/>", TokenError::Namespace},
        {"colon last", "<a: xmlns:a=\"urn:x\"/>", TokenError::Namespace},
        {"unbound attribute prefix", "<a u:k=\"1\"/>", TokenError::Namespace},
        {"prefix out of scope", "<r><a:x xmlns:a=\"urn:a\"/><a:y/></r>", TokenError::Namespace},
        {"undeclaring a prefix", "<a xmlns:p=\"\"/>", TokenError::Namespace},
        {"xml prefix to another URI", "<a xmlns:xml=\"urn:x\"/>", TokenError::Namespace},
        {"xmlns prefix declared", "<a xmlns:xmlns=\"http://www.w3.org/2000/xmlns/\"/>",
         TokenError::Namespace},
        {"xml URI to another prefix", "<a xmlns:p=\"http://www.w3.org/XML/1998/namespace\"/>",
         TokenError::Namespace},
        {"xml URI as the default", "<a xmlns=\"http://www.w3.org/XML/1998/namespace\"/>",
         TokenError::Namespace},
        {"one attribute by two prefixes",
         "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:k=\"1\" q:k=\"2\"/>",
         TokenError::DuplicateAttribute},
        {"same local name, other namespaces",
         "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:y\" p:k=\"1\" q:k=\"2\" k=\"3\"/>", TokenError::None},
        {"the default namespace is no attribute's",
         "<a xmlns=\"urn:x\" xmlns:p=\"urn:x\" k=\"1\" p:k=\"2\"/>", TokenError::None},
        {"two declarations of one prefix", "<a xmlns:p=\"urn:x\" xmlns:p=\"urn:y\"/>",
         TokenError::DuplicateAttribute},
    };
    return cases;
}

TEST(XmlTokenizer, EdgeCasesReadAsExpatReadsThem) {
    for (const Case& c : EdgeCases()) {
        const test::XmlOutcome ours = test::ReadWithTokenizer(c.document, 0);
        EXPECT_EQ(int(ours.error), int(c.error)) << c.name;
        EXPECT_EQ(ours.accepted, c.error == TokenError::None) << c.name;
        expectLikeExpat(c.document, c.name);
    }
}

// Text runs, attribute values and names are scanned 16 bytes at a time: whatever stops a scan,
// at any place in a block or across two, and in an ASCII-only document, reads as expat reads it.
TEST(XmlTokenizer, WideScansStopWhereAByteNeedsALook) {
    const struct {
        const char* name;
        std::string bytes;
    } stops[] = {
        {"markup", "<b/>"},
        {"reference", "&amp;"},
        {"gt", ">"},
        {"CDATA end", "]]>"},
        {"tab", "\t"},
        {"CR LF", "\r\n"},
        {"CR", "\r"},
        {"LF", "\n"},
        {"control", "\x01"},
        {"two bytes", "\xC3\xA9"},
        {"three bytes", "\xE2\x84\x96"},
        {"four bytes", "\xF0\x9F\x98\x80"},
        {"U+FFFE", "\xEF\xBF\xBE"},
        {"surrogate", "\xED\xA0\x80"},
        {"overlong", "\xC0\xAF"},
        {"lone continuation", "\x80"},
        {"cut sequence", "\xE2\x84"},
        {"quote", "\""},
        {"apostrophe", "'"},
        {"colon", ":"},
        {"name past ASCII", "\xC3\xA9"},
    };
    for (const auto& stop : stops) {
        for (std::size_t at = 0; at < 40; ++at) {
            const std::string before(at, 'x'), after(40 - at, 'y');
            const std::string run = before + stop.bytes + after;
            for (const std::string& document : {
                     "<r>" + run + "</r>",
                     "<r a=\"" + run + "\" b='" + run + "'/>",
                     "<r><" + run + "/></r>",
                     "<r " + run + "=\"1\"/>",
                     "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r a='" + run + "'>" + run +
                         "</r>",
                 })
                expectLikeExpat(document, std::string(stop.name) + " at " + std::to_string(at));
        }
    }
}

TEST(XmlTokenizer, ReportsNamesValuesAndTextsAsWritten) {
    const test::XmlOutcome outcome = test::ReadWithTokenizer(
        "<r xmlns=\"urn:d\" xmlns:a=\"urn:a\"><a:x a:k=\"1\r\n2\" k='&#10;'>t&amp;\r\nu</a:x>"
        "<y xmlns=\"\"/></r>",
        1);
    ASSERT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.events,
              "<{urn:d}r\n"
              "<{urn:a}x p=a\n"
              "@{urn:a}k=1 2\n"
              "@{}k=\\n\n"
              "#t&\\nu\n"
              ">{urn:a}x\n"
              "<{}y\n"
              ">{}y\n"
              ">{urn:d}r\n");
}

// Where the tokenizer refuses what expat reads, on purpose.
TEST(XmlTokenizer, RefusesWhatWorkbookPartsNeverHold) {
    const struct {
        const char* name;
        std::string document;
        TokenError error;
    } cases[] = {
        {"UTF-16 with its mark", std::string("\xFF\xFE<\0a\0/\0>\0", 10), TokenError::Encoding},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
         TokenError::Encoding},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(test::ReadWithExpat(c.document, 0).accepted) << c.name;
        const test::XmlOutcome ours = test::ReadWithTokenizer(c.document, 0);
        EXPECT_FALSE(ours.accepted) << c.name;
        EXPECT_EQ(int(ours.error), int(c.error)) << c.name;
    }
}

// Every bound holds whole and in pieces, tokens split anywhere.
TEST(XmlTokenizer, LimitsHoldHoweverTheDocumentIsSplit) {
    xml::TokenLimits limits;
    limits.tokenBytes = 32;
    limits.depth = 3;
    limits.attributes = 2;
    limits.keptBytes = 40;
    const std::string filler(40, 'x');
    const struct {
        const char* name;
        std::string document;
        TokenError error;
    } cases[] = {
        {"within every limit", "<a x=\"1\" y=\"2\"><b><c>" + std::string(32, 't') + "</c></b></a>",
         TokenError::None},
        {"long tag", "<a x=\"" + filler + "\"/>", TokenError::TokenTooLong},
        {"long name", "<a" + filler + "/>", TokenError::TokenTooLong},
        {"long text", "<a>" + filler + "</a>", TokenError::TokenTooLong},
        {"long text of references",
         "<a>" + std::string(5, 'x') +
             "&amp;&amp;&amp;&amp;&amp;&amp;"
             "&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;"
             "&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;</a>",
         TokenError::TokenTooLong},
        {"text runs bounded one by one",
         "<a>" + std::string(30, 't') + "<b/>" + std::string(30, 't') + "</a>", TokenError::None},
        {"long comment", "<a><!--" + filler + "--></a>", TokenError::TokenTooLong},
        {"long CDATA", "<a><![CDATA[" + filler + "]]></a>", TokenError::TokenTooLong},
        {"long reference", "<a>&#" + std::string(40, '0') + "65;</a>", TokenError::TokenTooLong},
        {"too deep", "<a><b><c><d/></c></b></a>", TokenError::TooDeep},
        {"too many attributes", "<a x=\"\" y=\"\" z=\"\"/>", TokenError::TooManyAttributes},
        {"too much kept",
         "<a xmlns:p=\"urn:0123456789\"><b xmlns:q=\"urn:0123456789\"><c "
         "xmlns:r=\"urn:0123456789\"/>"
         "</b></a>",
         TokenError::ScopeTooLarge},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(5)}) {
            const test::XmlOutcome outcome = test::ReadWithTokenizer(c.document, piece, limits);
            EXPECT_EQ(int(outcome.error), int(c.error)) << c.name << " in pieces of " << piece;
        }
    }
}

class LineRecorder : public xml::TokenHandler {
public:
    xml::Tokenizer* tokenizer = nullptr;
    std::vector<std::int64_t> lines;
    void startElement(const xml::TokenName&, const xml::TokenAttribute*, std::size_t) override {
        lines.push_back(tokenizer->line());
    }
    void endElement(const xml::TokenName&) override {}
    void characters(std::string_view) override {}
};

TEST(XmlTokenizer, CountsLinesAsXmlEndsThem) {
    const std::string document = "<a>\n<b/>\r\n<c\n/>\r<d/>\n\n<e x='\r\n'/><f/></a>";
    for (const std::size_t piece : {document.size(), std::size_t(1)}) {
        LineRecorder recorder;
        xml::Tokenizer tokenizer(recorder, &test::TagOfUri);
        recorder.tokenizer = &tokenizer;
        for (std::size_t at = 0; at < document.size(); at += piece)
            ASSERT_TRUE(tokenizer.feed(document.data() + at, std::min(piece, document.size() - at),
                                       at + piece >= document.size()));
        EXPECT_EQ(recorder.lines, (std::vector<std::int64_t>{1, 2, 3, 5, 7, 8})) << piece;
    }
    LineRecorder recorder;
    xml::Tokenizer tokenizer(recorder, &test::TagOfUri);
    recorder.tokenizer = &tokenizer;
    const std::string damaged = "<a>\r\n\r\n  <b x=\"1\" x=\"2\"/></a>";
    EXPECT_FALSE(tokenizer.feed(damaged.data(), damaged.size(), true));
    EXPECT_EQ(tokenizer.line(), 3);
    EXPECT_EQ(tokenizer.column(), 4);  // the element's name
}

// A fault in a start tag is told at the same byte whether the tag is written as nearly every
// tag is or with blanks, line ends and references about, whole and in pieces.
TEST(XmlTokenizer, FaultsInStartTagsStandWhereTheyAre) {
    const struct {
        const char* tag;  // on line 2, after the root's start tag and a line end
        TokenError error;
        std::int64_t line, column;
    } cases[] = {
        {"<a b=\"1\"c=\"2\"/>", TokenError::Syntax, 2, 9},
        {"<a b=\"1\" b=\"2\"/>", TokenError::DuplicateAttribute, 2, 2},
        {"<a\tb=\"1\" c=\"2\" c=\"3\"/>", TokenError::DuplicateAttribute, 2, 2},
        {"<a b=\"x<y\"/>", TokenError::Syntax, 2, 8},
        {"<a b=\"1\" / >", TokenError::Syntax, 2, 10},
        {"<a b :c=\"1\"/>", TokenError::Syntax, 2, 6},
        {"<a b:c=\"1\"/>", TokenError::Namespace, 2, 4},
        {"<p:a b=\"1\"/>", TokenError::Namespace, 2, 2},
        {"<a :b=\"1\"/>", TokenError::Namespace, 2, 4},
        {"<a b::c=\"1\"/>", TokenError::Namespace, 2, 5},
        {"<a b:c:d=\"1\"/>", TokenError::Namespace, 2, 5},
        {"<a b:=\"1\"/>", TokenError::Namespace, 2, 5},
        {"<a b:-c=\"1\"/>", TokenError::Namespace, 2, 5},
        {"<a xmlns:p=\"\" p:b=\"1\"/>", TokenError::Namespace, 2, 4},
        {"<a xmlns:p=\"u\" xmlns:q=\"u\" p:b=\"1\" q:b=\"2\"/>", TokenError::DuplicateAttribute, 2,
         2},
        {"<a b=\"1&bogus;\"/>", TokenError::UndefinedEntity, 2, 8},
        {"<a b=\"\xC3(\"/>", TokenError::Character, 2, 7},
        {"<a b=\"\xED\xA0\x80\"/>", TokenError::Character, 2, 7},
        {"<a b=\"\x01\"/>", TokenError::Character, 2, 7},
        {"<a\n b=\"1\"\r\n c=\"\x01\"/>", TokenError::Character, 4, 5},
        {"<a b=\"1\r\n2\" c=\"3\" c=\"4\"/>", TokenError::DuplicateAttribute, 3, 1},
        {"<a\xC3\xA9 b=\"1\" b=\"2\"/>", TokenError::DuplicateAttribute, 2, 2},
    };
    for (const auto& c : cases) {
        const std::string document = std::string("<r>\n") + c.tag + "</r>";
        for (const std::size_t piece : {document.size(), std::size_t(1), std::size_t(5)}) {
            xml::TokenLimits limits;
            test::TokenizerRecorder recorder;
            xml::Tokenizer tokenizer(recorder, &test::TagOfUri, limits);
            bool ok = true;
            for (std::size_t at = 0; ok && at < document.size(); at += piece)
                ok = tokenizer.feed(document.data() + at, std::min(piece, document.size() - at),
                                    at + piece >= document.size());
            EXPECT_FALSE(ok) << c.tag;
            EXPECT_EQ(int(tokenizer.error()), int(c.error)) << c.tag << " in pieces of " << piece;
            EXPECT_EQ(tokenizer.line(), c.line) << c.tag << " in pieces of " << piece;
            EXPECT_EQ(tokenizer.column(), c.column) << c.tag << " in pieces of " << piece;
        }
    }
}

// The XML of every committed workbook and every fuzz input, as expat reads it.
std::vector<std::pair<std::string, std::string>> zipParts(const QByteArray& bytes,
                                                          const std::string& where) {
    std::vector<std::pair<std::string, std::string>> parts;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (source) zip_source_free(source);
        return parts;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, zip_uint64_t(i), 0);
        if (!name) continue;
        const std::string n(name);
        if (!n.ends_with(".xml") && !n.ends_with(".rels")) continue;
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file) continue;
        std::string data;
        char buffer[65536];
        zip_int64_t got;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0 && data.size() < (8u << 20))
            data.append(buffer, std::size_t(got));
        zip_fclose(file);
        // Parts cut short here would only show the cut.
        if (got == 0) parts.emplace_back(where + ":" + n, std::move(data));
    }
    zip_discard(zip);
    return parts;
}

std::vector<std::pair<std::string, std::string>> inputsUnder(const QString& dir, bool xmlCorpus) {
    std::vector<std::pair<std::string, std::string>> inputs;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        const std::string where = path.toStdString();
        if (xmlCorpus) {
            if (!bytes.isEmpty()) inputs.emplace_back(where, bytes.mid(1).toStdString());
        } else if (bytes.startsWith("PK")) {
            for (auto& part : zipParts(bytes, where)) inputs.push_back(std::move(part));
        } else {
            for (const fuzz::Part& part : fuzz::splitParts(bytes))
                inputs.emplace_back(where + ":" + part.name.toStdString(), part.data.toStdString());
        }
    }
    return inputs;
}

TEST(XmlTokenizer, FixturesAndFuzzCorporaReadAsExpatReadsThem) {
    const QString root = QStringLiteral(VELISTA_FIXTURES);
    std::vector<std::pair<std::string, std::string>> inputs = inputsUnder(root, false);
    std::size_t fixtureParts = inputs.size();
    for (const char* corpus : {"xlsx", "ods", "load"}) {
        for (auto& input : inputsUnder(root + "/../../fuzz/corpus/" + corpus, false))
            inputs.push_back(std::move(input));
    }
    for (const char* corpus : {"xml", "xml_diff"}) {
        for (auto& input : inputsUnder(root + "/../../fuzz/corpus/" + corpus, true))
            inputs.push_back(std::move(input));
    }
    EXPECT_GT(fixtureParts, 20u);
    EXPECT_GT(inputs.size(), 500u);
    for (const auto& [where, document] : inputs) expectLikeExpat(document, where);
}

}  // namespace
}  // namespace velista
