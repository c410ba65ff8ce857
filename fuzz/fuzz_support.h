// What the fuzz targets share: the entry point each one defines, the check
// that stops a run when a property fails, and bytes read as UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zp::fuzz {

// Aborts with the property's name when it does not hold: libFuzzer keeps the
// input as a crasher, the seed replayer fails.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Every two bytes are one code unit, little-endian, so any unit (lone
// surrogates and zeros included) can reach the code under test; an odd last
// byte is dropped.
inline text units_of(std::string_view bytes) {
    text t(bytes.size() / 2, u'\0');
    for (std::size_t k = 0; k < t.size(); ++k)
        t[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
    return t;
}

}  // namespace zp::fuzz
