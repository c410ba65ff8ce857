// The line scanner: cuts one source line into words and records every name
// that is not a keyword or a number literal in the variable table.
#pragma once

#include "analysis/variable_table.h"
#include "text/keyword_list.h"

namespace zp {

// What every scan of one analysis reads and never changes.
struct scan_inputs {
    const keyword_list& keywords;
    text global_label;  // " Global" padded to the name width, a backslash and a space
};

// Scans `line` (a source line followed by one space) in the scope `scope`
// (padded to the name width). Gives the length of the longest key it created.
int scan_line(variable_table& table, const scan_inputs& inputs, text_view line, text_view scope, int line_number);

// True for the spaced, lower-cased form of a word that reads as a number.
bool is_number_literal(text_view spaced_word);

}  // namespace zp
