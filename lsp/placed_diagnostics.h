// The analysis's diagnostics of a program (analysis/diagnostics.h) placed
// in its files as the client's ranges.
#pragma once

#include <string>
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

// For each file of the program, the result id of its diagnostics in `all`:
// the same diagnostics, the same id, in every run of the server.
std::vector<std::string> result_ids_of(const program_snapshot& program, const std::vector<placed_diagnostic>& all);
// The result id of a file without diagnostics.
std::string result_id_of_none();

}  // namespace zp::lsp
