// SPDX-License-Identifier: MIT
#include "workbook/xml/namespace_scope.h"

#include <cstring>
#include <iterator>

namespace velista::xml {
namespace {

constexpr std::string_view kXmlUri = "http://www.w3.org/XML/1998/namespace";

}  // namespace

NamespaceScope::NamespaceScope(NsInterner intern, std::size_t keptBytes)
    : m_intern(intern), m_keptBytes(keptBytes) {
    m_noNamespace = m_intern({});
    m_kept.append("xml");
    m_kept.append(kXmlUri);
    m_keptBase = m_kept.size();
    m_bindings.push_back(Binding{0, 3, 3, std::uint32_t(kXmlUri.size()), m_intern(kXmlUri)});
}

bool NamespaceScope::bind(std::string_view prefix, std::string_view uri) {
    if (m_kept.size() - m_keptBase + prefix.size() + uri.size() > m_keptBytes) return false;
    const auto prefixAt = std::uint32_t(m_kept.size());
    m_kept.append(prefix);
    const auto uriAt = std::uint32_t(m_kept.size());
    m_kept.append(uri);
    m_bindings.push_back(Binding{prefixAt, std::uint32_t(prefix.size()), uriAt,
                                 std::uint32_t(uri.size()),
                                 uri.empty() ? m_noNamespace : m_intern(uri)});
    return true;
}

std::int32_t NamespaceScope::search(std::string_view prefix, Memo* memo) const {
    std::int32_t found = -1;
    for (auto i = std::int32_t(m_bindings.size()); i-- > 0;) {
        const Binding& b = m_bindings[std::size_t(i)];
        if (view(b.prefixAt, b.prefixSize) == prefix) {
            found = b.uriSize ? i : -1;
            break;
        }
    }
    if (memo) {
        memo->size = std::uint8_t(prefix.size());
        std::memcpy(memo->prefix, prefix.data(), prefix.size());
        memo->binding = found;
    }
    return found;
}

void NamespaceScope::bindingsChanged() {
    for (Memo& memo : m_memo) memo.size = 0xFF;
    m_default = -1;
    for (auto i = std::int32_t(m_bindings.size()); i-- > 0;) {
        const Binding& b = m_bindings[std::size_t(i)];
        if (b.prefixSize == 0) {
            m_default = b.uriSize ? i : -1;
            break;
        }
    }
}

}  // namespace velista::xml
