// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"

// A streaming tokenizer for the XML parts of a workbook: XML 1.0 with namespaces, in UTF-8,
// without a document type. It is fed pieces of any size (a token may be split anywhere) and
// keeps only the token being read and the names of the open elements, so its memory is bounded
// by the limits below, never by the size of the part.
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

struct TokenAttribute {
    TokenName name;
    // Normalised (XML 1.0, 3.3.3) and with references decoded; null-terminated.
    const char* value = nullptr;
    std::size_t size = 0;
};

// Receives the document; every view lasts for the call only. Namespace declarations bind
// names and are not passed on as attributes.
class TokenHandler {
public:
    virtual ~TokenHandler() = default;
    virtual void startElement(const TokenName& name, const TokenAttribute* attributes,
                              std::size_t count) = 0;
    virtual void endElement(const TokenName& name) = 0;
    // Character data inside the root element, line ends normalised, in pieces of any size.
    virtual void characters(std::string_view text) = 0;
};

enum class TokenError : std::uint8_t {
    None,
    Syntax,              // not well-formed
    Truncated,           // the document ends inside a token or an element
    NoElements,          // no root element
    UndefinedEntity,     // a reference to an entity other than the five predefined
    Encoding,            // declared in an encoding other than UTF-8 (or its ASCII subset)
    Character,           // bytes that are not UTF-8, or a character XML does not allow
    Doctype,             // a document type declaration
    TokenTooLong,        // see TokenLimits::tokenBytes
    TooManyAttributes,   // see TokenLimits::attributes
    TooDeep,             // see TokenLimits::depth
    ScopeTooLarge,       // see TokenLimits::keptBytes
    Namespace,           // an unbound prefix or a binding XML Namespaces forbids
    DuplicateAttribute,  // the same attribute twice, by name or by namespace and local name
    TagMismatch,         // an end tag that does not close the open element
    Stopped,             // the handler stopped the parse
};

// What grew past TokenLimits::tokenBytes.
enum class TokenKind : std::uint8_t { Text, Tag, Comment, Instruction, CData, Declaration };

struct TokenLimits {
    // Bytes of one token: a text run between markup, a tag with its attributes, a comment, a
    // CDATA section, a processing instruction. Character data streams to the handler all the
    // same; the bound keeps a part from carrying gigabytes of text nothing asks for.
    std::size_t tokenBytes = std::size_t(limits::kMaxXmlTokenBytes);
    int depth = limits::kMaxXmlDepth;
    std::size_t attributes = std::size_t(limits::kMaxXmlAttributes);
    // Names of the open elements and the namespace bindings in scope, together.
    std::size_t keptBytes = std::size_t(limits::kMaxXmlKeptBytes);
};

class Tokenizer {
public:
    // `intern` is asked for the tag of every namespace bound and of the empty URI.
    Tokenizer(TokenHandler& handler, NsInterner intern, TokenLimits limits = {});
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // Reads the next piece of the document; `last` marks its end. False once the document
    // has failed: error() says why, line() and column() where.
    bool feed(const char* data, std::size_t size, bool last);

    // Called by the handler: no further callbacks arrive, and feed() fails with Stopped.
    void stop();

    TokenError error() const { return m_error; }
    // After TokenTooLong, the kind of the token.
    TokenKind tooLong() const { return m_tooLong; }
    // During a callback, the line of the token being reported; after a failure, of the fault.
    std::int64_t line() const { return m_error == TokenError::None ? m_tokenLine : m_errorLine; }
    // After a failure, the byte of its line (from 1) where the fault is.
    std::int64_t column() const { return m_errorColumn; }

private:
    enum class Step : std::uint8_t { Done, Incomplete, Failed };

    Step parse(const char*& p, const char* end, bool last);
    Step parseText(const char*& p, const char* end, bool last);
    Step parseSpaceOutsideRoot(const char*& p, const char* end);
    Step parseMarkup(const char*& p, const char* end, bool last);
    Step parseStartTag(const char*& p, const char* end);
    Step parseAttributeValue(const char*& q, const char* end, char quote);
    Step parseEndTag(const char*& p, const char* end);
    Step parseComment(const char*& p, const char* end);
    Step parseCdata(const char*& p, const char* end);
    Step parseProcessingInstruction(const char*& p, const char* end);
    Step parseXmlDeclaration(const char*& p, const char* end);
    Step parseReference(const char*& p, const char* end, char* out, std::size_t& outSize);
    Step parseName(const char*& p, const char* end, std::uint32_t* colon);
    Step skipSpace(const char*& p, const char* end, bool& any);
    Step startElement(std::string_view qualified, std::uint32_t colon, bool empty);
    Step declareNamespaces(bool& declares);
    Step nameAttributes(std::string_view element);
    Step endElement();
    Step feedPending(const char*& p, const char* end, bool last);
    void keptPending();
    Step passMarkupChar(const char*& q, const char* end);

    Step fail(TokenError error, const char* at);
    bool emitText(const char* begin, const char* end);
    // A line end just before `after`; the LF of CR LF does not count again.
    void lineEnd(const char* after, bool counts) {
        m_lines += counts;
        m_lineStart = offsetOf(after);
    }
    std::int64_t offsetOf(const char* at) const { return m_regionOffset + (at - m_regionBegin); }
    void region(const char* begin, std::int64_t offset) {
        m_regionBegin = begin;
        m_regionOffset = offset;
    }
    std::int32_t resolve(std::string_view prefix) const;
    TokenName nameOf(std::string_view qualified, std::uint32_t colon, std::int32_t binding) const;
    std::string_view keptView(std::uint32_t at, std::uint32_t size) const {
        return std::string_view(m_kept.data() + at, size);
    }
    void bindingsChanged();

    TokenHandler& m_handler;
    NsInterner m_intern;
    TokenLimits m_limits;
    TokenError m_error = TokenError::None;
    bool m_ended = false;
    TokenKind m_tooLong = TokenKind::Text;

    // The start of an unfinished token, kept until the pieces after it complete it.
    std::string m_pending;
    std::int64_t m_pendingOffset = 0;
    std::size_t m_triedBytes = 0;   // m_pending's size when it was last read and found unfinished
    bool m_closeSinceTry = false;  // a '>' has been added to m_pending since then
    std::int64_t m_offset = 0;  // of the piece being read, in the document

    bool m_started = false;  // past the place of a byte order mark
    bool m_atStart = true;   // nothing read yet but a byte order mark: a declaration may come
    bool m_asciiOnly = false;
    bool m_rootSeen = false;
    bool m_afterCr = false;       // the text so far ends with CR: an LF next is its line end
    std::uint8_t m_brackets = 0;  // ']' ending the text so far (up to 2), for "]]>"
    std::size_t m_textBytes = 0;  // of the text run being read, for TokenLimits::tokenBytes

    std::string m_kept;  // names of the open elements and the bindings in scope
    std::size_t m_keptBase = 0;  // what the xml prefix takes, not counted
    struct Binding {
        std::uint32_t prefixAt, prefixSize;  // in m_kept
        std::uint32_t uriAt, uriSize;
        NsTag ns;
    };
    struct Open {
        std::uint32_t nameAt, nameSize;  // the qualified name in m_kept
        std::uint32_t colon;             // in the name; 0: no prefix
        std::int32_t binding;            // of its namespace; -1: none
        std::uint32_t bindingsBefore;    // m_bindings.size() before its declarations
        std::uint32_t keptBefore;        // m_kept.size() before its declarations
    };
    std::vector<Open> m_open;
    std::vector<Binding> m_bindings;  // [0]: the xml prefix, bound from the start
    std::int32_t m_default = -1;      // the binding of the default namespace; -1: none
    NsTag m_noNamespace = 0;
    // Prefixes resolved since the bindings last changed: an OpenDocument part binds some 30
    // of them, and each name would otherwise search them all.
    struct Memo {
        std::uint8_t size = 0xFF;  // none
        char prefix[15];
        std::int32_t binding;
    };
    mutable Memo m_memo[8];

    // One start tag's attributes while it is read.
    struct RawAttribute {
        std::string_view qualified;
        std::uint32_t colon;               // 0: no prefix
        std::uint32_t valueAt, valueSize;  // in m_values
    };
    std::vector<RawAttribute> m_raw;
    std::string m_values;
    std::vector<TokenAttribute> m_attributes;
    std::vector<std::uint32_t> m_order;

    // Positions, for line() and errors.
    const char* m_regionBegin = nullptr;
    std::int64_t m_regionOffset = 0;
    std::int64_t m_lines = 1;
    std::int64_t m_lineStart = 0;  // offset of the first byte after the last line end
    std::int64_t m_tokenLine = 1;
    std::int64_t m_errorLine = 0;
    std::int64_t m_errorColumn = 0;
};

}  // namespace velista::xml
