// Lengths and offsets in the protocol's position units.

#include "lsp/unicode_text.h"

namespace zp::lsp {

std::string_view encoding_name(position_encoding encoding) {
    switch (encoding) {
        case position_encoding::utf8: return "utf-8";
        case position_encoding::utf32: return "utf-32";
        case position_encoding::utf16: break;
    }
    return "utf-16";
}

namespace {

// Units of one character starting at units[k], in UTF-16 and in the encoding.
std::pair<std::size_t, long long> character_at(text_view units, std::size_t k, position_encoding encoding) {
    const code_point_step step = next_code_point(units, k);
    const auto units_long = static_cast<long long>(step.length);
    if (encoding == position_encoding::utf16) return {step.length, units_long};
    if (encoding == position_encoding::utf32) return {step.length, 1};
    // A lone surrogate goes out as U+FFFD, three bytes.
    const char32_t c = step.valid ? step.code_point : replacement_character;
    return {step.length, c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4};
}

}  // namespace

long long encoded_length(text_view units, position_encoding encoding) {
    if (encoding == position_encoding::utf16) return static_cast<long long>(units.size());
    long long total = 0;
    for (std::size_t k = 0; k < units.size();) {
        const auto [step, size] = character_at(units, k, encoding);
        k += step;
        total += size;
    }
    return total;
}

std::size_t utf16_offset(text_view line, long long count, position_encoding encoding) {
    std::size_t k = 0;
    for (long long used = 0; k < line.size();) {
        const auto [step, size] = character_at(line, k, encoding);
        if (used + size > count) break;
        used += size;
        k += step;
    }
    return k;
}

}  // namespace zp::lsp
