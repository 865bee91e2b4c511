#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sources/workbook/result.h"

namespace velista::xml {

// An element or attribute name split into its namespace URI (empty when it has none) and its
// local part.
struct Name {
    std::string_view ns;
    std::string_view local;

    bool is(std::string_view nameSpace, std::string_view localName) const {
        return local == localName && ns == nameSpace;
    }
};

// Attributes as expat hands them: name, value, name, value, ..., null.
class Attributes {
public:
    explicit Attributes(const char** pairs) : m_pairs(pairs) {}
    // The value of the attribute of that namespace and local name; null when absent.
    const char* value(std::string_view nameSpace, std::string_view localName) const;
    // The value of the attribute of that local name in any namespace (or none).
    const char* valueAnyNs(std::string_view localName) const;

private:
    const char** m_pairs;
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

// A streaming, namespace-aware XML parser over expat for parts of a workbook from outside.
// A document type declaration is refused, so no entity is ever declared, let alone resolved;
// the five predefined entities and character references decode as usual. Nesting deeper than
// limits::kMaxXmlDepth fails.
class StreamParser {
public:
    // `file` and `part` name the workbook and the part in error descriptions.
    StreamParser(Handler& handler, QString file, QString part);
    ~StreamParser();  // detaches the handler
    StreamParser(const StreamParser&) = delete;
    StreamParser& operator=(const StreamParser&) = delete;

    // Parses the next piece of the document; `last` marks its end.
    Status feed(const char* data, std::size_t size, bool last);

    // Called by a handler to stop the parse with its own error; feed() then returns it.
    void fail(ReadError error);
    bool failed() const { return m_error.has_value(); }

    const QString& file() const { return m_file; }
    const QString& part() const { return m_part; }
    // The line of the document being parsed, for error details.
    long line() const;

    struct Callbacks;

private:
    Handler& m_handler;
    QString m_file;
    QString m_part;
    void* m_parser = nullptr;
    int m_depth = 0;
    std::optional<ReadError> m_error;
};

// A text being collected from character data, its length in UTF-16 units counted against
// limits::kMaxStringChars.
class BoundedText {
public:
    // False, leaving the text as it was, when the text would grow past the limit.
    bool append(std::string_view piece);
    void clear() {
        m_bytes.clear();
        m_units = 0;
    }
    bool empty() const { return m_bytes.empty(); }
    const std::string& bytes() const { return m_bytes; }
    std::string_view view() const { return m_bytes; }

private:
    std::string m_bytes;
    std::int64_t m_units = 0;
};

// The StringTooLong error for a text of `part`.
ReadError StringTooLongError(const QString& file, const QString& part);

}  // namespace velista::xml
