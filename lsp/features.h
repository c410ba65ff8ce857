// The request handlers: each takes the request's params and gives its
// result, or raises a request_error.
#pragma once

#include "lsp/server.h"

namespace zp::lsp {

json initialize_result(server& state, const json& params);

json definition(server& state, const json& params);
json references(server& state, const json& params);
json document_highlight(server& state, const json& params);
json hover(server& state, const json& params);
json prepare_rename(server& state, const json& params);
json rename(server& state, const json& params);
json completion(server& state, const json& params);
json prepare_call_hierarchy(server& state, const json& params);
json incoming_calls(server& state, const json& params);
json outgoing_calls(server& state, const json& params);

// The documentSymbol result as JSON text, written once per analysis and file.
const std::string& document_symbols_text(server& state, const json& params);
json workspace_symbols(server& state, const json& params);
json folding_ranges(server& state, const json& params);
json document_links(server& state, const json& params);
json semantic_tokens(server& state, const json& params);
json semantic_tokens_range(server& state, const json& params);
// The edits from the tokens answered last (`previousResultId`) to the
// current ones; all of them when that answer is not the last one kept.
json semantic_tokens_delta(server& state, const json& params);
json signature_help(server& state, const json& params);
json code_actions(server& state, const json& params);
json document_diagnostics(server& state, const json& params);
json workspace_diagnostics(server& state, const json& params);
json will_rename_files(server& state, const json& params);
json formatting(server& state, const json& params);
json range_formatting(server& state, const json& params);
json on_type_formatting(server& state, const json& params);
json inlay_hints(server& state, const json& params);

// The token types and modifiers semantic tokens are numbered by.
json semantic_tokens_legend();
// What a symbol is, in words: "global", "parameter of Foo", "sub", ...
std::string kind_words(const program_snapshot& program, const symbol& s);
// The documentation comments of procedure k of the program, lines joined by LF; empty when it has none.
text documentation_of(const program_snapshot& program, int procedure);

}  // namespace zp::lsp
