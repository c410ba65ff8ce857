// Semantic tokens of a document, whole or of a range of lines: the names as
// their symbols make them, and the keywords, strings, comments and numbers
// of the lines the analysis scanned.

#include <algorithm>

#include "analysis/line_lexemes.h"
#include "lsp/features.h"
#include "lsp/request_place.h"

namespace zp::lsp {

namespace {

// Token types and modifiers, in legend order.
const char* const token_types[] = {"function", "label", "variable", "parameter", "keyword", "string", "comment", "number"};
const char* const token_modifiers[] = {"declaration", "global", "local", "undeclared"};

enum token_type { function_token, label_token, variable_token, parameter_token, keyword_token, string_token, comment_token, number_token };

struct token {
    long long line, character, length;
    int type, modifiers;
};

void add_token(std::vector<token>& tokens, const file_range& at, int type, int modifiers) {
    tokens.push_back({at.range.start.line, at.range.start.character, at.range.end.character - at.range.start.character, type, modifiers});
}

// The tokens of the symbols' words in the file.
void add_symbol_tokens(std::vector<token>& tokens, const program_snapshot& program, int file, position_encoding encoding) {
    for (const symbol_occurrence& o : program.symbols.by_position) {
        const file_range at = range_of(program, o.at, encoding);
        if (at.file != file) continue;
        const symbol& s = program.symbols.symbols[o.symbol];
        int type = variable_token, modifiers = 0;
        switch (s.kind) {
            case symbol_kind::procedure: type = function_token; break;
            case symbol_kind::label: type = label_token; break;
            case symbol_kind::parameter: type = parameter_token; break;
            case symbol_kind::global: modifiers = 2; break;
            case symbol_kind::local: modifiers = 4; break;
            case symbol_kind::undeclared: modifiers = 8; break;
        }
        if (o.at.line == s.declaration.line && o.at.column == s.declaration.column) modifiers |= 1;
        add_token(tokens, at, type, modifiers);
    }
}

// The tokens of the keywords, strings, comments and numbers on the file's
// lines first to last (0-based), of the lines the analysis scanned.
void add_lexeme_tokens(std::vector<token>& tokens, const program_snapshot& program, int file, long long first, long long last,
                       position_encoding encoding) {
    std::vector<bool> unscanned = unscanned_body_lines(program.model);
    unscanned.resize(program.lines.size() + 1, false);
    const std::vector<int>& lines = program.expanded_lines[file];
    for (long long k = std::max(first, 0LL); k <= last && k < static_cast<long long>(lines.size()); ++k) {
        const int line = lines[k];
        if (line == 0 || unscanned[line]) continue;
        for (const lexeme& l : line_lexemes(program.lines[line - 1], program.keywords)) {
            int type = keyword_token;
            switch (l.kind) {
                case lexeme_kind::name: continue;
                case lexeme_kind::keyword: type = keyword_token; break;
                case lexeme_kind::string: type = string_token; break;
                case lexeme_kind::comment: type = comment_token; break;
                case lexeme_kind::number: type = number_token; break;
            }
            const file_range at = range_of(program, {line, static_cast<int>(l.start) + 1, static_cast<int>(l.length)}, encoding);
            if (at.file == file) add_token(tokens, at, type, 0);
        }
    }
}

json encoded(std::vector<token> tokens) {
    // A file included twice gives its words twice.
    std::sort(tokens.begin(), tokens.end(), [](const token& a, const token& b) {
        return a.line != b.line ? a.line < b.line : a.character < b.character;
    });
    tokens.erase(std::unique(tokens.begin(), tokens.end(),
                             [](const token& a, const token& b) { return a.line == b.line && a.character == b.character; }),
                 tokens.end());
    std::vector<long long> data;
    data.reserve(tokens.size() * 5);
    long long line = 0, character = 0;
    for (const token& t : tokens) {
        data.insert(data.end(), {t.line - line, t.line == line ? t.character - character : t.character, t.length, t.type, t.modifiers});
        line = t.line;
        character = t.character;
    }
    return {{"data", std::move(data)}};
}

json tokens_of_lines(server& state, const json& params, long long first, long long last) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    std::vector<token> tokens;
    add_symbol_tokens(tokens, *program, file, state.encoding);
    std::erase_if(tokens, [&](const token& t) { return t.line < first || t.line > last; });
    add_lexeme_tokens(tokens, *program, file, first, last, state.encoding);
    return encoded(std::move(tokens));
}

}  // namespace

json semantic_tokens_legend() { return {{"tokenTypes", token_types}, {"tokenModifiers", token_modifiers}}; }

json semantic_tokens(server& state, const json& params) { return tokens_of_lines(state, params, 0, std::numeric_limits<long long>::max()); }

json semantic_tokens_range(server& state, const json& params) {
    const text_position start = position_of(params.at("range").at("start")), end = position_of(params.at("range").at("end"));
    if (end.line < start.line) throw request_error(error_code::invalid_params, "the range ends before it starts");
    // A range that ends at a line's first character holds nothing of that line.
    const long long last = end.character == 0 && end.line > start.line ? end.line - 1 : end.line;
    return tokens_of_lines(state, params, start.line, last);
}

}  // namespace zp::lsp
