// Making the whole-file data of an analysis, once each.

#include "lsp/whole_file_data.h"

#include <algorithm>

#include "analysis/dialect_kinds.h"
#include "analysis/line_lexemes.h"
#include "analysis/statement_blocks.h"
#include "lsp/placed_diagnostics.h"

namespace zp::lsp {

namespace {

// Makes the outlines, folds, semantic tokens, workspace entries and diagnostic ids of a program
// snapshot when first asked for, and keeps them with the snapshot. Each public function gets the
// shared data here and fills in only the part it needs. The data holds one position encoding at a
// time: asking in another one replaces everything, so references returned earlier must not be used
// after that. No lock is taken, though a const snapshot is written to, so calls on one snapshot
// must not overlap.
whole_file_data& data_of(const program_snapshot& program, position_encoding encoding) {
    if (!program.whole_files || program.whole_files->encoding != encoding) {
        auto data = std::make_shared<whole_file_data>();
        const std::size_t files = program.file_uris.size();
        data->encoding = encoding;
        data->outlines.resize(files);
        data->folds.resize(files);
        data->tokens.resize(files);
        data->symbol_answers.resize(files);
        program.whole_files = std::move(data);
    }
    return *program.whole_files;
}

bool declared_by_const(const program_snapshot& program, const symbol& s) {
    return is_const_line(program.lines[s.declaration.line - 1]);
}

int outline_kind(const program_snapshot& program, const symbol& s) {
    if (s.kind == symbol_kind::global && declared_by_const(program, s)) return lsp_constant;
    return shown_kind_of(program.model, s).symbol_kind;
}

// Works in two passes: the first sorts the declared names of this file by scope, the second builds
// the procedures and hands each its own names. Names outside procedures go straight to the
// outline.
file_outline make_outline(const program_snapshot& program, int file, position_encoding encoding) {
    const xref_model& model = program.model;
    const symbol_table& table = program.symbols;
    file_outline out;
    // Indexed like model.procedures, so a name can wait here until the second pass reaches its
    // procedure.
    std::vector<std::vector<outline_name>> children(model.procedures.size());
    for (const symbol& s : table.symbols) {
        if (s.kind == symbol_kind::procedure || s.declaration.line == 0) continue;
        const file_range at = range_of(program, s.declaration, encoding);
        // The program's lines have the included files expanded into them, so the file is known
        // only once the position has been mapped back.
        if (at.file != file) continue;
        outline_name name{utf8_from_utf16(symbol_name(model, s)), utf8_from_utf16(symbol_kind_name(s.kind)), outline_kind(program, s), at.range};
        if (s.scope.kind == scope_kind::procedure) children[s.scope.procedure].push_back(std::move(name));
        else out.names.push_back(std::move(name));
    }
    for (std::size_t k = 0; k < model.procedures.size(); ++k) {
        const procedure_entry& p = model.procedures[k];
        const file_range span = line_span(program, p.header_line, p.end_line, encoding);
        if (span.file != file) continue;
        const int symbol_index = table.procedure_symbols[k];
        file_range name = span;
        // A negative index means the procedure has no symbol; the whole span then serves as its
        // name's range.
        if (symbol_index >= 0 && table.symbols[symbol_index].declaration.line)
            name = range_of(program, table.symbols[symbol_index].declaration, encoding);
        // A range in another file would point at unrelated text in this one, so the span is used
        // again.
        if (name.file != file) name = span;
        const text_view written = procedure_name(model, p);
        // The protocol does not allow an empty name for a document symbol.
        out.procedures.push_back({written.empty() ? std::string("(unnamed)") : utf8_from_utf16(written),
                                  utf8_from_utf16(procedure_kind_name(p.kind)),
                                  shown_kind_of(p.kind).symbol_kind, span.range, name.range,
                                  std::move(children[k])});
    }
    return out;
}

std::vector<line_fold> make_folds(const program_snapshot& program, int file, position_encoding encoding) {
    std::vector<line_fold> out;
    auto add = [&](int first, int last, const char* kind) {
        const file_range span = line_span(program, first, last, encoding);
        if (span.file == file && span.range.end.line > span.range.start.line) out.push_back({span.range.start.line, span.range.end.line, kind});
    };
    for (const procedure_entry& p : program.model.procedures) add(p.header_line, p.end_line, "region");
    // Only comment blocks get a kind; nullptr stands for a fold without one.
    for (const statement_block& b : statement_blocks(program.model, program.lines, program.keywords))
        add(b.first_line, b.last_line, b.kind == block_kind::comments ? "comment" : nullptr);
    return out;
}

// The protocol sends a token's type as an index into the legend the server announces, so the order
// here, from 0 for functions to 7 for numbers, must agree with that legend.
enum token_type : std::uint32_t { function_token, label_token, variable_token, parameter_token, keyword_token, string_token, comment_token, number_token };

// The length is the difference of two characters, so the range must begin and end on the same
// line: characters 4 to 9 give length 5, in units of the encoding.
void add_token(std::vector<semantic_token>& tokens, const file_range& at, std::uint32_t type, std::uint32_t modifiers) {
    tokens.push_back({static_cast<std::uint32_t>(at.range.start.line), static_cast<std::uint32_t>(at.range.start.character),
                      static_cast<std::uint32_t>(at.range.end.character - at.range.start.character), type, modifiers});
}

// Covers every name the symbol table has placed, declarations and uses alike; add_lexeme_tokens
// supplies the other words.
void add_symbol_tokens(std::vector<semantic_token>& tokens, const program_snapshot& program, int file, position_encoding encoding) {
    for (const symbol_occurrence& o : program.symbols.by_position) {
        const file_range at = range_of(program, o.at, encoding);
        if (at.file != file) continue;
        const symbol& s = program.symbols.symbols[o.symbol];
        std::uint32_t type = variable_token, modifiers = 0;
        switch (s.kind) {
            case symbol_kind::procedure: type = function_token; break;
            case symbol_kind::label: type = label_token; break;
            case symbol_kind::parameter: type = parameter_token; break;
            // Modifiers are bits. The kind sets at most one of 2, 4 and 8, and a declaration adds
            // 1 below, so a global where it is declared gets 3.
            case symbol_kind::global: modifiers = 2; break;
            case symbol_kind::local: modifiers = 4; break;
            case symbol_kind::undeclared: modifiers = 8; break;
        }
        // Compares positions in the expanded program, not in the file, since the symbol table
        // records both that way.
        if (o.at.line == s.declaration.line && o.at.column == s.declaration.column) modifiers |= 1;
        add_token(tokens, at, type, modifiers);
    }
}

void add_lexeme_tokens(std::vector<semantic_token>& tokens, const program_snapshot& program, int file, position_encoding encoding) {
    std::vector<bool> unscanned = unscanned_body_lines(program.model);
    // One flag more than there are lines, because lines count from one; lines the model gave no
    // flag for count as scanned.
    unscanned.resize(program.lines.size() + 1, false);
    // expanded_lines is indexed directly below, so a file it does not hold must stop here.
    if (file < 0 || file >= static_cast<int>(program.expanded_lines.size())) return;
    for (const int line : program.expanded_lines[file]) {
        // A zero stands for a line of the file with no line in the expanded program, and would
        // index before the first one.
        if (line == 0 || unscanned[line]) continue;
        for (const lexeme& l : line_lexemes(program.lines[line - 1], program.keywords)) {
            std::uint32_t type = keyword_token;
            switch (l.kind) {
                // Names already have their tokens from add_symbol_tokens, which knows their kind.
                case lexeme_kind::name: continue;
                case lexeme_kind::keyword: type = keyword_token; break;
                case lexeme_kind::string: type = string_token; break;
                case lexeme_kind::comment: type = comment_token; break;
                case lexeme_kind::number: type = number_token; break;
            }
            // Lexemes start at 0 and columns at 1, so a lexeme at the start of the line gets
            // column 1.
            const file_range at = range_of(program, {line, static_cast<int>(l.start) + 1, static_cast<int>(l.length)}, encoding);
            if (at.file == file) add_token(tokens, at, type, 0);
        }
    }
}

std::vector<semantic_token> make_tokens(const program_snapshot& program, int file, position_encoding encoding) {
    std::vector<semantic_token> tokens;
    add_symbol_tokens(tokens, program, file, encoding);
    add_lexeme_tokens(tokens, program, file, encoding);
    // A file included twice gives its words twice.
    std::sort(tokens.begin(), tokens.end(), [](const semantic_token& a, const semantic_token& b) {
        // Ascending order is needed twice: std::unique drops only neighbours, and the protocol
        // gives each token's place relative to the one before.
        return a.line != b.line ? a.line < b.line : a.character < b.character;
    });
    tokens.erase(std::unique(tokens.begin(), tokens.end(),
                             [](const semantic_token& a, const semantic_token& b) { return a.line == b.line && a.character == b.character; }),
                 tokens.end());
    return tokens;
}

// Unlike the other tables this one spans all the program's files, so each entry carries its own
// file index.
std::vector<workspace_entry> make_workspace_entries(const program_snapshot& program, position_encoding encoding) {
    std::vector<workspace_entry> out;
    for (const symbol& s : program.symbols.symbols) {
        // Without a declaration there is no place to go to, and without a name nothing to search
        // for.
        if (s.declaration.line == 0 || s.name_length == 0) continue;
        const text_view name = symbol_name(program.model, s);
        const file_range at = range_of(program, s.declaration, encoding);
        out.push_back({lower(name), utf8_from_utf16(name),
                       s.scope.kind == scope_kind::procedure
                           ? utf8_from_utf16(procedure_name(program.model, program.model.procedures[s.scope.procedure]))
                           : std::string(),
                       outline_kind(program, s), at.file, at.range});
    }
    return out;
}

// The entry of a file in one of the data's tables, made when missing.
template <typename T, typename Make>
const T& made(std::vector<std::optional<T>>& table, int file, Make make) {
    // Shared by all calls with a file out of range; being static, it can be returned by reference.
    static const T none{};
    if (file < 0 || file >= static_cast<int>(table.size())) return none;
    // An empty result fills the entry too, so a file without folds is not worked out again. If
    // `make` throws, the entry stays missing and the next call tries again.
    if (!table[file]) table[file] = make();
    return *table[file];
}

}  // namespace

const file_outline& outline_of(const program_snapshot& program, int file, position_encoding encoding) {
    return made(data_of(program, encoding).outlines, file, [&] { return make_outline(program, file, encoding); });
}

const std::vector<line_fold>& folds_of(const program_snapshot& program, int file, position_encoding encoding) {
    return made(data_of(program, encoding).folds, file, [&] { return make_folds(program, file, encoding); });
}

const std::vector<semantic_token>& tokens_of(const program_snapshot& program, int file, position_encoding encoding) {
    return made(data_of(program, encoding).tokens, file, [&] { return make_tokens(program, file, encoding); });
}

// `write` runs only when the answer is missing, so later calls get the first answer whatever they
// pass. It must not ask for this snapshot's data in another encoding, which would replace the
// table while `made` still refers to it.
const std::string& symbol_answer_of(const program_snapshot& program, int file, position_encoding encoding,
                                    const std::function<std::string()>& write) {
    return made(data_of(program, encoding).symbol_answers, file, write);
}

const std::vector<workspace_entry>& workspace_entries(const program_snapshot& program, position_encoding encoding) {
    whole_file_data& data = data_of(program, encoding);
    if (!data.workspace) data.workspace = make_workspace_entries(program, encoding);
    return *data.workspace;
}

const std::vector<std::string>& kept_diagnostic_ids(const program_snapshot& program, const diagnostic_severities& severities,
                                                 position_encoding encoding) {
    whole_file_data& data = data_of(program, encoding);
    // The ids depend on the severities as well as the encoding. data_of deals with the encoding; a
    // change of severities makes only the ids again and leaves the other data alone.
    if (!data.diagnostic_ids || data.diagnostics_severities != severities) {
        data.diagnostic_ids = result_ids_of(program, placed_diagnostics(program, severities, encoding));
        // Recorded after the ids are made, so a failure there cannot pair old ids with the new
        // severities.
        data.diagnostics_severities = severities;
    }
    return *data.diagnostic_ids;
}

}  // namespace zp::lsp
