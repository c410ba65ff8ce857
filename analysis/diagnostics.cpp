// Diagnostics of a program, worked out from its symbols, and the rename rule.

#include "analysis/diagnostics.h"

#include <algorithm>
#include <unordered_map>

#include "analysis/dialect.h"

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

bool position_before(const word_position& a, const word_position& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// Seen everywhere: a name of this kind clashes with any other of the same name.
bool seen_everywhere(const symbol& s) { return s.kind == symbol_kind::procedure || s.kind == symbol_kind::global; }

}  // namespace

std::string_view diagnostic_code_name(diagnostic_code code) { return diagnostic_rules[static_cast<std::size_t>(code)].name; }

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

std::vector<diagnostic> program_diagnostics(const xref_model& model, const symbol_table& symbols,
                                            std::span<const text_view> lines, const expanded_program* includes,
                                            const diagnostic_severities& severities) {
    std::vector<diagnostic> out;
    auto add = [&](diagnostic_code code, const word_position& at, text message, std::optional<std::uint32_t> symbol) {
        const diagnostic_severity severity = severities[static_cast<std::size_t>(code)];
        if (severity == diagnostic_severity::off) return static_cast<diagnostic*>(nullptr);
        out.push_back({code, severity, at, std::move(message), symbol, {0, 0, 0}, {}});
        return &out.back();
    };
    auto procedure_of = [&](symbol_scope scope) { return text(procedure_name(model, model.procedures[scope.procedure])); };

    std::unordered_map<text, std::uint32_t> first_definition;
    for (std::uint32_t k = 0; k < symbols.symbols.size(); ++k) {
        const symbol& s = symbols.symbols[k];
        const text name(symbol_name(model, s));
        switch (s.kind) {
            case symbol_kind::undeclared:
                if (s.scope.kind == scope_kind::procedure)
                    for (const word_position& p : s.occurrences)
                        add(diagnostic_code::undeclared, p, name + u" is used in " + procedure_of(s.scope) + u" without a declaration", k);
                break;
            case symbol_kind::local:
                if (s.scope.kind == scope_kind::procedure && s.occurrences.size() == 1 && s.declaration.line != 0)
                    add(diagnostic_code::unused_local, s.declaration,
                        name + u" is declared in " + procedure_of(s.scope) + u" but never used", k);
                break;
            case symbol_kind::procedure: {
                if (s.name_length == 0 || s.declaration.line == 0) break;
                const auto [first, inserted] = first_definition.try_emplace(lower(name), k);
                if (inserted) break;
                diagnostic* d = add(diagnostic_code::duplicate_procedure, s.declaration,
                                    name + u" is defined a second time; calls go to the first definition", k);
                if (d != nullptr) {
                    d->related = symbols.symbols[first->second].declaration;
                    d->related_message = u"first definition";
                }
                break;
            }
            default: break;
        }
        if (s.kind != symbol_kind::procedure && s.kind != symbol_kind::label)
            for (const word_position& p : s.occurrences)
                if (p.line >= 1 && p.line <= static_cast<int>(lines.size()) && is_statement_call(lines[p.line - 1], p))
                    add(diagnostic_code::not_a_procedure, p,
                        name + u" is called like a procedure, but no procedure of that name is defined", k);
    }
    if (includes != nullptr)
        for (const include_problem& problem : includes->problems) {
            const int line = directive_line(includes, problem);
            const int length = line >= 1 && line <= static_cast<int>(lines.size()) ? static_cast<int>(lines[line - 1].size()) : 0;
            add(diagnostic_code::missing_include, {line, 1, length}, include_problem_reason(*includes, problem), std::nullopt);
        }
    std::stable_sort(out.begin(), out.end(), [](const diagnostic& a, const diagnostic& b) { return position_before(a.at, b.at); });
    return out;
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
