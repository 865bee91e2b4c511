// SPDX-License-Identifier: MIT
#pragma once

#include <new>
#include <stdexcept>
#include <utility>
#include <variant>

#include "base/read_error.h"

namespace velista {

// A value or the ReadError that kept it from being made; the one shape of every fallible call
// from the readers up to the commands.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(ReadError error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const ReadError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, ReadError> m_state;
};

using Status = Result<std::monostate>;
inline Status Ok() {
    return std::monostate{};
}

// What `make` returns, or OutOfMemory naming `fileName` when an allocation inside it fails:
// std::bad_alloc, or std::length_error for a size past what a container can hold.
template <typename Make>
auto OrOutOfMemory(const QString& fileName, Make&& make) -> decltype(make()) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return MakeReadError(ReadErrorCode::OutOfMemory, fileName);
    } catch (const std::length_error&) {
        return MakeReadError(ReadErrorCode::OutOfMemory, fileName);
    }
}

}  // namespace velista
