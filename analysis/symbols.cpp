// Resolving the model's rows and counted words to symbols and calls.

#include "analysis/symbols.h"

#include <algorithm>
#include <limits>

#include "analysis/dialect.h"
#include "analysis/dialect_kinds.h"
#include "analysis/flat_index.h"
#include "analysis/line_scanner.h"
#include "analysis/parallel_work.h"
#include "analysis/position_order.h"
#include "analysis/source_lines.h"

namespace zp {

text_view symbol_kind_name(symbol_kind kind) { return shown_kind_of(kind).css_class; }

text_view symbol_name(const xref_model& model, const symbol& s) {
    return text_view(model.characters).substr(s.name_start, s.name_length);
}

namespace {

// The procedure each line lies in (-1: the main program level), as
// scope_of_line tells, worked out once for all lines: a procedure holds the
// lines from its header to its end, up to the next header that is not a
// definefont's.
struct line_scopes {
    std::vector<int> procedure;  // indexed by line; line 0 unused

    explicit line_scopes(const xref_model& model) : procedure(static_cast<std::size_t>(std::max(model.line_count, 0)) + 1, -1) {
        const std::vector<procedure_entry>& procedures = model.procedures;
        int next_header = std::numeric_limits<int>::max();
        for (std::size_t k = procedures.size(); k-- > 0;) {
            if (procedures[k].kind == procedure_kind::definefont) continue;
            const int first = std::max(procedures[k].header_line, 1);
            const int last = std::min({procedures[k].end_line, next_header - 1, static_cast<int>(procedure.size()) - 1});
            for (int line = first; line <= last; ++line) procedure[static_cast<std::size_t>(line)] = static_cast<int>(k);
            next_header = procedures[k].header_line;
        }
    }
    int caller(const xref_model& model, int line) const {
        if (line >= 1 && static_cast<std::size_t>(line) < procedure.size()) return procedure[static_cast<std::size_t>(line)];
        const symbol_scope scope = scope_of_line(model, line);
        return scope.kind == scope_kind::procedure ? scope.procedure : -1;
    }
};

std::uint32_t lowered_hash(text_view t) {
    std::uint32_t hash = lowered_hash_start;
    for (char16_t c : t) hash = lowered_hash_step(hash, c);
    return hash;
}

bool same_place(const word_position& a, const word_position& b) { return a.line == b.line && a.column == b.column; }

bool same_lowered(text_view a, text_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lower_character(a[k]) != lower_character(b[k])) return false;
    return true;
}

struct builder {
    const xref_model& model;
    std::span<const text_view> lines;
    int threads;
    // Procedure names without regard to case, each to the first procedure
    // of that name (stored plus one).
    flat_index first_procedure = {};
    // The last scope text looked up, as the rows of one scope come together.
    std::uint32_t cached_scope_start = 0, cached_scope_length = 0;
    int cached_scope_procedure = -1;
    bool scope_cached = false;
    line_scopes scopes{model};
    packed_symbols table = {};
    // What a procedure's symbol is made of, in the order found: the model's
    // positions, the index of each in xref_model::positions.
    std::vector<std::vector<std::uint32_t>> procedure_words = {};

    text_view line(int number) const {
        return number >= 1 && number <= static_cast<int>(lines.size()) ? lines[number - 1] : text_view();
    }

    int procedure_named(text_view name) const {
        return static_cast<int>(flat_find(first_procedure, lowered_hash(name), [&](std::uint32_t value) {
                                    return same_lowered(procedure_name(model, model.procedures[value - 1]), name);
                                })) -
               1;
    }

    int scope_procedure(const xref_row& row) {
        if (!scope_cached || row.scope_name_start != cached_scope_start || row.scope_name_length != cached_scope_length) {
            cached_scope_start = row.scope_name_start;
            cached_scope_length = row.scope_name_length;
            cached_scope_procedure = procedure_named(scope_text(model, row));
            scope_cached = true;
        }
        return cached_scope_procedure;
    }

    // The procedure name of a header line as a position in that line.
    word_position header_name(const procedure_entry& p) const {
        const text_view header = line(p.header_line);
        const std::size_t start = header.find_first_not_of(u' ');
        const std::size_t space = header.find(u' ', start == text_view::npos ? 0 : start);
        const int column = space == text_view::npos ? static_cast<int>(header.size()) + 1 : static_cast<int>(space) + 2;
        return {p.header_line, column, static_cast<int>(p.name_length)};
    }

    // True for a word that declares its name: any word of its procedure's
    // header line, or a name that a declaration statement lists; in the
    // global scope only on the lines outside the procedures that the
    // registration scans, and in Dim statements anywhere; the name of a
    // #DEFINE line (its only counted word).
    bool is_declaring_word(const word_position& p, symbol_scope scope, std::vector<gathered_word>& gathered) const {
        if (scope.kind == scope_kind::procedure && model.procedures[scope.procedure].header_line == p.line) return true;
        const text_view l = line(p.line);
        if (scope.kind == scope_kind::global && is_define_line(l)) return true;
        const bool registered = scope.kind == scope_kind::global && scopes.caller(model, p.line) < 0 && is_declaration(l);
        gather_words(l, gathered);
        const auto start = static_cast<std::size_t>(p.column - 1);
        for (const gathered_word& word : gathered)
            if (word.start == start)
                return word.role == statement_role::declared_name && (scope.kind != scope_kind::global || registered || word.dim_name);
        return false;
    }

    bool is_label_position(const word_position& p) const {
        const text_view l = line(p.line), label = label_of_line(l);
        return !label.empty() && label.data() == l.data() + (p.column - 1);
    }

    // A function's own name given a value inside it (`Twice = x * 2`): the
    // word begins a statement and an equals sign follows it. That sets the
    // result; it calls nothing.
    bool is_result_assignment(const word_position& p) const {
        const text_view l = line(p.line);
        const auto begin = static_cast<std::size_t>(p.column - 1), end = begin + static_cast<std::size_t>(p.length);
        const std::size_t next = l.find_first_not_of(u' ', end);
        return next != text_view::npos && l[next] == u'=' && begins_statement(l, begin);
    }

    // The first procedure whose header is on `number` or later (procedures are in line order).
    int first_header_at(int number) const {
        const auto found = std::lower_bound(model.procedures.begin(), model.procedures.end(), number,
                                            [](const procedure_entry& p, int n) { return p.header_line < n; });
        return static_cast<int>(found - model.procedures.begin());
    }

    std::uint32_t add_symbol(const packed_symbol& s) {
        table.symbols.push_back(s);
        return static_cast<std::uint32_t>(table.symbols.size() - 1);
    }

    void add_call(int callee, const word_position& at) { table.calls.push_back({scopes.caller(model, at.line), callee, at}); }

    void add_procedures() {
        table.procedure_symbols.assign(model.procedures.size(), -1);
        for (std::size_t k = 0; k < model.procedures.size(); ++k) {
            const procedure_entry& p = model.procedures[k];
            if (p.kind == procedure_kind::definefont) continue;
            const text_view name = procedure_name(model, p);
            if (procedure_named(name) < 0) flat_insert(first_procedure, lowered_hash(name), static_cast<std::uint32_t>(k + 1));
            packed_symbol s{symbol_kind::procedure, global_symbol_scope, static_cast<int>(k), p.name_start, p.name_length,
                            header_name(p)};
            if (p.name_length == 0) s.declaration = {0, 0, 0};
            table.procedure_symbols[k] = static_cast<int>(add_symbol(s));
        }
        procedure_words.resize(table.symbols.size());
        table.procedure_rows.resize(table.symbols.size());
    }

    // A procedure's own row holds its header word, recursive calls, and the
    // header words and calls of later procedures of the same name.
    void add_own_row(std::uint32_t r, const xref_row& row) {
        const int first = scope_procedure(row);
        if (first < 0) return;
        const text_view name = scope_text(model, row);
        std::vector<std::uint32_t>& rows = table.procedure_rows[table.procedure_symbols[first]];
        if (rows.empty() || rows.back() != r) rows.push_back(r);
        for (std::uint32_t w = row.first_position; w < row.first_position + row.position_count; ++w) {
            const word_position& p = model.positions[w];
            int declared = -1;
            for (int k = first_header_at(p.line); k >= 0 && k < static_cast<int>(model.procedures.size()) &&
                                                  model.procedures[k].header_line == p.line;
                 ++k) {
                const procedure_entry& q = model.procedures[k];
                if (q.kind != procedure_kind::definefont && same_lowered(procedure_name(model, q), name)) declared = k;
            }
            if (declared >= 0) {
                const int s = table.procedure_symbols[declared];
                table.symbols[s].declaration = p;
                procedure_words[s].push_back(w);
            } else {
                procedure_words[table.procedure_symbols[first]].push_back(w);
                if (!is_result_assignment(p)) add_call(first, p);
            }
        }
    }

    symbol_scope row_scope(const xref_row& row) {
        if (row.scope == scope_kind::global) return global_symbol_scope;
        if (row.scope == scope_kind::main_level) return main_symbol_scope;
        // A scope the scanner opened for a header the census did not count
        // ("CSub" without a name) is no procedure of the model: its names
        // are taken as the main level's, where scope_of_line puts its lines.
        const int procedure = scope_procedure(row);
        return procedure >= 0 ? symbol_scope{scope_kind::procedure, procedure} : main_symbol_scope;
    }

    void add_name_row(std::uint32_t r, const xref_row& row) {
        const std::span<const word_position> positions = row_positions(model, row);
        if (row.marker == shown_marker::procedure) {
            const int callee = procedure_named(row_name(model, row));
            if (callee >= 0) {
                const int s = table.procedure_symbols[callee];
                table.procedure_rows[s].push_back(r);
                for (std::uint32_t k = 0; k < row.position_count; ++k) {
                    procedure_words[s].push_back(row.first_position + k);
                    add_call(callee, positions[k]);
                }
                return;
            }
        }
        add_symbol({symbol_kind::undeclared, row_scope(row), -1, row.name_start, row.name_length, {0, 0, 0}, 0, 0, r});
    }

    // The kind and declaration of a symbol made from one row of names, from
    // the words of that row; `gathered` is room for a line's words.
    void settle(packed_symbol& s, std::vector<gathered_word>& gathered) const {
        const xref_row& row = model.rows[s.row];
        const std::span<const word_position> positions = row_positions(model, row);
        auto declared_at = [&](auto&& is_declaration) {
            for (const word_position& p : positions)
                if (is_declaration(p)) return p;
            return word_position{0, 0, 0};
        };
        if (row.marker == shown_marker::label) {
            s.kind = symbol_kind::label;
            s.declaration = declared_at([&](const word_position& p) { return is_label_position(p); });
        } else if (row.scope == scope_kind::global) {
            s.kind = symbol_kind::global;
            s.declaration = declared_at([&](const word_position& p) { return is_declaring_word(p, s.scope, gathered); });
        } else if (row.marker == shown_marker::none) {
            s.kind = symbol_kind::local;
            s.declaration = declared_at([&](const word_position& p) { return is_declaring_word(p, s.scope, gathered); });
            if (s.scope.kind == scope_kind::procedure && s.declaration.line != 0 &&
                s.declaration.line == model.procedures[s.scope.procedure].header_line)
                s.kind = symbol_kind::parameter;
        }
    }

    // The symbols made from rows of names, settled on several threads.
    void settle_named_symbols() {
        const std::size_t first = procedure_words.size();
        for_each_range(split_work(table.symbols.size() - first, threads, 1 << 12), [&](std::size_t, std::size_t begin, std::size_t end) {
            std::vector<gathered_word> gathered;
            for (std::size_t k = first + begin; k < first + end; ++k) settle(table.symbols[k], gathered);
        });
    }

    // Every symbol's words, the procedures' as found and then each other
    // symbol's row in turn, handed to visit with the symbol.
    template <class Visit>
    void each_word(Visit visit) const {
        for (std::uint32_t s = 0; s < procedure_words.size(); ++s)
            for (std::uint32_t w : procedure_words[s]) visit(symbol_occurrence{model.positions[w], s});
        for (std::uint32_t s = static_cast<std::uint32_t>(procedure_words.size()); s < table.symbols.size(); ++s) {
            const xref_row& row = model.rows[table.symbols[s].row];
            for (const word_position& p : row_positions(model, row)) visit(symbol_occurrence{p, s});
        }
    }

    // A word counted in two rows (a Dim outside the procedures after the name
    // was used there) belongs to the first symbol that has it; a symbol
    // keeps each of its places once.
    void index_positions() {
        table.by_position = in_source_order<symbol_occurrence>([&](auto visit) { each_word(visit); });
        // The words a later symbol loses to an earlier one, by symbol (nearly always none).
        std::vector<symbol_occurrence> lost;
        std::size_t kept_count = 0;
        for (std::size_t k = 0; k < table.by_position.size(); ++k) {
            const symbol_occurrence& o = table.by_position[k];
            if (kept_count > 0 && same_place(table.by_position[kept_count - 1].at, o.at)) {
                if (table.by_position[kept_count - 1].symbol != o.symbol) lost.push_back(o);
                continue;
            }
            table.by_position[kept_count++] = o;
        }
        table.by_position.resize(kept_count);
        std::sort(lost.begin(), lost.end(), [](const symbol_occurrence& a, const symbol_occurrence& b) {
            return a.symbol != b.symbol ? a.symbol < b.symbol : position_before(a.at, b.at);
        });
        // Each symbol's words, in source order, taken from its rows, for a
        // share of the symbols on each thread: counted, then copied in place.
        const work_ranges shares = split_work(table.symbols.size(), threads, 1 << 12);
        std::vector<std::size_t> share_start(shares.count + 1, 0);
        auto each_symbol_words = [&](std::size_t first, std::size_t last, auto take) {
            std::vector<word_position> words;
            for (auto s = static_cast<std::uint32_t>(first); s < last; ++s) {
                words.clear();
                if (s < procedure_words.size()) {
                    for (std::uint32_t w : procedure_words[s]) words.push_back(model.positions[w]);
                } else {
                    const std::span<const word_position> row = row_positions(model, model.rows[table.symbols[s].row]);
                    words.assign(row.begin(), row.end());
                }
                if (!std::is_sorted(words.begin(), words.end(), position_before))
                    std::stable_sort(words.begin(), words.end(), position_before);
                const auto lost_first = std::lower_bound(lost.begin(), lost.end(), s,
                                                         [](const symbol_occurrence& o, std::uint32_t n) { return o.symbol < n; });
                // A word is kept unless the word before is at its place or an earlier symbol has it.
                auto kept = [&](std::size_t k) {
                    if (k > 0 && same_place(words[k - 1], words[k])) return false;
                    for (auto o = lost_first; o != lost.end() && o->symbol == s; ++o)
                        if (same_place(o->at, words[k])) return false;
                    return true;
                };
                for (std::size_t k = 0; k < words.size(); ++k)
                    if (kept(k)) take(s, words[k]);
            }
        };
        for_each_range(shares, [&](std::size_t k, std::size_t first, std::size_t last) {
            each_symbol_words(first, last, [&](std::uint32_t s, const word_position&) {
                ++table.symbols[s].occurrence_count;
                ++share_start[k + 1];
            });
        });
        for (std::size_t k = 1; k < share_start.size(); ++k) share_start[k] += share_start[k - 1];
        table.occurrences.resize(share_start.back());
        for_each_range(shares, [&](std::size_t k, std::size_t first, std::size_t last) {
            std::size_t next = share_start[k];
            for (std::size_t s = first; s < last; ++s) {
                table.symbols[s].first_occurrence = static_cast<std::uint32_t>(next);
                next += table.symbols[s].occurrence_count;
            }
            next = share_start[k];
            each_symbol_words(first, last, [&](std::uint32_t, const word_position& p) { table.occurrences[next++] = p; });
        });
        procedure_words = {};
        sort_by_position(table.calls);
    }
};

}  // namespace

symbol_scope scope_of_line(const xref_model& model, int line) {
    // The procedure whose header came last at or before the line; a
    // definefont header does not change the current procedure.
    auto k = std::upper_bound(model.procedures.begin(), model.procedures.end(), line,
                              [](int n, const procedure_entry& p) { return n < p.header_line; });
    while (k != model.procedures.begin() && (k - 1)->kind == procedure_kind::definefont) --k;
    if (k == model.procedures.begin() || line > (k - 1)->end_line) return main_symbol_scope;
    return {scope_kind::procedure, static_cast<int>(k - 1 - model.procedures.begin())};
}

symbol_table build_symbols(const xref_model& model, text_view source) {
    text storage;
    const std::vector<text_view> lines = source_lines(source, storage);
    return build_symbols(model, std::span<const text_view>(lines));
}

packed_symbols build_packed_symbols(const xref_model& model, std::span<const text_view> lines, int threads) {
    builder b{model, lines, thread_count(threads)};
    b.table.symbols.reserve(model.procedures.size() + model.rows.size());
    b.add_procedures();
    for (std::uint32_t r = 0; r < model.rows.size(); ++r) {
        const xref_row& row = model.rows[r];
        if (row.scope == scope_kind::procedure && row.name_length == 0)
            b.add_own_row(r, row);
        else
            b.add_name_row(r, row);
    }
    b.settle_named_symbols();
    b.index_positions();
    return std::move(b.table);
}

std::span<const word_position> symbol_occurrences(const packed_symbols& symbols, const packed_symbol& s) {
    return std::span<const word_position>(symbols.occurrences).subspan(s.first_occurrence, s.occurrence_count);
}

symbol_table build_symbols(const xref_model& model, std::span<const text_view> lines, int threads) {
    packed_symbols packed = build_packed_symbols(model, lines, threads);
    symbol_table table;
    table.symbols.resize(packed.symbols.size());
    for_each_range(split_work(packed.symbols.size(), thread_count(threads), 1 << 12), [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const packed_symbol& p = packed.symbols[k];
            const std::span<const word_position> words = symbol_occurrences(packed, p);
            table.symbols[k] = {p.kind, p.scope, p.procedure, p.name_start, p.name_length, p.declaration,
                                std::vector<word_position>(words.begin(), words.end()),
                                k < packed.procedure_rows.size() ? std::move(packed.procedure_rows[k]) : std::vector<std::uint32_t>{p.row}};
        }
    });
    table.calls = std::move(packed.calls);
    table.by_position = std::move(packed.by_position);
    table.procedure_symbols = std::move(packed.procedure_symbols);
    return table;
}

std::optional<symbol_occurrence> symbol_at(const symbol_table& table, int line, int column) {
    const auto after = std::upper_bound(table.by_position.begin(), table.by_position.end(), word_position{line, column, 0},
                                        [](const word_position& p, const symbol_occurrence& o) {
                                            return position_before(p, o.at);
                                        });
    if (after == table.by_position.begin()) return std::nullopt;
    const symbol_occurrence& o = *(after - 1);
    if (o.at.line != line || column > o.at.column + o.at.length) return std::nullopt;
    return o;
}

std::vector<std::uint32_t> visible_symbols(const symbol_table& table, symbol_scope scope) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t k = 0; k < table.symbols.size(); ++k) {
        const symbol& s = table.symbols[k];
        if (s.kind == symbol_kind::procedure || s.kind == symbol_kind::global || s.scope == scope) out.push_back(k);
    }
    return out;
}

std::vector<procedure_call> outgoing_calls(const symbol_table& table, int caller) {
    std::vector<procedure_call> out;
    for (const procedure_call& c : table.calls)
        if (c.caller == caller) out.push_back(c);
    return out;
}

std::vector<procedure_call> incoming_calls(const symbol_table& table, int callee) {
    std::vector<procedure_call> out;
    for (const procedure_call& c : table.calls)
        if (c.callee == callee) out.push_back(c);
    return out;
}

}  // namespace zp
