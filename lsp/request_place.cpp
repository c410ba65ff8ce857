// Resolving the position of a request.

#include "lsp/request_place.h"

#include "lsp/program_graph.h"

namespace zp::lsp {

// Turns a document position from a request into a line and column of an analysed program, and from
// there into a symbol. The position is checked against the document's current text, then place_in
// carries it back to the text that was analysed and on to the program's expanded lines. A line of
// 0 means that nothing analysed lies there, and symbol_under relies on that.
request_place place_of(server& state, const position_request& request, bool moved_ok) {
    const auto document = state.documents.find(request.uri);
    if (document == state.documents.end()) throw request_error(error_code::invalid_params, "unknown document " + request.uri);
    if (!is_inside(document->second.content, request.position, state.encoding))
        throw request_error(error_code::invalid_params, "the position lies outside the document");
    return place_in(snapshot_for(state, request.uri, moved_ok), request.uri, request.position, state.encoding);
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

std::vector<request_place> places_in_programs(server& state, const position_request& request, bool moved_ok) {
    await_workspace(state);
    std::vector<request_place> places{place_of(state, request, moved_ok)};
    // The answering program is already in front, so it is skipped here to keep it from appearing
    // twice.
    for (const std::string& root : programs_including(state, request.uri))
        if (root != places.front().program->root_uri)
            places.push_back(place_in(snapshot_of_root(state, root, moved_ok), request.uri, request.position, state.encoding));
    return places;
}

// The index set in file belongs to the returned program and must not be used with another one.
std::shared_ptr<const program_snapshot> document_program(server& state, const std::string& uri, int& file) {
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
