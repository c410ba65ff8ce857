// The line scanner: cuts one source line into words and records every name
// that is not a keyword or a number literal in the variable table.
#pragma once

#include "analysis/variable_table.h"
#include "text/keyword_list.h"

namespace zp {

// What a word's lower-cased text is: a keyword or a number literal.
struct word_kind {
    bool keyword, number;
};

// Where a word stands in the statements of its line: in a declaration
// statement (from a declaration word to a colon outside brackets, or the
// line's end) it is a declared name at bracket depth 0 before any "=", and a
// value word otherwise (an initial value, an array bound, an argument).
enum class statement_role : std::uint8_t { ordinary, declaration_word, declared_name, value_word };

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

// The identifier characters and the type-suffix characters "$&%!#": the
// characters a word is made of; every other character ends a word.
bool is_word_character(char16_t c);

// True for the spaced, lower-cased form of a word that reads as a number:
// one that begins with a digit, or with a full stop and a digit, one with the
// prefix "&h", "&b" or "&o", any other with a non-zero value, "0", and "#"
// followed by a non-zero value or by 0.
bool is_number_literal(text_view spaced_word);

}  // namespace zp
