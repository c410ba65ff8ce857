// Naming the lines of a program of several files.

#include "lsp/file_names.h"

#include <vector>

#include "files/relative_names.h"
#include "lsp/positions.h"

namespace zp::lsp {

// Traces the expanded line back to its own file and line; files[0] is the main file, the base for
// relative names, so in a program of several files its lines are prefixed too.
std::string line_name(const program_snapshot& program, int line) {
    const line_origin origin = origin_of_line(program.program, line);
    const std::string number = std::to_string(origin.line);
    if (program.program.files.size() <= 1) return number;
    const std::vector<text>& files = program.program.files;
    return utf8_from_utf16(relative_file_name(files[static_cast<std::size_t>(origin.file)], files[0])) + ":" + number;
}

}  // namespace zp::lsp
