// Document highlights: every word of the symbol under the position in the
// document, its declaration and the assignments to it marked as writes.

#include "analysis/statement_words.h"
#include "lsp/features.h"
#include "lsp/request_place.h"

namespace zp::lsp {

namespace {

enum highlight_kind { read_kind = 2, write_kind = 3 };

}  // namespace

json document_highlight(server& state, const json& params) {
    const request_place place = place_of(state, params);
    const std::optional<symbol_occurrence> found = symbol_under(place);
    json out = json::array();
    if (!found) return out;
    const program_snapshot& program = *place.program;
    const symbol& s = program.symbols.symbols[found->symbol];
    for (const word_position& p : s.occurrences) {
        const file_range r = range_of(program, p, state.encoding);
        if (r.file != place.file) continue;
        const bool declared = p.line == s.declaration.line && p.column == s.declaration.column;
        const bool written = declared || is_assignment_target(program.lines[p.line - 1], p.column, program.keywords);
        out.push_back({{"range", json_of(r.range)}, {"kind", written ? write_kind : read_kind}});
    }
    return out;
}

}  // namespace zp::lsp
