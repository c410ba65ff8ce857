// Seeded generator of realistic programs in the BASIC dialect, the input of
// the benchmarks, of the side-by-side comparison and of the tests of large
// programs.
#pragma once

#include <cstdint>
#include <string>

namespace zp {

// A program of exactly `lines` LF-terminated lines (ASCII): global Dim and
// Const declarations, a main program level, subs and functions with
// parameters, locals, loops, labels and calls, and now and then a cfunction,
// csub or definefont block. The same lines and seed always give the same text.
std::string generate_program(long long lines, std::uint64_t seed);

// A dense program, the kind a stress test of a cross-reference meets: on
// average more than 6 names a line, one distinct name for every 10 lines or
// so (globals, procedures, their locals), and long reference lists, so that
// the report has about 1.7 lines per source line. Exactly `lines` lines.
std::string generate_dense_program(long long lines, std::uint64_t seed);

}  // namespace zp
