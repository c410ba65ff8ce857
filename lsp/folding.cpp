// Folding ranges of a document: procedures, the blocks of statements in
// them, and runs of comment lines.

#include "analysis/statement_blocks.h"
#include "lsp/features.h"
#include "lsp/request_place.h"

namespace zp::lsp {

json folding_ranges(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    json out = json::array();
    auto add = [&](int first, int last, const char* kind) {
        const file_range span = line_span(*program, first, last, state.encoding);
        if (span.file != file || span.range.end.line <= span.range.start.line) return;
        json range = {{"startLine", span.range.start.line}, {"endLine", span.range.end.line}};
        if (kind) range["kind"] = kind;
        out.push_back(std::move(range));
    };
    for (const procedure_entry& p : program->model.procedures) add(p.header_line, p.end_line, "region");
    for (const statement_block& b : statement_blocks(program->model, program->lines, program->keywords))
        add(b.first_line, b.last_line, b.kind == block_kind::comments ? "comment" : nullptr);
    return out;
}

}  // namespace zp::lsp
