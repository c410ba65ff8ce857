// Division of the source text into numbered lines, and the line predicates
// that every pass uses.
#pragma once

#include <cstdint>
#include <vector>

#include "text/text.h"

namespace zp {

// Source line i is element i - 1: the text before each LF with every CR
// removed. Text after the last LF that is not empty once its CRs are removed
// is one more line. The lines view `source`, or `storage` when the source
// holds carriage returns, which then keeps the source without them.
// The work is shared among `threads` threads.
std::vector<text_view> source_lines(text_view source, text& storage, int threads = 1);

// What the passes ask of every line, worked out once.
enum line_class : std::uint8_t { procedure_start_line = 1, block_end_line = 2, declaration_line = 4, include_line = 8 };
std::uint8_t classify_line(text_view line);

bool is_procedure_start(text_view line);
bool is_block_end(text_view line);
bool is_declaration(text_view line);
// True for a line that names a file: its trimmed text begins with "#include",
// in any letter case, followed by a blank, a tab, a double quote or nothing.
bool is_include_line(text_view line);
// Word 2 of the trimmed header line, cut before its first opening parenthesis.
text procedure_name(text_view line);

}  // namespace zp
