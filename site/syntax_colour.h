// Light syntax colouring of one source line: string literals, comments,
// keywords, number literals and names, the line's lexemes (so the counted
// names fall on whole words, and comments are the scanner's).
#pragma once

#include <vector>

#include "text/keyword_list.h"
#include "text/text.h"

namespace zp {

enum class token_kind : unsigned char { other, string, comment, keyword, number, word };

struct line_token {
    token_kind kind;
    int start;   // 0-based, in code units of the line
    int length;
};

// The tokens of `line`, in order, covering every character once. Runs of
// characters that are neither words, strings nor comments are `other`.
void colour_line(text_view line, const keyword_list& keywords, std::vector<line_token>& tokens);

}  // namespace zp
