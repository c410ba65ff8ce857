// The documentation a program writes for its procedures: the comment lines
// directly above a header and the comment at the end of the header line.
// Hover, signature help, completion and the site's procedure sections show it.
#pragma once

#include <span>

#include "analysis/program_includes.h"
#include "analysis/xref_model.h"

namespace zp {

// The procedure's documentation, one line of text per comment: first the
// lines above its header that hold a comment alone, up to the nearest line
// that holds anything else or nothing, then the comment that ends the
// header line. The comment marks (an apostrophe, or a run of them, or the
// comment word), the blanks that all its lines begin with and those they
// end with are left out, and so are the comments that silence diagnostics
// and empty lines at either end. `lines` are the model's source lines
// (element i - 1 for line i). With `origins` (an expanded program's, one per
// line), only lines of the header's own file, right above it there, count.
// Empty when there is none.
text procedure_documentation(std::span<const text_view> lines, const procedure_entry& procedure, const keyword_list& keywords,
                             std::span<const line_origin> origins = {});

}  // namespace zp
