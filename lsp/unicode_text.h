// The length of a piece of UTF-16 text in the position encodings the
// protocol knows. The protocol's UTF-8 strings become the core's UTF-16 texts
// with text/utf8_code.h, without stopping at zero characters; what cannot be
// converted becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"
#include "text/utf8_code.h"

namespace zp::lsp {

enum class position_encoding { utf16, utf8, utf32 };

// "utf-16", "utf-8" or "utf-32".
std::string_view encoding_name(position_encoding encoding);

// How many units of `encoding` the UTF-16 units hold.
long long encoded_length(text_view units, position_encoding encoding);
// How many UTF-16 units of `line` the first `count` units of `encoding`
// cover; a count past the end gives the line's length, a count inside a
// character the start of that character.
std::size_t utf16_offset(text_view line, long long count, position_encoding encoding);

}  // namespace zp::lsp
