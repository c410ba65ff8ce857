// Light syntax colouring of one source line: string literals, comments,
// keywords, number literals and the other words, as the analysis's lexemes
// cut the line (so the counted names fall on whole words), and the words of
// a cfunction's, csub's or font's body as data.
#pragma once

#include <vector>

#include "text/keyword_list.h"
#include "text/text.h"

namespace zp {

enum class token_kind : unsigned char { other, string, comment, keyword, number, word, data };

struct line_token {
    token_kind kind;
    int start;   // 0-based, in code units of the line
    int length;
};

// The tokens of `line`, in order, covering every character once. Runs of
// characters that are neither words, strings nor comments are `other`. In a
// line of an unscanned body (`in_body`) every word is `data`.
void colour_line(text_view line, const keyword_list& keywords, std::vector<line_token>& tokens, bool in_body = false);

}  // namespace zp
