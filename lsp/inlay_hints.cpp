// Inlay hints: the names of the parameters before the arguments of each call
// of the program's own Subs and Functions in the range ("Flash times:3"),
// left out where the argument is the parameter's name itself.

#include "lsp/inlay_hints.h"

#include "analysis/statement_words.h"

namespace zp::lsp {

namespace {

// A parameter's name: the word it begins with ("n" of "n As Integer", "a" of "a()").
text_view parameter_name(text_view parameter) {
    std::size_t end = 0;
    while (end < parameter.size() && is_word_character(parameter[end])) ++end;
    return parameter.substr(0, end);
}

}  // namespace

std::vector<inlay_hint_answer> inlay_hints_of(const program_snapshot& program, int file, const text_range& range,
                                              position_encoding encoding) {
    const long long first = range.start.line, last = range.end.line;
    std::vector<inlay_hint_answer> out;
    for (const procedure_call& call : program.symbols.calls) {
        const procedure_entry& callee = program.model.procedures[static_cast<std::size_t>(call.callee)];
        if (callee.kind != procedure_kind::sub && callee.kind != procedure_kind::function) continue;
        const file_range at = range_of(program, call.at, encoding);
        if (at.file != file || at.range.start.line < first || at.range.start.line > last) continue;
        const text_view line = program.lines[static_cast<std::size_t>(call.at.line - 1)];
        const auto name_start = static_cast<std::uint32_t>(call.at.column - 1);
        const auto arguments = call_arguments(line, name_start, name_start + static_cast<std::uint32_t>(call.at.length), program.keywords);
        const procedure_signature signature = signature_of_header(program.lines[static_cast<std::size_t>(callee.header_line - 1)]);
        // The arguments in order along the line, counted from the call's name.
        line_cursor along{line, encoding};
        const long long name_character = character_at(along, name_start);
        for (std::size_t k = 0; k < arguments.size() && k < signature.parameters.size(); ++k) {
            const auto [start, end] = signature.parameters[k];
            const text_view name = parameter_name(signature.label.substr(start, end - start));
            const text_view argument = line.substr(arguments[k].first, arguments[k].second - arguments[k].first);
            if (name.empty() || lower(argument) == lower(name)) continue;
            const text_position place{at.range.start.line,
                                      at.range.start.character + character_at(along, arguments[k].first) - name_character};
            out.push_back({place, text(name) + u":"});
        }
    }
    return out;
}

}  // namespace zp::lsp
