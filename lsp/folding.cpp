// Folding ranges of a document: procedures, the blocks of statements in
// them, and runs of comment lines, from the folds kept with the analysis.

#include "lsp/features.h"
#include "lsp/request_place.h"
#include "lsp/whole_file_data.h"

namespace zp::lsp {

json folding_ranges(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    json out = json::array();
    for (const line_fold& fold : folds_of(*program, file, state.encoding)) {
        json range = {{"startLine", fold.first}, {"endLine", fold.last}};
        if (fold.kind) range["kind"] = fold.kind;
        out.push_back(std::move(range));
    }
    return out;
}

}  // namespace zp::lsp
