// Signature help: the header of the procedure whose arguments are being
// written at the position, and the argument the position lies in.

#include "analysis/statement_words.h"
#include "lsp/features.h"
#include "lsp/request_place.h"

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

json signature_help(server& state, const json& params) {
    // The line as it is now: the call is mostly being typed and not analysed yet.
    const open_document& document = document_of(state, params);
    const text_position position = position_of(params.at("position"));
    if (!is_inside(document.content, position, state.encoding))
        throw request_error(error_code::invalid_params, "the position lies outside the document");
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    const text_view line = line_text(document.content, position.line);
    const auto offset = static_cast<std::uint32_t>(utf16_offset(line, position.character, state.encoding));
    for (const open_call& call : calls_open_at(line, offset, program->keywords)) {
        const int procedure = procedure_named(*program, line.substr(call.name_start, call.name_length));
        if (procedure < 0) continue;
        const procedure_entry& p = program->model.procedures[procedure];
        const procedure_signature signature = signature_of_header(program->lines[p.header_line - 1]);
        // The procedure's documentation comments, or else what it is.
        const text documentation = documentation_of(*program, procedure);
        json parameters = json::array();
        for (auto [start, end] : signature.parameters) {
            const long long first = encoded_length(signature.label.substr(0, start), state.encoding);
            parameters.push_back({{"label", {first, first + encoded_length(signature.label.substr(start, end - start), state.encoding)}}});
        }
        return {{"signatures", json::array({{{"label", utf8_from_utf16(signature.label)},
                                             {"documentation", utf8_from_utf16(documentation.empty() ? procedure_kind_name(p.kind) : text_view(documentation))},
                                             {"parameters", std::move(parameters)},
                                             {"activeParameter", call.argument}}})},
                {"activeSignature", 0},
                {"activeParameter", call.argument}};
    }
    return nullptr;
}

}  // namespace zp::lsp
