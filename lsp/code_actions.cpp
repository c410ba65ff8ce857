// Quick fixes for the diagnostics in the range asked about: declaring an
// undeclared name with Local, removing an unused local, changing a call of
// no procedure to a procedure whose name is close to it, and for every
// diagnostic a zarnetplus-ignore comment that silences its code on its line.

#include "lsp/code_actions.h"

#include <set>

#include "analysis/statement_words.h"
#include "analysis/suppressions.h"
#include "text/edit_distance.h"

namespace zp::lsp {

namespace {

// Names within this many edits are offered as the procedure meant.
constexpr int most_edits_for_a_name = 2;

// Collects text edits for the diagnostics that touch the asked range. code_actions_in places each
// diagnostic in the expanded program, packs it as a flagged_word and passes it to the fixer, whose
// methods append to one list: first the fix for that kind of diagnostic, if there is one, then the
// comment that ignores it. Two ways of counting meet here: expanded lines and model columns start
// at 1, while positions in the answers start at 0.
bool before_or_at(const text_position& a, const text_position& b) {
    return a.line < b.line || (a.line == b.line && a.character <= b.character);
}

text leading_blanks(text_view line) {
    std::size_t k = 0;
    while (k < line.size() && (line[k] == u' ' || line[k] == u'\t')) ++k;
    return text(line.substr(0, k));
}

// The diagnostic's word and where the analysis has it.
struct flagged_word {
    // Refers to the diagnostic in the list code_actions_in is walking, so the word must not
    // outlive that step of the loop; the answer stores a copy.
    const placed_diagnostic& diagnostic;
    int line;    // expanded
    int column;  // model column
    text name;
    long long file_line;
};

struct fixer {
    position_encoding encoding;
    const program_snapshot& program;
    std::vector<code_action_answer> actions;

    // Converts a count of UTF-16 units from the start of the line into the client's units, as edit
    // positions need.
    long long at(text_view line, std::size_t units) const { return encoded_length(line.substr(0, units), encoding); }

    void add(const std::string& title, const flagged_word& word, int file, const text_range& range, const text& new_text) {
        actions.push_back({title, word.diagnostic, program.file_uris[file], {range, new_text}});
    }

    void declare(const flagged_word& word) {
        const symbol_scope scope = scope_of_line(program.model, word.line);
        // Outside a procedure there is no place for a Local, so no fix is offered.
        if (scope.kind != scope_kind::procedure) return;
        const procedure_entry& p = program.model.procedures[scope.procedure];
        const file_range header = line_span(program, p.header_line, p.header_line, encoding);
        const text_view header_text = program.lines[p.header_line - 1];
        const std::string title = "Declare " + utf8_from_utf16(word.name) + " with Local";
        // The body's first statement line: a Local statement there takes the name.
        for (int line = p.header_line + 1; line < p.end_line; ++line) {
            const text_view written = program.lines[line - 1];
            const text_view trimmed = trimmed_view(written);
            if (trimmed.empty() || trimmed[0] == comment_mark) continue;
            const file_range span = line_span(program, line, line, encoding);
            // The edit goes into the header's file. When the first statement comes from another
            // file, the search ends and the declaration is put after the header instead.
            if (span.file != header.file) break;
            if (const std::optional<std::uint32_t> end = local_statement_end(written, program.keywords)) {
                // An existing "Local a" is extended in place to "Local a, b".
                const text_position place{span.range.start.line, at(written, *end)};
                add(title, word, header.file, {place, place}, u", " + word.name);
                return;
            }
            // Otherwise a new line goes in front of the first statement, with the same
            // indentation.
            const text declaration = leading_blanks(written) + text(local_statement_word) + u" " + word.name + u"\n";
            const text_position place{span.range.start.line, 0};
            add(title, word, header.file, {place, place}, declaration);
            return;
        }
        // An empty body: the declaration goes right after the header.
        const text declaration = leading_blanks(header_text) + u"  " + text(local_statement_word) + u" " + word.name;
        const text_position place = header.range.end;
        add(title, word, header.file, {place, place}, u"\n" + declaration);
    }

    void remove_local(const flagged_word& word, int file) {
        const text_view line = program.lines[word.line - 1];
        const std::optional<removal> cut = removal_of_declared_name(line, word.column, program.keywords);
        if (!cut) return;
        const character_span span = encoded_span(line, cut->start, cut->end, encoding);
        text_range range{{word.file_line, span.first}, {word.file_line, span.last}};
        if (cut->whole_line && expanded_line(program, file, static_cast<int>(word.file_line) + 2))
            range = {{word.file_line, 0}, {word.file_line + 1, 0}};
        add("Remove the unused local " + utf8_from_utf16(word.name), word, file, range, u"");
    }

    void silence(const flagged_word& word, int file, const std::string& code) {
        const text_view line = program.lines[word.line - 1];
        // The line before in the same file, if the file has one.
        const int previous_line = word.file_line > 0 ? expanded_line(program, file, static_cast<int>(word.file_line)) : 0;
        const std::optional<text_view> previous =
            previous_line > 0 ? std::optional<text_view>(program.lines[previous_line - 1]) : std::nullopt;
        const suppression_edit edit = suppression_edit_for(line, previous, code);
        // `previous` is read only when the edit chose that line, which relies on
        // suppression_edit_for never choosing it when none was given.
        const text_position place = edit.on_previous_line ? text_position{word.file_line - 1, at(*previous, edit.at)}
                                                          : text_position{word.file_line, at(line, edit.at)};
        add("Ignore " + code + " on this line", word, file, {place, place}, edit.inserted);
    }

    void change_to_procedure(const flagged_word& word, int file, const text_range& range) {
        std::set<text> offered;
        for (int k : program.symbols.procedure_symbols) {
            if (k < 0) continue;
            const symbol& s = program.symbols.symbols[k];
            const text_view name = symbol_name(program.model, s);
            // Names are compared in lower case, so spellings that differ only in case give one
            // offer.
            if (name.empty() || !offered.insert(lower(name)).second) continue;
            // "Prnt" is one edit from "Print" and gets the offer; a name three edits away does
            // not.
            if (edit_distance_within(word.name, name, most_edits_for_a_name) <= most_edits_for_a_name)
                add("Change to " + utf8_from_utf16(name), word, file, range, text(name));
        }
    }
};

}  // namespace

std::vector<code_action_answer> code_actions_in(const program_snapshot& program, int file, const text_range& asked,
                                                position_encoding encoding) {
    const diagnostic_severities every_check = default_severities();
    fixer fixes{encoding, program, {}};
    if (file < 0) return fixes.actions;
    for (const placed_diagnostic& d : placed_diagnostics(program, every_check, encoding)) {
        if (d.where.file != file) continue;
        const text_range& range = d.where.range;
        // Both ends count as touching: a caret at 3:9 still gets the fixes of a diagnostic
        // covering 3:4 to 3:9.
        if (!before_or_at(range.start, asked.end) || !before_or_at(asked.start, range.end)) continue;
        const int line = expanded_line(program, file, static_cast<int>(range.start.line) + 1);
        // Zero means the file's line has no place in the expanded program, and the lookups below
        // would index before the first line.
        if (line == 0) continue;
        const int column = model_column(program, line, range.start.character, encoding);
        const int end = model_column(program, line, range.end.character, encoding);
        // Model columns start at 1: columns 5 to 8 give three characters from index 4.
        const flagged_word word{d, line, column, text(program.lines[line - 1].substr(column - 1, end - column)), range.start.line};
        if (d.found.code == diagnostic_code::undeclared) fixes.declare(word);
        else if (d.found.code == diagnostic_code::unused_local) fixes.remove_local(word, file);
        else if (d.found.code == diagnostic_code::not_a_procedure) fixes.change_to_procedure(word, file, range);
        // Offered for every diagnostic that gets this far, even when no fix above applied.
        fixes.silence(word, file, std::string(diagnostic_code_name(d.found.code)));
    }
    return fixes.actions;
}

}  // namespace zp::lsp
