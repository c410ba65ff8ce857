// The line scanner: cuts one source line into the words the analysis
// counts, each with the character that ended it and its role in the
// statement, and the hash its lower-cased text is interned by.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/dialect.h"

namespace zp {

// A word of a line: where it stands, the hash of its lower-cased text, the
// character that ended it, its role, and whether it is a name that a Dim
// statement declares (a global wherever it stands).
struct gathered_word {
    std::uint32_t start, length, hash;
    char16_t end;
    statement_role role;
    bool dim_name;
};

// The hash words are interned by: FNV-1a over the lower-cased characters,
// worked out while a word is gathered. Words are ASCII, so the hash of a
// word is the same over its bytes and over its UTF-16 units.
constexpr std::uint32_t lowered_hash_start = 2166136261u;
inline std::uint32_t lowered_hash_step(std::uint32_t hash, char16_t c) { return (hash ^ lower_character(c)) * 16777619u; }

// The words of `line` in order, up to its comment (a comment mark, or the
// comment word beginning a statement); nothing inside a string literal is a
// word. The line is read as if one space followed it. Gives where the
// comment begins, or npos when the line has none.
// The byte form reads a line kept in its bytes, each byte of 80 or more
// taken for a character that is no word character (as every character
// beyond ASCII is).
std::size_t gather_words(text_view line, std::vector<gathered_word>& words);
std::size_t gather_words(std::string_view line, std::vector<gathered_word>& words);

}  // namespace zp
