// The blocks of statements inside a program that an editor can fold:
// If ... End If, For ... Next, Do ... Loop and Select Case ... End Select,
// and the runs of comment lines.
#pragma once

#include <span>
#include <vector>

#include "analysis/xref_model.h"

namespace zp {

enum class block_kind : std::uint8_t { if_block, for_block, do_block, select_block, comments };

// Lines are 1-based, first < last.
struct statement_block {
    block_kind kind;
    int first_line, last_line;
};

// The blocks of `lines` (the model's source lines), ordered by their first
// line. An If block begins with an If statement whose Then ends the line; a
// block never crosses a procedure's header or end, nor reaches into the
// unscanned body of a CFunction, CSub or DefineFont; a block without its end
// is left out, an end without its block ignored.
// A comment run is two or more lines in a row that hold only a comment.
std::vector<statement_block> statement_blocks(const xref_model& model, std::span<const text_view> lines,
                                              const keyword_list& keywords);

}  // namespace zp
