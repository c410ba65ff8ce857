// JSON-RPC messages and the protocol's basic structures.

#include "lsp/protocol.h"

#include "lsp/diagnostics.h"
#include "lsp/uri.h"

namespace zp::lsp {

// Converts between JSON and the plain request and answer structures, and wraps results, errors and
// notifications in JSON-RPC 2.0 envelopes. The json library picks the from_json and to_json
// overloads by argument type, so converting a vector or a nested answer runs the overload of its
// elements. Readers take required members with at, which raises json's error when one is missing,
// and optional ones with value and a default. UTF-16 text passes through text_of and json_of,
// while std::string fields go in as they are and must hold UTF-8.
json response(const json& id, json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }

json error_response(const json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// Carries no id, which is what tells the receiver that no response is expected.
json notification(std::string_view method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// get_ref reads the string in place without copying it and raises json's type error when the value
// is no string.
text text_of(const json& value) { return utf16_from_utf8(value.get_ref<const std::string&>()); }

json json_of(text_view t) { return utf8_from_utf16(t); }

// Checks only the sign. Whether the position lies in the document needs the document's text, so
// place_of tests that later.
text_position position_of(const json& value) {
    const long long line = value.at("line").get<long long>(), character = value.at("character").get<long long>();
    if (line < 0 || character < 0) throw request_error(error_code::invalid_params, "negative position");
    return {line, character};
}

json json_of(const text_position& position) { return {{"line", position.line}, {"character", position.character}}; }

json json_of(const text_range& range) { return {{"start", json_of(range.start)}, {"end", json_of(range.end)}}; }

// range.file indexes the program's file_uris unchecked, so the range must come from this same
// program and name a real file.
json location(const program_snapshot& program, const file_range& range) {
    return {{"uri", program.file_uris[range.file]}, {"range", json_of(range.range)}};
}

void from_json(const json& params, initialize_request& request) {
    const json offered =
        params.value("capabilities", json::object()).value("general", json::object()).value("positionEncodings", json::array());
    // Anything but an array counts as no offer. Without this check a lone string would be taken as
    // a list of one, since iterating a json scalar yields the scalar itself.
    if (!offered.is_array()) return;
    for (const json& name : offered)
        if (name.is_string()) request.position_encodings.push_back(name.get<std::string>());
}

void from_json(const json& params, workspace_symbol_request& request) { request.query = text_of(params.at("query")); }

void from_json(const json& params, document_request& request) {
    request.uri = params.at("textDocument").at("uri").get<std::string>();
}

void from_json(const json& params, semantic_tokens_delta_request& request) {
    request.uri = params.at("textDocument").at("uri").get<std::string>();
    const json& previous_id = params.at("previousResultId");
    // Tested by hand so that a wrong type is answered with invalid_params rather than raised as
    // json's own type error.
    if (!previous_id.is_string()) throw request_error(error_code::invalid_params, "previousResultId is not a string");
    request.previous_result_id = previous_id.get<std::string>();
}

void from_json(const json& params, workspace_diagnostics_request& request) {
    // A client that sends no list holds no diagnostics yet, so every file then gets a full report.
    const json held = params.value("previousResultIds", json::array());
    if (!held.is_array()) throw request_error(error_code::invalid_params, "previousResultIds is no array");
    for (const json& entry : held) {
        // is_object comes first because value raises on anything else. The null default makes a
        // missing member fail is_string just as a mistyped one does.
        if (!entry.is_object() || !entry.value("uri", json()).is_string() || !entry.value("value", json()).is_string())
            throw request_error(error_code::invalid_params, "a previous result id is no uri and value");
        // The lookups on a const json need existing keys, which the check above ensures. When a
        // URI is listed twice, the later id wins.
        request.previous[entry["uri"].get<std::string>()] = entry["value"].get<std::string>();
    }
}

void from_json(const json& params, position_request& request) {
    request.uri = params.at("textDocument").at("uri").get<std::string>();
    request.position = position_of(params.at("position"));
}

void from_json(const json& params, references_request& request) {
    from_json(params, request.at);
    // Without a context, or without the flag in it, the declaration is included, matching the
    // default in references_request.
    request.include_declaration = params.value("context", json::object()).value("includeDeclaration", true);
}

void from_json(const json& params, rename_request& request) {
    from_json(params, request.at);
    request.new_name = text_of(params.at("newName"));
}

void from_json(const json& params, range_request& request) {
    request.uri = params.at("textDocument").at("uri").get<std::string>();
    const json& range = params.at("range");
    // The order of start and end is not checked here. encoded_tokens_in, for one, refuses a range
    // whose end line comes before its start line.
    request.range = {position_of(range.at("start")), position_of(range.at("end"))};
}

void from_json(const json& params, formatting_request& request) {
    request.uri = params.at("textDocument").at("uri").get<std::string>();
    const json given = params.value("options", json::object());
    const json tab_size = given.is_object() ? given.value("tabSize", json()) : json();
    // Only a whole number counts: 4 gives a tab size of 4, while 4.0, "4" or a missing member
    // leaves it empty instead of failing the request.
    request.tab_size = tab_size.is_number_integer() ? std::optional<long long>(tab_size.get<long long>()) : std::nullopt;
}

void from_json(const json& params, on_type_formatting_request& request) {
    from_json(params, request.document);
    request.position = position_of(params.at("position"));
    request.typed = params.value("ch", std::string());
}

// Reads back an item that to_json wrote for a call_item_answer and the client returned. The keys
// under data must stay the same in both functions, or following a call fails with json's
// missing-key error.
void from_json(const json& params, call_item_request& request) {
    const json& item = params.at("item");
    const json& data = item.at("data");
    request.root = data.at("root").get<std::string>();
    request.procedure = data.at("procedure").get<int>();
    request.header = data.at("header").get<int>();
    request.uri = item.at("uri").get<std::string>();
    request.name_start = position_of(item.at("selectionRange").at("start"));
}

void from_json(const json& params, file_renames_request& request) {
    for (const json& file : params.at("files")) {
        file_move move{path_of_uri(file.at("oldUri").get<std::string>()), path_of_uri(file.at("newUri").get<std::string>())};
        // An empty path marks a URI that is no file path. A move is dropped when either side is
        // one, since both ends are needed.
        if (!move.from.empty() && !move.to.empty()) request.moves.push_back(std::move(move));
    }
}

void to_json(json& out, const document_link_answer& link) { out = {{"range", json_of(link.range)}, {"target", link.target}}; }

// Kinds 2 and 12 are the protocol's SymbolKind numbers for a module and a function. What data
// holds is meant for the server alone: it comes back in a call_item_request to find the procedure
// again.
void to_json(json& out, const call_item_answer& item) {
    out = {{"name", json_of(item.name)},
           {"kind", item.main_level ? 2 : 12},
           {"uri", item.uri},
           {"range", json_of(item.range)},
           {"selectionRange", json_of(item.selection)},
           {"data", {{"root", item.root}, {"procedure", item.procedure}, {"header", item.header}}}};
    if (!item.detail.empty()) out["detail"] = json_of(item.detail);
}

namespace {

json json_of(const std::vector<text_range>& ranges) {
    // Started as an array so that no ranges are written as [] and not as null.
    json out = json::array();
    for (const text_range& range : ranges) out.push_back(json_of(range));
    return out;
}

}  // namespace

void to_json(json& out, const incoming_call_answer& call) { out = {{"from", call.from}, {"fromRanges", json_of(call.from_ranges)}}; }

void to_json(json& out, const outgoing_call_answer& call) { out = {{"to", call.to}, {"fromRanges", json_of(call.from_ranges)}}; }

void to_json(json& out, const location_answer& answer) { out = {{"uri", answer.uri}, {"range", json_of(answer.range)}}; }

void to_json(json& out, const highlight_answer& answer) {
    // The enumerators have the protocol's own numbers, so the cast is the whole mapping and
    // renumbering them would change what clients see.
    out = {{"range", json_of(answer.range)}, {"kind", static_cast<int>(answer.kind)}};
}

void to_json(json& out, const hover_answer& answer) {
    out = {{"contents", {{"kind", "markdown"}, {"value", answer.markdown}}}, {"range", json_of(answer.range)}};
}

void to_json(json& out, const rename_range_answer& answer) {
    out = {{"range", json_of(answer.range)}, {"placeholder", json_of(answer.placeholder)}};
}

void to_json(json& out, const text_edit& edit) { out = {{"range", json_of(edit.range)}, {"newText", json_of(edit.new_text)}}; }

void to_json(json& out, const inlay_hint_answer& hint) {
    // Kind 2 is the protocol's number for a parameter hint.
    out = {{"position", json_of(hint.position)}, {"label", json_of(hint.label)}, {"kind", 2}, {"paddingRight", false}};
}

void to_json(json& out, const workspace_edit& edit) {
    // Started as an object so that an edit without changes is written as {} and not as null.
    json changes = json::object();
    for (const auto& [uri, edits] : edit.changes) changes[uri] = edits;
    out = {{"changes", std::move(changes)}};
}

// Takes the program as a parameter, which a to_json overload could not, because writing the
// diagnostic needs it. The one diagnostic and the one edit are each wrapped in an array, as the
// protocol wants lists.
json json_of(const program_snapshot& program, const code_action_answer& action) {
    return {{"title", action.title},
            {"kind", "quickfix"},
            {"diagnostics", json::array({json_of(program, action.diagnostic)})},
            {"edit", {{"changes", {{action.uri, json::array({action.edit})}}}}}};
}

void to_json(json& out, const outline_name& name) {
    // A name has no body, so both ranges are the same, which keeps the protocol's rule that
    // selectionRange lies within range.
    out = {{"name", name.name}, {"detail", name.detail}, {"kind", name.kind}, {"range", json_of(name.range)}, {"selectionRange", json_of(name.range)}};
}

void to_json(json& out, const outline_procedure& procedure) {
    out = {{"name", procedure.name},
           {"detail", procedure.detail},
           {"kind", procedure.kind},
           {"range", json_of(procedure.range)},
           {"selectionRange", json_of(procedure.selection)},
           {"children", procedure.children}};
}

// Writes one array with the procedures first and the other names after them, so the entries are
// not in order of their place in the file.
void to_json(json& out, const file_outline& outline) {
    out = outline.procedures;
    for (const outline_name& name : outline.names) out.push_back(name);
}

void to_json(json& out, const workspace_symbol_answer& answer) {
    out = {{"name", answer.name}, {"kind", answer.kind}, {"location", {{"uri", answer.uri}, {"range", json_of(answer.range)}}}};
    if (!answer.container.empty()) out["containerName"] = answer.container;
}

namespace {

// Dereferences the program only inside the loop, so an answer without items may have a null
// program, but one with items must have it set.
json items_of(const diagnostics_answer& answer) {
    json items = json::array();
    for (const placed_diagnostic& d : answer.items) items.push_back(json_of(*answer.program, d));
    return items;
}

}  // namespace

// Gives no result id, so the client has nothing to send back and this report is full each time.
void to_json(json& out, const diagnostics_answer& answer) { out = {{"kind", "full"}, {"items", items_of(answer)}}; }

void to_json(json& out, const file_diagnostics_report& report) {
    // The version is null because the report is not tied to a document version. The result id goes
    // with both kinds, so the client can send it in its next pull.
    out = {{"kind", report.unchanged ? "unchanged" : "full"}, {"uri", report.uri}, {"version", nullptr}, {"resultId", report.result_id}};
    // The protocol gives items to full reports only; with an unchanged one the client keeps those
    // it has.
    if (!report.unchanged) out["items"] = items_of(report.diagnostics);
}

void to_json(json& out, const line_fold& fold) {
    out = {{"startLine", fold.first}, {"endLine", fold.last}};
    if (fold.kind) out["kind"] = fold.kind;
}

void to_json(json& out, const completion_item_answer& item) {
    out = {{"label", json_of(item.label)}, {"kind", item.kind}};
    // Detail and documentation are left out when absent, not when empty: an empty text that is
    // present is still written as "". The sort text goes by emptiness.
    if (item.detail) out["detail"] = json_of(*item.detail);
    if (item.documentation) out["documentation"] = json_of(*item.documentation);
    if (!item.sort_text.empty()) out["sortText"] = item.sort_text;
}

void to_json(json& out, const completion_answer& answer) { out = {{"isIncomplete", answer.incomplete}, {"items", answer.items}}; }

void to_json(json& out, const signature_answer& answer) {
    json parameters = json::array();
    // Each label is a pair of offsets into the signature's label, the end exclusive: in "F(ab,
    // cd)" the parameter cd is [6, 8].
    for (const auto& [start, end] : answer.parameters) parameters.push_back({{"label", {start, end}}});
    // The active parameter is written twice: clients that know the signature's own member prefer
    // it, others read the outer one.
    out = {{"signatures", json::array({{{"label", json_of(answer.label)},
                                        {"documentation", json_of(answer.documentation)},
                                        {"parameters", std::move(parameters)},
                                        {"activeParameter", answer.active_parameter}}})},
           {"activeSignature", 0},
           {"activeParameter", answer.active_parameter}};
}

void to_json(json& out, const semantic_tokens_answer& answer) {
    out = {{"data", answer.data}};
    // Without a result id the client cannot ask for a delta against these tokens later.
    if (!answer.result_id.empty()) out["resultId"] = answer.result_id;
}

// Start and delete count are in single numbers, not in tokens of five. When token_edits compares
// 0,0,3,1,0 with 0,0,4,1,0, it gives start 2, delete count 1 and data 4.
void to_json(json& out, const semantic_tokens_edit& edit) {
    out = {{"start", edit.start}, {"deleteCount", edit.delete_count}, {"data", edit.data}};
}

void to_json(json& out, const semantic_tokens_delta_answer& answer) {
    out = {{"resultId", answer.result_id}, {"edits", answer.edits}};
}

}  // namespace zp::lsp
