// The line scanner: cuts one source line into words and records every name
// that is not a keyword or a number literal in the variable table.
#pragma once

#include "analysis/dialect.h"
#include "analysis/variable_table.h"
#include "text/keyword_list.h"

namespace zp {

// What a word's lower-cased text is: a keyword or a number literal.
struct word_kind {
    bool keyword, number;
};

// A word of a line: where it stands, its hash, the character that ended it
// and its role.
struct gathered_word {
    std::uint32_t start, length, hash;
    char16_t end;
    statement_role role;
};

// What every scan of one analysis reads, and what the scans work out once
// and share: the kind of every interned text and the global label's id.
struct scan_inputs {
    const keyword_list& keywords;
    text global_label;  // " Global" padded to the name width, a backslash and a space
    std::uint32_t global_label_id = 0;
    // The scope label of the latest scan and its id: consecutive lines mostly share their scope.
    text latest_scope = {}, latest_label = {};
    std::uint32_t latest_label_id = 0;
    std::vector<gathered_word> words = {};  // room for the words of one line, used again by every scan
    std::vector<std::uint32_t> word_ids = {};

    std::uint32_t global_id(variable_table& table);
};

// Scans `line` (a source line followed by one space) in the scope `scope`
// (padded to the name width). Gives the length of the longest key it created.
// `column_offset` is the number of characters trimmed off the front of the
// source line, so that recorded words keep their columns in the source line.
int scan_line(variable_table& table, scan_inputs& inputs, text_view line, text_view scope, int line_number,
              int column_offset = 0);
// The same for a line whose `is_procedure_start` is known.
int scan_line(variable_table& table, scan_inputs& inputs, text_view line, text_view scope, int line_number,
              int column_offset, bool procedure_start);

// The words of `line` (a source line followed by one space) in order, up to
// a comment mark; nothing inside a string literal is a word.
void gather_words(text_view line, std::vector<gathered_word>& words);
// The role of the word that begins at offset `start` (0-based) of a source line.
statement_role word_role(text_view line, std::size_t start);

}  // namespace zp
