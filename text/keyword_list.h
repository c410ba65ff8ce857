// The keyword list: the dialect's reserved words, each standing between spaces.
#pragma once

#include <unordered_set>

#include "text/text.h"

namespace zp {

struct keyword_list {
    text spaced;                          // fields 3, 5 and 7 of the built-in text, joined
    std::unordered_set<text> entries;     // the words of `spaced`, for constant-time lookups
};

keyword_list build_keyword_list();

// True when the spaced, lower-cased candidate occurs in the list.
bool is_keyword(const keyword_list& keywords, text_view candidate);
// The same test for a candidate that is already lower-cased.
bool is_lowered_keyword(const keyword_list& keywords, const text& lowered);

}  // namespace zp
