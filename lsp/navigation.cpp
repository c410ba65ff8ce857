// Requests about the symbol under a position: definition, references,
// hover, rename and the call hierarchy.

#include <functional>
#include <map>
#include <set>

#include "analysis/diagnostics.h"
#include "analysis/dialect_kinds.h"
#include "analysis/procedure_documentation.h"
#include "files/relative_names.h"
#include "lsp/features.h"
#include "lsp/file_names.h"
#include "lsp/program_graph.h"
#include "lsp/request_place.h"
#include "lsp/uri.h"

namespace zp::lsp {

namespace {

// Compares only line and column, which is enough to tell two words apart; the length plays no
// part.
bool same_word(const word_position& a, const word_position& b) { return a.line == b.line && a.column == b.column; }

std::string name_of(const program_snapshot& program, const symbol& s) {
    return utf8_from_utf16(symbol_name(program.model, s));
}

std::string scope_words(const program_snapshot& program, symbol_scope scope) {
    // The two cases without a procedure must come first: only the last line uses scope.procedure
    // as an index into the model's procedures.
    if (scope.kind == scope_kind::global) return "the global scope";
    if (scope.kind == scope_kind::main_level) return "the main program";
    return utf8_from_utf16(procedure_name(program.model, program.model.procedures[scope.procedure]));
}

// Turns a missing symbol into a request error, where definition, hover and prepare_rename answer
// null instead. The reference it returns points into the snapshot that `place` refers to, so it is
// good only while that snapshot lives.
const symbol& symbol_or_fail(const request_place& place, const std::optional<symbol_occurrence>& found) {
    if (!found) throw request_error(error_code::request_failed, "there is no name at this position");
    return place.program->symbols.symbols[found->symbol];
}

// The procedure must have a symbol, because its entry in procedure_symbols is used as an index
// right away; item_procedure checks this for items that come back from the client.
json call_item(const program_snapshot& program, int procedure, position_encoding encoding) {
    const procedure_entry& p = program.model.procedures[procedure];
    const symbol& s = program.symbols.symbols[program.symbols.procedure_symbols[procedure]];
    const file_range span = line_span(program, p.header_line, p.end_line, encoding);
    file_range name = range_of(program, s.declaration.line ? s.declaration : word_position{p.header_line, 1, 0}, encoding);
    // The item has a single uri for both of its ranges, and the protocol wants selectionRange
    // inside range. A name that lies in another file than the span therefore gives way to the
    // whole span.
    if (name.file != span.file) name = span;
    return {{"name", s.name_length ? name_of(program, s) : "(unnamed)"},
            {"kind", 12},
            {"detail", utf8_from_utf16(procedure_kind_name(p.kind))},
            {"uri", program.file_uris[span.file]},
            {"range", json_of(span.range)},
            {"selectionRange", json_of(name.range)},
            {"data", {{"root", program.root_uri}, {"procedure", procedure}, {"header", p.header_line}}}};
}

// The main program level as a caller: the place of its first call.
json main_level_item(const program_snapshot& program, const file_range& first_call) {
    // A procedure of -1 marks this level; item_procedure accepts it before it looks at the header,
    // so the 0 there is not compared with anything.
    return {{"name", "(main program)"},
            {"kind", 2},
            {"uri", program.file_uris[first_call.file]},
            {"range", json_of(first_call.range)},
            {"selectionRange", json_of(first_call.range)},
            {"data", {{"root", program.root_uri}, {"procedure", -1}, {"header", 0}}}};
}

// The program and procedure a call hierarchy item names.
std::pair<std::shared_ptr<const program_snapshot>, int> item_procedure(server& state, const json& params) {
    const json& data = params.at("item").at("data");
    const std::string root = data.at("root").get<std::string>();
    // The root comes from the client, so it is checked against the known programs before a
    // snapshot is asked for.
    if (!is_program_root(state, root)) throw request_error(error_code::invalid_params, "unknown program " + root);
    std::shared_ptr<const program_snapshot> program = snapshot_of_root(state, root);
    const int procedure = data.at("procedure").get<int>();
    const int count = static_cast<int>(program->model.procedures.size());
    // Has to stand before the range check, which would refuse -1 as a changed procedure.
    if (procedure == -1) return {program, procedure};  // the main program level
    if (procedure < 0 || procedure >= count || program->model.procedures[procedure].header_line != data.at("header").get<int>() ||
        program->symbols.procedure_symbols[procedure] < 0)
        throw request_error(error_code::content_modified, "the procedure has changed");
    return {program, procedure};
}

}  // namespace

std::string kind_words(const program_snapshot& program, const symbol& s) {
    const shown_kind_entry& kind = shown_kind_of(program.model, s);
    std::string out = utf8_from_utf16(kind.word);
    // The scope is added only for kinds that have a word to introduce it; the others are described
    // by the kind's word alone.
    if (!kind.scope_word.empty()) out += ' ' + utf8_from_utf16(kind.scope_word) + ' ' + scope_words(program, s.scope);
    return out;
}

text documentation_of(const program_snapshot& program, int procedure) {
    return procedure_documentation(program.lines, program.model.procedures[procedure], program.keywords, program.program.origins);
}

namespace {

// Documentation as Markdown that shows it as written: the marks of emphasis,
// links, code and tables escaped, and those that begin headings or lists at
// a line's start, each line kept.
std::string markdown_lines(text_view documentation) {
    std::string out;
    bool line_start = true;
    // Goes through UTF-8 bytes one at a time. This cannot split or escape part of a longer
    // character, since the bytes of those are all above the ASCII range.
    for (char c : utf8_from_utf16(documentation)) {
        if (c == '\n') {
            // Two spaces before a newline make a hard line break in Markdown; without them
            // neighbouring lines would flow together into one paragraph.
            out += "  \n";
            line_start = true;
            continue;
        }
        // The first set is escaped wherever it occurs, the second only where a line begins. So "-
        // a_b" becomes "\- a\_b", while the minus in "a - b" stays as it is.
        if (std::string_view("\\`*_[]<>|").find(c) != std::string_view::npos ||
            (line_start && std::string_view("#-+=").find(c) != std::string_view::npos))
            out += '\\';
        // Spaces leave the flag set, because an indented "#" or "-" can still begin a heading or a
        // list.
        if (c != ' ') line_start = false;
        out += c;
    }
    return out;
}

}  // namespace

// Answers from the single place that place_of picks, whereas references goes through the places in
// several programs.
json definition(server& state, const json& params) {
    const request_place place = place_of(state, params);
    const std::optional<symbol_occurrence> found = symbol_under(place);
    if (!found) return nullptr;
    const symbol& s = place.program->symbols.symbols[found->symbol];
    return location(*place.program, range_of(*place.program, defining_word(s), state.encoding));
}

json references(server& state, const json& params) {
    // A request without a context, or with one that doesn't mention declarations, gets them
    // included.
    const bool with_declaration = params.value("context", json::object()).value("includeDeclaration", true);
    json out = json::array();
    std::set<std::string> seen;  // a file that several programs include is listed once
    for (const request_place& place : places_in_programs(state, params)) {
        const std::optional<symbol_occurrence> found = symbol_under(place);
        // The same position may hold no symbol in one of the programs; the others still
        // contribute.
        if (!found) continue;
        const symbol& s = place.program->symbols.symbols[found->symbol];
        for (const word_position& p : s.occurrences) {
            if (!with_declaration && same_word(p, s.declaration)) continue;
            json at = location(*place.program, range_of(*place.program, p, state.encoding));
            // The dumped location, uri and range together, is the key, so equal places reached
            // through different programs collapse into the first one found.
            if (seen.insert(at.dump()).second) out.push_back(std::move(at));
        }
    }
    return out;
}

namespace {

// The report's rows of a symbol as a Markdown table, each line named by `name_line`.
std::string rows_table(const program_snapshot& program, const symbol& s, const std::function<std::string(int)>& name_line) {
    std::string markdown = "| Scope | Name | Type | Lines |\n|---|---|---|---|\n";
    // A symbol holds indices into the model's rows, not the rows themselves, so it has to be used
    // with the program it came from.
    for (std::uint32_t r : s.rows) {
        const xref_row& row = program.model.rows[r];
        std::string lines;
        for (int line : row_lines(program.model, row)) lines += (lines.empty() ? "" : " ") + name_line(line);
        markdown += "| " + utf8_from_utf16(scope_text(program.model, row)) + " | " + utf8_from_utf16(row_name(program.model, row)) +
                    " | " + utf8_from_utf16(shown_marker_text(row.marker)) + " | " + lines + " |\n";
    }
    return markdown;
}

// The workspace folder that holds `path`, ending in "/"; empty when none does.
text workspace_folder_of(const server& state, text_view path) {
    for (const text& root : state.workspace_roots) {
        text folder = root;
        // The closing slash keeps a folder from matching a neighbour whose name merely starts the
        // same: "/work/app/" is no prefix of "/work/app2/x", though "/work/app" would be. The
        // first root that matches wins, in the order of workspace_roots.
        if (folder.empty() || folder.back() != u'/') folder += u'/';
        if (path.substr(0, folder.size()) == folder) return folder;
    }
    return text();
}

}  // namespace

json hover(server& state, const json& params) {
    // An include that several programs read shows the rows of each of them.
    const std::vector<request_place> places = places_in_programs(state, params);
    // The first place decides whether there is a hover at all, and it supplies the heading, the
    // documentation and the range; the other places add only their own declarations and rows.
    const request_place& place = places.front();
    const std::optional<symbol_occurrence> found = symbol_under(place);
    if (!found) return nullptr;
    const program_snapshot& program = *place.program;
    const symbol& s = program.symbols.symbols[found->symbol];
    std::string markdown = "**" + name_of(program, s) + "** — " + kind_words(program, s) + "\n\n";
    if (s.kind == symbol_kind::procedure)
        if (const text documentation = documentation_of(program, s.procedure); !documentation.empty())
            markdown += markdown_lines(documentation) + "\n\n";
    // With one program line_name is enough. With several, the same line name could mean different
    // files, so the other branch writes the file and its line for each.
    if (places.size() == 1) {
        markdown += s.declaration.line ? "Declared on line " + line_name(program, s.declaration.line) + ".\n\n" : "Never declared.\n\n";
        markdown += rows_table(program, s, [&](int line) { return line_name(program, line); });
    } else {
        // Lines are named from the workspace folder, where the programs are told apart.
        for (const request_place& in : places) {
            const std::optional<symbol_occurrence> there = symbol_under(in);
            // Another program may see no symbol at this position; it then gets no section.
            if (!there) continue;
            const program_snapshot& p = *in.program;
            const symbol& t = p.symbols.symbols[there->symbol];
            // The folder is chosen by the program's first file. When no workspace folder holds
            // that file, names are made relative to the file itself.
            const text folder = workspace_folder_of(state, p.program.files[0]);
            const auto name_line = [&](int line) {
                // `line` counts through the program as a whole; its origin gives the file and the
                // line within that file, which is what a reader can look up.
                const line_origin origin = origin_of_line(p.program, line);
                const text& file = p.program.files[static_cast<std::size_t>(origin.file)];
                return utf8_from_utf16(folder.empty() ? relative_file_name(file, p.program.files[0]) : relative_file_name(file, folder)) +
                       ":" + std::to_string(origin.line);
            };
            markdown += "In **" + utf8_from_utf16(folder.empty() ? relative_file_name(p.program.files[0], p.program.files[0])
                                                                  : relative_file_name(p.program.files[0], folder)) + "**: ";
            markdown += t.declaration.line ? "declared on line " + name_line(t.declaration.line) + ".\n\n" : "never declared.\n\n";
            markdown += rows_table(p, t, name_line) + "\n";
        }
    }
    return {{"contents", {{"kind", "markdown"}, {"value", markdown}}},
            {"range", json_of(range_of(program, found->at, state.encoding).range)}};
}

json prepare_rename(server& state, const json& params) {
    await_workspace(state);
    const request_place place = place_of(state, params, false);
    const std::optional<symbol_occurrence> found = symbol_under(place);
    // Null tells the client that nothing can be renamed here, before the user types a name; rename
    // itself fails with a message in the same case.
    if (!found) return nullptr;
    const symbol& s = place.program->symbols.symbols[found->symbol];
    return {{"range", json_of(range_of(*place.program, found->at, state.encoding).range)}, {"placeholder", name_of(*place.program, s)}};
}

namespace {

// The name of a program for messages: its file's name.
std::string program_name(const program_snapshot& program) {
    const text path = path_of_uri(program.root_uri);
    if (path.empty()) return program.root_uri;
    // When the path has no slash, rfind gives npos and adding 1 wraps to 0, so the whole path is
    // kept.
    return utf8_from_utf16(path.substr(path.rfind(u'/') + 1));
}

// Fails when `new_name` would clash in the program with another name that
// `s` sees or is seen by; `in_several` names the program and the line of
// the other name, for a rename over several programs.
void check_new_name(const program_snapshot& program, const symbol& s, const text& new_name, bool in_several) {
    // The index is found by pointer distance, so `s` must be an element of this program's own
    // symbol list; a copy, or a symbol of another program, would give a meaningless number.
    const auto renamed = static_cast<std::uint32_t>(&s - program.symbols.symbols.data());
    const std::optional<rename_conflict> conflict =
        find_rename_conflict(program.model, program.symbols, renamed, new_name, program.keywords);
    if (!conflict) return;
    // An invalid name is reported before conflict->other is used, as that conflict is about the
    // word and not about another symbol.
    if (conflict->invalid_name) throw request_error(error_code::request_failed, utf8_from_utf16(new_name) + " is not a valid name");
    const symbol& other = program.symbols.symbols[conflict->other];
    std::string where;
    if (in_several) {
        const word_position at = defining_word(other);
        where = " in " + program_name(program);
        if (at.line && origin_of_line(program.program, at.line).file == 0)
            where += ", line " + std::to_string(origin_of_line(program.program, at.line).line);
        else if (at.line)
            where += ", at " + line_name(program, at.line);
    }
    throw request_error(error_code::request_failed,
                        utf8_from_utf16(new_name) + " is already the name of a " + kind_words(program, other) + where);
}

// The renamed word in every program that reads one of the symbol's files:
// starting from the programs of the asked file, each file that holds the
// symbol's declaration or a use brings in the programs that include it, at
// the same word, until no new program comes. A name of a shared include is
// so renamed in every program that uses it, and each of them is checked.
std::vector<request_place> rename_places(server& state, const json& params) {
    std::vector<request_place> places = places_in_programs(state, params, false);
    std::set<std::string> programs;
    for (const request_place& place : places) programs.insert(place.program->root_uri);
    // An index loop, because places grows while it is walked and the places added are visited too.
    // Say A and B read x, B and C read y, and the name stands in x and, within B, in y. A and B
    // come first; B's use in y then adds C, and C adds nothing new. It ends because a root enters
    // `programs` only once.
    for (std::size_t k = 0; k < places.size(); ++k) {
        const std::optional<symbol_occurrence> found = symbol_under(places[k]);
        if (!found) continue;
        // Refers to the snapshot and not to the place: the push_back below may move the places to
        // new memory.
        const program_snapshot& program = *places[k].program;
        std::set<int> files;
        for (const word_position& p : program.symbols.symbols[found->symbol].occurrences) {
            const file_range r = range_of(program, p, state.encoding);
            // One occurrence for each file is enough, since the programs that include the file are
            // the same for its other occurrences.
            if (!files.insert(r.file).second) continue;
            const std::string& uri = program.file_uris[r.file];
            // The file is the same in the other program, so the start of this occurrence finds the
            // word there as well, whatever line of that program it falls on.
            for (const std::string& root : programs_including(state, uri))
                if (programs.insert(root).second)
                    places.push_back(place_in(snapshot_of_root(state, root), uri, r.range.start, state.encoding));
        }
    }
    return places;
}

}  // namespace

json rename(server& state, const json& params) {
    const std::vector<request_place> places = rename_places(state, params);
    // Called only for its exception: the rename fails when the asked position holds no name, while
    // other programs without the symbol are passed over below.
    symbol_or_fail(places.front(), symbol_under(places.front()));
    const text new_name = text_of(params.at("newName"));
    const bool in_several = places.size() > 1;
    std::map<std::string, json> edits;
    std::set<std::string> seen;
    for (const request_place& place : places) {
        const std::optional<symbol_occurrence> found = symbol_under(place);
        if (!found) continue;
        const program_snapshot& program = *place.program;
        const symbol& s = program.symbols.symbols[found->symbol];
        // A clash in any of the programs throws here, and as edits are returned only at the end, a
        // refused rename changes nothing.
        check_new_name(program, s, new_name, in_several);
        for (const word_position& p : s.occurrences) {
            const file_range r = range_of(program, p, state.encoding);
            json edit = {{"range", json_of(r.range)}, {"newText", utf8_from_utf16(new_name)}};
            // A shared include yields the same edit from each program that reads it. With three
            // such programs one word gives three equal edits, and only the first is kept; repeated
            // edits of one range would overlap in the client.
            if (seen.insert(program.file_uris[r.file] + edit.dump()).second) edits[program.file_uris[r.file]].push_back(std::move(edit));
        }
    }
    json changes = json::object();
    for (auto& [uri, list] : edits) changes[uri] = std::move(list);
    return {{"changes", std::move(changes)}};
}

json prepare_call_hierarchy(server& state, const json& params) {
    await_workspace(state);
    const request_place place = place_of(state, params, false);
    const std::optional<symbol_occurrence> found = symbol_under(place);
    if (!found) return nullptr;
    const symbol& s = place.program->symbols.symbols[found->symbol];
    // Only procedures start a call hierarchy; on other symbols the client is told there is none.
    if (s.kind != symbol_kind::procedure) return nullptr;
    return json::array({call_item(*place.program, s.procedure, state.encoding)});
}

namespace {

// The callers of one procedure in one program, one entry for each caller and file the calls stand in.
void add_incoming_calls(const program_snapshot& program, int procedure, position_encoding encoding, json& out,
                        std::set<std::string>& seen) {
    std::map<std::pair<int, int>, json> by_caller;
    std::map<std::pair<int, int>, file_range> first_call;
    for (const procedure_call& call : incoming_calls(program.symbols, procedure)) {
        const file_range r = range_of(program, call.at, encoding);
        // The file is part of the key so that the ranges of one entry lie in a single file; a
        // caller whose calls stand in two files gives two entries.
        const std::pair key{call.caller, r.file};
        by_caller[key].push_back(json_of(r.range));
        // Keeps the range of the first call met for the key and ignores later ones;
        // main_level_item needs it, as the main level has no header to point at.
        first_call.try_emplace(key, r);
    }
    for (auto& [key, ranges] : by_caller) {
        json from = key.first >= 0 ? call_item(program, key.first, encoding) : main_level_item(program, first_call.at(key));
        // A caller in a file that several programs include is listed once.
        if (!seen.insert(from.at("uri").get<std::string>() + ranges.dump()).second) continue;
        out.push_back({{"from", std::move(from)}, {"fromRanges", std::move(ranges)}});
    }
}

}  // namespace

json incoming_calls(server& state, const json& params) {
    await_workspace(state);
    const auto [program, procedure] = item_procedure(state, params);
    json out = json::array();
    std::set<std::string> seen;
    // The item's own program goes first, so when another program repeats a caller, the entry that
    // stays is the one from this program.
    add_incoming_calls(*program, procedure, state.encoding, out, seen);
    // The same procedure in the other programs that include its file.
    const json& item = params.at("item");
    const std::string uri = item.at("uri").get<std::string>();
    // The main level belongs to one program, so there is no procedure to look for in the others.
    if (procedure < 0) return out;
    for (const std::string& root : programs_including(state, uri)) {
        if (root == program->root_uri) continue;
        // The item's selectionRange starts at the procedure's name when that lies in the item's
        // file, so the symbol under this position in the other program is looked up afresh.
        // Procedure numbers can't be carried over, since they index one program's model.
        const request_place place = place_in(snapshot_of_root(state, root), uri, position_of(item.at("selectionRange").at("start")), state.encoding);
        const std::optional<symbol_occurrence> found = symbol_under(place);
        if (!found) continue;
        const symbol& s = place.program->symbols.symbols[found->symbol];
        // The same word may be another kind of symbol in that program, and then has no callers to
        // add.
        if (s.kind == symbol_kind::procedure) add_incoming_calls(*place.program, s.procedure, state.encoding, out, seen);
    }
    return out;
}

// Looks only in the program the item names; incoming_calls also searches the other programs that
// include the file.
json outgoing_calls(server& state, const json& params) {
    const auto [program, procedure] = item_procedure(state, params);
    // Ordered by procedure number, so the callees are listed in that order and not in the order of
    // the calls. Several calls of one procedure become one entry with several ranges.
    std::map<int, json> by_callee;
    for (const procedure_call& call : outgoing_calls(program->symbols, procedure))
        by_callee[call.callee].push_back(json_of(range_of(*program, call.at, state.encoding).range));
    json out = json::array();
    for (auto& [callee, ranges] : by_callee)
        out.push_back({{"to", call_item(*program, callee, state.encoding)}, {"fromRanges", std::move(ranges)}});
    return out;
}

}  // namespace zp::lsp
