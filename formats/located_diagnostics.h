// The program's diagnostics with their places as a reader counts them: the
// file, its line, and columns in characters (a pair of surrogates counted
// once), for the formats that list them (the check lines, SARIF).
#pragma once

#include <vector>

#include "formats/output_formats.h"

namespace zp {

struct located_place {
    line_origin origin{0, 0};
    int column = 0;      // 1-based, in characters
    int end_column = 0;  // the column after the word
};

struct located_diagnostic {
    diagnostic found;
    located_place at;
    // Where each related place stands, in the order of found.related.
    std::vector<located_place> related;
};

// The diagnostics of the analysed program, from its source, in source order.
std::vector<located_diagnostic> located_diagnostics_of(const analysed_program& program);

}  // namespace zp
