// Lengths and offsets in the protocol's position units, and the cursor that
// converts the words of one line in order.

#include "lsp/positions.h"

#include <algorithm>
#include <utility>

namespace zp::lsp {

std::string_view encoding_name(position_encoding encoding) {
    switch (encoding) {
        case position_encoding::utf8: return "utf-8";
        case position_encoding::utf32: return "utf-32";
        case position_encoding::utf16: break;
    }
    return "utf-16";
}

position_encoding negotiated_encoding(const std::vector<std::string>& offered) {
    for (const std::string& name : offered)
        for (position_encoding known : {position_encoding::utf16, position_encoding::utf8, position_encoding::utf32})
            if (name == encoding_name(known)) return known;
    return position_encoding::utf16;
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

// Moves the cursor to the line's start when `later_than_cursor` is false.
void restart_unless(line_cursor& cursor, bool later_than_cursor) {
    if (!later_than_cursor) cursor.units = 0, cursor.characters = 0;
}

}  // namespace

long long encoded_length(text_view units, position_encoding encoding) {
    line_cursor cursor{units, encoding};
    return character_at(cursor, units.size());
}

std::size_t utf16_offset(text_view line, long long count, position_encoding encoding) {
    line_cursor cursor{line, encoding};
    return units_at(cursor, count);
}

long long character_at(line_cursor& cursor, std::size_t units) {
    units = std::min(units, cursor.line.size());
    if (cursor.encoding == position_encoding::utf16) return static_cast<long long>(units);
    restart_unless(cursor, cursor.units <= units);
    while (cursor.units < units) {
        auto [step, size] = character_at(cursor.line, cursor.units, cursor.encoding);
        // An offset between a surrogate pair's halves cuts the pair: its first half counts as a lone surrogate.
        if (cursor.units + step > units) step = units - cursor.units, size = cursor.encoding == position_encoding::utf8 ? 3 : 1;
        cursor.units += step;
        cursor.characters += size;
    }
    return cursor.characters;
}

std::size_t units_at(line_cursor& cursor, long long character) {
    restart_unless(cursor, cursor.characters <= character);
    while (cursor.units < cursor.line.size()) {
        const auto [step, size] = character_at(cursor.line, cursor.units, cursor.encoding);
        if (cursor.characters + size > character) break;
        cursor.characters += size;
        cursor.units += step;
    }
    return cursor.units;
}

character_span encoded_span(text_view line, std::size_t start, std::size_t end, position_encoding encoding) {
    line_cursor cursor{line, encoding};
    const long long first = character_at(cursor, start);
    return {first, character_at(cursor, std::max(start, end))};
}

}  // namespace zp::lsp
