// The call hierarchy's items and calls, from the symbols' calls.

#include "lsp/call_hierarchy.h"

#include <map>

namespace zp::lsp {

namespace {

// Turns the calls recorded in a program's symbols into call hierarchy answers. call_item_at gives
// the item to start from, and the two listing functions group calls, by caller and file or by
// callee, so that repeated calls become several ranges of one entry. An item carries its procedure
// index, the number those functions take, with -1 for the main program level. The name's range
// falls back to the header line when there is no declaration, and to the whole span when the name
// stands in another file.
call_item_answer call_item(const program_snapshot& program, int procedure, position_encoding encoding) {
    const procedure_entry& p = program.model.procedures[procedure];
    const symbol& s = program.symbols.symbols[program.symbols.procedure_symbols[procedure]];
    const file_range span = line_span(program, p.header_line, p.end_line, encoding);
    file_range name = range_of(program, s.declaration.line ? s.declaration : word_position{p.header_line, 1, 0}, encoding);
    if (name.file != span.file) name = span;
    return {s.name_length ? text(symbol_name(program.model, s)) : text(u"(unnamed)"),
            false,
            text(procedure_kind_name(p.kind)),
            program.file_uris[span.file],
            span.range,
            name.range,
            program.root_uri,
            procedure,
            p.header_line};
}

// The main program level as a caller: the place of its first call.
call_item_answer main_level_item(const program_snapshot& program, const file_range& first_call) {
    return {u"(main program)", true, {}, program.file_uris[first_call.file], first_call.range, first_call.range, program.root_uri, -1, 0};
}

// An entry's uri and ranges as one key.
std::string key_of(const std::string& uri, const std::vector<text_range>& ranges) {
    // Each range is added as line:character-line:character, so calls at two places give a key such
    // as "uri 4:2-4:7 9:0-9:5".
    std::string key = uri;
    for (const text_range& r : ranges)
        key += ' ' + std::to_string(r.start.line) + ':' + std::to_string(r.start.character) + '-' + std::to_string(r.end.line) + ':' +
               std::to_string(r.end.character);
    return key;
}

}  // namespace

std::optional<call_item_answer> call_item_at(const request_place& place, position_encoding encoding) {
    const std::optional<symbol_occurrence> found = symbol_under(place);
    if (!found) return std::nullopt;
    const symbol& s = place.program->symbols.symbols[found->symbol];
    if (s.kind != symbol_kind::procedure) return std::nullopt;
    return call_item(*place.program, s.procedure, encoding);
}

void add_incoming_calls(const program_snapshot& program, int procedure, position_encoding encoding,
                        std::vector<incoming_call_answer>& out, std::set<std::string>& seen) {
    std::map<std::pair<int, int>, std::vector<text_range>> by_caller;
    std::map<std::pair<int, int>, file_range> first_call;
    for (const procedure_call& call : incoming_calls(program.symbols, procedure)) {
        const file_range r = range_of(program, call.at, encoding);
        // Calls by procedure 3 from files 0 and 1 get the keys {3, 0} and {3, 1}, hence two
        // entries.
        const std::pair key{call.caller, r.file};
        by_caller[key].push_back(r.range);
        // try_emplace keeps the first range and ignores later ones; the main level has no header
        // and uses this as its place.
        first_call.try_emplace(key, r);
    }
    for (auto& [key, ranges] : by_caller) {
        // A negative caller must not reach call_item, which uses it as an index into the
        // procedures.
        call_item_answer from = key.first >= 0 ? call_item(program, key.first, encoding) : main_level_item(program, first_call.at(key));
        // A caller in a file that several programs include is listed once.
        if (!seen.insert(key_of(from.uri, ranges)).second) continue;
        // The ranges are moved only now, as the key for `seen` was built from them.
        out.push_back({std::move(from), std::move(ranges)});
    }
}

std::vector<outgoing_call_answer> outgoing_calls_of(const program_snapshot& program, int procedure, position_encoding encoding) {
    // The map puts callees in the order of their procedure indexes, not of the calls.
    std::map<int, std::vector<text_range>> by_callee;
    for (const procedure_call& call : outgoing_calls(program.symbols, procedure))
        by_callee[call.callee].push_back(range_of(program, call.at, encoding).range);
    std::vector<outgoing_call_answer> out;
    for (auto& [callee, ranges] : by_callee) out.push_back({call_item(program, callee, encoding), std::move(ranges)});
    return out;
}

}  // namespace zp::lsp
