// How answers name a line of a program: a bare number in a program of one
// file; else the file's path relative to the main file's folder and the
// line, as in "lib/sprites.inc:12".
#pragma once

#include <string>

#include "lsp/program_snapshot.h"

namespace zp::lsp {

// The name of line `line` (1-based) of the expanded program.
std::string line_name(const program_snapshot& program, int line);

}  // namespace zp::lsp
