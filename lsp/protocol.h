// JSON-RPC and LSP building blocks shared by the request handlers: reading
// positions and typed requests from parameters and writing ranges,
// locations and typed answers.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lsp/code_actions.h"
#include "lsp/document_text.h"
#include "lsp/program_snapshot.h"
#include "lsp/pull_diagnostics.h"
#include "lsp/requests.h"
#include "lsp/whole_file_data.h"

namespace zp::lsp {

using json = nlohmann::json;

json response(const json& id, json result);
json error_response(const json& id, int code, const std::string& message);
json notification(std::string_view method, json params);

// The text of a JSON string as UTF-16, and back.
text text_of(const json& value);
json json_of(text_view t);

text_position position_of(const json& value);
json json_of(const text_position& position);
json json_of(const text_range& range);
json location(const program_snapshot& program, const file_range& range);

// The typed requests, read from their params: a missing or mistyped member
// raises json's error, a negative position an invalid_params request_error.
void from_json(const json& params, initialize_request& request);
void from_json(const json& params, workspace_symbol_request& request);
void from_json(const json& params, document_request& request);
void from_json(const json& params, workspace_diagnostics_request& request);
void from_json(const json& params, semantic_tokens_delta_request& request);
void from_json(const json& params, position_request& request);
void from_json(const json& params, references_request& request);
void from_json(const json& params, rename_request& request);
void from_json(const json& params, range_request& request);
void from_json(const json& params, formatting_request& request);
void from_json(const json& params, on_type_formatting_request& request);
void from_json(const json& params, call_item_request& request);
void from_json(const json& params, file_renames_request& request);

void to_json(json& out, const location_answer& answer);
void to_json(json& out, const highlight_answer& answer);
void to_json(json& out, const hover_answer& answer);
void to_json(json& out, const rename_range_answer& answer);
void to_json(json& out, const text_edit& edit);
void to_json(json& out, const inlay_hint_answer& hint);
void to_json(json& out, const call_item_answer& item);
void to_json(json& out, const document_link_answer& link);
void to_json(json& out, const incoming_call_answer& call);
void to_json(json& out, const outgoing_call_answer& call);
void to_json(json& out, const workspace_edit& edit);
void to_json(json& out, const line_fold& fold);
void to_json(json& out, const diagnostics_answer& answer);  // a full document report
void to_json(json& out, const file_diagnostics_report& report);
void to_json(json& out, const outline_name& name);
void to_json(json& out, const outline_procedure& procedure);
void to_json(json& out, const file_outline& outline);
void to_json(json& out, const workspace_symbol_answer& answer);
void to_json(json& out, const signature_answer& answer);
void to_json(json& out, const completion_item_answer& item);
void to_json(json& out, const completion_answer& answer);
void to_json(json& out, const semantic_tokens_answer& answer);
void to_json(json& out, const semantic_tokens_edit& edit);
void to_json(json& out, const semantic_tokens_delta_answer& answer);

// A quick fix as a CodeAction, its diagnostic's related places in the program's files.
json json_of(const program_snapshot& program, const code_action_answer& action);

// An answer that may be none: null then.
template <typename answer>
json json_or_null(const std::optional<answer>& given) {
    return given ? json(*given) : json(nullptr);
}

}  // namespace zp::lsp
