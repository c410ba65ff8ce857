// The group pattern with PCRE2 (8-bit library, UTF mode), compiled once.

#include "text/group_pattern.h"
#include "text/group_pattern_engine.h"

// Finds byte ranges in UTF-8 text with one PCRE2 pattern, compiled on first use and kept until the
// process ends. The width must be defined before pcre2.h is included, as it selects the 8-bit
// functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace zp {
namespace {

// Prefers words and white space running up to a double quote, else takes one word: my name"
// matches bytes 0 to 7, but without the quote only my.
const char group_pattern_text[] = "(\\w|\\s)*\\w(?=\")|\\w+";

struct code_deleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct match_data_deleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

const pcre2_code* group_pattern() {
    static const std::unique_ptr<pcre2_code, code_deleter> compiled = [] {
        int error_code = 0;
        PCRE2_SIZE error_offset = 0;
        return std::unique_ptr<pcre2_code, code_deleter>(
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(group_pattern_text), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_NO_UTF_CHECK, &error_code, &error_offset, nullptr));
    }();
    return compiled.get();
}

}  // namespace

void compile_group_pattern() { group_pattern(); }

// The subject must be valid UTF-8 and from a character boundary, since PCRE2 is told not to check.
// No match, an error and a failed compilation all give false.
bool next_group_match(const std::string& subject, std::size_t from, byte_range& found) {
    const pcre2_code* pattern = group_pattern();
    if (!pattern) return false;
    std::unique_ptr<pcre2_match_data, match_data_deleter> data(pcre2_match_data_create_from_pattern(pattern, nullptr));
    if (!data || pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from,
                             PCRE2_NO_UTF_CHECK, data.get(), nullptr) < 0)
        return false;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
    found = byte_range{vector[0], vector[1]};
    return true;
}

std::vector<byte_range> all_group_matches(const std::string& subject) { return group_matches(subject); }

}  // namespace zp
