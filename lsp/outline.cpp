// Requests about a whole document or the workspace: the initialize result,
// symbols, folding ranges, #INCLUDE links and semantic tokens.

#include <algorithm>
#include <set>

#include "lsp/features.h"
#include "lsp/program_graph.h"
#include "lsp/request_place.h"
#include "lsp/uri.h"

namespace zp::lsp {

namespace {

// Semantic token types and modifiers, in legend order.
const char* const token_types[] = {"function", "label", "variable", "parameter"};
const char* const token_modifiers[] = {"declaration", "global", "local", "undeclared"};

enum symbol_kind_number { file_kind = 1, function_kind = 12, variable_kind = 13, constant_kind = 14, key_kind = 20, struct_kind = 23 };

std::shared_ptr<const program_snapshot> program_of(server& state, const json& params, int& file) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri, true);
    file = file_index(*program, uri);
    return program;
}

bool declared_by_const(const program_snapshot& program, const symbol& s) {
    const text_view line = program.lines[s.declaration.line - 1];
    return lower(field(trimmed_view(line), 1, u" ")) == u"const";
}

int outline_kind(const program_snapshot& program, const symbol& s) {
    switch (s.kind) {
        case symbol_kind::label: return key_kind;
        case symbol_kind::global: return declared_by_const(program, s) ? constant_kind : variable_kind;
        default: return variable_kind;
    }
}

json name_symbol(const program_snapshot& program, const symbol& s, const file_range& at) {
    return {{"name", utf8_from_utf16(symbol_name(program.model, s))},
            {"detail", utf8_from_utf16(symbol_kind_name(s.kind))},
            {"kind", outline_kind(program, s)},
            {"range", json_of(at.range)},
            {"selectionRange", json_of(at.range)}};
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
    json legend = {{"tokenTypes", token_types}, {"tokenModifiers", token_modifiers}};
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
              {"semanticTokensProvider", {{"legend", std::move(legend)}, {"full", true}}}}},
            {"serverInfo", {{"name", "zarnetplus-lsp"}, {"version", ZP_VERSION}}}};
}

json document_symbols(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = program_of(state, params, file);
    const xref_model& model = program->model;
    const symbol_table& table = program->symbols;
    json out = json::array();
    std::vector<json> children(model.procedures.size(), json::array());
    for (const symbol& s : table.symbols) {
        if (s.kind == symbol_kind::procedure || s.declaration.line == 0) continue;
        const file_range at = range_of(*program, s.declaration, state.encoding);
        if (at.file != file) continue;
        if (s.scope.kind == scope_kind::procedure) children[s.scope.procedure].push_back(name_symbol(*program, s, at));
        else out.push_back(name_symbol(*program, s, at));
    }
    json procedures = json::array();
    for (std::size_t k = 0; k < model.procedures.size(); ++k) {
        const procedure_entry& p = model.procedures[k];
        const file_range span = line_span(*program, p.header_line, p.end_line, state.encoding);
        if (span.file != file) continue;
        const int symbol_index = table.procedure_symbols[k];
        file_range name = span;
        if (symbol_index >= 0 && table.symbols[symbol_index].declaration.line)
            name = range_of(*program, table.symbols[symbol_index].declaration, state.encoding);
        if (name.file != file) name = span;
        const text_view written = procedure_name(model, p);
        procedures.push_back({{"name", written.empty() ? std::string("(unnamed)") : utf8_from_utf16(written)},
                              {"detail", utf8_from_utf16(procedure_kind_name(p.kind))},
                              {"kind", p.kind == procedure_kind::definefont ? struct_kind : function_kind},
                              {"range", json_of(span.range)},
                              {"selectionRange", json_of(name.range)},
                              {"children", std::move(children[k])}});
    }
    procedures.insert(procedures.end(), out.begin(), out.end());
    return procedures;
}

json workspace_symbols(server& state, const json& params) {
    const text query = lower(text_of(params.at("query")));
    json out = json::array();
    std::set<std::tuple<std::string, long long, long long>> seen;
    // Open programs are answered from their current texts, the workspace's others as last analysed.
    for (const auto& [root, stored] : state.worker.all()) {
        if (!is_program_root(state, root)) continue;
        const std::shared_ptr<const program_snapshot> program = state.documents.count(root) ? snapshot_for(state, root, true) : stored;
        for (const symbol& s : program->symbols.symbols) {
            if (s.declaration.line == 0 || s.name_length == 0) continue;
            if (lower(symbol_name(program->model, s)).find(query) == text::npos) continue;
            const file_range at = range_of(*program, s.declaration, state.encoding);
            if (!seen.emplace(program->file_uris[at.file], at.range.start.line, at.range.start.character).second) continue;
            json item = {{"name", utf8_from_utf16(symbol_name(program->model, s))},
                         {"kind", s.kind == symbol_kind::procedure ? function_kind : outline_kind(*program, s)},
                         {"location", location(*program, at)}};
            if (s.scope.kind == scope_kind::procedure)
                item["containerName"] = utf8_from_utf16(procedure_name(program->model, program->model.procedures[s.scope.procedure]));
            out.push_back(std::move(item));
        }
    }
    return out;
}

json folding_ranges(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = program_of(state, params, file);
    json out = json::array();
    for (const procedure_entry& p : program->model.procedures) {
        const file_range span = line_span(*program, p.header_line, p.end_line, state.encoding);
        if (span.file == file && span.range.end.line > span.range.start.line)
            out.push_back({{"startLine", span.range.start.line}, {"endLine", span.range.end.line}, {"kind", "region"}});
    }
    return out;
}

json document_links(server& state, const json& params) {
    const open_document& document = document_of(state, params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri);
    const text own_path = path_of_uri(uri);
    const text main_path = program->program.files.empty() ? own_path : program->program.files.front();
    json out = json::array();
    for (int line = 0; line < line_count(document.content); ++line) {
        const text_view written = line_text(document.content, line);
        const std::optional<text_view> name = include_directive_name(written);
        if (!name) continue;
        const auto start = static_cast<std::size_t>(name->data() - written.data());
        const text target = resolve_include_name(own_path, main_path, *name);
        const long long first = encoded_length(written.substr(0, start), state.encoding);
        const text_range range{{line, first}, {line, first + encoded_length(*name, state.encoding)}};
        out.push_back({{"range", json_of(range)}, {"target", uri_of_path(target)}});
    }
    return out;
}

json semantic_tokens(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = program_of(state, params, file);
    struct token {
        long long line, character, length;
        int type, modifiers;
    };
    std::vector<token> tokens;
    for (const symbol_occurrence& o : program->symbols.by_position) {
        const file_range at = range_of(*program, o.at, state.encoding);
        if (at.file != file) continue;
        const symbol& s = program->symbols.symbols[o.symbol];
        int type = 2, modifiers = 0;
        switch (s.kind) {
            case symbol_kind::procedure: type = 0; break;
            case symbol_kind::label: type = 1; break;
            case symbol_kind::parameter: type = 3; break;
            case symbol_kind::global: modifiers = 2; break;
            case symbol_kind::local: modifiers = 4; break;
            case symbol_kind::undeclared: modifiers = 8; break;
        }
        if (o.at.line == s.declaration.line && o.at.column == s.declaration.column) modifiers |= 1;
        tokens.push_back({at.range.start.line, at.range.start.character, at.range.end.character - at.range.start.character, type, modifiers});
    }
    // A file included twice gives its words twice.
    std::sort(tokens.begin(), tokens.end(), [](const token& a, const token& b) {
        return a.line != b.line ? a.line < b.line : a.character < b.character;
    });
    tokens.erase(std::unique(tokens.begin(), tokens.end(),
                             [](const token& a, const token& b) { return a.line == b.line && a.character == b.character; }),
                 tokens.end());
    std::vector<long long> data;
    data.reserve(tokens.size() * 5);
    long long line = 0, character = 0;
    for (const token& t : tokens) {
        data.insert(data.end(), {t.line - line, t.line == line ? t.character - character : t.character, t.length, t.type, t.modifiers});
        line = t.line;
        character = t.character;
    }
    return {{"data", std::move(data)}};
}

}  // namespace zp::lsp
