// Diagnostics of a program, worked out from its symbols, and the rename rule.

#include "analysis/diagnostics.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "analysis/dialect.h"
#include "analysis/dialect_checks.h"
#include "analysis/parallel_work.h"
#include "analysis/position_order.h"
#include "analysis/suppressions.h"

namespace zp {

namespace {

// The expanded line that holds a problem's directive.
int directive_line(const expanded_program* includes, const include_problem& problem) {
    if (includes == nullptr) return problem.line;
    for (std::size_t k = 0; k < includes->origins.size(); ++k)
        if (includes->origins[k].file == problem.file && includes->origins[k].line == problem.line) return static_cast<int>(k + 1);
    return 0;
}

// Seen everywhere: a name of this kind clashes with any other of the same name.
bool seen_everywhere(const symbol& s) { return s.kind == symbol_kind::procedure || s.kind == symbol_kind::global; }

// The words the checks that read statements cut lines by: the built-in
// keywords. The words a keyword file adds change no statement's shape, and
// the checks ask only about the words that are names.
const keyword_list& statement_keywords() {
    static const keyword_list keywords = build_keyword_list();
    return keywords;
}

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
        case diagnostic_severity::by_option_explicit: return "error or note";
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

// What the checks ask of the program's lines, found in one walk over them.
struct program_facts {
    bool option_explicit = false;
    // An #INCLUDE line whose file the program lacks: not followed, or not read.
    bool unread_include = false;
    std::vector<bool> info_lines;          // by line number: the line mentions MM.INFO; empty when none does
    std::vector<std::uint32_t> silenced;   // by line number: the codes a comment silences there; empty when none does

    program_facts(std::span<const text_view> lines, const expanded_program* includes) {
        // The line before, when it is the line before in the same file.
        auto previous = [&](std::size_t k) -> std::optional<text_view> {
            if (k == 0) return std::nullopt;
            if (includes != nullptr && k < includes->origins.size()) {
                const line_origin &here = includes->origins[k], &before = includes->origins[k - 1];
                if (here.file != before.file || here.line != before.line + 1) return std::nullopt;
            }
            return lines[k - 1];
        };
        // An #INCLUDE line stays in the program when its file was not read,
        // or when it was read already (repeated, or a cycle back to it).
        auto already_read = [&](std::size_t k) {
            if (includes == nullptr || k >= includes->origins.size()) return false;
            const line_origin& at = includes->origins[k];
            return std::any_of(includes->problems.begin(), includes->problems.end(), [&](const include_problem& p) {
                return p.file == at.file && p.line == at.line &&
                       (p.kind == include_problem_kind::repeated || p.kind == include_problem_kind::cycle);
            });
        };
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const text_view line = lines[k];
            option_explicit = option_explicit || declares_option_explicit(line);
            const text_view trimmed = trimmed_view(line);
            unread_include = unread_include || (!trimmed.empty() && trimmed[0] == include_directive[0] &&
                                                (classify_line(line) & include_line) != 0 && !already_read(k));
            if (mentions_info(line)) {
                info_lines.resize(lines.size() + 1);
                info_lines[k + 1] = true;
            }
            if (line.find(suppression_marker) != text_view::npos || (k > 0 && lines[k - 1].find(suppression_marker) != text_view::npos)) {
                const std::uint32_t codes = silenced_codes(line, previous(k));
                if (codes != 0) {
                    silenced.resize(lines.size() + 1);
                    silenced[k + 1] = codes;
                }
            }
        }
    }
    bool info_on(int line) const { return line >= 0 && static_cast<std::size_t>(line) < info_lines.size() && info_lines[line]; }
    bool silences(int line, diagnostic_code code) const {
        return line >= 0 && static_cast<std::size_t>(line) < silenced.size() &&
               (silenced[line] >> static_cast<unsigned>(code) & 1) != 0;
    }
};

bool same_word(const word_position& a, const word_position& b) { return a.line == b.line && a.column == b.column; }

// "no NOUN", "1 NOUN" or "N NOUNS".
text count_of(int n, text_view one, text_view many) {
    if (n == 0) return text(u"no ") + text(many);
    return decimal_text(n) + u" " + text(n == 1 ? one : many);
}

std::size_t precedence_of(diagnostic_code code) {
    return static_cast<std::size_t>(std::find(std::begin(diagnostic_precedence), std::end(diagnostic_precedence), code) -
                                    std::begin(diagnostic_precedence));
}

// The diagnostics from the symbols of either table: `symbols` their list,
// occurrences_of(symbol) the words of one.
template <class Symbol, class OccurrencesOf>
std::vector<diagnostic> diagnostics_of_symbols(const xref_model& model, std::span<const Symbol> symbols, OccurrencesOf occurrences_of,
                                               std::span<const symbol_occurrence> by_position, std::span<const procedure_call> calls,
                                               std::span<const int> procedure_symbols, std::span<const text_view> lines,
                                               const expanded_program* includes, const diagnostic_severities& severities,
                                               int threads) {
    const program_facts facts(lines, includes);
    auto severity_of = [&](diagnostic_code code) {
        const diagnostic_severity set = severities[static_cast<std::size_t>(code)];
        if (set != diagnostic_severity::by_option_explicit) return set;
        return facts.option_explicit ? diagnostic_severity::error : diagnostic_severity::note;
    };
    auto wanted = [&](diagnostic_code code) { return severities[static_cast<std::size_t>(code)] != diagnostic_severity::off; };
    auto add = [&](std::vector<diagnostic>& to, diagnostic_code code, const word_position& at, text message,
                   std::optional<std::uint32_t> symbol) -> diagnostic& {
        to.push_back({code, severity_of(code), at, std::move(message), symbol});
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
    auto line_of = [&](const word_position& p) {
        return p.line >= 1 && p.line <= static_cast<int>(lines.size()) ? lines[p.line - 1] : text_view();
    };
    const bool undeclared = wanted(diagnostic_code::undeclared), unused_local = wanted(diagnostic_code::unused_local),
               duplicate_procedure = wanted(diagnostic_code::duplicate_procedure),
               not_a_procedure = wanted(diagnostic_code::not_a_procedure),
               const_assigned = wanted(diagnostic_code::const_assigned),
               global_loop_variable = wanted(diagnostic_code::global_loop_variable);
    // Where a symbol's scope is told: "in the main program" or "in NAME".
    auto in_scope = [&](symbol_scope scope) {
        return scope.kind == scope_kind::procedure ? about(u"in ", {procedure_of(scope)}) : text(u"in the main program");
    };

    // The words of the newer versions' lists that the program has for names
    // of its own: a procedure it defines, a name it declares.
    std::unordered_set<text> own_spellings;
    for (const Symbol& s : symbols)
        if (s.kind != symbol_kind::undeclared && s.kind != symbol_kind::label && newer_word_of(name_of(s)).any())
            own_spellings.insert(lower(name_of(s)));
    // For each symbol: what of the lists it may be used as.
    auto builtin_kind = [&](const Symbol& s) {
        if (s.kind != symbol_kind::undeclared) return newer_word{};
        const newer_word kind = newer_word_of(name_of(s));
        return kind.any() && !own_spellings.contains(lower(name_of(s))) ? kind : newer_word{};
    };
    const bool increment_is_command = !own_spellings.contains(text(increment_command));
    // A word of an undeclared symbol that is no use of a name.
    // `reader` reads the words of each symbol in order, each line once.
    auto no_name = [&](const word_position& p, newer_word kind, statement_reader& reader) {
        return (kind.any() && reader.is_builtin_use(line_of(p), p, kind)) ||
               (facts.info_on(p.line) && is_info_argument(line_of(p), p));
    };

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
        d.related.push_back({symbols[first->second].declaration, u"first definition"});
    }
    // Every use of an undeclared name for now, without its message: which
    // one is told is decided once all are in source order.
    for_each_range(symbol_shares, [&](std::size_t share, std::size_t begin, std::size_t end) {
        std::vector<diagnostic>& to = found[1 + share];
        for (auto k = static_cast<std::uint32_t>(begin); k < end; ++k) {
            const Symbol& s = symbols[k];
            if (s.kind == symbol_kind::undeclared && undeclared && s.scope.kind != scope_kind::global) {
                const newer_word kind = builtin_kind(s);
                statement_reader reader;
                for (const word_position& p : occurrences_of(s))
                    if (!no_name(p, kind, reader)) add(to, diagnostic_code::undeclared, p, {}, k);
            }
            if (s.scope.kind == scope_kind::procedure && s.kind == symbol_kind::local && unused_local &&
                occurrences_of(s).size() == 1 && s.declaration.line != 0)
                add(to, diagnostic_code::unused_local, s.declaration, about(name_of(s), {u" is declared in ", procedure_of(s.scope), u" but never used"}), k);
            const bool declared = s.declaration.line != 0 && (s.kind == symbol_kind::global || s.kind == symbol_kind::local);
            // A constant given a value where it is the name in force.
            if (declared && const_assigned && is_constant_declaration(line_of(s.declaration), s.declaration))
                for (const word_position& p : occurrences_of(s)) {
                    if (same_word(p, s.declaration) || !is_assigned(line_of(p), p, statement_keywords(), increment_is_command)) continue;
                    add(to, diagnostic_code::const_assigned, p,
                        about(name_of(s), {u" is given a value ", in_scope(scope_of_line(model, p.line)), u", but Const declared it a constant"}), k)
                        .related.push_back({s.declaration, u"declared a constant here"});
                }
            // A global as a procedure's loop variable, unless a Dim of that procedure declares it.
            if (declared && global_loop_variable && s.kind == symbol_kind::global)
                for (const word_position& p : occurrences_of(s)) {
                    if (!is_loop_variable(line_of(p), p)) continue;
                    const symbol_scope scope = scope_of_line(model, p.line);
                    if (scope.kind != scope_kind::procedure || scope == scope_of_line(model, s.declaration.line)) continue;
                    add(to, diagnostic_code::global_loop_variable, p,
                        about(name_of(s), {u", the variable of a For loop in ", procedure_of(scope),
                                           u", is a global: the loop changes the value the rest of the program sees"}), k)
                        .related.push_back({s.declaration, u"declared a global here"});
                }
        }
    });
    // A name called like a procedure, found walking the words in source
    // order, so that each share reads its lines once, one after the other.
    // A command of the newer versions is no such name.
    if (not_a_procedure) {
        std::vector<bool> may_be_called(symbols.size());
        for (std::size_t k = 0; k < symbols.size(); ++k)
            may_be_called[k] = symbols[k].kind != symbol_kind::procedure && symbols[k].kind != symbol_kind::label &&
                               !builtin_kind(symbols[k]).command;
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
    // A jump to a label or line number no line defines; not told while a
    // file of the program is unread, since it may define it.
    if (wanted(diagnostic_code::missing_label) && !facts.unread_include) {
        std::vector<word_position> targets;
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (mentions_jump(lines[k]))
                for (const auto& [start, end] : jump_targets(lines[k], statement_keywords()))
                    targets.push_back({static_cast<int>(k + 1), static_cast<int>(start + 1), static_cast<int>(end - start)});
        std::unordered_set<text> labels, numbers;
        for (std::size_t k = 0; k < lines.size() && !targets.empty(); ++k) {
            const text_view line = lines[k];
            std::size_t first = 0;
            while (first < line.size() && is_blank(line[first])) ++first;
            if (const text_view label = label_of_line(line.substr(first)); !label.empty()) labels.insert(lower(label));
            if (const text_view number = line_number_of_line(line); !number.empty()) numbers.emplace(number);
        }
        for (const word_position& p : targets) {
            const text_view word = line_of(p).substr(static_cast<std::size_t>(p.column - 1), static_cast<std::size_t>(p.length));
            if (!is_name_start(word[0])) {
                if (!numbers.contains(text(line_number_of_line(word))))
                    add(out, diagnostic_code::missing_label, p,
                        about(word, {u" names a line number, but no line of the program has that number"}), std::nullopt);
                continue;
            }
            // A name the program declares, or a label, is no missing label.
            const auto at = std::lower_bound(by_position.begin(), by_position.end(), p,
                                             [](const symbol_occurrence& o, const word_position& q) { return position_before(o.at, q); });
            if (at == by_position.end() || !same_word(at->at, p) || symbols[at->symbol].kind != symbol_kind::undeclared ||
                labels.contains(lower(word)))
                continue;
            add(out, diagnostic_code::missing_label, p, about(word, {u" names a label, but no line of the program defines it"}),
                at->symbol);
        }
    }
    // A call that passes more arguments than its Sub or Function has parameters.
    if (wanted(diagnostic_code::argument_count)) {
        std::vector<int> parameters(model.procedures.size(), -1);
        for (const procedure_call& call : calls) {
            const procedure_entry& callee = model.procedures[static_cast<std::size_t>(call.callee)];
            if (callee.kind != procedure_kind::sub && callee.kind != procedure_kind::function) continue;
            int& declared = parameters[static_cast<std::size_t>(call.callee)];
            if (declared < 0) declared = static_cast<int>(declared_parameter_count(line_of({callee.header_line, 1, 0})));
            // More arguments than parameters need at least as many commas after the name.
            const text_view line = line_of(call.at);
            const auto after_name = std::min(line.size(), static_cast<std::size_t>(call.at.column - 1 + call.at.length));
            if (std::count(line.begin() + static_cast<std::ptrdiff_t>(after_name), line.end(), u',') < declared) continue;
            const std::size_t passed = passed_argument_count(line, call.at, statement_keywords());
            if (passed <= static_cast<std::size_t>(declared)) continue;
            const int symbol = procedure_symbols[static_cast<std::size_t>(call.callee)];
            diagnostic& d = add(out, diagnostic_code::argument_count, call.at,
                                about(procedure_name(model, callee), {u" is called with ", decimal_text(static_cast<std::int64_t>(passed)),
                                                                      passed == 1 ? u" argument" : u" arguments", u", but it has ",
                                                                      count_of(declared, u"parameter", u"parameters")}),
                                static_cast<std::uint32_t>(symbol));
            if (symbols[static_cast<std::size_t>(symbol)].declaration.line != 0)
                d.related.push_back({symbols[static_cast<std::size_t>(symbol)].declaration, about(u"defined with ", {count_of(declared, u"parameter", u"parameters")})});
        }
    }
    if (includes != nullptr && wanted(diagnostic_code::missing_include))
        for (const include_problem& problem : includes->problems) {
            // A program too large to analyse has no lines to tell about.
            if (problem.kind == include_problem_kind::too_large) continue;
            const int line = directive_line(includes, problem);
            const int length = line >= 1 && line <= static_cast<int>(lines.size()) ? static_cast<int>(lines[line - 1].size()) : 0;
            add(out, diagnostic_code::missing_include, {line, 1, length}, include_problem_reason(*includes, problem), std::nullopt);
        }
    if (includes != nullptr && wanted(diagnostic_code::include_case))
        for (const include_case_note& note : includes->case_notes)
            add(out, diagnostic_code::include_case, {note.expanded_line, 1, static_cast<int>(note.directive.size())},
                include_case_reason(note), std::nullopt)
                .directive = {note.file, note.line};
    // In source order; at one place, by the order of precedence, then by symbol.
    auto rank = [](const diagnostic& d) {
        return std::pair(precedence_of(d.code), d.symbol.value_or(std::numeric_limits<std::uint32_t>::max()));
    };
    std::vector<diagnostic> ordered = in_source_order<diagnostic>(
        [&](auto visit) {
            for (std::vector<diagnostic>& share : found)
                for (diagnostic& d : share) visit(std::move(d));
        },
        [&](const diagnostic& a, const diagnostic& b) {
            return a.at.column != b.at.column ? a.at.column < b.at.column : rank(a) < rank(b);
        });
    // The first at each word stands, unless its line silences it; an
    // undeclared name is told at the first use that stands, the others related.
    std::vector<bool> told(undeclared ? symbols.size() : 0);
    std::size_t kept = 0;
    word_position last{0, 0, 0};
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        diagnostic& d = ordered[k];
        const bool same_word = k > 0 && d.at.line == last.line && d.at.column == last.column;
        last = d.at;
        if (same_word || facts.silences(d.at.line, d.code)) continue;
        if (d.code == diagnostic_code::undeclared) {
            const Symbol& s = symbols[*d.symbol];
            if (told[*d.symbol]) continue;
            told[*d.symbol] = true;
            d.message = s.scope.kind == scope_kind::procedure
                            ? about(name_of(s), {u" is used in ", procedure_of(s.scope), u" without a declaration"})
                            : about(name_of(s), {u" is used in the main program without a declaration"});
            const newer_word kind = builtin_kind(s);
            statement_reader reader;
            for (const word_position& p : occurrences_of(s))
                if ((p.line != d.at.line || p.column != d.at.column) && !no_name(p, kind, reader))
                    d.related.push_back({p, u"used here too"});
        }
        if (kept != k) ordered[kept] = std::move(d);
        ++kept;
    }
    ordered.resize(kept);
    return ordered;
}

}  // namespace

std::vector<diagnostic> program_diagnostics(const xref_model& model, const symbol_table& symbols,
                                            std::span<const text_view> lines, const expanded_program* includes,
                                            const diagnostic_severities& severities) {
    return diagnostics_of_symbols(
        model, std::span<const symbol>(symbols.symbols), [](const symbol& s) { return std::span<const word_position>(s.occurrences); },
        symbols.by_position, symbols.calls, symbols.procedure_symbols, lines, includes, severities, 1);
}

std::vector<diagnostic> program_diagnostics(const xref_model& model, const packed_symbols& symbols,
                                            std::span<const text_view> lines, const expanded_program* includes,
                                            const diagnostic_severities& severities, int threads) {
    return diagnostics_of_symbols(
        model, std::span<const packed_symbol>(symbols.symbols),
        [&](const packed_symbol& s) { return symbol_occurrences(symbols, s); }, symbols.by_position, symbols.calls,
        symbols.procedure_symbols, lines, includes, severities, threads);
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
