// The matches of the group pattern and the n-th of them.

#include "shell/group_pattern.h"

#include "shell/group_pattern_engine.h"

namespace zp {

// The offset may equal the subject's size, so that an empty match at the very end is still tried.
std::vector<text> group_matches(const std::string& subject) {
    std::vector<text> matches;
    std::size_t offset = 0;
    byte_range found{};
    while (offset <= subject.size() && next_group_match(subject, offset, found)) {
        matches.push_back(text_from_bytes(std::string_view(subject).substr(found.start, found.end - found.start), -1,
                                          text_encoding::utf8));
        // A match ending at the offset consumed nothing; without the extra byte the loop would
        // find it forever.
        offset = found.end == offset ? offset + 1 : found.end;
    }
    return matches;
}

// Counts from 1; a number below 1 or beyond the last match gives the empty text.
text nth_match(text_view t, long long n) {
    if (n < 1) return text();
    std::string subject = utf8_bytes(t);
    const std::vector<text> matches = all_group_matches(subject);
    return n <= static_cast<long long>(matches.size()) ? matches[static_cast<std::size_t>(n - 1)] : text();
}

}  // namespace zp
