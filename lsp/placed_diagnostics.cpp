// Placing the analysis's diagnostics of a program in its files.

#include "lsp/placed_diagnostics.h"

namespace zp::lsp {

std::vector<placed_diagnostic> placed_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                                  position_encoding encoding) {
    std::vector<placed_diagnostic> out;
    for (diagnostic& d : zp::program_diagnostics(program.model, program.symbols, program.lines, &program.program, severities)) {
        const file_range where = d.directive.file >= 0 ? directive_range(program, d.directive, encoding) : range_of(program, d.at, encoding);
        std::vector<file_range> related;
        related.reserve(d.related.size());
        for (const related_place& r : d.related) related.push_back(range_of(program, r.at, encoding));
        out.push_back({where, std::move(d), std::move(related)});
    }
    return out;
}

}  // namespace zp::lsp
