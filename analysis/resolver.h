// The resolver: the order-dependent rules of the analysis, run over the
// front's name ids on one thread. It makes the table's entries (one per
// scope and name, the first that matches winning), their markers, their
// line references and counted words, the census and the procedures; the
// report order comes after (report_rows.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "analysis/chunked_array.h"
#include "analysis/program_words.h"
#include "analysis/xref_model.h"

namespace zp {

enum class type_marker : std::uint8_t { none, procedure, label, declared };

// A scope label as the keys hold it: the scope padded to the name width,
// a backslash and a space, as written where it was met.
struct written_label {
    text label;
    std::uint32_t label_id;  // the same for labels equal without regard to case
};

// What the rules ask of a label id.
struct label_facts {
    bool global_scope;  // the label begins with " Global"
    bool main_level;    // the label begins with "!"
};

// One entry of the table, numbered by creation from 1: what it was made with.
struct table_entry {
    std::uint32_t written_label;            // its key's scope part
    std::uint32_t name_start, name_length;  // its key's name part as written, in resolved_table::names
    std::uint32_t name_id;                  // the name part's id
    int first_line;
    bool procedure_entry;  // a procedure's own entry, made from its header; every other one is a word's
};

struct reference_cell {
    std::uint32_t entry;  // from 0
    int line;
};

struct counted_word {
    std::uint32_t entry;  // from 0
    int line, column, length;
};

struct resolved_table {
    std::vector<written_label> labels;
    std::vector<table_entry> entries;
    std::vector<type_marker> markers;  // entry - 1 -> its marker
    text names;
    // Every line reference, in the order recorded, a line again for an entry too.
    chunked_array<reference_cell> cells;
    chunked_array<counted_word> words;         // with positions: every counted word
    name_table word_names;  // the texts of the words' name ids, handed on by the front
};

// The scope name of a label (or of a key, which begins with its label):
// its first word, trimmed and lower-cased, without backslashes. A name
// found among the scope names is a procedure's.
text row_scope_name(text_view label);

// Runs the passes: fills the model's line count, census, procedures (their
// names in `procedure_names`), name and entry widths, and gives the table.
// Each share's words are freed as soon as the last pass is done with them.
resolved_table resolve(program_words& program, bool positions, xref_model& model, text& procedure_names,
                       const std::function<void(int)>& progress);

}  // namespace zp
