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
    std::uint32_t scope_id = 0, name_id = 0;  // the key's two parts, interned
};

// Lower-cased texts met by one analysis, each with a number of its own, so
// that keys compare as two numbers.
struct interned_texts {
    flat_index index;        // hash of the lower-cased text -> its id
    std::vector<text> texts;  // id - 1 -> the lower-cased text
    // id - 1 -> the first row whose row scope name is this text; 0 for none.
    std::vector<int> first_row_with_scope_name;
};

struct variable_table {
    std::vector<table_row> rows;  // row r is rows[r - 1]
    // A key is its scope label (the first `scope_label_width` characters:
    // the scope padded to the name width, a backslash and a space) and its
    // name; equal lower-cased keys have equal parts.
    int scope_label_width = 9;
    // Indexes that give the same answers as walking the rows in order.
    interned_texts interned;
    flat_index first_row_of_key;             // the key's interned parts -> first row with that key
    int first_unnamed_scope_row_from_6 = 0;  // first row >= 6 with an empty row scope name; 0 for none
};

// The id of `lower`(t), or 0 when no text lowers to the same; `intern` adds it.
std::uint32_t interned_id(const variable_table& table, text_view t);
std::uint32_t intern(variable_table& table, text_view t);

// The row of the first entry whose key matches without regard to case, or
// the first free row when there is none.
int find_entry(const variable_table& table, text_view key);
// The same for a key given by its interned scope label and name.
int find_entry_by_ids(const variable_table& table, std::uint32_t scope_id, std::uint32_t name_id);
bool is_entry(const variable_table& table, int row);
// Writes a new entry into `row`, the first free row; gives the key's length.
int create_entry(variable_table& table, int row, text_view key, text_view marker, int line_number);
void add_reference(variable_table& table, int row, int line_number, text_view marker);
// The procedure's own entry: its scope label followed by its name, marker "Fn".
int register_procedure(variable_table& table, text_view header, text_view scope, int line_number);

// The row scope name of a key: the key trimmed, its first word, lower-cased, without backslashes.
text row_scope_name(text_view key);
// True when walking the rows from row 1 finds a row scope name equal to the
// lower-cased word (given by its id) before reaching a row from 6 on with an empty one.
bool is_procedure_name(const variable_table& table, std::uint32_t word_id);

// Column 4 as text: the line numbers separated by single spaces.
text references_text(const table_row& row);
void append_references(text& out, const table_row& row);

}  // namespace zp
