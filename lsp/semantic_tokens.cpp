// Semantic tokens of a document, whole or of a range of lines, from the
// tokens kept with the analysis.

#include <algorithm>

#include "lsp/features.h"
#include "lsp/request_place.h"
#include "lsp/whole_file_data.h"

namespace zp::lsp {

namespace {

// The tokens as the protocol writes them: each relative to the one before.
json encoded(std::span<const semantic_token> tokens) {
    std::vector<std::uint32_t> data;
    data.reserve(tokens.size() * 5);
    std::uint32_t line = 0, character = 0;
    for (const semantic_token& t : tokens) {
        data.insert(data.end(), {t.line - line, t.line == line ? t.character - character : t.character, t.length, t.type, t.modifiers});
        line = t.line;
        character = t.character;
    }
    return {{"data", std::move(data)}};
}

}  // namespace

json semantic_tokens_legend() { return {{"tokenTypes", token_types}, {"tokenModifiers", token_modifiers}}; }

json semantic_tokens(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    return encoded(tokens_of(*program, file, state.encoding));
}

json semantic_tokens_range(server& state, const json& params) {
    const text_position start = position_of(params.at("range").at("start")), end = position_of(params.at("range").at("end"));
    if (end.line < start.line) throw request_error(error_code::invalid_params, "the range ends before it starts");
    // A range that ends at a line's first character holds nothing of that line.
    const long long last = end.character == 0 && end.line > start.line ? end.line - 1 : end.line;
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    const std::vector<semantic_token>& all = tokens_of(*program, file, state.encoding);
    const auto first_in = std::partition_point(all.begin(), all.end(), [&](const semantic_token& t) { return t.line < start.line; });
    const auto past = std::partition_point(first_in, all.end(), [&](const semantic_token& t) { return t.line <= last; });
    return encoded(std::span<const semantic_token>(first_in, past));
}

}  // namespace zp::lsp
