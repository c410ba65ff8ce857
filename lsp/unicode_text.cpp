// Conversions between UTF-8, UTF-16 and the protocol's position units.

#include "lsp/unicode_text.h"

#include <algorithm>

#include "text/utf8_code.h"

namespace zp::lsp {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

text utf16_from_utf8(std::string_view bytes) {
    text out;
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size();) {
        // Runs of ASCII, most of a program, go across a unit a byte.
        std::size_t ascii = k;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
        if (ascii > k) {
            const std::size_t at = out.size();
            out.resize(at + (ascii - k));
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(k), bytes.begin() + static_cast<std::ptrdiff_t>(ascii),
                      out.begin() + static_cast<std::ptrdiff_t>(at));
            k = ascii;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = utf8_sequence(bytes.substr(k), c);
        append_utf16(out, length == 0 ? replacement : c);
        k += length == 0 ? 1 : length;
    }
    return out;
}

std::string utf8_from_utf16(text_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t k = 0; k < units.size(); ++k) {
        const char16_t c = units[k];
        if (is_high_surrogate(c) && k + 1 < units.size() && is_low_surrogate(units[k + 1])) {
            append_utf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(units[k + 1]) - 0xDC00));
            ++k;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}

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
    const char16_t c = units[k];
    const bool pair = is_high_surrogate(c) && k + 1 < units.size() && is_low_surrogate(units[k + 1]);
    if (encoding == position_encoding::utf16) return {pair ? 2 : 1, pair ? 2 : 1};
    if (encoding == position_encoding::utf32) return {pair ? 2 : 1, 1};
    if (pair) return {2, 4};
    // A lone surrogate goes out as U+FFFD, three bytes.
    return {1, c < 0x80 ? 1 : c < 0x800 ? 2 : 3};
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
