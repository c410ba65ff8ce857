// Semantic tokens of a document, whole or of a range of lines, encoded as
// the protocol sends them, and the edit from tokens sent before to today's.
#pragma once

#include <cstdint>
#include <vector>

#include "lsp/program_snapshot.h"
#include "lsp/requests.h"

namespace zp::lsp {

// The tokens of the program's file `file`.
std::vector<std::uint32_t> encoded_tokens(const program_snapshot& program, int file, position_encoding encoding);
// Those on the lines of `range`; a range that ends before it starts is an invalid request.
std::vector<std::uint32_t> encoded_tokens_in(const program_snapshot& program, int file, const text_range& range,
                                             position_encoding encoding);
// The edits that make `now` of `before`: none when they are the same, else one.
std::vector<semantic_tokens_edit> token_edits(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now);

}  // namespace zp::lsp
