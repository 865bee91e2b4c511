// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/xml/byte_buffer.h"
#include "workbook/xml/token_name.h"
#include "workbook/xml/wide_scan.h"

namespace velista::xml {

// The open elements and the namespace bindings in scope, their names and URIs kept together in
// one buffer whose size the tokenizer bounds.
class NamespaceScope {
public:
    // What an element's start changes, so that its end can undo it.
    struct Mark {
        std::uint32_t bindings, kept;
    };

    NamespaceScope(NsInterner intern, std::size_t keptBytes);

    bool empty() const { return m_open.empty(); }
    std::size_t depth() const { return m_open.size(); }
    Mark mark() const {
        return Mark{std::uint32_t(m_bindings.size()), std::uint32_t(m_kept.size())};
    }

    // Binds `prefix` (empty: the default namespace) from here on; false when the scope would
    // grow past its bound.
    bool bind(std::string_view prefix, std::string_view uri);
    // After bind(): the names read next resolve against the new bindings.
    void bindingsChanged();
    // The binding of a prefix; -1 when it is unbound.
    std::int32_t resolve(std::string_view prefix) const;
    std::int32_t defaultBinding() const { return m_default; }

    // Opens an element in `binding`, its declarations made since `before`; false when its name
    // would grow the scope past its bound.
    bool open(std::string_view qualified, std::uint32_t colon, std::int32_t binding, Mark before);
    std::string_view innermost() const {
        return view(m_open.back().nameAt, m_open.back().nameSize);
    }
    TokenName innermostName() const;
    // Closes the innermost element and drops its bindings.
    void close();

    TokenName nameOf(std::string_view qualified, std::uint32_t colon, std::int32_t binding) const {
        TokenName name;
        this->name(name, qualified, colon, binding);
        return name;
    }
    // The same into `name`, whose fields are each set.
    void name(TokenName& name, std::string_view qualified, std::uint32_t colon,
              std::int32_t binding) const;

private:
    struct Memo;
    // The bindings searched for `prefix`, the answer kept in `memo` when there is one.
    std::int32_t search(std::string_view prefix, Memo* memo) const;
    std::string_view view(std::uint32_t at, std::uint32_t size) const {
        return std::string_view(m_kept.data() + at, size);
    }

    NsInterner m_intern;
    std::size_t m_keptBytes;
    ByteBuffer m_kept;           // names of the open elements and the bindings in scope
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
        Mark before;                     // the scope before its declarations
    };
    std::vector<Open> m_open;
    std::vector<Binding> m_bindings;  // [0]: the xml prefix, bound from the start
    std::int32_t m_default = -1;      // the binding of the default namespace; -1: none
    NsTag m_noNamespace = 0;
    // Prefixes resolved since the bindings last changed: an OpenDocument part binds some 30
    // of them, and each name would otherwise search them all. The slot's hash keeps the nine
    // prefixes of a spreadsheet's content apart (table, office, calcext, text, style, fo,
    // number, loext, draw).
    struct Memo {
        std::uint8_t size = 0xFF;  // none
        char prefix[15];
        std::int32_t binding;
    };
    mutable Memo m_memo[16];
};

// Inline: the tokenizer calls these for every element.
inline std::int32_t NamespaceScope::resolve(std::string_view prefix) const {
    if (prefix.size() > sizeof(Memo::prefix)) return search(prefix, nullptr);
    Memo& memo = m_memo[(prefix.size() + std::uint8_t(prefix.front()) +
                         7 * std::size_t(std::uint8_t(prefix.back()))) %
                        std::size(m_memo)];
    if (memo.size == prefix.size() && scan::same(std::string_view(memo.prefix, memo.size), prefix))
        return memo.binding;
    return search(prefix, &memo);
}

inline bool NamespaceScope::open(std::string_view qualified, std::uint32_t colon,
                                 std::int32_t binding, Mark before) {
    if (m_kept.size() - m_keptBase + qualified.size() > m_keptBytes) return false;
    const auto nameAt = std::uint32_t(m_kept.size());
    m_kept.append(qualified);
    m_open.push_back(Open{nameAt, std::uint32_t(qualified.size()), colon, binding, before});
    return true;
}

inline TokenName NamespaceScope::innermostName() const {
    const Open& open = m_open.back();
    return nameOf(view(open.nameAt, open.nameSize), open.colon, open.binding);
}

inline void NamespaceScope::close() {
    const Mark before = m_open.back().before;
    m_open.pop_back();
    const bool declared = m_bindings.size() != before.bindings;
    m_bindings.resize(before.bindings);
    m_kept.cut(before.kept);
    if (declared) bindingsChanged();
}

inline void NamespaceScope::name(TokenName& name, std::string_view qualified, std::uint32_t colon,
                                 std::int32_t binding) const {
    name.qualified = qualified;
    name.prefix = colon ? qualified.substr(0, colon) : std::string_view();
    name.local = colon ? qualified.substr(colon + 1) : qualified;
    if (binding >= 0) {
        const Binding& b = m_bindings[std::size_t(binding)];
        name.uri = view(b.uriAt, b.uriSize);
        name.ns = b.ns;
    } else {
        name.uri = {};
        name.ns = m_noNamespace;
    }
}

}  // namespace velista::xml
