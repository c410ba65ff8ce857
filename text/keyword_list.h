// The keyword list: the dialect's built-in reserved words, each standing
// between spaces, and room for the words that keyword files add. The words,
// how words are added and what counts as a keyword are the dialect table's
// (analysis/dialect.h, analysis/dialect_keywords.h).
#pragma once

#include <unordered_set>
#include <vector>

#include "text/text.h"

namespace zp {

struct keyword_list {
    text spaced;                          // fields 3, 5 and 7 of the built-in text, joined
    std::unordered_set<text> entries;     // the words of `spaced` and the added words, for constant-time lookups
    std::vector<text> prefixes;           // added patterns: every word that begins with one is a keyword
};

}  // namespace zp
