// The hover of the symbol under a position, and the words that tell what a
// symbol is.

#include <functional>

#include "analysis/dialect_kinds.h"
#include "analysis/procedure_documentation.h"
#include "files/relative_names.h"
#include "lsp/file_names.h"
#include "lsp/symbol_requests.h"

namespace zp::lsp {

namespace {

std::string name_of(const program_snapshot& program, const symbol& s) {
    return utf8_from_utf16(symbol_name(program.model, s));
}

std::string scope_words(const program_snapshot& program, symbol_scope scope) {
    if (scope.kind == scope_kind::global) return "the global scope";
    if (scope.kind == scope_kind::main_level) return "the main program";
    return utf8_from_utf16(procedure_name(program.model, program.model.procedures[scope.procedure]));
}

}  // namespace

std::string kind_words(const program_snapshot& program, const symbol& s) {
    const shown_kind_entry& kind = shown_kind_of(program.model, s);
    std::string out = utf8_from_utf16(kind.word);
    if (!kind.scope_word.empty()) out += ' ' + utf8_from_utf16(kind.scope_word) + ' ' + scope_words(program, s.scope);
    return out;
}

text documentation_of(const program_snapshot& program, int procedure) {
    return procedure_documentation(program.lines, program.model.procedures[procedure], program.keywords, program.program.origins);
}

namespace {

// Documentation as Markdown that shows it as written: the marks of emphasis,
// links, code and tables escaped, and those that begin headings or lists at
// a line's start, each line kept.
std::string markdown_lines(text_view documentation) {
    std::string out;
    bool line_start = true;
    for (char c : utf8_from_utf16(documentation)) {
        if (c == '\n') {
            out += "  \n";
            line_start = true;
            continue;
        }
        if (std::string_view("\\`*_[]<>|").find(c) != std::string_view::npos ||
            (line_start && std::string_view("#-+=").find(c) != std::string_view::npos))
            out += '\\';
        if (c != ' ') line_start = false;
        out += c;
    }
    return out;
}

}  // namespace

namespace {

// The report's rows of a symbol as a Markdown table, each line named by `name_line`.
std::string rows_table(const program_snapshot& program, const symbol& s, const std::function<std::string(int)>& name_line) {
    std::string markdown = "| Scope | Name | Type | Lines |\n|---|---|---|---|\n";
    for (std::uint32_t r : s.rows) {
        const xref_row& row = program.model.rows[r];
        std::string lines;
        for (int line : row_lines(program.model, row)) lines += (lines.empty() ? "" : " ") + name_line(line);
        markdown += "| " + utf8_from_utf16(scope_text(program.model, row)) + " | " + utf8_from_utf16(row_name(program.model, row)) +
                    " | " + utf8_from_utf16(shown_marker_text(row.marker)) + " | " + lines + " |\n";
    }
    return markdown;
}

// The workspace folder that holds `path`, ending in "/"; empty when none does.
text workspace_folder_of(const std::vector<text>& workspace_roots, text_view path) {
    for (const text& root : workspace_roots) {
        text folder = root;
        if (folder.empty() || folder.back() != u'/') folder += u'/';
        if (path.substr(0, folder.size()) == folder) return folder;
    }
    return text();
}

}  // namespace

std::optional<hover_answer> hover_of(const std::vector<request_place>& places, const std::vector<text>& workspace_roots,
                                     position_encoding encoding) {
    const request_place& place = places.front();
    const std::optional<symbol_occurrence> found = symbol_under(place);
    if (!found) return std::nullopt;
    const program_snapshot& program = *place.program;
    const symbol& s = program.symbols.symbols[found->symbol];
    std::string markdown = "**" + name_of(program, s) + "** — " + kind_words(program, s) + "\n\n";
    if (s.kind == symbol_kind::procedure)
        if (const text documentation = documentation_of(program, s.procedure); !documentation.empty())
            markdown += markdown_lines(documentation) + "\n\n";
    if (places.size() == 1) {
        markdown += s.declaration.line ? "Declared on line " + line_name(program, s.declaration.line) + ".\n\n" : "Never declared.\n\n";
        markdown += rows_table(program, s, [&](int line) { return line_name(program, line); });
    } else {
        // Lines are named from the workspace folder, where the programs are told apart.
        for (const request_place& in : places) {
            const std::optional<symbol_occurrence> there = symbol_under(in);
            if (!there) continue;
            const program_snapshot& p = *in.program;
            const symbol& t = p.symbols.symbols[there->symbol];
            const text folder = workspace_folder_of(workspace_roots, p.program.files[0]);
            const auto name_line = [&](int line) {
                const line_origin origin = origin_of_line(p.program, line);
                const text& file = p.program.files[static_cast<std::size_t>(origin.file)];
                return utf8_from_utf16(folder.empty() ? relative_file_name(file, p.program.files[0]) : relative_file_name(file, folder)) +
                       ":" + std::to_string(origin.line);
            };
            markdown += "In **" + utf8_from_utf16(folder.empty() ? relative_file_name(p.program.files[0], p.program.files[0])
                                                                  : relative_file_name(p.program.files[0], folder)) + "**: ";
            markdown += t.declaration.line ? "declared on line " + name_line(t.declaration.line) + ".\n\n" : "never declared.\n\n";
            markdown += rows_table(p, t, name_line) + "\n";
        }
    }
    return hover_answer{markdown, range_of(program, found->at, encoding).range};
}

}  // namespace zp::lsp
