// Quick fixes for the diagnostics in a range of a document.
#pragma once

#include <string>
#include <vector>

#include "lsp/placed_diagnostics.h"
#include "lsp/requests.h"

namespace zp::lsp {

// A quick fix: one edit of one file that mends or silences `diagnostic`.
struct code_action_answer {
    std::string title;  // UTF-8
    placed_diagnostic diagnostic;
    std::string uri;
    text_edit edit;
};

// The fixes of the diagnostics of the program's file `file` that touch
// `asked`, with every check on, so that a fix is offered even for a check
// the client turned down: declaring an undeclared name with Local, removing
// an unused local, changing a call of no procedure to a procedure whose name
// is close to it, and for every diagnostic a zarnetplus-ignore comment that
// silences its code on its line.
std::vector<code_action_answer> code_actions_in(const program_snapshot& program, int file, const text_range& asked,
                                                position_encoding encoding);

}  // namespace zp::lsp
