// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "workbook/xml/xml_tokenizer.h"

namespace velista::xml {

// The namespaces the readers ask for, [ECMA-376] Part 1, 8 and [ODF 1.2] Part 1, 1.4. A URI is
// interned once, where a prefix is bound to it, so that each of the millions of names resolves
// to an integer compare; every URI no reader asks for is Other.
enum class Ns : std::uint8_t {
    None,  // no namespace: an attribute without a prefix, or no default namespace bound
    Other,
    Xml,
    Xmlns,
    SpreadsheetMain,
    SpreadsheetMainStrict,
    Relationships,
    RelationshipsStrict,
    PackageRelationships,
    OdfOffice,
    OdfTable,
    OdfText,
    OdfStyle,
    OdfNumber,
    OdfDraw,
    OdfManifest,
};

// The id of a namespace URI: None for the empty URI, Other for one no reader asks for.
Ns InternNamespace(std::string_view uri);

// An element or attribute name split into its namespace and its local part.
struct Name {
    Ns ns = Ns::None;
    std::string_view local;

    bool is(Ns nameSpace, std::string_view localName) const {
        return ns == nameSpace && local == localName;
    }
};

// The attributes of one start tag, their namespaces resolved; namespace declarations are
// none of them.
class Attributes {
public:
    Attributes(const TokenAttribute* attributes, std::size_t count)
        : m_attributes(attributes), m_count(count) {}
    // The value of the attribute of that namespace and local name; null when absent.
    const char* value(Ns nameSpace, std::string_view localName) const;
    // value() for each of `count` distinct local names in one walk over the attributes: cells
    // come by the hundred thousand and ask for three.
    void values(Ns nameSpace, const std::string_view* localNames, const char** found,
                std::size_t count) const;
    // The same for names of any namespaces.
    void values(const Name* names, const char** found, std::size_t count) const;
    // The value of the attribute of that local name in any namespace (or none).
    const char* valueAnyNs(std::string_view localName) const;

private:
    const TokenAttribute* m_attributes;
    std::size_t m_count;
};

class StreamParser;

class Handler {
public:
    virtual ~Handler() = default;
    virtual void startElement(const Name& name, const Attributes& attributes) = 0;
    virtual void endElement(const Name& name) = 0;
    // Character data, in pieces of any size; the pieces of one text node arrive in order.
    virtual void characters(std::string_view) {}

protected:
    // Stops the parse with the handler's own error; the parser reports it. No further
    // callbacks arrive.
    void fail(ReadError error);
    // The parser that drives this handler; set for the duration of a parse.
    StreamParser* parser() const { return m_parser; }

private:
    friend class StreamParser;
    StreamParser* m_parser = nullptr;
};

// A streaming, namespace-aware XML parser for parts of a workbook from outside, over the
// tokenizer of xml_tokenizer.h: a document type declaration is refused, so no entity is ever
// declared, let alone resolved; the five predefined entities and character references decode
// as usual. Its bounds (limits.h) fail with their own numbers.
class StreamParser {
public:
    // `file` and `part` name the workbook and the part in error descriptions.
    StreamParser(Handler& handler, QString file, QString part);
    ~StreamParser();  // detaches the handler
    StreamParser(const StreamParser&) = delete;
    StreamParser& operator=(const StreamParser&) = delete;

    // Parses the next piece of the document; `last` marks its end.
    Status feed(const char* data, std::size_t size, bool last);
    // The same without a copy: the piece is written into buffer(capacity), then parsed by
    // feedBuffer() with its size (at most the capacity asked for).
    char* buffer(std::size_t capacity);
    Status feedBuffer(std::size_t size, bool last);

    // Called by a handler to stop the parse with its own error; feed() then returns it.
    void fail(ReadError error);
    bool failed() const { return m_error.has_value(); }

    const QString& file() const { return m_file; }
    const QString& part() const { return m_part; }
    // The line of the document being parsed, for error details.
    long line() const;

private:
    class Events;

    Handler& m_handler;
    QString m_file;
    QString m_part;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<Tokenizer> m_tokenizer;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_bufferSize = 0;
    std::optional<ReadError> m_error;

    Status afterFeed(bool ok);
};

// The UTF-16 units that UTF-8 text decodes to: the unit limits::kMaxStringChars counts in.
std::int64_t Utf16Units(std::string_view utf8);

// A text being collected from character data, its length in UTF-16 units counted against
// limits::kMaxStringChars.
class BoundedText {
public:
    // False, leaving the text as it was, when the text would grow past the limit.
    bool append(std::string_view piece);
    void clear() {
        m_bytes.clear();
        m_units = 0;
        m_counting = false;
    }
    bool empty() const { return m_bytes.empty(); }
    const std::string& bytes() const { return m_bytes; }
    std::string_view view() const { return m_bytes; }

private:
    std::string m_bytes;
    std::int64_t m_units = 0;  // counted once m_counting
    bool m_counting = false;
};

// The StringTooLong error for a text of `part`.
ReadError StringTooLongError(const QString& file, const QString& part);

}  // namespace velista::xml
