// What each platform's regular-expression library supplies to the group
// pattern, and the matching loop they share. The loop works on byte ranges
// only, so a platform's engine needs nothing of the text primitives' code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zp {

struct byte_range {
    std::size_t start, end;
};

// Per platform: the first match of the pattern in `subject` (UTF-8) that
// starts at or after byte `from`; false when there is none.
bool next_group_match(const std::string& subject, std::size_t from, byte_range& found);

// Per platform: every match of `subject`, as `group_matches` gives them.
std::vector<byte_range> all_group_matches(const std::string& subject);

// The matching loop: from byte 0, again from the end of each match, one
// byte further after an empty match, until an attempt finds nothing.
inline std::vector<byte_range> group_matches(const std::string& subject) {
    std::vector<byte_range> matches;
    std::size_t offset = 0;
    byte_range found{};
    while (offset <= subject.size() && next_group_match(subject, offset, found)) {
        matches.push_back(found);
        offset = found.end == offset ? offset + 1 : found.end;
    }
    return matches;
}

}  // namespace zp
