// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

namespace velista {

// Numbers stored little-endian at `p`, as the compound file and BIFF records store them; the
// caller has checked that the bytes are there. Byte by byte, so `p` needs no alignment.
inline std::uint16_t u16At(const char* p) {
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}
inline std::uint32_t u32At(const char* p) {
    return std::uint32_t(u16At(p)) | std::uint32_t(u16At(p + 2)) << 16;
}
inline std::uint64_t u64At(const char* p) {
    return std::uint64_t(u32At(p)) | std::uint64_t(u32At(p + 4)) << 32;
}
// An IEEE 754 double.
inline double f64At(const char* p) {
    const std::uint64_t bits = u64At(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace velista
