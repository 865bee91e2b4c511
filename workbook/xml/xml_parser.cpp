// SPDX-License-Identifier: MIT
#include "workbook/xml/xml_parser.h"

#include <cstring>
#include <new>

#include "base/limits.h"

namespace velista::xml {
namespace {

struct KnownNamespace {
    std::string_view uri;
    Ns ns;
};

constexpr KnownNamespace kKnownNamespaces[] = {
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", Ns::SpreadsheetMain},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", Ns::SpreadsheetMainStrict},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", Ns::Relationships},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", Ns::RelationshipsStrict},
    {"http://schemas.openxmlformats.org/package/2006/relationships", Ns::PackageRelationships},
    {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", Ns::OdfOffice},
    {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", Ns::OdfTable},
    {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", Ns::OdfText},
    {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", Ns::OdfStyle},
    {"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0", Ns::OdfNumber},
    {"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0", Ns::OdfDraw},
    {"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0", Ns::OdfManifest},
    {"http://www.w3.org/XML/1998/namespace", Ns::Xml},
    {"http://www.w3.org/2000/xmlns/", Ns::Xmlns},
};

NsTag tagOf(std::string_view uri) {
    return NsTag(InternNamespace(uri));
}

}  // namespace

Ns InternNamespace(std::string_view uri) {
    if (uri.empty()) return Ns::None;
    for (const KnownNamespace& known : kKnownNamespaces) {
        if (known.uri == uri) return known.ns;
    }
    return Ns::Other;
}

const char* Attributes::value(Ns nameSpace, std::string_view localName) const {
    for (std::size_t i = 0; i < m_count; ++i) {
        const TokenName& name = m_attributes[i].name;
        if (name.local == localName && Ns(name.ns) == nameSpace) return m_attributes[i].value;
    }
    return nullptr;
}

void Attributes::values(Ns nameSpace, const std::string_view* localNames, const char** found,
                        std::size_t count) const {
    for (std::size_t k = 0; k < count; ++k) found[k] = nullptr;
    for (std::size_t i = 0; i < m_count; ++i) {
        const TokenName& name = m_attributes[i].name;
        if (Ns(name.ns) != nameSpace) continue;
        for (std::size_t k = 0; k < count; ++k) {
            if (name.local != localNames[k]) continue;
            if (!found[k]) found[k] = m_attributes[i].value;
            break;
        }
    }
}

void Attributes::values(const Name* names, const char** found, std::size_t count) const {
    for (std::size_t k = 0; k < count; ++k) found[k] = nullptr;
    for (std::size_t i = 0; i < m_count; ++i) {
        const TokenName& name = m_attributes[i].name;
        for (std::size_t k = 0; k < count; ++k) {
            if (found[k] || name.local != names[k].local || Ns(name.ns) != names[k].ns) continue;
            found[k] = m_attributes[i].value;
            break;
        }
    }
}

const char* Attributes::valueAnyNs(std::string_view localName) const {
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_attributes[i].name.local == localName) return m_attributes[i].value;
    }
    return nullptr;
}

class StreamParser::Events : public TokenHandler {
public:
    explicit Events(Handler& handler) : m_handler(handler) {}
    void startElement(const TokenName& name, const TokenAttribute* attributes,
                      std::size_t count) override {
        m_handler.startElement(Name{Ns(name.ns), name.local}, Attributes(attributes, count));
    }
    void endElement(const TokenName& name) override {
        m_handler.endElement(Name{Ns(name.ns), name.local});
    }
    void characters(std::string_view text) override { m_handler.characters(text); }

private:
    Handler& m_handler;
};

StreamParser::StreamParser(Handler& handler, QString file, QString part)
    : m_handler(handler),
      m_file(std::move(file)),
      m_part(std::move(part)),
      m_events(std::make_unique<Events>(handler)),
      m_tokenizer(std::make_unique<Tokenizer>(*m_events, &tagOf)) {
    m_handler.m_parser = this;
}

StreamParser::~StreamParser() {
    m_handler.m_parser = nullptr;
}

void Handler::fail(ReadError error) {
    if (m_parser) m_parser->fail(std::move(error));
}

long StreamParser::line() const {
    return long(m_tokenizer->line());
}

void StreamParser::fail(ReadError error) {
    if (m_error) return;
    m_error = std::move(error);
    m_tokenizer->stop();
}

Status StreamParser::feed(const char* data, std::size_t size, bool last) {
    if (m_error) return *m_error;
    return afterFeed(m_tokenizer->feed(data, size, last));
}

char* StreamParser::buffer(std::size_t capacity) {
    if (m_error) return nullptr;  // the parse has stopped; feedBuffer() reports why
    if (capacity > m_bufferSize) {
        m_buffer = std::make_unique<char[]>(capacity);
        m_bufferSize = capacity;
    }
    return m_buffer.get();
}

Status StreamParser::feedBuffer(std::size_t size, bool last) {
    return feed(m_buffer.get(), size, last);
}

namespace {

// The fault of a token too long for its bound, by the kind of token.
ReadFault tooLongFault(TokenKind kind) {
    switch (kind) {
        case TokenKind::Text:
            return ReadFault::XmlTextTooLong;
        case TokenKind::Tag:
            return ReadFault::XmlTagTooLong;
        case TokenKind::Comment:
            return ReadFault::XmlCommentTooLong;
        case TokenKind::Instruction:
            return ReadFault::XmlInstructionTooLong;
        case TokenKind::CData:
            return ReadFault::XmlCDataTooLong;
        case TokenKind::Declaration:
            return ReadFault::XmlDeclarationTooLong;
    }
    return ReadFault::XmlTagTooLong;
}

// What is wrong with a part that is no well-formed XML, for DamagedXml.
ReadFault damageOf(TokenError error) {
    switch (error) {
        case TokenError::NoElements:
            return ReadFault::XmlNoElements;
        case TokenError::UndefinedEntity:
            return ReadFault::XmlUndefinedEntity;
        case TokenError::Encoding:
            return ReadFault::XmlEncoding;
        case TokenError::Character:
            return ReadFault::XmlCharacter;
        case TokenError::Truncated:
            return ReadFault::XmlTruncated;
        case TokenError::Namespace:
            return ReadFault::XmlNamespace;
        case TokenError::DuplicateAttribute:
            return ReadFault::XmlDuplicateAttribute;
        case TokenError::TagMismatch:
            return ReadFault::XmlTagMismatch;
        default:
            return ReadFault::XmlSyntax;
    }
}

}  // namespace

Status StreamParser::afterFeed(bool ok) {
    if (m_error) return *m_error;
    if (ok) return Ok();
    const std::int64_t line = m_tokenizer->line();
    switch (m_tokenizer->error()) {
        case TokenError::Doctype:
            return MakeReadError(ReadErrorCode::UnsafeXml, m_file,
                                 {.fault = ReadFault::XmlDoctype, .part = m_part});
        case TokenError::TooDeep:
            return MakeReadError(ReadErrorCode::NestingTooDeep, m_file,
                                 {.fault = ReadFault::XmlTooDeep,
                                  .part = m_part,
                                  .line = line,
                                  .limit = limits::kMaxXmlDepth});
        case TokenError::ScopeTooLarge:
            return MakeReadError(ReadErrorCode::NestingTooDeep, m_file,
                                 {.fault = ReadFault::XmlScopeTooLarge,
                                  .part = m_part,
                                  .line = line,
                                  .limit = limits::kMaxXmlKeptBytes});
        case TokenError::TokenTooLong:
            return MakeReadError(ReadErrorCode::XmlTokenTooLong, m_file,
                                 {.fault = tooLongFault(m_tokenizer->tooLong()),
                                  .part = m_part,
                                  .line = line,
                                  .limit = limits::kMaxXmlTokenBytes});
        case TokenError::TooManyAttributes:
            return MakeReadError(ReadErrorCode::TooManyEntries, m_file,
                                 {.fault = ReadFault::XmlTooManyAttributes,
                                  .part = m_part,
                                  .line = line,
                                  .limit = limits::kMaxXmlAttributes});
        default:
            return MakeReadError(ReadErrorCode::DamagedXml, m_file,
                                 {.fault = damageOf(m_tokenizer->error()),
                                  .part = m_part,
                                  .line = line,
                                  .column = qint64(m_tokenizer->column())});
    }
}

std::int64_t Utf16Units(std::string_view utf8) {
    std::int64_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // A lead byte starts one UTF-16 unit, a four-byte sequence two.
        units += int((b & 0xC0) != 0x80) + int(b >= 0xF0);
    }
    return units;
}

bool BoundedText::append(std::string_view piece) {
    // A text holds no more UTF-16 units than UTF-8 bytes, so units are counted only from the
    // first piece that takes the bytes past the limit; from then on, piece by piece.
    if (!m_counting && m_bytes.size() + piece.size() > std::size_t(limits::kMaxStringChars)) {
        m_units = Utf16Units(m_bytes);
        m_counting = true;
    }
    if (m_counting) {
        const std::int64_t units = Utf16Units(piece);
        if (m_units + units > limits::kMaxStringChars) return false;
        m_units += units;
    }
    m_bytes.append(piece);
    return true;
}

ReadError StringTooLongError(const QString& file, const QString& part) {
    return MakeReadError(
        ReadErrorCode::StringTooLong, file,
        {.fault = ReadFault::XmlStringTooLong, .part = part, .limit = limits::kMaxStringChars});
}

}  // namespace velista::xml
