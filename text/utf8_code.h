// UTF-8 and UTF-16 one code point at a time, the same on every platform:
// for the texts that must survive any byte (file names, protocol messages,
// pages), where the platform's converters would stop at a zero or drop what
// is not valid. Every walk over code points goes through `next_code_point`,
// and every conversion states what becomes of what is not valid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text.h"

namespace zp {

inline bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline bool is_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

constexpr char32_t replacement_character = 0xFFFD;

// One step of a walk: the code point at a place and how many units or bytes
// it takes. What starts no valid character (a lone surrogate; a byte outside
// a valid UTF-8 sequence) is one unit or byte long, not `valid`, and its
// `code_point` is that unit or byte.
struct code_point_step {
    char32_t code_point;
    std::size_t length;
    bool valid;
};

// The code point of the UTF-16 units or the UTF-8 bytes at `at` (< size).
code_point_step next_code_point(text_view units, std::size_t at);
code_point_step next_code_point(std::string_view bytes, std::size_t at);

// Calls visit(step) for every code point of the units or bytes, in order.
template <typename Units, typename Visit>
void for_each_code_point(Units units, Visit&& visit) {
    for (std::size_t at = 0; at < units.size();) {
        const code_point_step step = next_code_point(units, at);
        visit(step);
        at += step.length;
    }
}

// What a conversion makes of a unit or byte that is not valid.
enum class invalid_code {
    // U+FFFD for each one.
    replaced,
    // A byte outside a valid UTF-8 sequence travels as the lone surrogate
    // U+DC00 + byte (U+DC80..U+DCFF) and comes back as the same byte; any
    // other lone surrogate becomes U+FFFD.
    carried,
    // A lone surrogate travels as the three bytes its value would take (as
    // WTF-8 writes it) and comes back as the same unit, so that any UTF-16
    // text goes to bytes and back unchanged; other bytes that are not valid
    // become U+FFFD.
    kept,
};

text utf16_from_utf8(std::string_view bytes, invalid_code policy = invalid_code::replaced);
std::string utf8_from_utf16(text_view units, invalid_code policy = invalid_code::replaced);

void append_utf8(std::string& out, char32_t code_point);
void append_utf16(text& out, char32_t code_point);

}  // namespace zp
