// Inlay hints of a document's lines from its analysis.
#pragma once

#include <vector>

#include "lsp/program_snapshot.h"
#include "lsp/requests.h"

namespace zp::lsp {

// The hints on the lines of `range` in the program's file `file`.
std::vector<inlay_hint_answer> inlay_hints_of(const program_snapshot& program, int file, const text_range& range,
                                              position_encoding encoding);

}  // namespace zp::lsp
