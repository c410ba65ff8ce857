// UTF-8 and UTF-16 one code point at a time, the same on every platform:
// for the texts that must survive any byte (file names, protocol messages),
// where the platform's converters would stop at a zero or drop what is not valid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text.h"

namespace zp {

// The length of the valid UTF-8 sequence at the start of `bytes` (not empty)
// and its code point, or 0 when the first byte does not start one: overlong
// forms, surrogates and code points beyond U+10FFFF are not valid.
std::size_t utf8_sequence(std::string_view bytes, char32_t& code_point);

void append_utf8(std::string& out, char32_t code_point);
void append_utf16(text& out, char32_t code_point);

}  // namespace zp
