// zarnetplus-generate LINES SEED: writes a generated program of LINES lines to standard output.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/program_generator.h"

namespace {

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
    if (argc != 3 || !parse(argv[1], lines) || lines < 0 || !parse(argv[2], seed)) {
        std::fputs("Usage: zarnetplus-generate LINES SEED > FILE.bas\n", stderr);
        return 2;
    }
    std::string program = zp::generate_program(lines, seed);
    return std::fwrite(program.data(), 1, program.size(), stdout) == program.size() ? 0 : 1;
}
