// The group pattern on std::regex (ECMAScript grammar), compiled once. On the
// ASCII range its \w, \s and lookahead mean what they mean in the Linux
// build's PCRE2 pattern, and no byte above 0x7F is a word character, so the
// matches are the same.
//
// libstdc++ matches by recursion, one level per repeated character, so a long
// run of word characters needs a deep stack: the matching runs on a thread
// whose stack reserves 256 MB (about 400,000 characters of one run), and a
// text longer than `longest_subject` bytes has no matches at all.

#include <windows.h>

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

constexpr std::size_t longest_subject = 100000;
constexpr SIZE_T matching_stack = SIZE_T(256) << 20;

std::vector<text> matches_of(const std::string& subject) {
    std::vector<text> matches;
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

struct matching_job {
    const std::string* subject;
    std::vector<text> matches;
};

DWORD WINAPI run_matching(void* parameter) {
    auto* job = static_cast<matching_job*>(parameter);
    job->matches = matches_of(*job->subject);
    return 0;
}

std::vector<text> all_matches(text_view t) {
    std::string subject = utf8_bytes(t);
    subject.pop_back();
    if (subject.size() > longest_subject) return {};
    group_pattern();  // compiled here, not on the helper thread
    matching_job job{&subject, {}};
    HANDLE worker = CreateThread(nullptr, matching_stack, run_matching, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!worker) return {};
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    return job.matches;
}

}  // namespace

void compile_group_pattern() { group_pattern(); }

text nth_match(text_view t, long long n) {
    if (n < 1) return text();
    const std::vector<text> matches = all_matches(t);
    return n <= static_cast<long long>(matches.size()) ? matches[static_cast<std::size_t>(n - 1)] : text();
}

}  // namespace zp
