// The analysis of a source text: `analyse_program` (declared with the model)
// gives the cross-reference model; `analyse_source` appends its report to a
// report view.
#pragma once

#include "analysis/report_view.h"
#include "analysis/xref_model.h"

namespace zp {

// Appends an empty line, the summary block, an empty line and the table
// text, in one insertion. Never clears the view.
void analyse_source(text_view source, report_view& view, const keyword_list& keywords);

}  // namespace zp
