// The group pattern with PCRE2 (8-bit library, UTF mode), compiled once.

#include "shell/group_pattern.h"

// Finds the words or quoted phrases in a text and returns one of them by its position. The pattern
// is compiled on first use and then shared by later calls; compile_group_pattern only brings that
// first use forward. Each nth_match call converts the text to UTF-8, collects the matches from
// left to right and picks one. The code unit width must be defined before pcre2.h is included,
// because the header takes the names of its functions from it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <vector>

namespace zp {
namespace {

// The first alternative takes a run of word characters and spaces that ends just before a double
// quote; otherwise a single word matches. The text say "my file" gives "say" and "my file".
const char group_pattern_text[] = "(\\w|\\s)*\\w(?=\")|\\w+";

struct code_deleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct match_data_deleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

const pcre2_code* group_pattern() {
    // Initialised once, on the first call. A failed compile stays null for the rest of the run,
    // and all_matches then finds nothing.
    static const std::unique_ptr<pcre2_code, code_deleter> compiled = [] {
        int error_code = 0;
        PCRE2_SIZE error_offset = 0;
        return std::unique_ptr<pcre2_code, code_deleter>(
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(group_pattern_text), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_NO_UTF_CHECK, &error_code, &error_offset, nullptr));
    }();
    return compiled.get();
}

std::vector<text> all_matches(text_view t) {
    std::vector<text> matches;
    const pcre2_code* pattern = group_pattern();
    if (!pattern) return matches;
    std::string subject = utf8_bytes(t);
    // The last byte of utf8_bytes is not part of the text and must not reach the matcher.
    subject.pop_back();
    std::unique_ptr<pcre2_match_data, match_data_deleter> data(pcre2_match_data_create_from_pattern(pattern, nullptr));
    if (!data) return matches;
    PCRE2_SIZE offset = 0;
    while (offset <= subject.size()) {
        int found = pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset,
                                PCRE2_NO_UTF_CHECK, data.get(), nullptr);
        // "No match" and matching errors are both negative, so either one ends the search and
        // keeps the matches found so far.
        if (found < 0) break;
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
        const PCRE2_SIZE start = vector[0], end = vector[1];
        matches.push_back(text_from_bytes(std::string_view(subject).substr(start, end - start), -1, text_encoding::utf8));
        // Both alternatives consume at least one character, so the next search starts at the end
        // of this match. The step of one keeps an empty match from repeating forever.
        offset = end == offset ? offset + 1 : end;
    }
    return matches;
}

}  // namespace

void compile_group_pattern() { group_pattern(); }

text nth_match(text_view t, long long n) {
    // Positions count from 1; one below 1 or past the last match gives the empty text.
    if (n < 1) return text();
    const std::vector<text> matches = all_matches(t);
    return n <= static_cast<long long>(matches.size()) ? matches[static_cast<std::size_t>(n - 1)] : text();
}

}  // namespace zp
