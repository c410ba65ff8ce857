// A source kept in its bytes for the analysis: either bytes of a code page
// whose every byte is one character (the ANSI code pages of the Western
// languages), or UTF-8 that may also carry lone UTF-16 surrogates in their
// three-byte form (see invalid_code::kept), so that any UTF-16 text can be
// analysed through it without a change.
#pragma once

#include <array>
#include <string_view>

#include "text/text.h"

namespace zp {

enum class byte_encoding : std::uint8_t { single_byte, utf8 };

struct byte_source {
    std::string_view bytes;
    byte_encoding encoding = byte_encoding::utf8;
    // For single_byte: the character of every byte value.
    const std::array<char16_t, 256>* characters = nullptr;
};

// The characters of the ANSI code page, byte by byte, when it is one whose
// every byte stands for one character of its own and whose bytes below 80
// are ASCII; null for any other code page (then sources are decoded whole).
const std::array<char16_t, 256>* single_byte_ansi_characters();

// The UTF-16 text of some bytes of the source.
text widened(const byte_source& source, std::string_view bytes);
// The UTF-16 text of the whole source, made on `threads` threads (0: one
// per usable processor).
text widened_text(const byte_source& source, int threads);
// The number of UTF-16 units the bytes take.
std::size_t utf16_length(const byte_source& source, std::string_view bytes);

}  // namespace zp
