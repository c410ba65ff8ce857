// Symbols of a program: every counted word of the cross-reference model
// resolved to the one thing it names (a procedure, a label, a global, a name
// declared in a procedure, or an undeclared name of one scope), with its
// declaration and all its references, and the calls between procedures.
// The model's rows decide which scope a word belongs to; the only rows that
// are merged are the calls of a procedure, which the report lists in the
// scope of each caller.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/xref_model.h"

namespace zp {

enum class symbol_kind : std::uint8_t { procedure, label, global, local, parameter, undeclared };

// "procedure", "label", "global", "local", "parameter" and "undeclared": the
// class of the kind in the table of shown kinds (dialect_kinds.h), where a
// procedure's own kind (sub, function, ...) has its words.
text_view symbol_kind_name(symbol_kind kind);

// Where a symbol lives: the global scope, the main program level, or one
// procedure (an index into xref_model::procedures).
struct symbol_scope {
    scope_kind kind = scope_kind::global;
    int procedure = -1;
    friend bool operator==(const symbol_scope&, const symbol_scope&) = default;
};

inline constexpr symbol_scope global_symbol_scope{scope_kind::global, -1};
inline constexpr symbol_scope main_symbol_scope{scope_kind::main_level, -1};

struct symbol {
    symbol_kind kind;
    symbol_scope scope;              // for a procedure: the global scope
    int procedure = -1;              // for a procedure: its index in xref_model::procedures
    std::uint32_t name_start = 0, name_length = 0;  // as written where it was first counted, in the model's characters
    // The declaring word (header name, Dim/Local/Static/Const word, parameter,
    // label line); line 0 when the symbol is never declared.
    word_position declaration{0, 0, 0};
    std::vector<word_position> occurrences;  // every word of the symbol, the declaration included, in source order
    std::vector<std::uint32_t> rows;         // the model's rows it is made of, in report order
};

// One call of a procedure: the caller (-1 for the main program level), the
// procedure called, and where its name stands.
struct procedure_call {
    int caller;
    int callee;
    word_position at;
};

struct symbol_occurrence {
    word_position at;
    std::uint32_t symbol;
};

struct symbol_table {
    std::vector<symbol> symbols;
    std::vector<procedure_call> calls;         // in source order
    std::vector<symbol_occurrence> by_position; // every occurrence, in source order, each position once
    std::vector<int> procedure_symbols;         // for each procedure of the model: its symbol, or -1 (definefont)
};

// A symbol as the packed symbols keep it: the fields of `symbol`, its words
// a range of packed_symbols::occurrences.
struct packed_symbol {
    symbol_kind kind;
    symbol_scope scope;
    int procedure = -1;
    std::uint32_t name_start = 0, name_length = 0;
    word_position declaration{0, 0, 0};
    std::uint32_t first_occurrence = 0, occurrence_count = 0;
    std::uint32_t row = 0;  // for a symbol other than a procedure: the one row it is made of
};

// The symbols in a few blocks of memory, for a reader that walks them (the
// diagnostics of the command's formats); the symbol table is made from them.
struct packed_symbols {
    std::vector<packed_symbol> symbols;
    std::vector<word_position> occurrences;
    std::vector<std::vector<std::uint32_t>> procedure_rows;  // for each procedure's symbol: its rows, in report order
    std::vector<procedure_call> calls;
    std::vector<symbol_occurrence> by_position;
    std::vector<int> procedure_symbols;
};

// `lines` are the source lines (source_lines) of the text the model was made
// from; the work is shared among `threads` threads (0: one per usable CPU).
packed_symbols build_packed_symbols(const xref_model& model, std::span<const text_view> lines, int threads = 0);
std::span<const word_position> symbol_occurrences(const packed_symbols& symbols, const packed_symbol& s);

// `source` is the text the model was made from.
symbol_table build_symbols(const xref_model& model, text_view source);
// The same from that text's lines.
symbol_table build_symbols(const xref_model& model, std::span<const text_view> lines, int threads = 0);

text_view symbol_name(const xref_model& model, const symbol& s);

// The occurrence under a 1-based line and column: the word that contains the
// column, or the one that ends right before it.
std::optional<symbol_occurrence> symbol_at(const symbol_table& table, int line, int column);

// The scope a line lies in: the procedure whose header-to-end range holds
// it, otherwise the main program level.
symbol_scope scope_of_line(const xref_model& model, int line);

// The symbols a name written in `scope` can reach: that scope's own symbols,
// the globals, the procedures and the labels of the scope.
std::vector<std::uint32_t> visible_symbols(const symbol_table& table, symbol_scope scope);

// The calls made by one procedure (-1: the main program level) and those of it.
std::vector<procedure_call> outgoing_calls(const symbol_table& table, int caller);
std::vector<procedure_call> incoming_calls(const symbol_table& table, int callee);

}  // namespace zp
