// The variable table of one analysis: one entry per name and scope, with its
// type marker and the lines that refer to it. Rows are numbered from 1 and
// filled without gaps; the table grows as entries are added. Keys and line
// references live in a few large arrays, not in a small allocation per row.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/chunked_array.h"
#include "analysis/flat_index.h"

namespace zp {

enum class type_marker : std::uint8_t { none, procedure, label, declared };

// A row of the table. The table once was a grid of six text columns, and
// the names stay: column 1 the key, column 2 the marker, column 4 the line
// references. Columns 0, 3 and 5 were never written, so they have no field
// here; the numbers are kept so that the rules read the same as before.
struct table_row {
    std::uint32_t key_start = 0, key_length = 0;  // column 1, in variable_table::key_characters
    // Column 4: the row's cells in variable_table::reference_cells, in the
    // order recorded, the first and the last of them kept here too.
    int first_line = 0, last_line = 0;
    std::uint32_t first_cell = 0;  // where its cells begin in variable_table::reference_cells
    std::uint32_t reference_count = 0;
    std::uint32_t references_length = 0;  // characters of column 4 as text
    // From 1, the row's list in variable_table::sorted_references once a
    // line number arrived below an earlier one; 0 before.
    std::uint32_t sorted_list = 0;
    std::uint32_t scope_id = 0, name_id = 0;  // the key's two parts, interned
    type_marker marker = type_marker::none;   // column 2
    bool only_first_reference = false;        // folded: column 4 keeps its first line alone
};

// One line reference of a row (numbered from 1), in the order recorded.
struct reference_cell {
    std::uint32_t row;
    int line;
};

// Rows by their key's two interned ids; slots hold the ids, so a probe
// never reads the rows.
struct key_index {
    struct slot {
        std::uint32_t scope_id, name_id;  // a name id of 0 marks an empty slot
        std::uint32_t row;
    };
    std::vector<slot> slots;
    std::size_t used = 0;
};

// Where a counted word stands: the row it was counted for, its line, its
// 1-based column and its length.
struct counted_word {
    std::uint32_t row;
    int line, column, length;
};

// Lower-cased texts met by one analysis, each with a number of its own, so
// that keys compare as two numbers. What is known of a text lies in one
// entry, so that a word's lookups meet one place in memory.
struct interned_entry {
    std::uint32_t end;                  // where its text ends in interned_texts::characters
    int first_row_with_scope_name = 0;  // the first row whose row scope name is this text; 0 for none
    std::uint8_t scanner_note = 0;      // what the scanner worked out about the text; 0 before it looked
};

struct interned_texts {
    flat_index index;  // hash of the lower-cased text -> its id
    text characters;   // the lower-cased texts one after another
    std::vector<interned_entry> entries;  // id - 1 -> its entry
};

struct variable_table {
    chunked_array<table_row> rows;  // row r is rows[r - 1]
    text key_characters;
    chunked_array<reference_cell> reference_cells;
    std::vector<std::vector<int>> sorted_references;  // the line numbers of a row, ascending
    // A key is its scope label (the first `scope_label_width` characters:
    // the scope padded to the name width, a backslash and a space) and its
    // name; equal lower-cased keys have equal parts.
    int scope_label_width = 9;
    // Indexes that give the same answers as walking the rows in order.
    interned_texts interned;
    key_index first_row_of_key;              // the key's interned parts -> first row with that key
    // Interned id of a scope label - 1 -> the id of its row scope name + 1; 1 for an empty one, 0 not yet known.
    std::vector<std::uint32_t> scope_name_of_label;
    int first_unnamed_scope_row_from_6 = 0;  // first row >= 6 with an empty row scope name; 0 for none
    // Filled by the scanner when `record_words` is set, in the order counted.
    bool record_words = false;
    chunked_array<counted_word> counted_words;
};

// Column 1 of a row.
text_view row_key(const variable_table& table, const table_row& row);
void set_row_key(variable_table& table, table_row& row, text_view key);

// The id of `lower`(t), added when no text lowers to the same yet.
std::uint32_t intern(variable_table& table, text_view t);
// `intern` for a text whose `lowered_hash` is known.
std::uint32_t intern_hashed(variable_table& table, text_view t, std::uint32_t hash);
// Asks for the memory that interning a text of that hash, or finding the
// entry of those ids, will read; a hint, with no effect on any result.
void prefetch_interned(const variable_table& table, std::uint32_t hash);
void prefetch_entry(const variable_table& table, std::uint32_t scope_id, std::uint32_t name_id);

// The lower-cased text of an id.
text_view interned_text(const interned_texts& interned, std::uint32_t id);

// The hash the interned texts are found by: FNV-1a over the lower-cased code
// units, so that it can be worked out while a word is gathered.
constexpr std::uint32_t lowered_hash_start = 2166136261u;
inline std::uint32_t lowered_hash_step(std::uint32_t hash, char16_t c) { return (hash ^ lower_character(c)) * 16777619u; }
std::uint32_t lowered_hash(text_view t);

// The row of the first entry whose key (given by its interned scope label and
// name) matches without regard to case, or the first free row when there is none.
int find_entry_by_ids(const variable_table& table, std::uint32_t scope_id, std::uint32_t name_id);
bool is_entry(const variable_table& table, int row);
// Writes a new entry into the first free row; gives the key's length.
int create_entry(variable_table& table, text_view key, type_marker marker, int line_number);
void add_reference(variable_table& table, int row, int line_number, type_marker marker);
// The procedure's own entry: its scope label followed by its name, marker "Fn".
int register_procedure(variable_table& table, text_view scope, int line_number);

// The row scope name of a key: the key trimmed, its first word, lower-cased, without backslashes.
text row_scope_name(text_view key);
// True when walking the rows from row 1 finds a row scope name equal to the
// lower-cased word (given by its id) before reaching a row from 6 on with an empty one.
bool is_procedure_name(const variable_table& table, std::uint32_t word_id);

// Calls visit(line) for each line reference of a row (numbered from 1), in
// the order recorded. It reads the cells from the row's first to its last.
template <class Visit>
void for_each_reference(const variable_table& table, std::uint32_t row, Visit visit) {
    const table_row& entry = table.rows[row - 1];
    if (entry.only_first_reference) {
        visit(entry.first_line);
        return;
    }
    std::uint32_t left = entry.reference_count;
    for (std::size_t k = entry.first_cell; left > 0 && k < table.reference_cells.size(); ++k) {
        const reference_cell& cell = table.reference_cells[k];
        if (cell.row != row) continue;
        visit(cell.line);
        --left;
    }
}
// Keeps only the first line reference of a row.
void keep_first_reference(table_row& row);

// Column 4 as text: the line numbers separated by single spaces.
text references_text(const variable_table& table, const table_row& row);

}  // namespace zp
