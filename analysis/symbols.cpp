// Resolving the model's rows and counted words to symbols and calls.

#include "analysis/symbols.h"

#include <algorithm>
#include <unordered_map>

#include "analysis/dialect.h"
#include "analysis/line_scanner.h"
#include "analysis/source_lines.h"

namespace zp {

text_view symbol_kind_name(symbol_kind kind) { return symbol_kinds[static_cast<std::size_t>(kind)].name; }

text_view symbol_name(const xref_model& model, const symbol& s) {
    return text_view(model.characters).substr(s.name_start, s.name_length);
}

namespace {

bool position_before(const word_position& a, const word_position& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

struct builder {
    const xref_model& model;
    std::vector<text_view> lines;
    // Lower-cased procedure name to the first procedure of that name.
    std::unordered_map<text, int> first_procedure;
    symbol_table table;

    text_view line(int number) const {
        return number >= 1 && number <= static_cast<int>(lines.size()) ? lines[number - 1] : text_view();
    }

    int procedure_named(text_view name) const {
        const auto found = first_procedure.find(lower(name));
        return found == first_procedure.end() ? -1 : found->second;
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
    // global scope only on the lines that the registration scans.
    bool is_declaring_word(const word_position& p, symbol_scope scope) const {
        if (scope.kind == scope_kind::procedure && model.procedures[scope.procedure].header_line == p.line) return true;
        const text_view l = line(p.line);
        if (scope.kind == scope_kind::global && !is_declaration(l)) return false;
        return word_role(l, static_cast<std::size_t>(p.column - 1)) == statement_role::declared_name;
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

    std::uint32_t add_symbol(symbol s) {
        table.symbols.push_back(std::move(s));
        return static_cast<std::uint32_t>(table.symbols.size() - 1);
    }

    void add_call(int callee, const word_position& at) {
        const symbol_scope caller = scope_of_line(model, at.line);
        table.calls.push_back({caller.kind == scope_kind::procedure ? caller.procedure : -1, callee, at});
    }

    void add_procedures() {
        table.procedure_symbols.assign(model.procedures.size(), -1);
        for (std::size_t k = 0; k < model.procedures.size(); ++k) {
            const procedure_entry& p = model.procedures[k];
            if (p.kind == procedure_kind::definefont) continue;
            first_procedure.try_emplace(lower(procedure_name(model, p)), static_cast<int>(k));
            symbol s{symbol_kind::procedure, global_symbol_scope, static_cast<int>(k), p.name_start, p.name_length,
                     header_name(p), {}, {}};
            if (p.name_length == 0) s.declaration = {0, 0, 0};
            table.procedure_symbols[k] = static_cast<int>(add_symbol(std::move(s)));
        }
    }

    // A procedure's own row holds its header word, recursive calls, and the
    // header words and calls of later procedures of the same name.
    void add_own_row(std::uint32_t r, const xref_row& row) {
        const int first = procedure_named(scope_text(model, row));
        if (first < 0) return;
        const text name = lower(scope_text(model, row));
        symbol& main = table.symbols[table.procedure_symbols[first]];
        if (main.rows.empty() || main.rows.back() != r) main.rows.push_back(r);
        for (const word_position& p : row_positions(model, row)) {
            int declared = -1;
            for (int k = first_header_at(p.line); k >= 0 && k < static_cast<int>(model.procedures.size()) &&
                                                  model.procedures[k].header_line == p.line;
                 ++k) {
                const procedure_entry& q = model.procedures[k];
                if (q.kind != procedure_kind::definefont && lower(procedure_name(model, q)) == name) declared = k;
            }
            if (declared >= 0) {
                symbol& s = table.symbols[table.procedure_symbols[declared]];
                s.declaration = p;
                s.occurrences.push_back(p);
            } else {
                table.symbols[table.procedure_symbols[first]].occurrences.push_back(p);
                if (!is_result_assignment(p)) add_call(first, p);
            }
        }
    }

    symbol_scope row_scope(const xref_row& row) const {
        if (row.scope == scope_kind::global) return global_symbol_scope;
        if (row.scope == scope_kind::main_level) return main_symbol_scope;
        // A scope the scanner opened for a header the census did not count
        // ("CSub" without a name) is no procedure of the model: its names
        // are taken as the main level's, where scope_of_line puts its lines.
        const int procedure = procedure_named(scope_text(model, row));
        return procedure >= 0 ? symbol_scope{scope_kind::procedure, procedure} : main_symbol_scope;
    }

    void add_name_row(std::uint32_t r, const xref_row& row) {
        const std::span<const word_position> positions = row_positions(model, row);
        if (row.marker == shown_marker::procedure) {
            const int callee = procedure_named(row_name(model, row));
            if (callee >= 0) {
                symbol& s = table.symbols[table.procedure_symbols[callee]];
                s.rows.push_back(r);
                for (const word_position& p : positions) {
                    s.occurrences.push_back(p);
                    add_call(callee, p);
                }
                return;
            }
        }
        symbol s{symbol_kind::undeclared, row_scope(row), -1, row.name_start, row.name_length, {0, 0, 0},
                 std::vector<word_position>(positions.begin(), positions.end()), {r}};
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
            s.declaration = declared_at([&](const word_position& p) {
                return scope_of_line(model, p.line).kind != scope_kind::procedure && is_declaring_word(p, s.scope);
            });
        } else if (row.marker == shown_marker::none) {
            s.kind = symbol_kind::local;
            s.declaration = declared_at([&](const word_position& p) { return is_declaring_word(p, s.scope); });
            if (s.scope.kind == scope_kind::procedure && s.declaration.line != 0 &&
                s.declaration.line == model.procedures[s.scope.procedure].header_line)
                s.kind = symbol_kind::parameter;
        }
        add_symbol(std::move(s));
    }

    // A word counted in two rows (a Dim outside the procedures after the name
    // was used there) belongs to the first symbol that has it.
    void index_positions() {
        for (std::uint32_t k = 0; k < table.symbols.size(); ++k)
            for (const word_position& p : table.symbols[k].occurrences) table.by_position.push_back({p, k});
        std::stable_sort(table.by_position.begin(), table.by_position.end(),
                         [](const symbol_occurrence& a, const symbol_occurrence& b) { return position_before(a.at, b.at); });
        table.by_position.erase(std::unique(table.by_position.begin(), table.by_position.end(),
                                            [](const symbol_occurrence& a, const symbol_occurrence& b) {
                                                return a.at.line == b.at.line && a.at.column == b.at.column;
                                            }),
                                table.by_position.end());
        for (symbol& s : table.symbols) s.occurrences.clear();
        for (const symbol_occurrence& o : table.by_position) table.symbols[o.symbol].occurrences.push_back(o.at);
        std::stable_sort(table.calls.begin(), table.calls.end(),
                         [](const procedure_call& a, const procedure_call& b) { return position_before(a.at, b.at); });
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
    builder b{model, source_lines(source, storage), {}, {}};
    b.add_procedures();
    for (std::uint32_t r = 0; r < model.rows.size(); ++r) {
        const xref_row& row = model.rows[r];
        if (row.scope == scope_kind::procedure && row.name_length == 0)
            b.add_own_row(r, row);
        else
            b.add_name_row(r, row);
    }
    b.index_positions();
    return std::move(b.table);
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
