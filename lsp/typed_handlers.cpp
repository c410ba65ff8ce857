// The protocol side of the requests answered by typed features: each reads
// its typed request, finds the places or the analysis it is about in the
// server's, and writes the feature's typed answer.

#include <set>

#include "files/include_files.h"
#include "files/source_file.h"
#include "lsp/call_hierarchy.h"
#include "lsp/code_actions.h"
#include "lsp/completion.h"
#include "lsp/document_links.h"
#include "lsp/features.h"
#include "lsp/file_renames.h"
#include "lsp/formatting.h"
#include "lsp/include_roots.h"
#include "lsp/inlay_hints.h"
#include "lsp/outline.h"
#include "lsp/program_graph.h"
#include "lsp/pull_diagnostics.h"
#include "lsp/request_place.h"
#include "lsp/semantic_tokens.h"
#include "lsp/signature_help.h"
#include "lsp/symbol_requests.h"
#include "lsp/uri.h"

namespace zp::lsp {

namespace {

// The renamed word in every program that reads one of the symbol's files:
// starting from the programs of the asked file, each file that holds the
// symbol's declaration or a use brings in the programs that include it, at
// the same word, until no new program comes. A name of a shared include is
// so renamed in every program that uses it, and each of them is checked.
std::vector<request_place> rename_places(server& state, const position_request& request) {
    std::vector<request_place> places = places_in_programs(state, request, false);
    std::set<std::string> programs;
    for (const request_place& place : places) programs.insert(place.program->root_uri);
    for (std::size_t k = 0; k < places.size(); ++k) {
        const std::optional<symbol_occurrence> found = symbol_under(places[k]);
        if (!found) continue;
        const program_snapshot& program = *places[k].program;
        std::set<int> files;
        for (const word_position& p : program.symbols.symbols[found->symbol].occurrences) {
            const file_range r = range_of(program, p, state.encoding);
            if (!files.insert(r.file).second) continue;
            const std::string& uri = program.file_uris[r.file];
            for (const std::string& root : programs_including(state, uri))
                if (programs.insert(root).second)
                    places.push_back(place_in(snapshot_of_root(state, root), uri, r.range.start, state.encoding));
        }
    }
    return places;
}

// The typed request of `params`; an unknown document fails before a bad position.
template <typename request>
request read_request(const server& state, const json& params) {
    document_of(state, params);
    return params.get<request>();
}

// The program and procedure a call hierarchy item names.
std::pair<std::shared_ptr<const program_snapshot>, int> item_procedure(server& state, const call_item_request& item) {
    if (!is_program_root(state, item.root)) throw request_error(error_code::invalid_params, "unknown program " + item.root);
    std::shared_ptr<const program_snapshot> program = snapshot_of_root(state, item.root);
    const int procedure = item.procedure;
    const int count = static_cast<int>(program->model.procedures.size());
    if (procedure == -1) return {program, procedure};  // the main program level
    if (procedure < 0 || procedure >= count || program->model.procedures[procedure].header_line != item.header ||
        program->symbols.procedure_symbols[procedure] < 0)
        throw request_error(error_code::content_modified, "the procedure has changed");
    return {program, procedure};
}

// The layout the settings and the request's options ask for: the indent
// width of the settings, else the client's tab size.
layout_options layout_of(const server& state, const formatting_request& request) {
    layout_options options;
    options.indent = state.settings.format_indent >= 0 ? state.settings.format_indent
                     : request.tab_size               ? static_cast<int>(std::clamp<long long>(*request.tab_size, 0, 16))
                                                      : 2;
    options.keywords = state.settings.format_keywords;
    options.spacing = state.settings.format_spacing;
    return options;
}

// The edits that lay out the document of `request`, the lines of `range` only when there is one.
json layout_edits(server& state, const formatting_request& request, const std::optional<text_range>& range) {
    const open_document& document = state.documents.at(request.uri);
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, request.uri, file);
    return formatting_edits(document.content, program->keywords, layout_of(state, request), range, state.encoding);
}

// The tokens answered now, kept under a new result id for the next delta.
const server::sent_tokens& keep_sent(server& state, const std::string& uri, std::vector<std::uint32_t> data) {
    server::sent_tokens& sent = state.sent_semantic_tokens[uri];
    sent.result_id = std::to_string(state.next_tokens_result++);
    sent.data = std::move(data);
    return sent;
}

// The files whose renames the server takes part in: programs and includes,
// and folders, which may hold them.
json will_rename_registration() {
    const json program_files = {{"scheme", "file"},
                                {"pattern", {{"glob", "**/*.{bas,inc}"}, {"matches", "file"}, {"options", {{"ignoreCase", true}}}}}};
    const json folders = {{"scheme", "file"}, {"pattern", {{"glob", "**"}, {"matches", "folder"}}}};
    return {{"filters", json::array({program_files, folders})}};
}

}  // namespace

json initialize_result(server& state, const json& params) {
    state.encoding = negotiated_encoding(params.get<initialize_request>().position_encodings);
    return {{"capabilities",
             {{"positionEncoding", encoding_name(state.encoding)},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"documentHighlightProvider", true},
              {"hoverProvider", true},
              {"renameProvider", {{"prepareProvider", true}}},
              {"completionProvider", json::object()},
              {"callHierarchyProvider", true},
              {"documentSymbolProvider", true},
              {"workspaceSymbolProvider", true},
              {"foldingRangeProvider", true},
              {"documentLinkProvider", {{"resolveProvider", false}}},
              {"semanticTokensProvider", {{"legend", semantic_tokens_legend()}, {"full", {{"delta", true}}}, {"range", true}}},
              {"signatureHelpProvider", {{"triggerCharacters", {"(", ",", " "}}, {"retriggerCharacters", {","}}}},
              {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
              {"documentFormattingProvider", true},
              {"documentRangeFormattingProvider", true},
              // Enter, and the last letters of End Sub, End Function, Next, Loop, Wend, End If, Else, ElseIf, Case, End Select.
              {"documentOnTypeFormattingProvider", {{"firstTriggerCharacter", "\n"}, {"moreTriggerCharacter", {"b", "n", "t", "p", "d", "f", "e"}}}},
              {"inlayHintProvider", true},
              {"diagnosticProvider", {{"interFileDependencies", true}, {"workspaceDiagnostics", true}}},
              {"workspace", {{"fileOperations", {{"willRename", will_rename_registration()}}}}}}},
            {"serverInfo", {{"name", "zarnetplus-lsp"}, {"version", ZP_VERSION}}}};
}

const std::string& document_symbols_text(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params.get<document_request>().uri, file);
    const std::string& written = symbol_answer_of(*program, file, state.encoding, [&] {
        return json(outline_of(*program, file, state.encoding)).dump(-1, ' ', false, json::error_handler_t::replace);
    });
    static const std::string none = "[]";  // a file the analysis does not hold
    return written.empty() ? none : written;
}

json workspace_symbols(server& state, const json& params) {
    const text query = params.get<workspace_symbol_request>().query;
    await_workspace(state);
    // Open programs are answered from their current texts, the workspace's others as last analysed.
    std::vector<std::shared_ptr<const program_snapshot>> programs;
    for (const auto& [root, stored] : state.worker.all()) {
        if (!is_program_root(state, root) || (state.documents.count(root) && state.documents.at(root).oversized)) continue;
        programs.push_back(state.documents.count(root) ? snapshot_for(state, root, true) : stored);
    }
    return workspace_symbols_matching(programs, query, state.encoding);
}

json definition(server& state, const json& params) {
    return json_or_null(definition_of(place_of(state, read_request<position_request>(state, params)), state.encoding));
}

json references(server& state, const json& params) {
    const auto request = read_request<references_request>(state, params);
    return references_of(places_in_programs(state, request.at), request.include_declaration, state.encoding);
}

json document_highlight(server& state, const json& params) {
    return highlights_of(place_of(state, read_request<position_request>(state, params)), state.encoding);
}

json hover(server& state, const json& params) {
    // An include that several programs read shows the rows of each of them.
    const auto request = read_request<position_request>(state, params);
    return json_or_null(hover_of(places_in_programs(state, request), state.workspace_roots, state.encoding));
}

json prepare_rename(server& state, const json& params) {
    await_workspace(state);
    return json_or_null(rename_range_of(place_of(state, read_request<position_request>(state, params), false), state.encoding));
}

json rename(server& state, const json& params) {
    const auto request = read_request<rename_request>(state, params);
    return renamed_words(rename_places(state, request.at), request.new_name, state.encoding);
}

json inlay_hints(server& state, const json& params) {
    if (!state.settings.inlay_hints) return json::array();
    const auto request = params.get<range_request>();
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, request.uri, file);
    return inlay_hints_of(*program, file, request.range, state.encoding);
}

json formatting(server& state, const json& params) {
    return layout_edits(state, read_request<formatting_request>(state, params), std::nullopt);
}

json range_formatting(server& state, const json& params) {
    const auto request = read_request<formatting_request>(state, params);
    return layout_edits(state, request, params.get<range_request>().range);
}

json on_type_formatting(server& state, const json& params) {
    const auto request = read_request<on_type_formatting_request>(state, params);
    const open_document& document = state.documents.at(request.document.uri);
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, request.document.uri, file);
    return on_type_formatting_edits(document.content, program->keywords, layout_of(state, request.document), request.position,
                                    request.typed, state.encoding);
}

json prepare_call_hierarchy(server& state, const json& params) {
    await_workspace(state);
    const std::optional<call_item_answer> item =
        call_item_at(place_of(state, read_request<position_request>(state, params), false), state.encoding);
    return item ? json::array({*item}) : json(nullptr);
}

json incoming_calls(server& state, const json& params) {
    await_workspace(state);
    const auto item = params.get<call_item_request>();
    const auto [program, procedure] = item_procedure(state, item);
    std::vector<incoming_call_answer> out;
    std::set<std::string> seen;
    add_incoming_calls(*program, procedure, state.encoding, out, seen);
    // The same procedure in the other programs that include its file.
    if (procedure < 0) return out;
    for (const std::string& root : programs_including(state, item.uri)) {
        if (root == program->root_uri) continue;
        const request_place place = place_in(snapshot_of_root(state, root), item.uri, item.name_start, state.encoding);
        const std::optional<symbol_occurrence> found = symbol_under(place);
        if (!found) continue;
        const symbol& s = place.program->symbols.symbols[found->symbol];
        if (s.kind == symbol_kind::procedure) add_incoming_calls(*place.program, s.procedure, state.encoding, out, seen);
    }
    return out;
}

json outgoing_calls(server& state, const json& params) {
    const auto [program, procedure] = item_procedure(state, params.get<call_item_request>());
    return outgoing_calls_of(*program, procedure, state.encoding);
}

json will_rename_files(server& state, const json& params) {
    // A program's file: the editor's text when it is open, else the disk's.
    const auto file_text = [&](const std::string& uri, text_view path) -> std::shared_ptr<const text> {
        const auto open = state.documents.find(uri);
        if (open != state.documents.end()) return open->second.content.content;
        loaded_source loaded = read_source_file(path);
        return loaded.failure.empty() ? std::make_shared<const text>(std::move(loaded.source)) : nullptr;
    };
    return json_or_null(include_line_renames(params.get<file_renames_request>().moves, state.worker.all(), file_text, state.encoding));
}

json folding_ranges(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params.get<document_request>().uri, file);
    return folds_of(*program, file, state.encoding);
}

json semantic_tokens_legend() { return {{"tokenTypes", token_types}, {"tokenModifiers", token_modifiers}}; }

json semantic_tokens(server& state, const json& params) {
    const auto request = params.get<document_request>();
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, request.uri, file);
    const server::sent_tokens& sent = keep_sent(state, request.uri, encoded_tokens(*program, file, state.encoding));
    return semantic_tokens_answer{sent.result_id, sent.data};
}

json semantic_tokens_delta(server& state, const json& params) {
    const auto request = params.get<semantic_tokens_delta_request>();
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, request.uri, file);
    std::vector<std::uint32_t> now = encoded_tokens(*program, file, state.encoding);
    const auto kept = state.sent_semantic_tokens.find(request.uri);
    if (kept == state.sent_semantic_tokens.end() || kept->second.result_id != request.previous_result_id) {
        const server::sent_tokens& sent = keep_sent(state, request.uri, std::move(now));
        return semantic_tokens_answer{sent.result_id, sent.data};
    }
    std::vector<semantic_tokens_edit> edits = token_edits(kept->second.data, now);
    return semantic_tokens_delta_answer{keep_sent(state, request.uri, std::move(now)).result_id, std::move(edits)};
}

json semantic_tokens_range(server& state, const json& params) {
    const auto request = params.get<range_request>();
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, request.uri, file);
    return semantic_tokens_answer{{}, encoded_tokens_in(*program, file, request.range, state.encoding)};
}

json completion(server& state, const json& params) {
    const open_document& document = document_of(state, params);
    const auto request = params.get<position_request>();
    return completions_at(document.content, place_of(state, request), request.position, state.encoding);
}

json code_actions(server& state, const json& params) {
    const auto request = params.get<range_request>();
    // The edits must fit the text as it is: no older analysis stands in.
    const std::shared_ptr<const program_snapshot> program = snapshot_for(state, request.uri);
    json out = json::array();
    for (const code_action_answer& action : code_actions_in(*program, file_index(*program, request.uri), request.range, state.encoding))
        out.push_back(json_of(*program, action));
    return out;
}

json document_diagnostics(server& state, const json& params) {
    const std::string uri = params.get<document_request>().uri;
    std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri);
    const int file = file_index(*program, uri);
    return document_diagnostics_of(std::move(program), file, state.severities, state.encoding);
}

json workspace_diagnostics(server& state, const json& params) {
    const auto request = params.get<workspace_diagnostics_request>();
    // Clients pull again every few seconds, so the answer waits for nothing:
    // a program of the workspace not analysed yet is reported by a later pull.
    std::vector<std::shared_ptr<const program_snapshot>> programs;
    for (const std::string& root : state.workspace.programs) {
        if (state.documents.count(root)) continue;
        if (std::shared_ptr<const program_snapshot> program = state.worker.latest(root)) programs.push_back(std::move(program));
    }
    // Open files are the documents' own (published, or pulled one by one);
    // a file that several programs include is reported from the one that answers for it.
    const auto reports_file = [&](const program_snapshot& program, const std::string& uri) {
        return !state.documents.count(uri) && root_for(state, uri) == program.root_uri;
    };
    const auto is_open = [&](const std::string& uri) { return state.documents.count(uri) > 0; };
    return {{"items", workspace_diagnostics_of(programs, reports_file, is_open, request.previous, state.severities, state.encoding)}};
}

json signature_help(server& state, const json& params) {
    const open_document& document = document_of(state, params);
    const auto request = params.get<position_request>();
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, request.uri, file);
    return json_or_null(signature_at(document.content, *program, request.position, state.encoding));
}

json document_links(server& state, const json& params) {
    const open_document& document = document_of(state, params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri);
    const text own_path = document_path(uri, state.workspace_roots.empty() ? text() : state.workspace_roots.front());
    const text main_path = program->program.files.empty() ? own_path : program->program.files.front();
    const text drive_root = drive_root_for(state.settings.drive_root, path_of_uri(program->root_uri), state.workspace_roots);
    std::vector<text> more_roots = state.include_roots;
    if (!drive_root.empty()) more_roots.push_back(drive_root);
    const std::vector<text> roots = include_roots(main_path, more_roots);
    if (own_path.empty()) return json::array();  // an unsaved document without a workspace includes nothing
    return include_links(document.content, own_path, main_path, drive_root, roots, state.encoding);
}

}  // namespace zp::lsp
