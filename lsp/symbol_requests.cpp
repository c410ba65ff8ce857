// Definition, references and rename of the symbol under a position.

#include "lsp/symbol_requests.h"

#include <set>
#include <tuple>

#include "analysis/diagnostics.h"
#include "lsp/file_names.h"
#include "lsp/uri.h"

namespace zp::lsp {

namespace {

bool same_word(const word_position& a, const word_position& b) { return a.line == b.line && a.column == b.column; }

// The returned reference points into the snapshot that `place` holds, so it is valid only while
// that place, or another owner of the snapshot, lives.
const symbol& symbol_or_fail(const request_place& place, const std::optional<symbol_occurrence>& found) {
    if (!found) throw request_error(error_code::request_failed, "there is no name at this position");
    return place.program->symbols.symbols[found->symbol];
}

// `range.file` is an index into this program's own `file_uris`, so the range must come from the
// same snapshot.
location_answer location_of(const program_snapshot& program, const file_range& range) {
    return {program.file_uris[range.file], range.range};
}

// A range as the key of a set, to list each place once.
std::tuple<std::string, long long, long long, long long, long long> key_of(const std::string& uri, const text_range& range) {
    // Keyed by URI and not by file index, because two programs may number a shared include
    // differently.
    return {uri, range.start.line, range.start.character, range.end.line, range.end.character};
}

}  // namespace

std::optional<location_answer> definition_of(const request_place& place, position_encoding encoding) {
    const std::optional<symbol_occurrence> found = symbol_under(place);
    if (!found) return std::nullopt;
    const symbol& s = place.program->symbols.symbols[found->symbol];
    return location_of(*place.program, range_of(*place.program, defining_word(s), encoding));
}

std::vector<location_answer> references_of(const std::vector<request_place>& places, bool include_declaration,
                                           position_encoding encoding) {
    std::vector<location_answer> out;
    std::set<std::tuple<std::string, long long, long long, long long, long long>> seen;  // a file that several programs include is listed once
    for (const request_place& place : places) {
        // The same position may hold no symbol in one of the programs; that program then adds
        // nothing and the others still answer.
        const std::optional<symbol_occurrence> found = symbol_under(place);
        if (!found) continue;
        const symbol& s = place.program->symbols.symbols[found->symbol];
        for (const word_position& p : s.occurrences) {
            // The declaration is left out per program: a word that declares the symbol in one
            // program but is a plain use in another is still listed, from the other.
            if (!include_declaration && same_word(p, s.declaration)) continue;
            location_answer at = location_of(*place.program, range_of(*place.program, p, encoding));
            if (seen.insert(key_of(at.uri, at.range)).second) out.push_back(std::move(at));
        }
    }
    return out;
}

std::optional<rename_range_answer> rename_range_of(const request_place& place, position_encoding encoding) {
    const std::optional<symbol_occurrence> found = symbol_under(place);
    if (!found) return std::nullopt;
    const symbol& s = place.program->symbols.symbols[found->symbol];
    // The range is that of the word under the position, not of the declaration.
    return rename_range_answer{range_of(*place.program, found->at, encoding).range, text(symbol_name(place.program->model, s))};
}

namespace {

// The name of a program for messages: its file's name.
std::string program_name(const program_snapshot& program) {
    const text path = path_of_uri(program.root_uri);
    // A URI that gives no path is shown whole.
    if (path.empty()) return program.root_uri;
    // "/src/main.bas" has its last slash at 4, so the name starts at 5: "main.bas". Without a
    // slash `rfind` gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    return utf8_from_utf16(path.substr(path.rfind(u'/') + 1));
}

// Fails when `new_name` would clash in the program with another name that
// `s` sees or is seen by; `in_several` names the program and the line of
// the other name, for a rename over several programs.
void check_new_name(const program_snapshot& program, const symbol& s, const text& new_name, bool in_several) {
    // The index comes from the address, so `s` must be the element inside
    // `program.symbols.symbols`; a copy would give a meaningless number.
    const auto renamed = static_cast<std::uint32_t>(&s - program.symbols.symbols.data());
    const std::optional<rename_conflict> conflict =
        find_rename_conflict(program.model, program.symbols, renamed, new_name, program.keywords);
    if (!conflict) return;
    // Handled before `other` is used as an index, which only a clash with another symbol needs.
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

}  // namespace

// `places` must not be empty, since the first one is read unconditionally. The rename is all or
// nothing: a clash in any program throws, and the edits gathered from earlier programs are dropped
// with it.
workspace_edit renamed_words(const std::vector<request_place>& places, const text& new_name, position_encoding encoding) {
    // Called only for its exception: the first place must hold a symbol, while later places
    // without one are skipped.
    symbol_or_fail(places.front(), symbol_under(places.front()));
    const bool in_several = places.size() > 1;
    workspace_edit edits;
    std::set<std::tuple<std::string, long long, long long, long long, long long>> seen;
    for (const request_place& place : places) {
        const std::optional<symbol_occurrence> found = symbol_under(place);
        if (!found) continue;
        const program_snapshot& program = *place.program;
        const symbol& s = program.symbols.symbols[found->symbol];
        // Checked in each program even if all its words already have edits, because a shared
        // include can meet a clashing name in just one of the programs that read it.
        check_new_name(program, s, new_name, in_several);
        for (const word_position& p : s.occurrences) {
            const file_range r = range_of(program, p, encoding);
            const std::string& uri = program.file_uris[r.file];
            // A word of an include read by three programs turns up three times but gets one edit;
            // repeated edits of one range would overlap, which the protocol does not allow.
            if (seen.insert(key_of(uri, r.range)).second) edits.changes[uri].push_back({r.range, new_name});
        }
    }
    return edits;
}

}  // namespace zp::lsp
