// Diagnostics of a program, worked out from its symbols.

#include "lsp/diagnostics.h"

#include <unordered_map>

#include "lsp/protocol.h"

namespace zp::lsp {

namespace {

struct setting {
    const char* name;
    int diagnostic_severities::*member;
};

const setting settings[] = {{"undeclared", &diagnostic_severities::undeclared},
                            {"unusedLocal", &diagnostic_severities::unused_local},
                            {"duplicateProcedure", &diagnostic_severities::duplicate_procedure},
                            {"notAProcedure", &diagnostic_severities::not_a_procedure},
                            {"missingInclude", &diagnostic_severities::missing_include}};

int severity_named(const std::string& name, int otherwise) {
    if (name == "error") return 1;
    if (name == "warning") return 2;
    if (name == "information") return 3;
    if (name == "hint") return 4;
    if (name == "off") return 0;
    return otherwise;
}

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// True when the word begins a statement (the line's start or after a colon)
// and is not assigned to or a label: a statement that calls it.
bool is_statement_call(text_view line, const word_position& word) {
    // No name begins with a number sign: this is a directive's word, as in an #INCLUDE line left as it was.
    if (line[word.column - 1] == u'#') return false;
    std::size_t before = static_cast<std::size_t>(word.column - 1);
    while (before > 0 && is_blank(line[before - 1])) --before;
    if (before > 0 && line[before - 1] != u':') return false;
    std::size_t after = std::min(line.size(), static_cast<std::size_t>(word.column - 1 + word.length));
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

}  // namespace

diagnostic_severities severities_setting(const nlohmann::json& given, const diagnostic_severities& current,
                                         std::vector<std::string>& problems) {
    if (!given.is_object()) {
        problems.push_back("zarnetplus.diagnostics is an object of severities by code; the setting is left as it was");
        return current;
    }
    diagnostic_severities out;
    for (const auto& [code, value] : given.items()) {
        const setting* found = nullptr;
        for (const setting& s : settings)
            if (code == s.name) found = &s;
        if (!found) {
            problems.push_back("zarnetplus.diagnostics: there is no diagnostic " + code + "; it is left out");
            continue;
        }
        const int severity = value.is_string() ? severity_named(value.get<std::string>(), -1) : -1;
        if (severity >= 0) {
            out.*found->member = severity;
        } else {
            out.*found->member = current.*found->member;
            problems.push_back("zarnetplus.diagnostics." + code + " is one of error, warning, information, hint and off; it is left as it was");
        }
    }
    return out;
}

std::vector<std::string> program_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                             position_encoding encoding) {
    // Written as text straight away: a dense program has a diagnostic for
    // every few lines, and a JSON object for each costs far more.
    std::vector<std::string> out(program.file_uris.size());
    const xref_model& model = program.model;
    const auto append_position = [](std::string& to, const text_position& at) {
        to += "{\"line\":" + std::to_string(at.line) + ",\"character\":" + std::to_string(at.character) + "}";
    };
    auto add = [&](int severity, const char* code, const file_range& where, const std::string& message, nlohmann::json related = nullptr) {
        if (severity == 0) return;
        std::string& to = out[where.file];
        to += to.empty() ? "[" : ",";
        to += "{\"range\":{\"start\":";
        append_position(to, where.range.start);
        to += ",\"end\":";
        append_position(to, where.range.end);
        to += "},\"severity\":" + std::to_string(severity) + ",\"source\":\"zarnetplus\",\"code\":\"" + code + "\",\"message\":";
        to += nlohmann::json(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!related.is_null()) to += ",\"relatedInformation\":" + related.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        to += "}";
    };
    auto name_of = [&](const symbol& s) { return utf8_from_utf16(symbol_name(model, s)); };
    auto procedure_of = [&](symbol_scope scope) { return utf8_from_utf16(procedure_name(model, model.procedures[scope.procedure])); };

    std::unordered_map<text, std::uint32_t> first_definition;
    for (std::uint32_t k = 0; k < program.symbols.symbols.size(); ++k) {
        const symbol& s = program.symbols.symbols[k];
        switch (s.kind) {
            case symbol_kind::undeclared:
                if (s.scope.kind == scope_kind::procedure)
                    for (const word_position& p : s.occurrences)
                        add(severities.undeclared, "undeclared", range_of(program, p, encoding),
                            name_of(s) + " is used in " + procedure_of(s.scope) + " without a declaration");
                break;
            case symbol_kind::local:
                if (s.scope.kind == scope_kind::procedure && s.occurrences.size() == 1 && s.declaration.line != 0)
                    add(severities.unused_local, "unusedLocal", range_of(program, s.declaration, encoding),
                        name_of(s) + " is declared in " + procedure_of(s.scope) + " but never used");
                break;
            case symbol_kind::procedure: {
                if (s.name_length == 0 || s.declaration.line == 0) break;
                const auto [first, inserted] = first_definition.try_emplace(lower(symbol_name(model, s)), k);
                if (inserted) break;
                const symbol& earlier = program.symbols.symbols[first->second];
                const file_range at = range_of(program, earlier.declaration, encoding);
                add(severities.duplicate_procedure, "duplicateProcedure", range_of(program, s.declaration, encoding),
                    name_of(s) + " is defined a second time; calls go to the first definition",
                    nlohmann::json::array({{{"location", location(program, at)}, {"message", "first definition"}}}));
                break;
            }
            default: break;
        }
        if (s.kind != symbol_kind::procedure && s.kind != symbol_kind::label)
            for (const word_position& p : s.occurrences)
                if (p.line <= static_cast<int>(program.lines.size()) && is_statement_call(program.lines[p.line - 1], p))
                    add(severities.not_a_procedure, "notAProcedure", range_of(program, p, encoding),
                        name_of(s) + " is called like a procedure, but no procedure of that name is defined");
    }
    for (const include_problem& problem : program.program.problems) {
        const int line = expanded_line(program, problem.file, problem.line);
        const long long end = line ? encoded_length(program.lines[line - 1], encoding) : 0;
        add(severities.missing_include, "missingInclude", {problem.file, {{problem.line - 1, 0}, {problem.line - 1, end}}},
            utf8_from_utf16(include_problem_message(program.program, problem)));
    }
    for (std::string& file : out) file += file.empty() ? "[]" : "]";
    return out;
}

}  // namespace zp::lsp
