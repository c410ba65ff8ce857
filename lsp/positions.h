// Positions between the protocol and the analysis: the client counts a
// line's characters in the encoding it negotiated (UTF-8, UTF-16 or UTF-32),
// the analysis in UTF-16 units. Every conversion goes through here. The
// protocol's UTF-8 strings become the core's UTF-16 texts with
// text/utf8_code.h, without stopping at zero characters; what cannot be
// converted becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"
#include "text/utf8_code.h"

namespace zp::lsp {

enum class position_encoding { utf16, utf8, utf32 };

// "utf-16", "utf-8" or "utf-32".
std::string_view encoding_name(position_encoding encoding);
// The first of the encodings a client offers, by name, that the server
// knows; UTF-16 when it offers none of them.
position_encoding negotiated_encoding(const std::vector<std::string>& offered);

// How many units of `encoding` the UTF-16 units hold.
long long encoded_length(text_view units, position_encoding encoding);
// How many UTF-16 units of `line` the first `count` units of `encoding`
// cover; a count past the end gives the line's length, a count inside a
// character the start of that character.
std::size_t utf16_offset(text_view line, long long count, position_encoding encoding);

// One line being converted word after word: each conversion counts on from
// the one before when it lies further along the line, and from the line's
// start otherwise, so the words of a line in order cost one pass over it.
struct line_cursor {
    text_view line;
    position_encoding encoding;
    std::size_t units = 0;      // where the last conversion stopped, in UTF-16 units
    long long characters = 0;   // and in the client's characters
};

// The client's character at UTF-16 offset `units` of the line (the line's
// length past its end).
long long character_at(line_cursor& cursor, std::size_t units);
// The UTF-16 offset of the client's character `character`, as `utf16_offset`.
std::size_t units_at(line_cursor& cursor, long long character);

// Units `start` to `end` of a line as the client's first and last characters.
struct character_span {
    long long first = 0, last = 0;
};
character_span encoded_span(text_view line, std::size_t start, std::size_t end, position_encoding encoding);

}  // namespace zp::lsp
