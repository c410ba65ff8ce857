// The steps of `analyse_program` one by one, so that a benchmark can tell
// where the time goes: the passes over the lines fill the variable table
// and the model's census, procedures and widths; the rows come after.
#pragma once

#include "analysis/variable_table.h"
#include "analysis/xref_model.h"

namespace zp {

// Lines, line classes, and the width, registration and main passes.
// `procedure_names` receives the procedures' names, which the model's
// procedures point into until `finish_model` moves them to the model.
void run_passes(text_view source, const keyword_list& keywords, const analysis_options& options, xref_model& model,
                variable_table& table, text& procedure_names);

// The rows in report order (fold, sort, rows) and the procedures' names.
void finish_model(xref_model& model, variable_table& table, text_view procedure_names, const analysis_options& options);

}  // namespace zp
