// Signature help: the header of the procedure whose arguments are being
// written at the position, and the argument the position lies in.

#include "lsp/signature_help.h"

#include "analysis/statement_words.h"
#include "lsp/symbol_place.h"

namespace zp::lsp {

namespace {

// The first procedure of that name that can be called, as calls resolve; -1 for none.
int procedure_named(const program_snapshot& program, text_view name) {
    const text wanted = lower(name);
    for (std::size_t k = 0; k < program.model.procedures.size(); ++k) {
        const procedure_entry& p = program.model.procedures[k];
        if (p.kind != procedure_kind::definefont && lower(procedure_name(program.model, p)) == wanted) return static_cast<int>(k);
    }
    return -1;
}

}  // namespace

std::optional<signature_answer> signature_at(const document_text& document, const program_snapshot& program, text_position position,
                                             position_encoding encoding) {
    if (!is_inside(document, position, encoding)) throw request_error(error_code::invalid_params, "the position lies outside the document");
    const text_view line = line_text(document, position.line);
    const auto offset = static_cast<std::uint32_t>(utf16_offset(line, position.character, encoding));
    for (const open_call& call : calls_open_at(line, offset, program.keywords)) {
        const int procedure = procedure_named(program, line.substr(call.name_start, call.name_length));
        if (procedure < 0) continue;
        const procedure_entry& p = program.model.procedures[procedure];
        const procedure_signature signature = signature_of_header(program.lines[p.header_line - 1]);
        signature_answer answer;
        // The procedure's documentation comments, or else what it is.
        answer.documentation = documentation_of(program, procedure);
        if (answer.documentation.empty()) answer.documentation = procedure_kind_name(p.kind);
        line_cursor label{signature.label, encoding};
        for (auto [start, end] : signature.parameters) {
            const long long first = character_at(label, start);
            answer.parameters.push_back({first, character_at(label, end)});
        }
        answer.label = signature.label;
        answer.active_parameter = call.argument;
        return answer;
    }
    return std::nullopt;
}

}  // namespace zp::lsp
