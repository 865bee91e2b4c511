// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "workbook/xml/byte_buffer.h"
#include "workbook/xml/namespace_scope.h"
#include "workbook/xml/token_name.h"
#include "workbook/xml/token_position.h"

// A streaming tokenizer for the XML parts of a workbook: XML 1.0 with namespaces, in UTF-8,
// without a document type. It is fed pieces of any size (a token may be split anywhere) and
// keeps only the token being read and the names of the open elements, so its memory is bounded
// by the limits below, never by the size of the part.
namespace velista::xml {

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
    std::int64_t line() const {
        return m_error == TokenError::None ? m_position.tokenLine() : m_position.errorLine();
    }
    // After a failure, the byte of its line (from 1) where the fault is.
    std::int64_t column() const { return m_position.errorColumn(); }

private:
    enum class Step : std::uint8_t { Done, Incomplete, Failed };

    Step parse(const char*& p, const char* end, bool last);
    Step parseText(const char*& p, const char* end, bool last);
    Step parseSpaceOutsideRoot(const char*& p, const char* end);
    Step parseMarkup(const char*& p, const char* end, bool last);
    Step parseStartTag(const char*& p, const char* end);
    [[gnu::noinline]] Step parseAnyStartTag(const char*& p, const char* end);
    bool quickName(const char*& q, const char* end, std::uint32_t& colon);
    const char* quickStartTag(const char* p, const char* end, std::string_view& qualified,
                              std::uint32_t& colon, bool& empty);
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

    TokenHandler& m_handler;
    TokenLimits m_limits;
    TokenError m_error = TokenError::None;
    bool m_ended = false;
    TokenKind m_tooLong = TokenKind::Text;

    // The start of an unfinished token, kept until the pieces after it complete it.
    struct Pending {
        std::string bytes;
        std::int64_t offset = 0;
        std::size_t triedBytes = 0;  // bytes.size() when it was last read and found unfinished
        bool closeSinceTry = false;  // a '>' has been added to bytes since then
    };
    Pending m_pending;
    std::int64_t m_offset = 0;  // of the piece being read, in the document

    // What the document has shown so far.
    struct Prolog {
        bool started = false;  // past the place of a byte order mark
        bool atStart = true;   // nothing read yet but a byte order mark: a declaration may come
        bool asciiOnly = false;
        bool rootSeen = false;
    };
    Prolog m_prolog;

    // The text run being read, across pieces.
    struct TextRun {
        bool afterCr = false;       // it ends with CR: an LF next is its line end
        std::uint8_t brackets = 0;  // ']' ending it (up to 2), for "]]>"
        std::size_t bytes = 0;      // for TokenLimits::tokenBytes
    };
    TextRun m_text;

    NamespaceScope m_scope;

    // One start tag's attributes while it is read.
    struct RawAttribute {
        std::string_view qualified;
        std::uint32_t colon;               // 0: no prefix
        std::uint32_t valueAt, valueSize;  // in values
    };
    struct StartTag {
        std::vector<RawAttribute> raw;
        ByteBuffer values;
        std::vector<TokenAttribute> attributes;  // the first `named` are the tag's
        std::size_t named = 0;
        std::vector<std::uint32_t> order;
        bool maybeDeclares = false;  // an attribute's name starts as xmlns does
    };
    StartTag m_tag;

    TokenPosition m_position;  // for line() and errors
};

}  // namespace velista::xml
