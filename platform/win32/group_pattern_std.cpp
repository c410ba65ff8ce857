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

#include "text/group_pattern.h"
#include "text/group_pattern_engine.h"

namespace zp {
namespace {

const std::regex& group_pattern() {
    static const std::regex compiled(R"((\w|\s)*\w(?=")|\w+)", std::regex::ECMAScript | std::regex::optimize);
    return compiled;
}

constexpr std::size_t longest_subject = 100000;
constexpr SIZE_T matching_stack = SIZE_T(256) << 20;

struct matching_job {
    const std::string* subject;
    std::vector<byte_range> matches;
};

DWORD WINAPI run_matching(void* parameter) {
    auto* job = static_cast<matching_job*>(parameter);
    job->matches = group_matches(*job->subject);
    return 0;
}

}  // namespace

void compile_group_pattern() { group_pattern(); }

bool next_group_match(const std::string& subject, std::size_t from, byte_range& found) {
    std::smatch match;
    const auto flags = from > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
    if (!std::regex_search(subject.cbegin() + static_cast<std::ptrdiff_t>(from), subject.cend(), match, group_pattern(),
                           flags))
        return false;
    found.start = from + static_cast<std::size_t>(match.position(0));
    found.end = found.start + static_cast<std::size_t>(match.length(0));
    return true;
}

std::vector<byte_range> all_group_matches(const std::string& subject) {
    if (subject.size() > longest_subject) return {};
    group_pattern();  // compiled here, not on the helper thread
    matching_job job{&subject, {}};
    HANDLE worker = CreateThread(nullptr, matching_stack, run_matching, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!worker) return {};
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    return job.matches;
}

}  // namespace zp
