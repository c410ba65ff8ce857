// The keyword list: the dialect's reserved words, each standing between spaces.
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

keyword_list build_keyword_list();

// Adds one word, lower-cased, to the list. A word ending in "*" adds the
// pattern of every word that begins with the text before the "*"; a lone "*"
// would make every word a keyword and is not added (false).
bool add_keyword(keyword_list& keywords, text_view word);

// True when the spaced, lower-cased candidate occurs in the list.
bool is_keyword(const keyword_list& keywords, text_view candidate);
// The same test for a candidate that is already lower-cased.
bool is_lowered_keyword(const keyword_list& keywords, const text& lowered);

}  // namespace zp
