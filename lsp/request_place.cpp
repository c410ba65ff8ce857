// Resolving the position of a request.

#include "lsp/request_place.h"

#include "lsp/program_graph.h"

namespace zp::lsp {

request_place place_of(server& state, const json& params, bool moved_ok) {
    const open_document& document = document_of(state, params);
    const text_position position = position_of(params.at("position"));
    if (!is_inside(document.content, position, state.encoding))
        throw request_error(error_code::invalid_params, "the position lies outside the document");
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    return place_in(snapshot_for(state, uri, moved_ok), uri, position, state.encoding);
}

request_place place_in(std::shared_ptr<const program_snapshot> program, const std::string& uri, text_position position,
                       position_encoding encoding) {
    request_place place;
    place.program = std::move(program);
    place.file = file_index(*place.program, uri);
    // A place in text typed since the analysis has nothing analysed.
    const std::optional<text_position> analysed = analysed_position(*place.program, place.file, position);
    if (!analysed) return place;
    place.line = expanded_line(*place.program, place.file, static_cast<int>(analysed->line) + 1);
    if (place.line) place.column = model_column(*place.program, place.line, analysed->character, encoding);
    return place;
}

std::vector<request_place> places_in_programs(server& state, const json& params, bool moved_ok) {
    await_workspace(state);
    std::vector<request_place> places{place_of(state, params, moved_ok)};
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const text_position position = position_of(params.at("position"));
    for (const std::string& root : programs_including(state, uri))
        if (root != places.front().program->root_uri)
            places.push_back(place_in(snapshot_of_root(state, root, moved_ok), uri, position, state.encoding));
    return places;
}

std::shared_ptr<const program_snapshot> document_program(server& state, const json& params, int& file) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::shared_ptr<const program_snapshot> program = snapshot_for(state, uri, true);
    file = file_index(*program, uri);
    return program;
}

std::optional<symbol_occurrence> symbol_under(const request_place& place) {
    if (place.line == 0) return std::nullopt;
    return symbol_at(place.program->symbols, place.line, place.column);
}

word_position defining_word(const symbol& s) {
    if (s.declaration.line != 0 || s.occurrences.empty()) return s.declaration;
    return s.occurrences.front();
}

}  // namespace zp::lsp
