// The analysis's diagnostics of a program (analysis/diagnostics.h) placed
// in its files as the client's ranges.
#pragma once

#include <vector>

#include "analysis/diagnostics.h"
#include "lsp/program_snapshot.h"

namespace zp::lsp {

// A diagnostic of the analysis with its places as the client's ranges.
struct placed_diagnostic {
    file_range where;
    diagnostic found;
    std::vector<file_range> related;  // where each of found.related lies
};

// The program's diagnostics, in source order, placed in their files.
std::vector<placed_diagnostic> placed_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                                  position_encoding encoding);

}  // namespace zp::lsp
