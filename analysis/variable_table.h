// The variable table of one analysis: one entry per name and scope, with its
// type marker and the lines that refer to it. Rows are numbered from 1 and
// filled without gaps; the table grows as entries are added.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/flat_index.h"

namespace zp {

struct table_row {
    text key;                     // column 1: the scope label followed by the name
    text marker;                  // column 2: "Fn", "Lbl", "**" or empty
    std::vector<int> references;  // column 4: line numbers in the order recorded
    // Once a line number arrived below an earlier one, every reference in
    // ascending order, for the is-already-listed test; empty before that.
    std::vector<int> sorted_references;
};

struct variable_table {
    std::vector<table_row> rows;  // row r is rows[r - 1]
    // Indexes that give the same answers as walking the rows in order.
    flat_index first_row_of_key;    // hash of the lower-cased key -> first row with that key
    flat_index scope_name_index;    // hash of a row scope name -> its position in scope_names, from 1
    std::vector<text> scope_names;  // every row scope name met, with the first row that has it
    std::vector<int> scope_name_first_row;
    int first_unnamed_scope_row_from_6 = 0;  // first row >= 6 with an empty row scope name; 0 for none
};

// The row of the first entry whose key matches without regard to case, or
// the first free row when there is none.
int find_entry(const variable_table& table, text_view key);
// The same for a key that is already lower-cased, with its `text_hash`.
int find_lowered_entry(const variable_table& table, text_view lowered_key, std::uint32_t hash);
bool is_entry(const variable_table& table, int row);
// Writes a new entry into `row`, the first free row; gives the key's length.
int create_entry(variable_table& table, int row, text_view key, text_view marker, int line_number);
void add_reference(variable_table& table, int row, int line_number, text_view marker);
// The procedure's own entry: its scope label followed by its name, marker "Fn".
int register_procedure(variable_table& table, text_view header, text_view scope, int line_number);

// The row scope name of a key: the key trimmed, its first word, lower-cased, without backslashes.
text row_scope_name(text_view key);
// True when walking the rows from row 1 finds a row scope name equal to the
// lower-cased word before reaching a row from 6 on with an empty one.
bool is_procedure_name(const variable_table& table, const text& lowered_word);

// Column 4 as text: the line numbers separated by single spaces.
text references_text(const table_row& row);
void append_references(text& out, const table_row& row);

}  // namespace zp
