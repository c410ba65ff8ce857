// Text primitives: 1-based, never-failing operations on UTF-16 texts that the
// analysis and the report are written in.
//
// text/ is the ground floor: the text primitives, the one code-point walker
// and its conversions (utf8_code.h), the keyword list and the group pattern. It knows nothing of files, platforms or
// windows; case mapping, the UTF-8 and ANSI converters and the regular
// expressions come from the platform's text services (platform_text.h,
// group_pattern_engine.h), which implement what is declared here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zp {

using text = std::u16string;
using text_view = std::u16string_view;

int length(text_view t);
text mid(text_view t, long long start, long long n);
text mid(text_view t, long long start);
text field(text_view t, long long index, text_view delimiter);
int find(text_view t, text_view pattern, long long start = 1);
int count(text_view t, text_view pattern);
text remove_all(text_view t, text_view pattern);
text trim(text_view t);
// `trim` as a view into t.
text_view trimmed_view(text_view t);
std::string_view trimmed_view(std::string_view bytes);
text lower(text_view t);
text pad_right(text_view t, long long width);
text pad_left(text_view t, long long width, text_view pad = u" ");
text spaces(long long n);
text decimal_text(std::int64_t v);
// The number of decimal digits of n.
std::uint32_t digit_count(std::uint64_t n);
std::int64_t integer_value(text_view t);
float float_value(text_view t);

// A capital A to Z made small, every other unit as it is: the letter case
// that settings keys, the report's sort and file names ignoring case fold.
constexpr char16_t fold_ascii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
constexpr char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
// Lower-cases one code unit; the same mapping `lower` applies to every unit.
char16_t lower_unit(char16_t c);
inline char16_t lower_character(char16_t c) {
    if (c < 0x80) return fold_ascii(c);
    return lower_unit(c);
}
// True when `lower`(t) equals `lowered`, without making the lower-cased copy.
bool lowers_to(text_view t, text_view lowered);
// The same for bytes, each taken for the character of its value: right for
// ASCII; a byte of 80 or more never matches.
bool lowers_to(std::string_view bytes, text_view lowered);
// Appends `lower`(t) to out.
void append_lower(text& out, text_view t);

enum class text_encoding { utf16, utf8, ansi };

// The UTF-8 encoding of t; lone surrogates become U+FFFD.
std::string utf8_bytes(text_view t);
// Decodes bytes up to the first zero (unit or byte) or the first `limit`
// units or bytes; a limit of -1 means only the zero ends the text. UTF-16 is
// read little-endian; an odd trailing byte is ignored.
text text_from_bytes(std::string_view buffer, long long limit, text_encoding encoding);
// Decodes all the bytes: a zero byte (a zero unit in UTF-16) gives a zero
// character like any other. UTF-16 is read little-endian; an odd trailing byte is ignored.
text decoded_text(std::string_view buffer, text_encoding encoding);
// The ANSI code-page encoding of t, without a terminating zero; characters the
// code page cannot represent become the code page's default character.
std::string ansi_bytes(text_view t);

}  // namespace zp
