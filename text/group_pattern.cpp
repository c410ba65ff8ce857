// The n-th match of the group pattern, as a text.

#include "text/group_pattern.h"

#include "text/group_pattern_engine.h"

namespace zp {

text nth_match(text_view t, long long n) {
    if (n < 1) return text();
    std::string subject = utf8_bytes(t);
    const std::vector<byte_range> matches = all_group_matches(subject);
    if (n > static_cast<long long>(matches.size())) return text();
    const byte_range found = matches[static_cast<std::size_t>(n - 1)];
    return text_from_bytes(std::string_view(subject).substr(found.start, found.end - found.start), -1,
                           text_encoding::utf8);
}

}  // namespace zp
