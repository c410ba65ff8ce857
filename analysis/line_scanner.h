// The line scanner: cuts one source line into words and records every name
// that is not a keyword or a number literal in the variable table.
#pragma once

#include "analysis/variable_table.h"
#include "text/keyword_list.h"

namespace zp {

// What a word's lower-cased text is: a keyword, a number literal, a declaration word.
struct word_kind {
    bool known, keyword, number, declaration;
};

// What every scan of one analysis reads, and what the scans work out once
// and share: the kind of every interned text and the global label's id.
struct scan_inputs {
    const keyword_list& keywords;
    text global_label;  // " Global" padded to the name width, a backslash and a space
    std::vector<word_kind> word_kinds = {};  // interned id - 1 -> kind
    std::uint32_t global_label_id = 0;

    std::uint32_t global_id(variable_table& table);
};

// Scans `line` (a source line followed by one space) in the scope `scope`
// (padded to the name width). Gives the length of the longest key it created.
// `column_offset` is the number of characters trimmed off the front of the
// source line, so that recorded words keep their columns in the source line.
int scan_line(variable_table& table, scan_inputs& inputs, text_view line, text_view scope, int line_number,
              int column_offset = 0);

// True for the spaced, lower-cased form of a word that reads as a number.
bool is_number_literal(text_view spaced_word);

}  // namespace zp
