// The report table's order and wrapping: the variable table folded (a
// procedure's own entry shows only its header line) and sorted by scope and
// name; row texts wrapped at 82 characters.
#pragma once

#include <vector>

#include "analysis/variable_table.h"

namespace zp {

// The report's order. It folds a procedure's own row (scope and name equal
// around the backslash) to show the padded scope, five spaces and only its
// header line, then gives the rows, numbered from 0, in order of their folded
// keys without regard to the case of A to Z, ties broken by row number; it
// releases the table's indexes.
std::vector<std::uint32_t> report_order(variable_table& table, int name_width);

// The longest row, line feed included, that the report shows unwrapped.
constexpr std::size_t report_row_limit = 82;

// One row text (beginning with its line feed) wrapped for an entry width.
text wrap_row(text_view row_text, int entry_width);

}  // namespace zp
