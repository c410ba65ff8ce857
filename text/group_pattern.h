// The group pattern of GUID texts, `(\w|\s)*\w(?=")|\w+`, compiled once. The
// Linux build matches it with PCRE2 (platform/posix/), the Windows
// build with std::regex (platform/win32/); the matching loop is
// shared (group_pattern_engine.h).
#pragma once

#include "text/text.h"

namespace zp {

// Compiles the pattern; called once at start-up. `nth_match` compiles it on
// first use when this has not been called.
void compile_group_pattern();

// The n-th match (from 1) of the pattern in the text's UTF-8 form, matching
// again from the end of each match (one byte further after an empty match);
// the empty text when there are fewer than n matches or n is below 1.
text nth_match(text_view t, long long n);

}  // namespace zp
