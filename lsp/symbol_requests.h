// The requests about the symbol under a position, over the analyses of the
// programs that read the position's file (the answering one first): typed
// requests in, typed answers out.
#pragma once

#include <optional>
#include <vector>

#include "lsp/requests.h"
#include "lsp/symbol_place.h"

namespace zp::lsp {

// Where the symbol at the place is declared, or first used; nothing when no symbol stands there.
std::optional<location_answer> definition_of(const request_place& place, position_encoding encoding);
// Every use of the symbol in each program, a file that several programs include listed once.
std::vector<location_answer> references_of(const std::vector<request_place>& places, bool include_declaration,
                                           position_encoding encoding);
// The symbol's words in the place's file, its declaration and the assignments to it as writes.
std::vector<highlight_answer> highlights_of(const request_place& place, position_encoding encoding);
// The symbol's rows in the report and its documentation, as Markdown.
std::optional<hover_answer> hover_of(const std::vector<request_place>& places, const std::vector<text>& workspace_roots,
                                     position_encoding encoding);
// The word a rename would change, and its name.
std::optional<rename_range_answer> rename_range_of(const request_place& place, position_encoding encoding);
// The edits that rename the symbol in every program of `places`; a
// request_failed request_error when no symbol stands at the first place or
// `new_name` is no name or would clash with another in one of the programs.
workspace_edit renamed_words(const std::vector<request_place>& places, const text& new_name, position_encoding encoding);

}  // namespace zp::lsp
