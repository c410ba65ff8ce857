// The pieces of one source line as the scanner reads it: words (names,
// keywords, number literals), string literals and the comment, with the
// statements the colons divide the line into. Editors colour and read lines
// with these, so that what they show agrees with what the analysis counted.
#pragma once

#include <cstdint>
#include <vector>

#include "text/keyword_list.h"
#include "text/text.h"

namespace zp {

enum class lexeme_kind : std::uint8_t { name, keyword, number, string, comment };

// `start` and `length` in UTF-16 units of the line, `start` from 0.
struct lexeme {
    lexeme_kind kind;
    std::uint32_t start, length;
    std::uint32_t end() const { return start + length; }
};

// The line's pieces in order. A string runs from its quote to the next one,
// or to the end of the line when none follows; a comment from an apostrophe
// outside strings, or from the comment word beginning a statement, to the
// end of the line. A name's piece leaves out the "#" of "#NAME"; a word that
// is no name, keyword or number (the "@" of "Print @(1, 2)") is no piece.
// The name a #DEFINE line defines is a name between the quotes of its string.
std::vector<lexeme> line_lexemes(text_view line, const keyword_list& keywords);

// One statement of a line: its lexemes [first, last) and its characters
// [start, end) up to the colon that ends it or to the comment or line end.
struct statement_span {
    std::size_t first, last;
    std::uint32_t start, end;
};
// The statements of a line cut at the colons outside strings and comments.
std::vector<statement_span> line_statements(text_view line, const std::vector<lexeme>& lexemes);

}  // namespace zp
