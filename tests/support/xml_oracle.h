// SPDX-License-Identifier: MIT
#pragma once

// The same bytes read by the XML tokenizer and by expat, the reference it is checked against,
// each written down as one canonical list of elements, attributes and texts, and the verdicts
// compared. Used by the differential test and by the fuzz target alike.

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "workbook/xml/xml_tokenizer.h"

namespace velista::test {

struct XmlOutcome {
    bool accepted = false;
    std::string events;                             // as far as the reader got
    xml::TokenError error = xml::TokenError::None;  // the tokenizer's
    int expatError = 0;
};

// One line per event: "<{uri}local p=prefix", "@{uri}local=value" for each attribute in
// document order, ">{uri}local", "#text" for the text between two other events.
class XmlEventWriter {
public:
    void start(std::string_view uri, std::string_view local, std::string_view prefix) {
        flushText();
        m_out += "<{";
        escape(uri);
        m_out += '}';
        escape(local);
        if (!prefix.empty()) {
            m_out += " p=";
            escape(prefix);
        }
        m_out += '\n';
    }
    void attribute(std::string_view uri, std::string_view local, std::string_view value) {
        m_out += "@{";
        escape(uri);
        m_out += '}';
        escape(local);
        m_out += '=';
        escape(value);
        m_out += '\n';
    }
    void end(std::string_view uri, std::string_view local) {
        flushText();
        m_out += ">{";
        escape(uri);
        m_out += '}';
        escape(local);
        m_out += '\n';
    }
    void text(std::string_view piece) { m_text.append(piece); }
    std::string finish() {
        flushText();
        return std::move(m_out);
    }

private:
    void flushText() {
        if (m_text.empty()) return;
        m_out += '#';
        escape(m_text);
        m_out += '\n';
        m_text.clear();
    }
    void escape(std::string_view s) {
        for (const char c : s) {
            if (c == '\\')
                m_out += "\\\\";
            else if (c == '\n')
                m_out += "\\n";
            else if (c == '\r')
                m_out += "\\r";
            else
                m_out += c;
        }
    }
    std::string m_out;
    std::string m_text;
};

class TokenizerRecorder : public xml::TokenHandler {
public:
    XmlEventWriter writer;
    void startElement(const xml::TokenName& name, const xml::TokenAttribute* attributes,
                      std::size_t count) override {
        writer.start(name.uri, name.local, name.prefix);
        for (std::size_t i = 0; i < count; ++i) {
            const xml::TokenAttribute& a = attributes[i];
            if (std::strlen(a.value) != a.size) writer.attribute("!", "size", "mismatch");
            writer.attribute(a.name.uri, a.name.local, std::string_view(a.value, a.size));
        }
    }
    void endElement(const xml::TokenName& name) override { writer.end(name.uri, name.local); }
    void characters(std::string_view text) override { writer.text(text); }
};

inline xml::NsTag TagOfUri(std::string_view uri) {
    return uri.empty() ? 0 : 1;
}

// The document fed in pieces of `piece` bytes (all at once for 0).
inline XmlOutcome ReadWithTokenizer(std::string_view document, std::size_t piece,
                                    xml::TokenLimits limits = {}) {
    TokenizerRecorder recorder;
    xml::Tokenizer tokenizer(recorder, &TagOfUri, limits);
    XmlOutcome outcome;
    if (piece == 0) piece = std::max<std::size_t>(document.size(), 1);
    std::size_t at = 0;
    bool ok = true;
    do {
        const std::size_t n = std::min(piece, document.size() - at);
        ok = tokenizer.feed(document.data() + at, n, at + n == document.size());
        at += n;
    } while (ok && at < document.size());
    outcome.accepted = ok;
    outcome.error = tokenizer.error();
    outcome.events = recorder.writer.finish();
    return outcome;
}

// expat with namespace processing (prefixes reported), no document type, nothing external.
inline XmlOutcome ReadWithExpat(std::string_view document, std::size_t piece) {
    struct State {
        XML_Parser parser;
        XmlEventWriter writer;
        bool refused = false;
    } state;
    constexpr char kSeparator = '\x01';  // no XML character, so in no URI or name
    state.parser = XML_ParserCreateNS(nullptr, kSeparator);
    XML_SetReturnNSTriplet(state.parser, XML_TRUE);
    XML_SetUserData(state.parser, &state);
    XML_SetParamEntityParsing(state.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    struct Split {
        std::string_view uri, local, prefix;
    };
    static constexpr auto split = [](const char* name) {
        const std::string_view all(name);
        Split s;
        const std::size_t first = all.find(kSeparator);
        if (first == std::string_view::npos) {
            s.local = all;
            return s;
        }
        s.uri = all.substr(0, first);
        const std::size_t second = all.find(kSeparator, first + 1);
        s.local = all.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                         : second - first - 1);
        if (second != std::string_view::npos) s.prefix = all.substr(second + 1);
        return s;
    };
    XML_SetElementHandler(
        state.parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* st = static_cast<State*>(data);
            const Split n = split(name);
            st->writer.start(n.uri, n.local, n.prefix);
            for (const XML_Char** a = attributes; *a; a += 2) {
                const Split an = split(a[0]);
                st->writer.attribute(an.uri, an.local, a[1]);
            }
        },
        [](void* data, const XML_Char* name) {
            auto* st = static_cast<State*>(data);
            const Split n = split(name);
            st->writer.end(n.uri, n.local);
        });
    XML_SetCharacterDataHandler(state.parser, [](void* data, const XML_Char* s, int length) {
        static_cast<State*>(data)->writer.text(std::string_view(s, std::size_t(length)));
    });
    XML_SetStartDoctypeDeclHandler(
        state.parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            auto* st = static_cast<State*>(data);
            st->refused = true;
            XML_StopParser(st->parser, XML_FALSE);
        });
    XmlOutcome outcome;
    if (piece == 0) piece = std::max<std::size_t>(document.size(), 1);
    std::size_t at = 0;
    bool ok = true;
    do {
        const std::size_t n = std::min(piece, document.size() - at);
        ok = XML_Parse(state.parser, document.data() + at, int(n),
                       at + n == document.size() ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
        at += n;
    } while (ok && !state.refused && at < document.size());
    outcome.accepted = ok && !state.refused;
    outcome.expatError = state.refused ? -1 : int(XML_GetErrorCode(state.parser));
    outcome.events = state.writer.finish();
    XML_ParserFree(state.parser);
    return outcome;
}

// Whether a name the reader reported holds a character past ASCII.
inline bool HasNonAsciiName(const std::string& events) {
    std::size_t line = 0;
    while (line < events.size()) {
        std::size_t end = events.find('\n', line);
        if (end == std::string::npos) end = events.size();
        const char kind = events[line];
        if (kind == '<' || kind == '>' || kind == '@') {
            std::size_t nameEnd = end;
            if (kind == '@') nameEnd = events.find('=', events.find('}', line));
            for (std::size_t i = line; i < nameEnd; ++i)
                if (std::uint8_t(events[i]) >= 0x80) return true;
        }
        line = end + 1;
    }
    return false;
}

// Whether a processing instruction's target holds a character past ASCII.
inline bool HasNonAsciiTarget(std::string_view document) {
    for (std::size_t at = document.find("<?"); at != std::string_view::npos;
         at = document.find("<?", at + 2)) {
        for (std::size_t i = at + 2; i < document.size(); ++i) {
            const auto c = std::uint8_t(document[i]);
            if (c >= 0x80) return true;
            if (c <= ' ' || c == '?') break;
        }
    }
    return false;
}

// Whether a namespace declaration's prefix holds a character past ASCII: declarations are not
// reported as attributes, so HasNonAsciiName does not see them.
inline bool HasNonAsciiDeclaredPrefix(std::string_view document) {
    for (std::size_t at = document.find("xmlns:"); at != std::string_view::npos;
         at = document.find("xmlns:", at + 6)) {
        for (std::size_t i = at + 6; i < document.size(); ++i) {
            const auto c = std::uint8_t(document[i]);
            if (c >= 0x80) return true;
            if (c <= ' ' || c == '=' || c == '>' || c == '/') break;
        }
    }
    return false;
}

// Empty when the two readings agree, or differ only where the tokenizer means to (each case
// says why); otherwise what differs.
// Whether the document's XML declaration gives a VersionNum other than XML 1.0's '1.' [0-9]+,
// which the tokenizer refuses; so does expat 2.9 (Debian 13), where 2.5 (Debian 12) reads any.
inline bool HasOtherVersionNum(std::string_view document) {
    if (document.substr(0, 3) == "\xEF\xBB\xBF") document.remove_prefix(3);
    if (document.substr(0, 5) != "<?xml" || document.size() < 6 ||
        !std::strchr(" \t\r\n", document[5]))
        return false;
    const std::size_t end = document.find("?>");
    std::size_t at = document.substr(0, end).find("version");
    if (at == std::string_view::npos) return false;
    at = document.find_first_not_of(" \t\r\n", at + 7);
    if (at == std::string_view::npos || document[at] != '=') return false;
    at = document.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (document[at] != '"' && document[at] != '\'')) return false;
    const std::size_t close = document.find(document[at], at + 1);
    if (close == std::string_view::npos) return false;
    const std::string_view v = document.substr(at + 1, close - at - 1);
    return v.size() < 3 || v.substr(0, 2) != "1." ||
           v.find_first_not_of("0123456789", 2) != std::string_view::npos;
}

inline std::string CompareXmlOutcomes(std::string_view document, const XmlOutcome& ours,
                                      const XmlOutcome& expat) {
    using xml::TokenError;
    if (ours.accepted && expat.accepted) {
        if (ours.events == expat.events) return {};
        return "the same verdict, other events:\nours:\n" + ours.events + "expat:\n" + expat.events;
    }
    if (!ours.accepted && !expat.accepted) return {};
    if (!ours.accepted) {
        switch (ours.error) {
            // Bounds of our own: expat keeps going where the reader stops.
            case TokenError::TokenTooLong:
            case TokenError::TooManyAttributes:
            case TokenError::TooDeep:
            case TokenError::ScopeTooLarge:
            case TokenError::Stopped:
                return {};
            // Workbook parts are UTF-8; expat also reads UTF-16 and ISO-8859-1.
            case TokenError::Encoding:
                return {};
            default:
                break;
        }
        if (document.size() >= 2) {
            const auto b0 = std::uint8_t(document[0]), b1 = std::uint8_t(document[1]);
            if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE) || b0 == 0 || b1 == 0)
                return {};  // UTF-16, which expat detects on its own
        }
        // Names past ASCII: the tokenizer takes the classes of XML 1.0 fifth edition,
        // expat those of the editions before.
        if (HasNonAsciiName(expat.events) || HasNonAsciiTarget(document) ||
            HasNonAsciiDeclaredPrefix(document))
            return {};
        if (ours.error == TokenError::Syntax && HasOtherVersionNum(document)) return {};
    } else {
        if (HasNonAsciiName(ours.events) || HasNonAsciiTarget(document) ||
            HasNonAsciiDeclaredPrefix(document))
            return {};
    }
    return std::string("verdicts differ: ours ") + (ours.accepted ? "accepts" : "refuses") +
           " (error " + std::to_string(int(ours.error)) + "), expat " +
           (expat.accepted ? "accepts" : "refuses") + " (error " +
           std::to_string(expat.expatError) + ")\nours:\n" + ours.events + "expat:\n" +
           expat.events;
}

}  // namespace velista::test
