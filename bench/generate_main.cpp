// zarnetplus-generate [--dense] LINES SEED: writes a generated program of
// LINES lines to standard output; --dense makes the stress-test kind.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/program_generator.h"

namespace {

// True only when the whole argument is a number that fits: from_chars stops at the first character
// it can't use, so "12x" leaves `stop` short of `end`, and an empty argument is an error.
template <class Number>
bool parse(const char* argument, Number& value) {
    const char* end = argument + std::strlen(argument);
    auto [stop, error] = std::from_chars(argument, end, value);
    return error == std::errc() && stop == end;
}

}  // namespace

int main(int argc, char** argv) {
    long long lines = 0;
    std::uint64_t seed = 0;
    // With "--dense 10" argc is 3, so "--dense" is taken for LINES and fails to parse, which gives
    // the usage text.
    const bool dense = argc == 4 && std::strcmp(argv[1], "--dense") == 0;
    const int first = dense ? 2 : 1;
    // The count is tested first, so argv is not read past its arguments.
    if (argc != first + 2 || !parse(argv[first], lines) || lines < 0 || !parse(argv[first + 1], seed)) {
        std::fputs("Usage: zarnetplus-generate [--dense] LINES SEED > FILE.bas\n", stderr);
        return 2;
    }
    std::string program = dense ? zp::generate_dense_program(lines, seed) : zp::generate_program(lines, seed);
    return std::fwrite(program.data(), 1, program.size(), stdout) == program.size() ? 0 : 1;
}
