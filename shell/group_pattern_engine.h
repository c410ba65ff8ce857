// What each platform's regular-expression library supplies to the group
// pattern, and the matching loop they share.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/text.h"

namespace zp {

struct byte_range {
    std::size_t start, end;
};

// Per platform: the first match of the pattern in `subject` (UTF-8) that
// starts at or after byte `from`; false when there is none.
bool next_group_match(const std::string& subject, std::size_t from, byte_range& found);

// Per platform: every match of `subject`, as `group_matches` gives them.
std::vector<text> all_group_matches(const std::string& subject);

// The matching loop: from byte 0, again from the end of each match, one
// byte further after an empty match, until an attempt finds nothing.
std::vector<text> group_matches(const std::string& subject);

}  // namespace zp
