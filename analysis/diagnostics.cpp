// Diagnostics of a program, worked out from its symbols, and the rename rule.

#include "analysis/diagnostics.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <unordered_map>

#include "analysis/dialect.h"
#include "analysis/parallel_work.h"
#include "analysis/position_order.h"

namespace zp {

namespace {

// True when the word begins a statement and is not assigned to or a label:
// a statement that calls it.
bool is_statement_call(text_view line, const word_position& word) {
    const auto start = static_cast<std::size_t>(word.column - 1);
    // No name begins with a number sign: this is a directive's word, as in an #INCLUDE line left as it was.
    if (start >= line.size() || line[start] == u'#' || !begins_statement(line, start)) return false;
    std::size_t after = std::min(line.size(), start + static_cast<std::size_t>(word.length));
    while (after < line.size() && is_blank(line[after])) ++after;
    if (after < line.size() && line[after] == u'(') {
        int depth = 0;
        for (; after < line.size(); ++after) {
            if (line[after] == u'(') ++depth;
            if (line[after] == u')' && --depth == 0) break;
        }
        ++after;
        while (after < line.size() && is_blank(line[after])) ++after;
    }
    return after >= line.size() || (line[after] != u'=' && line[after] != u':');
}

// The expanded line that holds a problem's directive.
int directive_line(const expanded_program* includes, const include_problem& problem) {
    if (includes == nullptr) return problem.line;
    for (std::size_t k = 0; k < includes->origins.size(); ++k)
        if (includes->origins[k].file == problem.file && includes->origins[k].line == problem.line) return static_cast<int>(k + 1);
    return 0;
}

// Seen everywhere: a name of this kind clashes with any other of the same name.
bool seen_everywhere(const symbol& s) { return s.kind == symbol_kind::procedure || s.kind == symbol_kind::global; }

}  // namespace

const diagnostic_rule& diagnostic_rule_of(diagnostic_code code) { return diagnostic_rules[static_cast<std::size_t>(code)]; }

std::string_view diagnostic_code_name(diagnostic_code code) { return diagnostic_rule_of(code).name; }

std::optional<diagnostic_code> diagnostic_code_named(std::string_view name) {
    for (const diagnostic_rule& rule : diagnostic_rules)
        if (rule.name == name) return rule.code;
    return std::nullopt;
}

std::string_view severity_name(diagnostic_severity severity) {
    switch (severity) {
        case diagnostic_severity::error: return "error";
        case diagnostic_severity::warning: return "warning";
        case diagnostic_severity::note: return "note";
        case diagnostic_severity::hint: return "hint";
        case diagnostic_severity::off: break;
    }
    return "off";
}

diagnostic_severities default_severities() {
    diagnostic_severities out{};
    for (const diagnostic_rule& rule : diagnostic_rules) out[static_cast<std::size_t>(rule.code)] = rule.default_severity;
    return out;
}

namespace {

// The diagnostics from the symbols of either table: `symbols` their list,
// occurrences_of(symbol) the words of one.
template <class Symbol, class OccurrencesOf>
std::vector<diagnostic> diagnostics_of_symbols(const xref_model& model, std::span<const Symbol> symbols, OccurrencesOf occurrences_of,
                                               std::span<const symbol_occurrence> by_position, std::span<const text_view> lines,
                                               const expanded_program* includes, const diagnostic_severities& severities,
                                               int threads) {
    auto wanted = [&](diagnostic_code code) { return severities[static_cast<std::size_t>(code)] != diagnostic_severity::off; };
    auto add = [&](std::vector<diagnostic>& to, diagnostic_code code, const word_position& at, text message,
                   std::optional<std::uint32_t> symbol) -> diagnostic& {
        to.push_back({code, severities[static_cast<std::size_t>(code)], at, std::move(message), symbol, {0, 0, 0}, {}});
        return to.back();
    };
    // The message of a symbol's diagnostic: its name, then the words about it.
    auto about = [&](text_view name, std::initializer_list<text_view> rest) {
        text message;
        std::size_t size = name.size();
        for (text_view part : rest) size += part.size();
        message.reserve(size);
        message.append(name);
        for (text_view part : rest) message.append(part);
        return message;
    };
    auto name_of = [&](const Symbol& s) { return text_view(model.characters).substr(s.name_start, s.name_length); };
    auto procedure_of = [&](symbol_scope scope) { return procedure_name(model, model.procedures[scope.procedure]); };
    const bool undeclared = wanted(diagnostic_code::undeclared), unused_local = wanted(diagnostic_code::unused_local),
               duplicate_procedure = wanted(diagnostic_code::duplicate_procedure),
               not_a_procedure = wanted(diagnostic_code::not_a_procedure);

    // Each share of the work gathers its own; they are sorted into one list
    // at the end, so the order they are gathered in does not matter.
    threads = thread_count(threads);
    const work_ranges symbol_shares = split_work(symbols.size(), threads, 1 << 12);
    const work_ranges word_shares = split_work(not_a_procedure ? by_position.size() : 0, threads, 1 << 14);
    std::vector<std::vector<diagnostic>> found(1 + symbol_shares.count + word_shares.count);
    std::vector<diagnostic>& out = found.front();

    // A procedure defined again: the first definition is the one of the lowest symbol.
    std::unordered_map<text, std::uint32_t> first_definition;
    for (std::uint32_t k = 0; k < symbols.size() && duplicate_procedure; ++k) {
        const Symbol& s = symbols[k];
        if (s.kind != symbol_kind::procedure || s.name_length == 0 || s.declaration.line == 0) continue;
        const auto [first, inserted] = first_definition.try_emplace(lower(name_of(s)), k);
        if (inserted) continue;
        diagnostic& d = add(out, diagnostic_code::duplicate_procedure, s.declaration,
                            about(name_of(s), {u" is defined a second time; calls go to the first definition"}), k);
        d.related = symbols[first->second].declaration;
        d.related_message = u"first definition";
    }
    for_each_range(symbol_shares, [&](std::size_t share, std::size_t begin, std::size_t end) {
        std::vector<diagnostic>& to = found[1 + share];
        for (auto k = static_cast<std::uint32_t>(begin); k < end; ++k) {
            const Symbol& s = symbols[k];
            if (s.scope.kind != scope_kind::procedure) continue;
            if (s.kind == symbol_kind::undeclared && undeclared)
                for (const word_position& p : occurrences_of(s))
                    add(to, diagnostic_code::undeclared, p, about(name_of(s), {u" is used in ", procedure_of(s.scope), u" without a declaration"}), k);
            if (s.kind == symbol_kind::local && unused_local && occurrences_of(s).size() == 1 && s.declaration.line != 0)
                add(to, diagnostic_code::unused_local, s.declaration, about(name_of(s), {u" is declared in ", procedure_of(s.scope), u" but never used"}), k);
        }
    });
    // A name called like a procedure, found walking the words in source
    // order, so that each share reads its lines once, one after the other.
    if (not_a_procedure) {
        std::vector<bool> may_be_called(symbols.size());
        for (std::size_t k = 0; k < symbols.size(); ++k)
            may_be_called[k] = symbols[k].kind != symbol_kind::procedure && symbols[k].kind != symbol_kind::label;
        for_each_range(word_shares, [&](std::size_t share, std::size_t begin, std::size_t end) {
            std::vector<diagnostic>& to = found[1 + symbol_shares.count + share];
            for (const symbol_occurrence& o : by_position.subspan(begin, end - begin)) {
                const word_position& p = o.at;
                if (may_be_called[o.symbol] && p.line >= 1 && p.line <= static_cast<int>(lines.size()) &&
                    is_statement_call(lines[p.line - 1], p))
                    add(to, diagnostic_code::not_a_procedure, p,
                        about(name_of(symbols[o.symbol]), {u" is called like a procedure, but no procedure of that name is defined"}),
                        o.symbol);
            }
        });
    }
    if (includes != nullptr && wanted(diagnostic_code::missing_include))
        for (const include_problem& problem : includes->problems) {
            const int line = directive_line(includes, problem);
            const int length = line >= 1 && line <= static_cast<int>(lines.size()) ? static_cast<int>(lines[line - 1].size()) : 0;
            add(out, diagnostic_code::missing_include, {line, 1, length}, include_problem_reason(*includes, problem), std::nullopt);
        }
    // In source order; at one place, a symbol's diagnostics in the order of
    // the symbols, and for each the one about its kind before a call's.
    auto rank = [](const diagnostic& d) {
        return std::pair(d.symbol.value_or(std::numeric_limits<std::uint32_t>::max()), d.code == diagnostic_code::not_a_procedure);
    };
    return in_source_order<diagnostic>(
        [&](auto visit) {
            for (std::vector<diagnostic>& share : found)
                for (diagnostic& d : share) visit(std::move(d));
        },
        [&](const diagnostic& a, const diagnostic& b) {
            return a.at.column != b.at.column ? a.at.column < b.at.column : rank(a) < rank(b);
        });
}

}  // namespace

std::vector<diagnostic> program_diagnostics(const xref_model& model, const symbol_table& symbols,
                                            std::span<const text_view> lines, const expanded_program* includes,
                                            const diagnostic_severities& severities) {
    return diagnostics_of_symbols(
        model, std::span<const symbol>(symbols.symbols), [](const symbol& s) { return std::span<const word_position>(s.occurrences); },
        symbols.by_position, lines, includes, severities, 1);
}

std::vector<diagnostic> program_diagnostics(const xref_model& model, const packed_symbols& symbols,
                                            std::span<const text_view> lines, const expanded_program* includes,
                                            const diagnostic_severities& severities, int threads) {
    return diagnostics_of_symbols(
        model, std::span<const packed_symbol>(symbols.symbols),
        [&](const packed_symbol& s) { return symbol_occurrences(symbols, s); }, symbols.by_position, lines, includes, severities,
        threads);
}

std::optional<rename_conflict> find_rename_conflict(const xref_model& model, const symbol_table& symbols,
                                                    std::uint32_t renamed, text_view new_name, const keyword_list& keywords) {
    // "Global" names the global scope in the report.
    if (!is_valid_name(new_name, keywords) || lower(new_name) == u"global") return rename_conflict{true};
    const symbol& s = symbols.symbols[renamed];
    const text wanted = lower(new_name);
    if (wanted == lower(symbol_name(model, s))) return std::nullopt;
    for (std::uint32_t k = 0; k < symbols.symbols.size(); ++k) {
        const symbol& other = symbols.symbols[k];
        if (k == renamed || lower(symbol_name(model, other)) != wanted) continue;
        if (seen_everywhere(s) || seen_everywhere(other) || other.scope == s.scope) return rename_conflict{false, k};
    }
    return std::nullopt;
}

}  // namespace zp
