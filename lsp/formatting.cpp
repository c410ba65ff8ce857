// Formatting: the document laid out by its blocks (analysis/program_layout.h),
// as edits of the lines that change: the whole document, a range of lines,
// or, as the user types, the indentation of the new line after Enter and of
// a line just ended with the last letter of a block's closing word.

#include "analysis/block_statements.h"
#include "analysis/dialect.h"
#include "analysis/source_lines.h"
#include "lsp/features.h"
#include "lsp/request_place.h"

namespace zp::lsp {

namespace {

// The layout the settings and the request's options ask for: the indent
// width of the settings, else the client's tab size.
layout_options layout_of(const server& state, const json& params) {
    layout_options options;
    const json given = params.value("options", json::object());
    const json tab_size = given.is_object() ? given.value("tabSize", json()) : json();
    options.indent = state.settings.format_indent >= 0 ? state.settings.format_indent
                     : tab_size.is_number_integer()    ? static_cast<int>(std::clamp<long long>(tab_size.get<long long>(), 0, 16))
                                                       : 2;
    options.keywords = state.settings.format_keywords;
    options.spacing = state.settings.format_spacing;
    return options;
}

// The document's lines as the analysis reads them, their layout and their levels.
struct document_layout {
    std::vector<text> laid_out;
    std::vector<std::size_t> levels;
};

document_layout layout_document(server& state, const json& params, const open_document& document, const layout_options& options) {
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    const text& content = *document.content.content;
    const xref_model model = analyse_program(content, program->keywords, analysis_options{.positions = false, .threads = 1});
    text storage;
    const std::vector<text_view> lines = source_lines(content, storage);
    document_layout out;
    out.laid_out = laid_out_lines(lines, model, program->keywords, options, &out.levels);
    return out;
}

// An edit that makes line `line` of the document read `wanted`; nothing when it does already, or when the
// line holds a carriage return the layout would drop.
void edit_line(json& edits, const document_text& document, long long line, text_view wanted, position_encoding encoding) {
    const text_view now = line_text(document, line);
    if (now == wanted || now.find(u'\r') != text_view::npos) return;
    const text_range range{{line, 0}, {line, encoded_length(now, encoding)}};
    edits.push_back({{"range", json_of(range)}, {"newText", utf8_from_utf16(wanted)}});
}

json lines_edits(server& state, const json& params, long long first, long long last) {
    const open_document& document = document_of(state, params);
    const document_layout layout = layout_document(state, params, document, layout_of(state, params));
    json edits = json::array();
    const long long count = std::min<long long>(static_cast<long long>(layout.laid_out.size()), line_count(document.content));
    for (long long line = std::max(first, 0LL); line <= last && line < count; ++line)
        edit_line(edits, document.content, line, layout.laid_out[static_cast<std::size_t>(line)], state.encoding);
    return edits;
}

// True for a line whose first statement closes or divides a block, or that ends a procedure.
bool closes_a_block(text_view line, const keyword_list& keywords) {
    if (classify_line(line) & block_end_line) return true;
    const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
    const std::vector<statement_span> statements = line_statements(line, lexemes);
    if (statements.empty()) return false;
    switch (block_statement_of(line, lexemes, statements.front(), statements.size() == 1)) {
        case block_statement::next:
        case block_statement::loop:
        case block_statement::wend:
        case block_statement::end_if:
        case block_statement::else_part:
        case block_statement::case_part:
        case block_statement::end_select: return true;
        default: return false;
    }
}

}  // namespace

json formatting(server& state, const json& params) { return lines_edits(state, params, 0, std::numeric_limits<long long>::max()); }

json range_formatting(server& state, const json& params) {
    const json& range = params.at("range");
    const text_position start = position_of(range.at("start")), end = position_of(range.at("end"));
    // A range that ends at the start of a line leaves that line out.
    return lines_edits(state, params, start.line, end.character == 0 && end.line > start.line ? end.line - 1 : end.line);
}

json on_type_formatting(server& state, const json& params) {
    const open_document& document = document_of(state, params);
    const text_position position = position_of(params.at("position"));
    const std::string typed = params.value("ch", std::string());
    if (position.line < 0 || position.line >= line_count(document.content)) return json::array();
    int file = -1;
    const std::shared_ptr<const program_snapshot> program = document_program(state, params, file);
    const text_view line = line_text(document.content, position.line);
    if (typed != "\n" && !closes_a_block(line, program->keywords)) return json::array();
    const layout_options options = layout_of(state, params);
    const document_layout layout = layout_document(state, params, document, options);
    const auto at = static_cast<std::size_t>(position.line);
    if (at >= layout.laid_out.size()) return json::array();
    // Only the line's indentation changes as one types: its words stay as typed.
    const std::size_t words = line.find_first_not_of(u" \t");
    const std::size_t indent_now = words == text_view::npos ? line.size() : words;
    if (line.substr(0, indent_now).find(u'\t') != text_view::npos) return json::array();
    const text_view laid_out = layout.laid_out[at];
    const std::size_t wanted = words == text_view::npos ? layout.levels[at] * static_cast<std::size_t>(options.indent)
                                                        : std::min(laid_out.find_first_not_of(u' '), laid_out.size());
    if (wanted == indent_now) return json::array();
    const text_range range{{position.line, 0}, {position.line, encoded_length(line.substr(0, indent_now), state.encoding)}};
    return json::array({{{"range", json_of(range)}, {"newText", std::string(wanted, ' ')}}});
}

}  // namespace zp::lsp
