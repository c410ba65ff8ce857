// Document highlights: every word of the symbol under the position in the
// document, its declaration and the assignments to it marked as writes.

#include "analysis/statement_words.h"
#include "lsp/symbol_requests.h"

namespace zp::lsp {

std::vector<highlight_answer> highlights_of(const request_place& place, position_encoding encoding) {
    const std::optional<symbol_occurrence> found = symbol_under(place);
    std::vector<highlight_answer> out;
    if (!found) return out;
    const program_snapshot& program = *place.program;
    const symbol& s = program.symbols.symbols[found->symbol];
    for (const word_position& p : s.occurrences) {
        const file_range r = range_of(program, p, encoding);
        if (r.file != place.file) continue;
        const bool declared = p.line == s.declaration.line && p.column == s.declaration.column;
        const bool written = declared || is_assignment_target(program.lines[p.line - 1], p.column, program.keywords);
        out.push_back({r.range, written ? highlight_kind::write : highlight_kind::read});
    }
    return out;
}

}  // namespace zp::lsp
