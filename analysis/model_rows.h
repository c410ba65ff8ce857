// The rows of the cross-reference model, made from the filled variable table.
#pragma once

#include "analysis/variable_table.h"
#include "analysis/xref_model.h"

namespace zp {

// Appends the table's rows to the model in report order, with their shown
// markers, line references and counted words. Reads the model's name width;
// the table is left folded and without its indexes.
void add_report_rows(xref_model& model, variable_table& table);

}  // namespace zp
