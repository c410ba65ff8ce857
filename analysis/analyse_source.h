// The one entry into the analysis: appends the report of a source text to a report view.
#pragma once

#include "analysis/report_view.h"
#include "text/keyword_list.h"

namespace zp {

// Appends an empty line, the summary block, an empty line and the table
// text. Never clears the view.
void analyse_source(text_view source, report_view& view, const keyword_list& keywords);

}  // namespace zp
