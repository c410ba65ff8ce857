// Requests about a whole document or the workspace: the initialize result,
// symbols and #INCLUDE links, the ones about a whole file answered from the
// data kept with the analysis.

#include <algorithm>
#include <limits>
#include <set>

#include "lsp/features.h"
#include "lsp/program_graph.h"
#include "lsp/request_place.h"
#include "lsp/uri.h"
#include "lsp/whole_file_data.h"
#include "files/include_files.h"
#include "files/platform_files.h"
#include "lsp/include_roots.h"

namespace zp::lsp {

namespace {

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
    // The first encoding the client offers that the server knows; UTF-16 when it offers none.
    const json offered = params.value("capabilities", json::object()).value("general", json::object()).value("positionEncodings", json::array());
    if (offered.is_array()) {
        for (const json& name : offered) {
            if (!name.is_string()) continue;
            if (name == "utf-16") state.encoding = position_encoding::utf16;
            else if (name == "utf-8") state.encoding = position_encoding::utf8;
            else if (name == "utf-32") state.encoding = position_encoding::utf32;
            else continue;
            break;
        }
    }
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

namespace {

json symbols_of(const file_outline& outline) {
    const auto named = [](const outline_name& n) {
        return json{{"name", n.name}, {"detail", n.detail}, {"kind", n.kind}, {"range", json_of(n.range)}, {"selectionRange", json_of(n.range)}};
    };
    json out = json::array();
    for (const outline_procedure& p : outline.procedures) {
        json children = json::array();
        for (const outline_name& n : p.children) children.push_back(named(n));
        out.push_back({{"name", p.name},
                       {"detail", p.detail},
                       {"kind", p.kind},
                       {"range", json_of(p.range)},
                       {"selectionRange", json_of(p.selection)},
                       {"children", std::move(children)}});
    }
    for (const outline_name& n : outline.names) out.push_back(named(n));
    return out;
}

}  // namespace

const std::string& document_symbols_text(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    const std::string& written = symbol_answer_of(*program, file, state.encoding, [&] {
        return symbols_of(outline_of(*program, file, state.encoding)).dump(-1, ' ', false, json::error_handler_t::replace);
    });
    static const std::string none = "[]";  // a file the analysis does not hold
    return written.empty() ? none : written;
}

// An empty query asks for every name: the answer stops at this many.
constexpr std::size_t most_symbols_for_empty_query = 1000;

json workspace_symbols(server& state, const json& params) {
    const text query = lower(text_of(params.at("query")));
    await_workspace(state);
    const std::size_t most = query.empty() ? most_symbols_for_empty_query : std::numeric_limits<std::size_t>::max();
    json out = json::array();
    std::set<std::tuple<std::string, long long, long long>> seen;
    // Open programs are answered from their current texts, the workspace's others as last analysed.
    for (const auto& [root, stored] : state.worker.all()) {
        if (!is_program_root(state, root) || (state.documents.count(root) && state.documents.at(root).oversized)) continue;
        const std::shared_ptr<const program_snapshot> program = state.documents.count(root) ? snapshot_for(state, root, true) : stored;
        for (const workspace_entry& e : workspace_entries(*program, state.encoding)) {
            if (e.lowered.find(query) == text::npos) continue;
            const std::string& uri = program->file_uris[e.file];
            if (!seen.emplace(uri, e.range.start.line, e.range.start.character).second) continue;
            json item = {{"name", e.name}, {"kind", e.kind}, {"location", location(*program, {e.file, e.range})}};
            if (!e.container.empty()) item["containerName"] = e.container;
            out.push_back(std::move(item));
            if (out.size() >= most) return out;
        }
    }
    return out;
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
    json out = json::array();
    if (own_path.empty()) return out;  // an unsaved document without a workspace includes nothing
    for (int line = 0; line < line_count(document.content); ++line) {
        const text_view written = line_text(document.content, line);
        const std::optional<text_view> name = include_directive_name(written);
        if (!name) continue;
        const auto start = static_cast<std::size_t>(name->data() - written.data());
        text target = resolve_include_name(own_path, main_path, *name, drive_root);
        if (!path_exists(target))
            if (letter_case_match match = match_letter_case(target); !match.path.empty()) target = std::move(match.path);
        if (!include_refusal(target, roots).empty()) continue;  // never a link out of the program's folders
        const long long first = encoded_length(written.substr(0, start), state.encoding);
        const text_range range{{line, first}, {line, first + encoded_length(*name, state.encoding)}};
        out.push_back({{"range", json_of(range)}, {"target", uri_of_path(target)}});
    }
    return out;
}

}  // namespace zp::lsp
