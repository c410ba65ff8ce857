// Semantic tokens of a document, whole or of a range of lines, from the
// tokens kept with the analysis.

#include <algorithm>

#include "lsp/features.h"
#include "lsp/request_place.h"
#include "lsp/whole_file_data.h"

namespace zp::lsp {

namespace {

// The tokens as the protocol writes them: each relative to the one before.
std::vector<std::uint32_t> encoded_data(std::span<const semantic_token> tokens) {
    std::vector<std::uint32_t> data;
    data.reserve(tokens.size() * 5);
    std::uint32_t line = 0, character = 0;
    for (const semantic_token& t : tokens) {
        data.insert(data.end(), {t.line - line, t.line == line ? t.character - character : t.character, t.length, t.type, t.modifiers});
        line = t.line;
        character = t.character;
    }
    return data;
}

json encoded(std::span<const semantic_token> tokens) { return {{"data", encoded_data(tokens)}}; }

std::vector<std::uint32_t> current_data(server& state, const json& params) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    return encoded_data(tokens_of(*program, file, state.encoding));
}

// The tokens answered now, kept under a new result id for the next delta.
const server::sent_tokens& keep_sent(server& state, const std::string& uri, std::vector<std::uint32_t> data) {
    server::sent_tokens& sent = state.sent_semantic_tokens[uri];
    sent.result_id = std::to_string(state.next_tokens_result++);
    sent.data = std::move(data);
    return sent;
}

}  // namespace

json semantic_tokens_legend() { return {{"tokenTypes", token_types}, {"tokenModifiers", token_modifiers}}; }

json semantic_tokens(server& state, const json& params) {
    std::vector<std::uint32_t> data = current_data(state, params);
    const server::sent_tokens& sent = keep_sent(state, params.at("textDocument").at("uri").get<std::string>(), std::move(data));
    return {{"resultId", sent.result_id}, {"data", sent.data}};
}

json semantic_tokens_delta(server& state, const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const json& previous_id = params.at("previousResultId");
    if (!previous_id.is_string()) throw request_error(error_code::invalid_params, "previousResultId is not a string");
    std::vector<std::uint32_t> now = current_data(state, params);
    const auto kept = state.sent_semantic_tokens.find(uri);
    if (kept == state.sent_semantic_tokens.end() || kept->second.result_id != previous_id.get<std::string>()) {
        const server::sent_tokens& sent = keep_sent(state, uri, std::move(now));
        return {{"resultId", sent.result_id}, {"data", sent.data}};
    }
    const std::vector<std::uint32_t> before = std::move(kept->second.data);
    // One edit: what lies between the longest common start and end.
    const std::size_t same_start =
        static_cast<std::size_t>(std::mismatch(before.begin(), before.end(), now.begin(), now.end()).first - before.begin());
    const std::size_t most_end = std::min(before.size(), now.size()) - same_start;
    const std::size_t same_end = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(most_end), now.rbegin()).first - before.rbegin());
    json edits = json::array();
    if (same_start + same_end < std::max(before.size(), now.size()))
        edits.push_back({{"start", same_start},
                         {"deleteCount", before.size() - same_start - same_end},
                         {"data", std::vector<std::uint32_t>(now.begin() + static_cast<std::ptrdiff_t>(same_start),
                                                             now.end() - static_cast<std::ptrdiff_t>(same_end))}});
    return {{"resultId", keep_sent(state, uri, std::move(now)).result_id}, {"edits", std::move(edits)}};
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
