// The group pattern on std::regex (ECMAScript grammar), compiled once. On the
// ASCII range its \w, \s and lookahead mean what they mean in the Linux
// build's PCRE2 pattern, and no byte above 0x7F is a word character, so the
// matches are the same.

#include <regex>
#include <string>
#include <vector>

#include "shell/group_pattern.h"

namespace zp {
namespace {

const std::regex& group_pattern() {
    static const std::regex compiled(R"((\w|\s)*\w(?=")|\w+)", std::regex::ECMAScript | std::regex::optimize);
    return compiled;
}

std::vector<text> all_matches(text_view t) {
    std::vector<text> matches;
    std::string subject = utf8_bytes(t);
    subject.pop_back();
    const std::regex& pattern = group_pattern();
    std::size_t offset = 0;
    while (offset <= subject.size()) {
        std::smatch found;
        const auto flags = offset > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
        if (!std::regex_search(subject.cbegin() + static_cast<std::ptrdiff_t>(offset), subject.cend(), found,
                               pattern, flags))
            break;
        const std::size_t start = offset + static_cast<std::size_t>(found.position(0));
        const std::size_t end = start + static_cast<std::size_t>(found.length(0));
        matches.push_back(text_from_bytes(std::string_view(subject).substr(start, end - start), -1, text_encoding::utf8));
        offset = end == offset ? offset + 1 : end;
    }
    return matches;
}

}  // namespace

void compile_group_pattern() { group_pattern(); }

text nth_match(text_view t, long long n) {
    if (n < 1) return text();
    const std::vector<text> matches = all_matches(t);
    return n <= static_cast<long long>(matches.size()) ? matches[static_cast<std::size_t>(n - 1)] : text();
}

}  // namespace zp
