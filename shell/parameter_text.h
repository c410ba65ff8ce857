// The parameter text: the program's command-line parameters, double quotes
// removed, joined with commas.
#pragma once

#include <vector>

#include "text/text.h"

namespace zp {

// Splits a whole command line into tokens, quotes kept: runs of spaces (only
// U+0020) separate; a token starting with a double quote ends at the next one;
// any other token ends at a space outside a double-quoted stretch.
// Backslashes are plain characters.
std::vector<text> command_line_tokens(text_view command_line);

// Each parameter with all its double quotes removed, joined with commas.
text join_parameters(const std::vector<text>& parameters);

// The parameter text of a whole command line (Windows): every token after the
// first, which is the program's path. On Linux call `join_parameters` with
// argv[1..] instead.
text parameter_text_from_command_line(text_view command_line);

}  // namespace zp
