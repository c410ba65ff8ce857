// Finding the place a position request is about (symbol_place.h) in the
// server's analyses.
#pragma once

#include <optional>
#include <vector>

#include "lsp/server.h"
#include "lsp/symbol_place.h"

namespace zp::lsp {

// The document and position of `request`; an unknown document or a position
// outside the document is an invalid request.
// With `moved_ok`, the analysis may be an older one (see snapshot_for).
request_place place_of(server& state, const position_request& request, bool moved_ok = true);
// The place of `request` in the program that answers it and in every other
// program that includes its file, the answering one first, once the
// workspace's programs are analysed (see await_workspace).
std::vector<request_place> places_in_programs(server& state, const position_request& request, bool moved_ok = true);
// The place of a file's position in one program's analysis.
request_place place_in(std::shared_ptr<const program_snapshot> program, const std::string& uri, text_position position,
                       position_encoding encoding);
// The analysis of the document `uri`, an older one allowed (see
// snapshot_for), and the document's file in that program.
std::shared_ptr<const program_snapshot> document_program(server& state, const std::string& uri, int& file);

}  // namespace zp::lsp
