// From the resolved table to the model's rows in report order: a
// procedure's own entry folded (it shows its scope, five spaces and only
// its header line), the entries sorted by their keys without regard to the
// case of A to Z (ties broken by entry number), shown markers, line
// references and counted words given to each row.
#pragma once

#include "analysis/resolver.h"
#include "analysis/xref_model.h"

namespace zp {

// Appends the rows to the model; reads the model's name width. The table's
// cells and words are used up. The groups of rows sort on `threads` threads.
void add_report_rows(xref_model& model, resolved_table& table, int threads);

}  // namespace zp
