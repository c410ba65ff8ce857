// Formatting: the document laid out by its blocks (analysis/program_layout.h),
// as edits of the lines that change: the whole document, a range of lines,
// or, as the user types, the indentation of the new line after Enter and of
// a line just ended with the last letter of a block's closing word.

#include "lsp/formatting.h"

#include <algorithm>
#include <limits>

#include "analysis/block_statements.h"
#include "analysis/dialect.h"
#include "analysis/source_lines.h"

namespace zp::lsp {

namespace {

// The document's lines as the analysis reads them, their layout and their levels.
struct document_layout {
    std::vector<text> laid_out;
    std::vector<std::size_t> levels;
};

document_layout layout_document(const document_text& document, const keyword_list& keywords, const layout_options& options) {
    const text& content = *document.content;
    const xref_model model = analyse_program(content, keywords, analysis_options{.positions = false, .threads = 1});
    text storage;
    const std::vector<text_view> lines = source_lines(content, storage);
    document_layout out;
    out.laid_out = laid_out_lines(lines, model, keywords, options, &out.levels);
    return out;
}

// An edit that makes line `line` of the document read `wanted`; nothing when it does already, or when the
// line holds a carriage return the layout would drop.
void edit_line(std::vector<text_edit>& edits, const document_text& document, long long line, text_view wanted, position_encoding encoding) {
    const text_view now = line_text(document, line);
    if (now == wanted || now.find(u'\r') != text_view::npos) return;
    const text_range range{{line, 0}, {line, encoded_length(now, encoding)}};
    edits.push_back({range, text(wanted)});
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

std::vector<text_edit> formatting_edits(const document_text& document, const keyword_list& keywords, const layout_options& options,
                                        const std::optional<text_range>& range, position_encoding encoding) {
    long long first = 0, last = std::numeric_limits<long long>::max();
    if (range) {
        first = range->start.line;
        // A range that ends at the start of a line leaves that line out.
        last = range->end.character == 0 && range->end.line > range->start.line ? range->end.line - 1 : range->end.line;
    }
    const document_layout layout = layout_document(document, keywords, options);
    std::vector<text_edit> edits;
    const long long count = std::min<long long>(static_cast<long long>(layout.laid_out.size()), line_count(document));
    for (long long line = std::max(first, 0LL); line <= last && line < count; ++line)
        edit_line(edits, document, line, layout.laid_out[static_cast<std::size_t>(line)], encoding);
    return edits;
}

std::vector<text_edit> on_type_formatting_edits(const document_text& document, const keyword_list& keywords,
                                                const layout_options& options, text_position position, std::string_view typed,
                                                position_encoding encoding) {
    if (position.line < 0 || position.line >= line_count(document)) return {};
    const text_view line = line_text(document, position.line);
    if (typed != "\n" && !closes_a_block(line, keywords)) return {};
    const document_layout layout = layout_document(document, keywords, options);
    const auto at = static_cast<std::size_t>(position.line);
    if (at >= layout.laid_out.size()) return {};
    // Only the line's indentation changes as one types: its words stay as typed.
    const std::size_t words = line.find_first_not_of(u" \t");
    const std::size_t indent_now = words == text_view::npos ? line.size() : words;
    if (line.substr(0, indent_now).find(u'\t') != text_view::npos) return {};
    const text_view laid_out = layout.laid_out[at];
    const std::size_t wanted = words == text_view::npos ? layout.levels[at] * static_cast<std::size_t>(options.indent)
                                                        : std::min(laid_out.find_first_not_of(u' '), laid_out.size());
    if (wanted == indent_now) return {};
    const text_range range{{position.line, 0}, {position.line, encoded_length(line.substr(0, indent_now), encoding)}};
    return {{range, text(wanted, u' ')}};
}

}  // namespace zp::lsp
