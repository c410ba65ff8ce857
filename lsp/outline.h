// Workspace symbols: the declared names of programs that hold a query.
#pragma once

#include <memory>
#include <vector>

#include "lsp/program_snapshot.h"
#include "lsp/requests.h"

namespace zp::lsp {

// The names of `programs`, in their order, whose names hold `query` in any
// letter case, each place once; at most a thousand for an empty query,
// which asks for every name.
std::vector<workspace_symbol_answer> workspace_symbols_matching(const std::vector<std::shared_ptr<const program_snapshot>>& programs,
                                                                text_view query, position_encoding encoding);

}  // namespace zp::lsp
